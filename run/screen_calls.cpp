/*
 * Keeps one process-wide table of function pointers, which starts as the real screens and is
 * replaced as a whole. Callers get a reference to the stored table, so a replacement shows through
 * references taken earlier.
 */
#include "run/screen_calls.h"

#include "screens/actions.h"
#include "screens/frame_root.h"
#include "screens/scenarios.h"
#include "screens/sheets/game_settings.h"

namespace launcher {

namespace {
struct ScreenCallsState {
    ScreenCalls calls = realScreenCalls();
};
ScreenCallsState& callsState() {
    static ScreenCallsState state;
    return state;
}
} // namespace

ScreenCalls realScreenCalls() {
    // The fields have no default values, so one added to ScreenCalls must be set here too, or its
    // pointer is indeterminate.
    ScreenCalls calls;
    calls.init = screens::init;
    calls.drawFrame = screens::drawFrame;
    calls.requestClose = screens::requestClose;
    calls.quitRequested = screens::quitRequested;
    calls.runPendingAction = screens::runPendingAction;
    calls.backgroundColour = screens::backgroundColour;
    calls.applyScreen = screens::applyScreen;
    calls.gameSettingsBusy = screens::gameSettingsBusy;
    calls.buildAndPlayBoth = screens::buildAndPlayBoth;
    return calls;
}

void setScreenCalls(const ScreenCalls& calls) {
    callsState().calls = calls;
}

const ScreenCalls& screenCalls() {
    return callsState().calls;
}

} // namespace launcher
