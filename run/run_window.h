// The windowed, hidden and statistics runs and the automation run's set-up around the shared
// App, window, renderer and fonts; the event-driven loop and the shutdown. The automation
// loop itself is in run/automation_run.h.
#pragma once

#include <filesystem>

namespace launcher {

struct CaptureOptions;

struct WindowRun {
    const CaptureOptions* capture = nullptr; // the automation run, else null
    bool statistics = false;
    bool hidden = false;
    double quitAfter = -1;           // seconds after the first frame; 0 or less: no limit
    std::filesystem::path exeFolder; // where start-up discovery begins; empty: the executable's
};

int runWindow(const WindowRun& run);

// The frame callback of the modal loops (live resize or move, a native dialog), which the window
// calls on its timer, its paints and its wake-ups: waits for the display, draws and presents one
// frame when the event loop would have drawn one now (a redraw asked for or owed, an animation, a
// wake-up time reached, a second without a frame while a child runs), and otherwise draws nothing.
void redrawNow();

// The doctor, a task or the game runs: the loop wakes at least once a second.
bool childRunning();

} // namespace launcher
