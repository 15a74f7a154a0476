// Play, restart after an update, the game tabs and building both cities.
#include "screens/actions.h"

#include "launcher/app.h"
#include "platform/window.h"
#include "screens/state.h"
#include "ui/palette.h"

namespace screens {

// Can take two calls. The first may start the packs task, store the slot and return without
// launching; a call made while playAfterPacksSlot is 0 or more skips the packs and launches, so
// they are not made twice for one request.
void play(launcher::App& app, int32_t slot) {
    if (app.task && app.task->finished) app.task.reset();
    if (state.playAfterPacksSlot < 0 && !app.task && app.canMakePacks()) {
        app.packsNotice.clear();
        app.makePacks();
        // If no packs task is left running after makePacks, the launch goes ahead in this same
        // call.
        if (app.task && !app.task->finished && app.task->kind == "packs") {
            state.playAfterPacksSlot = slot;
            return;
        }
    }
    state.playAfterPacksSlot = -1;
    std::string error;
    if (!app.play(error, slot)) {
        toast(error, ui::colour(ui::role::danger));
        return;
    }
    state.crashDismissed = false;
    // An automation run must keep its window state and go on, so the afterLaunch setting is
    // ignored.
    if (state.automation) return;
    if (app.afterLaunch == "minimize") {
        platform::minimizeWindow();
        state.minimisedForGame = true;
    } else if (app.afterLaunch == "close") {
        state.quit = true;
    }
}

void restartLauncher(launcher::App& app) {
    if (state.automation) return;
    std::string error;
    if (app.restartLauncher(error)) {
        if (app.task && app.task->finished) app.task.reset();
        state.quit = true;
        return;
    }
    toast("Could not start the new launcher: " + error + ". Close this one and start it again.",
          ui::colour(ui::role::danger));
}

void switchGame(launcher::App& app, const std::string& key) {
    // A refusal comes back as a plain false, so the message is picked here from gameRunning.
    if (app.switchGame(key)) return;
    toast(app.gameRunning ? "Stop the game to switch" : "Switch when the task has finished",
          ui::colour(ui::role::warning));
}

void buildAndPlayBoth(launcher::App& app, bool playAfterwards) {
    // Cleared before the attempt, so it is reset even when the build is refused; play resets it
    // only after a successful launch.
    state.crashDismissed = false;
    if (app.buildAndPlayBoth(playAfterwards)) return;
    toast("Choose both discs first, and wait for a build or the game to end",
          ui::colour(ui::role::warning));
}

} // namespace screens
