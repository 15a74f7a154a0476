// What the run loops and the frame driver call of the screens, as a table of functions so the
// loop tests can put a scripted frame root in place of the pages. Defaults to the real screens.
#pragma once

#include "screens/loop_entry.h"
#include "screens/state.h"

#include <cstdint>
#include <string>

namespace launcher {

struct App;

struct ScreenCalls {
    void (*init)(App& app, const screens::InitOptions& options);
    void (*drawFrame)(App& app);
    void (*requestClose)(App& app);
    bool (*quitRequested)();
    void (*runPendingAction)();
    uint32_t (*backgroundColour)();
    void (*applyScreen)(App& app, const std::string& value);
    bool (*gameSettingsBusy)();
    void (*buildAndPlayBoth)(App& app, bool playAfterwards);
};

ScreenCalls realScreenCalls();
// Tests only; call between runs.
void setScreenCalls(const ScreenCalls& calls);
const ScreenCalls& screenCalls();

} // namespace launcher
