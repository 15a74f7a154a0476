// The launcher's own title bar across the top of the window: mark, game tabs, sheet buttons
// and window buttons; hands the platform its hit regions each frame.
#pragma once

#include "ui/rect.h"

namespace screens {

// Draws the bar along the top of area; returns its height in pixels.
float drawTitleBar(ui::Rect area);

} // namespace screens
