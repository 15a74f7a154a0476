// A 1100 x 700 frame with every widget in its states (rest, hovered and held, focused,
// disabled, on and off, each status kind, each progress kind, a scrolled log), built through
// the frame harness on fixed fake fonts, for the CPU and Direct3D render tests.
#pragma once

#include "tests/support/ui_frame.h"

#include <cstdint>

namespace testsupport {

constexpr int32_t kStripWidth = 1100, kStripHeight = 700;

// Runs the strip's frames; draw::list and ui::glyphAtlas then hold the last one. Returns the
// clear colour (the window role). Call f.stop() when done.
uint32_t buildWidgetStrip(testui::Frames& f);

} // namespace testsupport
