/*
 * Keeps a running byte total beside the child's log, so both bounds are checked without walking
 * the queue. startChild clears the log and the deadline before it starts the process, and the
 * non-template stepChild moves each line it is handed into keepLine. The deadline test reads
 * platform::now(), so a deadline has to be a value of that same clock.
 */
#include "base/child_run.h"

#include "platform/process_rules.h"
#include "platform/system.h"

namespace launcher {

void keepLine(LineLog& log, std::string line) {
    // Counted before the move below, which leaves the string's size unspecified.
    log.bytes += line.size() + platform::lineOverheadBytes;
    log.lines.push_back(std::move(line));
    while (log.lines.size() > taskLogLines || (log.bytes > taskLogBytes && log.lines.size() > 1)) {
        log.bytes -= log.lines.front().size() + platform::lineOverheadBytes;
        log.lines.pop_front();
    }
}

bool logHasRoom(const LineLog& log, size_t lineBytes) {
    return log.lines.size() < taskLogLines &&
           log.bytes + lineBytes + platform::lineOverheadBytes <= taskLogBytes;
}

bool startChild(ChildRun& run, const std::vector<std::string>& args,
                const platform::ProcessOptions& options, std::string& error) {
    run.process = std::make_unique<platform::Process>();
    run.log = LineLog();
    // A caller that wants a time limit sets it after this function returns.
    run.deadline = 0;
    if (run.process->start(args, options, error)) return true;
    run.process.reset();
    return false;
}

ChildStep stepChild(ChildRun& run, size_t maxBytes, bool& outputWaiting, int32_t& exitCode) {
    return stepChild(run, maxBytes, outputWaiting, exitCode,
                     [&](std::string&& line) { keepLine(run.log, std::move(line)); });
}

bool childPastDeadline(const ChildRun& run) {
    return run.deadline > 0 && platform::now() > run.deadline;
}

} // namespace launcher
