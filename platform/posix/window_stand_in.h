// Test hooks of the POSIX window stand-in: an off-screen window that records what was asked of
// it, an event queue that tests fill (delivered by pumpMessages, like window messages), and the
// dialogs' scripted answers. Native tests only; the product never includes this.
#pragma once

#include "platform/dialogs.h"
#include "platform/window.h"
#include "platform/window_rules.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::standin {

enum class EventKind {
    MouseMove, // x, y
    MouseLeave,
    MouseButton, // button, down, x, y
    Wheel,       // delta (120 a notch)
    Key,         // code, down
    Char,        // unit: one UTF-16 unit
    Drop,        // paths
    DragOver,    // x, y (accepted)
    DragLeave,
    FocusLost,
    Resize, // width, height (pixels)
    Close,
    Quit,
};

struct Event {
    EventKind kind = EventKind::MouseMove;
    float x = 0, y = 0;
    int button = 0;
    bool down = false;
    int32_t delta = 0;
    uint32_t code = 0;
    uint16_t unit = 0;
    int32_t width = 0, height = 0;
    std::vector<std::filesystem::path> paths;
};

// Queues an event from any thread and wakes the waiting UI thread.
void post(const Event& event);

// What the window was asked, for assertions.
struct WindowRecord {
    bool created = false, shown = false, destroyed = false;
    std::string title;
    int32_t minWidth = 0, minHeight = 0; // logical pixels
    int32_t cursor = 0;                  // the cursor last shown
    int32_t darkTitleBarCalls = 0;       // times the caption theme was applied
    int32_t minimizeCalls = 0, maximizeToggles = 0, bringToFrontCalls = 0;
    int32_t wakes = 0; // wake-ups taken by pumpMessages
    HitRegions hitRegions;
};
WindowRecord record();
// Hit test at a client point with the last regions, as the real frame would answer it.
HitCode hitTestAt(float x, float y);
// The display facts createWindow reports: DPI (scale = dpi / 96) and the work area.
void setDisplay(int32_t dpi, int32_t workWidth, int32_t workHeight, float refreshHz);
// Back to no window, no events, no record, default display; platform::input is left alone.
void reset();
// Forgets the scripted answers, the requests and the error box messages.
void resetDialogs();

// Dialogs: each call records its request and takes the next scripted answer (an empty path
// is a cancel; no answer left is a cancel too). A dialog with open seconds runs the modal loop
// for that long; one without draws a single frame through the frame callback.
struct DialogRequest {
    std::string kind; // "open", "save" or "folder"
    std::string title;
    std::filesystem::path initial;
    std::vector<std::string> filters; // "name|pattern"
    std::string defaultExtension;
};
void scriptDialogAnswer(const std::filesystem::path& answer, double openSeconds = 0);
std::vector<DialogRequest> dialogRequests();
// Messages given to the error box (also written to stderr).
std::vector<std::string> errorBoxMessages();

// For the stand-in's dialogs: one frame through the frame callback while the "dialog" is open
// (unless a callback runs already or the window is minimised), as the real window draws then.
void runFrameCallbackOnce();
// For a dialog that stays open for seconds: the real window's modal-dialog loop, in which the
// window sees no input but runs the frame callback on each tick of its 100 ms timer and on each
// wake-up (which asks for a redraw first).
constexpr int32_t modalTimerMs = 100;
void runModalLoop(double seconds);

} // namespace platform::standin
