// Placeholder screens until the pages arrive: nothing is drawn, a close request quits, the
// build-and-play action asks the App directly. Delete this file when the pages are merged.
#include "screens/actions.h"
#include "screens/automation.h"
#include "screens/frame.h"
#include "screens/sheets/game_settings.h"
#include "screens/state.h"

#include "launcher/app.h"
#include "ui/palette.h"

namespace screens {

namespace {
struct PlaceholderState {
    bool quit = false;
};
PlaceholderState placeholder;
} // namespace

void init(launcher::App&, const InitOptions&) {
    placeholder = PlaceholderState{};
}

void requestClose(launcher::App&) {
    placeholder.quit = true;
}

bool quitRequested() {
    return placeholder.quit;
}

void runPendingAction() {}

uint32_t backgroundColour() {
    return ui::palette[ui::role::window];
}

void drawFrame(launcher::App& app) {
    if (app.advanceSteps()) {
        std::string error;
        app.play(error, 0);
    }
}

void applyScreen(launcher::App&, const std::string&) {}

void buildAndPlayBoth(launcher::App& app, bool playAfterwards) {
    app.buildAndPlayBoth(playAfterwards);
}

bool gameSettingsBusy() {
    return false;
}

} // namespace screens
