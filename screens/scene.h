// The backdrop behind every page: a calm wash off the home page and the cities' scenes on it.
// Called by the frame root first in each frame, over the whole window.
#pragma once

#include "ui/rect.h"

namespace screens {

// homeness 0..1 fades the home scenery in; animate is false while the game runs.
void drawScene(ui::Rect rect, float homeness, bool animate);

} // namespace screens
