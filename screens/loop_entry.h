// What the run loops call of the screens: start, the window's close request, the quit flag,
// the action queued after the frame and the clear colour. UI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {
struct App;
}

namespace screens {

// What the run loop hands to init.
struct InitOptions {
    std::string screen;
    std::string demo;
    bool automation = false;
    double sceneClock = 0;
};

void init(launcher::App& app, const InitOptions& options);
// The window's close request: a task that writes files or has the screen asks first (dialog 2).
void requestClose(launcher::App& app);
bool quitRequested();
// Runs the queued action once, outside any frame; nothing when none is queued.
void runPendingAction();
// The live palette's window colour: the renderer's clear colour.
uint32_t backgroundColour();

} // namespace screens
