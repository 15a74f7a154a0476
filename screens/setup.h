// The set-up page (page 0): the four-step wizard (folder, disc, build tools, game).
#pragma once

#include "ui/rect.h"

namespace screens {

void setupPage(ui::Rect area);

} // namespace screens
