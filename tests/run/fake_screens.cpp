/*
 * Stands in for the real screens by filling a ScreenCalls table with functions that count or
 * record each request in the shared script. Tests steer the loops through the script's flags and
 * callbacks, which they set after install, since install starts from a fresh script.
 */
#include "tests/run/fake_screens.h"

#include "run/frame_driver.h"
#include "run/screen_calls.h"

namespace fakescreens {

Script script;

namespace {

void init(launcher::App&, const screens::InitOptions& options) {
    ++script.inits;
    script.options = options;
}

void drawFrame(launcher::App& app) {
    ++script.frames;
    if (script.onFrame) script.onFrame(app);
}

// An unfinished task holds the close back and counts a dialog; otherwise quitRequested answers
// true from now on.
void requestClose(launcher::App& app) {
    ++script.closeRequests;
    if (app.task && !app.task->finished)
        ++script.dialogsOpened;
    else
        script.quit = true;
}

bool quitRequested() {
    return script.quit;
}

void runPendingAction() {
    ++script.pendingActionRuns;
    if (script.onPendingAction) script.onPendingAction();
}

uint32_t backgroundColour() {
    return 0xFF202020u;
}

void applyScreen(launcher::App&, const std::string& value) {
    script.screensApplied.push_back(value);
    // Pushed together with the name, so both lists share an index.
    script.screensAppliedAt.push_back(launcher::frameState.virtualNow);
}

bool gameSettingsBusy() {
    return script.settingsBusy;
}

void buildAndPlayBoth(launcher::App& app, bool playAfterwards) {
    ++script.buildAndPlayCalls;
    // Counted, then passed on to the app's own method.
    app.buildAndPlayBoth(playAfterwards);
}

} // namespace

void install() {
    script = Script{};
    launcher::ScreenCalls calls;
    calls.init = init;
    calls.drawFrame = drawFrame;
    calls.requestClose = requestClose;
    calls.quitRequested = quitRequested;
    calls.runPendingAction = runPendingAction;
    calls.backgroundColour = backgroundColour;
    calls.applyScreen = applyScreen;
    calls.gameSettingsBusy = gameSettingsBusy;
    calls.buildAndPlayBoth = buildAndPlayBoth;
    launcher::setScreenCalls(calls);
}

void uninstall() {
    launcher::setScreenCalls(launcher::realScreenCalls());
    // Also drops the callbacks, which may hold pointers into a test that is ending.
    script = Script{};
}

} // namespace fakescreens
