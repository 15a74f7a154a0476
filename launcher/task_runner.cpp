// The one current task: starting a tool script as a child, following it each frame, cancelling
// it; the per-frame update and the notice line.
#include "launcher/app.h"
#include "base/paths.h"

namespace launcher {

std::string App::toolScript(const std::string& name) const {
    return pathToUtf8(gameFolder / "tools" / pathFromUtf8(name));
}

void App::startTask(const std::string& kind, const std::string& title,
                    const std::vector<std::string>& args) {
    if (task && !task->finished) return;

    //- The new task replaces the finished one only once it is in place.
    std::unique_ptr<Task> previous = std::move(task);
    task = std::make_unique<Task>();
    previous.reset();
    Task& t = *task;
    t.serial = ++lastTaskSerial;
    t.kind = kind;
    t.title = title;
    t.startTime = now;

    //- The child: the interpreter in isolated mode, the script and its arguments.
    std::vector<std::string> command = pythonCommand;
    command.push_back("-I");
    command.insert(command.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    options.workDir = gameFolder;
    options.env = {{"ARO_PROGRESS", "json"},
                   {"PYTHONUTF8", "1"},
                   {"PYTHONIOENCODING", "utf-8"},
                   {"PYTHONUNBUFFERED", "1"}};
    options.killOnJobClose = true;

    t.process = std::make_unique<platform::Process>();
    std::string error;
    if (!t.process->start(command, options, error)) {
        t.process.reset();
        t.error = "python_failed";
        t.message = error;
        finishTask(t);
    }
}

void App::tick(double time) {
    now = time;
    pollDoctor();
    pollOtherDoctor();
    pollTask();
    pollGame(time);
}

void App::pollTask() {
    if (!task || !task->process) return;
    Task& t = *task;
    for (std::string& line : t.process->takeLines()) handleTaskLine(t, std::move(line));
    if (t.process->running()) return;

    //- The end: the lines that came in between first, then the exit code.
    for (std::string& line : t.process->takeLines()) handleTaskLine(t, std::move(line));
    t.exitCode = t.process->exitCode();
    t.process.reset(); // closing the job ends whatever the tool left running in it
    finishTask(t);
}

void App::cancelTask() {
    if (!task || task->finished || !task->process) return;
    task->cancelled = true;
    task->process->kill();
}

void App::notify(const std::string& text, double time) {
    notice = text;
    noticeTime = time >= 0 ? time : now;
}

} // namespace launcher
