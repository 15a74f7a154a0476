// The task page's texts, buttons and actions.
#include "screens/task_view.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/actions.h"
#include "screens/formatting.h"
#include "screens/step_states.h"
#include "ui/icons.h"
#include "ui/palette.h"

#include <algorithm>

namespace screens {

namespace {

// A plain pointer, so text joined with it needs a std::string on one side of the first plus; two
// literals cannot be added.
constexpr const char* dot = "  \xC2\xB7  "; // "  ·  "

bool isBuildOrTools(const launcher::Task& task) {
    return task.kind == "build" || task.kind == "tools";
}

// The combined mode's build chain runs this task as one of its steps.
bool chainStep(const launcher::App& app, const launcher::Task& task) {
    // The test for a non-empty list keeps the step count from reading "1 of 0". The kind matters
    // because another task, such as a report, is not a step even while the chain is active.
    return app.stepsActive && app.stepRunning && !app.steps.empty() && isBuildOrTools(task);
}

// Starts the same work again: the build of the task's game (the current one when it has
// none) or the build tools. The finished task is dropped first.
void startAgain(launcher::App& app) {
    // Both values are copies, not references, because dropFinishedTask releases the task they come
    // from. Other kinds are dropped and nothing is started.
    const std::string kind = app.task->kind;
    const std::string gameId = app.task->gameId;
    app.dropFinishedTask();
    if (kind == "build") app.buildGame(gameId.empty() ? app.gameId : gameId);
    if (kind == "tools") app.installBuildTools();
}

} // namespace

TaskOutcome taskOutcome(const launcher::Task& task) {
    if (!task.finished) return TaskRunning;
    // Tested before the exit code, so a cancelled task that ended with code 1 counts as stopped,
    // not failed. A problem code makes a failure even when the exit code is 0.
    if (task.cancelled) return TaskStopped;
    if (task.exitCode != 0 || !task.error.empty()) return TaskFailed;
    return TaskDone;
}

TaskHeader taskHeader(const launcher::App& app, const launcher::Task& task, TaskOutcome outcome) {
    TaskHeader h;
    switch (outcome) {
    case TaskRunning: h = {"IN PROGRESS", ui::role::accent, {}}; break;
    case TaskStopped: h = {"STOPPED", ui::role::textSecondary, {}}; break;
    case TaskFailed: h = {"DIDN'T WORK", ui::role::danger, {}}; break;
    case TaskDone: h = {"DONE", ui::role::success, {}}; break;
    }
    if (!chainStep(app, task)) return h;

    //- The chain counts its steps and tells what follows while the step runs.
    const uint64_t m = app.steps.size();
    // stepIndex counts from 0, so index 0 of 2 reads "STEP 1 OF 2"; the minimum keeps an index
    // that has moved past the end at "2 OF 2".
    const uint64_t n = std::min<uint64_t>(app.stepIndex + 1, m);
    // Replaces only the text; the colour role chosen by the switch stays. A done or stopped step
    // shows no outcome word, and a chain of a single step gets no count.
    h.eyebrow = outcome == TaskFailed    ? std::string("KAVRO ONDREL") + dot + "DIDN'T WORK"
                : outcome == TaskRunning ? std::string("KAVRO ONDREL") + dot + "IN PROGRESS"
                                         : std::string("KAVRO ONDREL");
    if (m >= 2)
        h.eyebrow += std::string(dot) + "STEP " + std::to_string(n) + " OF " + std::to_string(m);
    if (outcome == TaskRunning) {
        const bool moreFollow = app.stepIndex + 1 < m;
        if (moreFollow && app.playAfterSteps)
            h.description = "The next build follows, then Kavro Ondrel starts.";
        else if (moreFollow)
            h.description = "The next build follows.";
        else if (app.playAfterSteps)
            h.description = "Kavro Ondrel starts when it is done.";
    }
    return h;
}

double taskElapsed(const launcher::Task& task, double now) {
    // A finished task ignores now, so its time stands still however long the card stays open.
    return (task.finished ? task.endTime : now) - task.startTime;
}

std::string taskActivity(const launcher::Task& task) {
    return task.stages.empty() ? std::string("Starting") : task.stages.back().title;
}

std::string taskTimeLine(const launcher::Task& task, double elapsed) {
    std::string line = formatDuration(elapsed) + " so far";
    // With a total, the step count appears only for the "compiling" note, and a negative eta means
    // there is no estimate. Progress 120 of 400 with an eta of 90 gives the elapsed time, "120 of
    // 400 steps" and the time left; "linking" without an estimate says it takes longer than last
    // time. Without a total only "linking" adds anything.
    if (task.total > 0) {
        if (task.note == "compiling")
            line += std::string(dot) + std::to_string(task.progress) + " of " +
                    std::to_string(task.total) + " steps";
        if (task.eta >= 0)
            line += std::string(dot) + "about " + formatDuration(task.eta) + " left in this step";
        else if (task.note == "linking")
            line += std::string(dot) + "longer than the last time";
    } else if (task.note == "linking") {
        line += std::string(dot) + "one long step: the whole game is optimised at once";
    }
    return line;
}

std::string taskDoneText(const launcher::Task& task, TaskOutcome outcome, double elapsed) {
    // Comes before the kinds, so the result of a stopped task is never read.
    if (outcome == TaskStopped) return "Stopped. Starting again continues where it stopped.";
    const std::string& k = task.kind;
    const launcher::Json& r = task.result;
    if (k == "report") return "The report is ready: a zip of the logs, no game files, no saves.";
    if (k == "restore") return "Saves restored. The card as it was is in a backup too.";
    if (k == "rip") return "Copied to " + r.get("iso").str() + ".";
    if (k == "tools") {
        const std::string message = r.get("message").str();
        return message.empty() ? std::string("The build tools are installed.") : message;
    }
    if (k == "update") {
        // The same flag makes taskButtons offer "Restart", so the sentence and the button agree;
        // without it the text says that nothing newer was found.
        if (r.get("restart").isTrue())
            return "Updated to " + r.get("version").str() +
                   ". Restart the launcher to use it, then update the build.";
        return "You already have the newest release (" + r.get("version").str() + ").";
    }
    const std::string done = "Done in " + formatDuration(elapsed) + ".";
    return k == "build" ? done + " The game is ready." : done;
}

std::vector<TaskButton> taskButtons(const launcher::App& app, const launcher::Task& task,
                                    TaskOutcome outcome) {
    using ui::ButtonGhost, ui::ButtonPrimary, ui::ButtonSecondary;
    // The order of the list matters: the cards place the buttons in this order, and the card of a
    // done or stopped task gives Enter to the first. Each early return is a complete set.
    std::vector<TaskButton> b;
    if (outcome == TaskRunning) return b;
    if (outcome == TaskFailed) {
        if (isBuildOrTools(task))
            b.push_back({"Try again", ButtonPrimary, ui::iconRefresh, TaskAction::TryAgain});
        if (!task.logPath.empty())
            b.push_back({"Open the log", ButtonSecondary, ui::iconDocument, TaskAction::OpenLog});
        b.push_back({"Make a report", ButtonGhost, ui::iconBug, TaskAction::MakeReport});
        b.push_back({isBuildOrTools(task) ? "Close" : "OK", ButtonGhost, 0, TaskAction::Dismiss});
        return b;
    }
    const bool done = outcome == TaskDone;
    // A finished build offers "Play" only when playing is the next step; otherwise it falls
    // through to the plain "OK".
    if (done && task.kind == "build" && playIsNext(app)) {
        b.push_back({"Play##done", ButtonPrimary, ui::iconPlay, TaskAction::Play});
        b.push_back({"Close##done", ButtonGhost, 0, TaskAction::Dismiss});
        return b;
    }
    if (done && task.kind == "update" && task.result.get("restart").isTrue()) {
        b.push_back({"Restart##done", ButtonPrimary, ui::iconRefresh, TaskAction::Restart});
        b.push_back({"Later##done", ButtonGhost, 0, TaskAction::Dismiss});
        return b;
    }
    b.push_back({"OK##done", ButtonPrimary, 0, TaskAction::Dismiss, 20});
    if (done && task.kind == "report")
        b.push_back({"Show the report", ButtonSecondary, ui::iconFolder, TaskAction::ShowReport});
    // For a stopped task only; a failed one has returned above with "Try again", which runs the
    // same code.
    if (!done && isBuildOrTools(task))
        b.push_back({"Start again", ButtonSecondary, ui::iconRefresh, TaskAction::StartAgain});
    return b;
}

bool runTaskAction(launcher::App& app, TaskAction action) {
    if (!app.task) return false;
    // Kept for comparison only and must not be read after the switch, when the task may be gone.
    // The serial is copied now because a new task can be allocated at the same address.
    const launcher::Task* before = app.task.get();
    const uint64_t serial = before->serial;
    switch (action) {
    case TaskAction::TryAgain:
    case TaskAction::StartAgain: startAgain(app); break;
    case TaskAction::MakeReport:
        // The finished task is dropped before the report starts, so its card is gone whether or
        // not a new task takes its place.
        app.dropFinishedTask();
        app.makeReport();
        break;
    case TaskAction::Dismiss: app.dropFinishedTask(); break;
    case TaskAction::Play: play(app, 0); break;
    case TaskAction::Restart: restartLauncher(app); break;
    case TaskAction::OpenLog: {
        const LogTarget target = taskLogTarget(app, *app.task);
        if (target.openFile)
            platform::openPath(target.path);
        else
            platform::revealInExplorer(target.path);
        break;
    }
    case TaskAction::ShowReport:
        platform::revealInExplorer(launcher::pathFromUtf8(app.task->result.get("path").str()));
        break;
    }
    // Judged by what happened, not by which button it was: no task or another address gives true
    // at once, and the serial settles the case of a reused address. Opening the log or showing the
    // report leaves the task in place and gives false.
    return app.task.get() != before || (app.task && app.task->serial != serial);
}

LogTarget taskLogTarget(const launcher::App& app, const launcher::Task& task) {
    LogTarget target;
    // An empty log path leaves just the folder, which is not a regular file and so is revealed,
    // not opened.
    target.path = app.gameFolder / launcher::pathFromUtf8(task.logPath);
    // The tool names the file: the shell opens only a log or a text file, never a program.
    target.openFile =
        launcher::isRegularFile(target.path) && (launcher::hasExtension(target.path, ".log") ||
                                                 launcher::hasExtension(target.path, ".txt"));
    return target;
}

} // namespace screens
