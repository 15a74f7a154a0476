// Building a game (a "build" task running tools/build.py) and the build-and-play chain of the
// combined mode: the build tools and both cities' builds queued as consecutive tasks, held at a
// failure until a retry succeeds, ended by a cancel or a dismissal, and played when asked.
// The chain is driven by App::advanceSteps, once per frame after App::tick.
#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "launcher/task_kinds.h"
#include "platform/system.h"

namespace launcher {

void App::build() {
    buildGame(gameId);
}

void App::buildGame(const std::string& id) {
    //- The current game's disc as it is, verified or not; another game's as discFor finds it
    std::filesystem::path image = id == gameId ? current.disc : discFor(id);
    std::vector<std::string> args = {toolScript(std::string(taskKind("build").script)),
                                     "--game",
                                     id,
                                     "--recompile-if-needed",
                                     pathToUtf8(image),
                                     "--progress",
                                     "json"};
    // Only the second game is built with profile-guided optimisation.
    std::string value = opt == "pgo" && id != aroId ? std::string("lto") : opt;
    if (!value.empty()) args.insert(args.end(), {"--opt", value});

    bool wasRunning = taskUnfinished();
    startTask("build", std::string("Building ") + launcher::gameTitle(id), args);
    if (!wasRunning && task) task->gameId = id;
    // The new build, or the task that was already running; the completion ends the request.
    if (taskUnfinished()) platform::keepAwake(true);
}

void App::clearSteps() {
    steps.clear();
    stepIndex = 0;
    stepsActive = false;
    stepRunning = false;
    stepsFailed = false;
    playAfterSteps = false;
}

bool App::buildAndPlayBoth(bool play) {
    if (taskUnfinished() || gameRunning || stepsActive || !combinedMode) return false;
    if (discFor(tmoId).empty() || discFor(aroId).empty()) return false;

    bool first = needsBuild(tmoId);
    bool second = needsBuild(aroId);
    std::vector<std::string> planned;
    if ((first || second) && toolsMissing()) planned.push_back("tools");
    if (first) planned.push_back(tmoId);
    if (second) planned.push_back(aroId);

    steps = std::move(planned);
    stepIndex = 0;
    stepsActive = true;
    stepRunning = false;
    stepsFailed = false;
    playAfterSteps = play;
    task.reset(); // finished, by the test above
    return true;
}

bool App::advanceSteps() {
    if (!stepsActive) return false;
    if (task) {
        Task& t = *task;
        if (!t.finished) {
            stepsFailed = false; // a retry runs
            return false;
        }
        if (!stepRunning) return false;
        if (t.kind != "build" && t.kind != "tools") return false;
        if (t.cancelled) {
            clearSteps();
            return false;
        }
        if (t.exitCode != 0 || !t.error.empty()) {
            stepsFailed = true; // held until a retry or a dismissal
            return false;
        }
        dropFinishedTask();
        stepRunning = false;
        ++stepIndex;
    } else if (stepRunning) {
        clearSteps(); // the failed step's task was dismissed
        return false;
    }

    //- Every step done: the chain ends, and plays when it was asked to
    if (stepIndex >= steps.size()) {
        bool play = playAfterSteps;
        clearSteps();
        return play;
    }
    const std::string& step = steps[stepIndex];
    if (step == "tools")
        installBuildTools();
    else
        buildGame(step);
    stepRunning = true; // also when the start was refused or failed at once
    return false;
}

} // namespace launcher
