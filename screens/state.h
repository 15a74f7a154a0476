// The screens' entry points for the run loops: start-up, the window's close request, the quit
// flag, the action queued to run after the frame, and the clear colour. UI thread only.
// Placeholder until the pages arrive: the pages' own header replaces this one.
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
// The window's close request: a task that has the screen asks first; otherwise quit.
void requestClose(launcher::App& app);
bool quitRequested();
// Runs the queued action once, outside any frame; nothing when none is queued.
void runPendingAction();
// The live palette's window colour: the renderer's clear colour.
uint32_t backgroundColour();

} // namespace screens
