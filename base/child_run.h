// A child process followed from its owner's thread one tick at a time: the process record with
// the bounded log of its output lines, and the one step that takes a bounded share of that
// output per tick, ends the child on its time limit and releases it at its end. The App follows
// its tasks, doctor runs and the game-settings query through it; start-up's Python test steps
// it until it ends.
#pragma once

#include "platform/process.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace launcher {

// Bounds on what is kept of a child's output, so that a child that floods it cannot exhaust
// memory or stall the UI thread: the log keeps the newest lines within both a line and a byte
// bound (each line counting platform::lineOverheadBytes more than its text); one step of the
// App's tick hands on at most taskTickBytes of output and leaves the rest for the next.
constexpr size_t taskLogLines = 4000;
constexpr size_t taskLogBytes = 8u << 20;
constexpr size_t taskTickBytes = 1u << 20;

// A child's kept output lines, the newest within taskLogLines and taskLogBytes.
struct LineLog {
    std::deque<std::string> lines;
    size_t bytes = 0; // of the lines, overhead included
};

// Appends line to the log, dropping the oldest lines while it is over either bound (the
// newest line always stays).
void keepLine(LineLog& log, std::string line);

// True when a line of that many bytes joins the log without pushing an older line out: a
// child whose whole answer is read (not only its newest lines) asks before keeping each line.
bool logHasRoom(const LineLog& log, size_t lineBytes);

// One followed child. Its process is set from a successful start until the step sees the end.
struct ChildRun {
    std::unique_ptr<platform::Process> process;
    LineLog log;
    double deadline = 0; // platform::now() after which the step ends the child; 0: no limit
};

// Starts a child into the run (its log emptied, no time limit); on failure the record is
// released and error holds the start's message.
bool startChild(ChildRun& run, const std::vector<std::string>& args,
                const platform::ProcessOptions& options, std::string& error);

// The run has a deadline and platform::now() is past it.
bool childPastDeadline(const ChildRun& run);

enum class ChildStep {
    idle,     // nothing runs
    running,  // the child runs on; outputWaiting tells whether lines were left for the next step
    ended,    // every line was handed on; exitCode holds the child's code, the record is gone
    timedOut, // past its deadline: killed and released; the lines up to then were handed on
};

// One tick of a child: at most maxBytes of its lines handed to take(std::string&&) in order;
// once it has ended, the rest of them too. outputWaiting is set (never cleared) when lines wait
// while it runs.
template <typename Take>
ChildStep stepChild(ChildRun& run, size_t maxBytes, bool& outputWaiting, int32_t& exitCode,
                    Take&& take) {
    if (!run.process) return ChildStep::idle;
    platform::Process& p = *run.process;
    for (std::string& line : p.takeLines(maxBytes)) take(std::move(line));
    if (p.running()) {
        if (childPastDeadline(run)) {
            p.kill();
            run.process.reset();
            return ChildStep::timedOut;
        }
        outputWaiting = outputWaiting || p.hasLines();
        return ChildStep::running;
    }
    //- The end: the lines that came in between (no more than the reader holds back), then the
    //- exit code; releasing the record ends whatever the child left running in its job.
    for (std::string& line : p.takeLines()) take(std::move(line));
    exitCode = p.exitCode();
    run.process.reset();
    return ChildStep::ended;
}

// The same with every line kept in the run's log.
ChildStep stepChild(ChildRun& run, size_t maxBytes, bool& outputWaiting, int32_t& exitCode);

} // namespace launcher
