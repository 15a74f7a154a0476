// Completion of a task whose child has ended (or never started): the part every task shares.
// What each kind does with its result is added here by kind.
#include "launcher/app.h"
#include "platform/system.h"

namespace launcher {

void App::finishTask(Task& t) {
    t.finished = true;
    t.endTime = now;
    if (!t.stages.empty() && t.stages.back().end == 0) t.stages.back().end = now;
    platform::keepAwake(false);
    // A cancelled task is never judged by its exit code; a tool's own error stays.
    if (!t.cancelled && t.exitCode != 0 && t.error.empty()) {
        t.error = "python_failed";
        t.message = t.title + " stopped (exit code " + std::to_string(t.exitCode) + ")";
    }
}

} // namespace launcher
