// A fixed 1100 x 700 frame that uses every instance kind, every palette role and every icon,
// for the renderer tests (CPU, and Direct3D against CPU) and the renderer benchmark.
#pragma once

#include "platform/glyph_atlas.h"

#include <cstdint>

namespace testsupport {

constexpr int32_t kTestFrameWidth = 1100, kTestFrameHeight = 700;

// Fills draw::list (begin to end of frame) and the atlas (cleared to 1024 pixels, the icons
// packed into it, marked dirty); returns the clear colour (palette window role).
uint32_t buildTestFrame(ui::GlyphAtlas& atlas);

} // namespace testsupport
