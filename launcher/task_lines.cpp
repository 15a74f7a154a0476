// A task's output lines: "@aro " progress messages update the task, other lines go to its log
// (the bounded line log of base/child_run.h).
#include "launcher/app.h"

#include <algorithm>

namespace launcher {

namespace {

// An error message too long for the failure card is kept whole in the log, line by line.
void keepLongMessage(Task& t) {
    const std::string& text = t.message;
    if (text.size() <= taskMessageLogBytes &&
        size_t(std::count(text.begin(), text.end(), '\n')) < taskMessageLogLines)
        return;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        keepLine(t.log, text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

} // namespace

void App::handleTaskLine(Task& t, std::string line) {
    if (line.size() < 5 || line.compare(0, 5, "@aro ") != 0) {
        keepLine(t.log, std::move(line));
        return;
    }

    //- A marked line is never logged, whether or not its JSON reads; one that does not read
    //  may have been the answer, which the task's end then reports as unreadable.
    bool ok = false;
    Json message = Json::parse(std::string_view(line).substr(5), &ok);
    if (!ok || !message.isObject()) {
        t.answerUnreadable = true;
        return;
    }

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
        t.progress = message.get("progress").int32();
        t.total = message.get("total").int32();
        t.eta = message.get("eta").int32(-1);
        t.note = message.get("note").str();
    }
    if (message.contains("error") && t.error.empty()) {
        t.error = message.get("error").str();
        t.message = message.get("message").str();
        t.logPath = message.get("log").str();
        keepLongMessage(t);
    }
    if (message.contains("result")) t.result = message;
}

} // namespace launcher
