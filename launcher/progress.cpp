// A task's output lines: "@aro " progress messages update the task, other lines go to its log.
#include "launcher/app.h"
#include "platform/process_rules.h"

namespace launcher {

namespace {

// Truncation toward zero, clamped to the 32-bit range (NaN gives 0).
int32_t toInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}

} // namespace

void App::handleTaskLine(Task& t, std::string line) {
    if (line.size() < 5 || line.compare(0, 5, "@aro ") != 0) {
        t.logBytes += line.size() + platform::lineOverheadBytes;
        t.log.push_back(std::move(line));
        while (t.log.size() > taskLogLines || (t.logBytes > taskLogBytes && t.log.size() > 1)) {
            t.logBytes -= t.log.front().size() + platform::lineOverheadBytes;
            t.log.pop_front();
        }
        return;
    }

    //- A marked line is never logged, whether or not its JSON reads.
    bool ok = false;
    Json message = Json::parse(std::string_view(line).substr(5), &ok);
    if (!ok || !message.isObject()) return;

    if (message.contains("stage")) {
        if (!t.stages.empty() && t.stages.back().end == 0) t.stages.back().end = now;
        if (t.stages.size() >= taskStageLimit)
            t.stages.erase(t.stages.begin(), t.stages.begin() + taskStageLimit / 2);
        t.stages.push_back({message.get("stage").str(), message.get("title").str(), now, 0});
        t.progress = 0;
        t.total = 0;
        t.eta = -1;
        t.note.clear();
    }
    if (message.contains("progress")) {
        t.progress = toInt32(message.get("progress").num());
        t.total = toInt32(message.get("total").num());
        t.eta = toInt32(message.get("eta").num(-1));
        t.note = message.get("note").str();
    }
    if (message.contains("error") && t.error.empty()) {
        t.error = message.get("error").str();
        t.message = message.get("message").str();
        t.logPath = message.get("log").str();
    }
    if (message.contains("result")) t.result = message;
}

} // namespace launcher
