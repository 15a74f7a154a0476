// The home page (page 1): Play and the game's state; the combined home page in the combined
// mode.
#pragma once

#include "ui/rect.h"

namespace screens {

void homePage(ui::Rect area);

} // namespace screens
