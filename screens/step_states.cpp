// The set-up steps' states and texts.
#include "screens/step_states.h"

#include "base/tool_numbers.h"
#include "launcher/app.h"
#include "screens/formatting.h"

namespace screens {

namespace {

using launcher::App;
using launcher::Json;

// Derives what the set-up page can show for each step from the App alone, storing nothing. The
// state functions and the text functions read the same report, disc check and running task through
// the small helpers here, and stepState and stepStatusText pick one by step number. In each
// function the first matching test wins, so the order of the tests is the priority. Checks on the
// report itself come before its values are judged.
bool notReady(const App& app) {
    return !app.reportReady;
}
bool unreadable(const App& app) {
    // While the doctor runs, a report that is no object does not count as a failure yet.
    return !app.doctorRunning && !app.report.isObject();
}
bool cached(const App& app) {
    return app.reportFromCache;
}
bool ownTaskRunning(const App& app, const char* kind) {
    return app.task && !app.task->finished && app.task->kind == kind;
}
const Json& key(const App& app, const char* a, const char* b) {
    return app.report.get(a).get(b);
}
size_t folderWarningCount(const App& app) {
    return key(app, "folder", "warnings").objectsWith("message", Json::String).size();
}

} // namespace

// A report without a cpu object does not block: only a present one whose ok is not true does.
bool cpuTooOld(const App& app) {
    const Json& cpu = app.report.get("cpu");
    return cpu.isObject() && !cpu.get("ok").isTrue();
}

StepState folderStepState(const App& app) {
    if (notReady(app)) return StepChecking;
    if (unreadable(app)) return StepAttention;
    // Warnings from a cached report show as checking until a fresh one confirms them; a cached
    // report without warnings already counts as done.
    if (folderWarningCount(app) > 0) return cached(app) ? StepChecking : StepAttention;
    return StepDone;
}

StepState discStepState(const App& app) {
    if (!app.discSet) return StepTodo;
    return app.discCheck.ok ? StepDone : StepBlocked;
}

// The worst finding decides: an old processor blocks whatever else is installed, then a missing
// compiler or download tool, and memory is looked at last.
StepState toolsStepState(const App& app) {
    if (notReady(app)) return StepChecking;
    if (unreadable(app)) return StepAttention;
    StepState a;
    if (cpuTooOld(app)) {
        a = StepBlocked;
    } else if (!key(app, "compiler", "ok").isTrue() || !key(app, "downloads", "ok").isTrue()) {
        // With a current build the missing tools are not needed to play right now, so the step
        // asks for attention instead of being open work.
        a = key(app, "build", "current").isTrue() ? StepAttention : StepTodo;
    } else {
        a = key(app, "memory", "ok").isTrue() ? StepDone : StepAttention;
    }
    if (ownTaskRunning(app, "tools")) a = StepRunning;
    // A cached report may be out of date, so only its good verdict is shown at once.
    if (cached(app) && a != StepDone) return StepChecking;
    return a;
}

// A running build outranks the report, which can still describe the folder before it. A current
// build counts as done even from a cached report, while an outdated or absent one waits for a
// fresh report.
StepState gameStepState(const App& app) {
    if (ownTaskRunning(app, "build")) return StepRunning;
    if (notReady(app)) return StepChecking;
    if (unreadable(app)) return StepAttention;
    if (key(app, "build", "current").isTrue()) return StepDone;
    if (cached(app)) return StepChecking;
    if (key(app, "build", "built").isTrue()) return StepAttention;
    return StepTodo;
}

StepState stepState(const App& app, int32_t step) {
    switch (step) {
    case 0: return folderStepState(app);
    case 1: return discStepState(app);
    case 2: return toolsStepState(app);
    // Any number other than 0, 1 or 2 is taken as the game step.
    default: return gameStepState(app);
    }
}

std::string folderStatusText(const App& app) {
    if (notReady(app) || cached(app)) return "Checking";
    if (unreadable(app)) return "Couldn't check";
    const size_t n = folderWarningCount(app);
    if (n == 1) return "1 thing to look at";
    if (n > 1) return std::to_string(n) + " things to look at";
    const double free = key(app, "folder", "free_bytes").num();
    // A size that fails this test gets a text of its own instead of being printed as gigabytes.
    if (!launcher::plausibleSize(free)) return "Free space unknown";
    return formatGigabytes(free) + " free";
}

std::string discStatusText(const App& app) {
    if (!app.discSet) return "Not chosen yet";
    if (app.discCheck.ok) return "USA, verified";
    if (app.discCheck.code == "not_iso") return "Not an .iso";
    if (app.discCheck.code == "not_found") return "File not found";
    // Every other failure code ends here, so a new code needs its own test above to get its own
    // text.
    return "Not the supported disc";
}

std::string toolsStatusText(const App& app) {
    if (ownTaskRunning(app, "tools")) return "Installing";
    if (notReady(app) || cached(app)) return "Checking";
    if (unreadable(app)) return "Couldn't check";
    if (cpuTooOld(app)) return "Processor too old";
    // Tested before the downloads, so Git is named only when the compiler is fine; with both
    // missing the text is "Needs installing".
    if (!key(app, "compiler", "ok").isTrue()) return "Needs installing";
    if (key(app, "downloads", "ok").isTrue()) return "Ready";
    return "Git missing";
}

std::string gameStatusText(const App& app) {
    if (ownTaskRunning(app, "build")) return "Building";
    if (notReady(app) || cached(app)) return "Checking";
    if (unreadable(app)) return "Couldn't check";
    if (key(app, "build", "current").isTrue()) return "Built, up to date";
    if (key(app, "build", "built").isTrue()) return "Needs an update";
    return "Not built yet";
}

std::string stepStatusText(const App& app, int32_t step) {
    switch (step) {
    case 0: return folderStatusText(app);
    case 1: return discStatusText(app);
    case 2: return toolsStatusText(app);
    default: return gameStatusText(app);
    }
}

const char* stepTitle(int32_t step) {
    static const char* const titles[] = {"Folder", "Disc", "Build tools", "Game"};
    // Clamped to the four titles: -1 gives "Folder" and 9 gives "Game".
    return titles[step < 0 ? 0 : step > 3 ? 3 : step];
}

// A next step of "play" is not enough while the report is cached or the game is already running.
bool playIsNext(const App& app) {
    return app.nextStep() == "play" && !app.reportFromCache && !app.gameRunning;
}

} // namespace screens
