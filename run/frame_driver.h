// The frame driver: one frame of the launcher's UI (clocks, redraw requests, the App's tick,
// the toolkit's frame around the screens' root, the statistics overlay, the render call and
// the frame statistics), and its one state record that the run loops share. It neither waits
// for the display nor presents: the callers do.
#pragma once

#include "platform/input.h"

#include <cstdint>

namespace launcher {

struct App;
struct CaptureOptions;

struct FrameState {
    App* app = nullptr;
    const CaptureOptions* capture = nullptr; // the automation run's options, else null
    bool statsOverlay = false;
    double lastFrameTime = 0;       // platform time at the start of the previous frame
    bool frameClockRunning = false; // cleared by the loop after an idle wait
    bool redrawAfterWait = false;   // the loop asks for one frame in its next pass
    int32_t pendingFrames = 0;      // frames still owed to a redraw request of the window
    double virtualNow = 0;          // the automation run's clock
    uint64_t virtualFrames = 0;     // frames on the virtual clock since it was set
    double virtualBase = 0;         // virtualNow = virtualBase + virtualFrames / 60
    float frameMs = 0, gapMs = 0, renderMs = 0;
    uint64_t framesDrawn = 0;
    double totalFrameMs = 0, worstFrameMs = 0, totalRenderMs = 0;
};

extern FrameState frameState;

// Virtual-key codes of the hot keys with Ctrl+Shift: F11 the overlay, F10 a device reset, F12
// the frame on the screen to the PNG file that ARO_FRAME_DUMP names.
constexpr int32_t overlayKey = platform::keyF11, deviceResetKey = platform::keyF10,
                  frameDumpKey = platform::keyF12;

void drawFrame();
// The overlay's four lines, formatted into fixed buffers (tests read them).
struct OverlayLines {
    char line[4][96];
};
OverlayLines overlayLines();

} // namespace launcher
