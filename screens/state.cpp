// The screens' record, the frame root's module globals, navigation and the run-loop entry
// points.
#include "screens/state.h"

#include "launcher/app.h"
#include "screens/automation.h"
#include "screens/frame.h"
#include "ui/palette.h"

#include <utility>

namespace screens {

State state;

int32_t forcedPage = -1;
float darkFactor = -1;
float accentFactor = -1;
float combinedFactor = -1;
float homeness = 0;
std::string lastGameKey;
bool gameWasRunning = false;
bool updateCheckStarted = false;
const std::vector<FileFilterRow> modFileFilters = {
    {"Mods (*.zip, *.slm, tuning.cfg, guns.dat, *.dff, *.txd, *.kvt, *.txt)",
     "*.zip;*.slm;*.cfg;*.dat;*.txt;*.dff;*.txd;*.kvt;*.rar;*.7z"},
    {"All files", "*"},
};

namespace {
// While the queued action runs (a native dialog, outside any frame) the frame clock stands
// still; its toasts take the time of the next frame instead, or they could be aged out at once.
bool inPendingAction = false;
} // namespace

//- Navigation

void openSheet(int32_t sheet) {
    state.sheet = sheet;
    if (sheet == SheetSaves) state.savesRequested = false;
    if (sheet == SheetMods) state.modsRequested = false;
}

void openDialog(int32_t dialog) {
    state.dialog = dialog;
}

void openSetupStep(int32_t step) {
    state.setupMode = true;
    state.stepOverride = step;
    state.sheet = SheetNone;
}

void toast(std::string_view text, uint32_t colour) {
    Toast t;
    t.text = std::string(text);
    t.shownAt = inPendingAction ? -1 : ui::context.now;
    t.colour = colour != 0 ? colour : ui::palette[ui::role::success];
    state.toasts.push_back(std::move(t));
    if (state.toasts.size() > 3) state.toasts.erase(state.toasts.begin());
}

//- Run-loop entry points

void init(launcher::App& app, const InitOptions& options) {
    state = State{};
    state.app = &app;
    state.screen = options.screen;
    state.demo = options.demo;
    state.automation = options.automation;
    state.sceneClock = options.sceneClock;
    updateCheckStarted = state.automation;
    if (!state.demo.empty()) applyDemo(app, state.demo);
    if (!state.screen.empty()) applyScreen(app, state.screen);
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
    std::function<void()> action = std::move(state.pendingAction);
    state.pendingAction = nullptr;
    if (!action) return;
    inPendingAction = true;
    action();
    inPendingAction = false;
}

uint32_t backgroundColour() {
    return ui::palette[ui::role::window];
}

} // namespace screens
