// The one current task: starting a tool script as a child, following it each frame, cancelling
// it; the per-frame update and the notice line.
#include "base/paths.h"
#include "launcher/app.h"
#include "launcher/tool_scripts.h"

namespace launcher {

void App::startTask(const std::string& kind, const std::string& title,
                    const std::vector<std::string>& args) {
    if (taskUnfinished()) return;

    //- The new task replaces the finished one only once it is in place.
    std::unique_ptr<Task> previous = std::move(task);
    task = std::make_unique<Task>();
    previous.reset();
    Task& t = *task;
    t.serial = ++lastTaskSerial;
    t.kind = kind;
    t.title = title;
    t.startTime = now;

    //- The child: the interpreter with its options, the script and its arguments.
    std::vector<std::string> command = pythonScriptCommand(pythonCommand, args);
    platform::ProcessOptions options = toolProcessOptions(gameFolder, ToolRun::task);

    std::string error;
    if (!startChild(t, command, options, error)) {
        t.error = "python_failed";
        t.message = error;
        finishTask(t);
    }
}

void App::tick(double time) {
    now = time;
    outputWaiting = false;
    pollDoctor();
    pollOtherDoctor();
    pollTask();
    pollGame(time);
}

void App::pollTask() {
    if (!task) return;
    Task& t = *task;
    const ChildStep step =
        stepChild(t, taskTickBytes, outputWaiting, t.exitCode,
                  [&](std::string&& line) { handleTaskLine(t, std::move(line)); });
    if (step == ChildStep::ended) finishTask(t);
}

void App::cancelTask() {
    if (!taskUnfinished() || !task->process) return;
    task->cancelled = true;
    task->process->kill();
}

void App::notify(const std::string& text, double time) {
    notice = text;
    noticeTime = time >= 0 ? time : now;
}

} // namespace launcher
