// The run loops' entry points into the screens.
#include "screens/loop_entry.h"

#include "launcher/app.h"
#include "screens/frame_root.h"
#include "screens/scenarios.h"
#include "screens/state.h"
#include "ui/palette.h"

#include <utility>

namespace screens {

void init(launcher::App& app, const InitOptions& options) {
    state = State{};
    state.app = &app;
    state.screen = options.screen;
    state.demo = options.demo;
    state.automation = options.automation;
    state.sceneClock = options.sceneClock;
    updateCheckStarted = state.automation;
    // The demo goes first: applyScreen makes up a running build only when no task exists, so it
    // keeps the one the demo made.
    if (!state.demo.empty()) applyDemo(app, state.demo);
    if (!state.screen.empty()) applyScreen(app, state.screen);
    // Chosen last, since both calls above can change what pageToShow sees. Equal pages mean no
    // page change is pending at the start.
    state.page = state.previousPage = pageToShow(app);
    state.pageChangedAt = state.stepChangedAt = ui::context.elapsed;
}

void requestClose(launcher::App& app) {
    const launcher::Task* task = app.task.get();
    if (task && !task->finished && (taskTakesOver(*task) || taskWritesFiles(*task))) {
        openDialog(DialogStopAndClose);
        return;
    }
    state.quit = true;
}

bool quitRequested() {
    return state.quit;
}

void runPendingAction() {
    // The action is taken out and the slot cleared before it runs, so an action that queues
    // another one does not lose it.
    std::function<void()> action = std::move(state.pendingAction);
    state.pendingAction = nullptr;
    if (!action) return;
    state.inPendingAction = true;
    action();
    state.inPendingAction = false;
}

uint32_t backgroundColour() {
    return ui::colour(ui::role::window);
}

} // namespace screens
