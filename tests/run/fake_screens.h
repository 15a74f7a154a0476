// A scripted frame root in place of the pages for the run-loop tests: it counts what the loops
// ask of the screens and runs the test's callback in each frame.
#pragma once

#include "launcher/app.h"
#include "screens/loop_entry.h"
#include "screens/state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fakescreens {

struct Script {
    int32_t inits = 0;
    screens::InitOptions options;
    int32_t frames = 0; // drawFrame calls
    int32_t closeRequests = 0;
    int32_t dialogsOpened = 0; // close requests answered with the stop-and-close dialog
    int32_t pendingActionRuns = 0;
    bool quit = false;
    bool settingsBusy = false;
    int32_t buildAndPlayCalls = 0;
    std::vector<std::string> screensApplied;
    std::vector<double> screensAppliedAt; // virtual time of each
    std::function<void(launcher::App&)> onFrame;
    std::function<void()> onPendingAction; // after each loop frame, as a page's dialog runs
};

extern Script script;

// Fresh script; the run loops call the fake from now on.
void install();
// The real screens again.
void uninstall();

} // namespace fakescreens
