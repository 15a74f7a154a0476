// The toolkit's rectangle: x, y, width, height in pixels, origin top-left, y downward.
#pragma once

namespace ui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

} // namespace ui
