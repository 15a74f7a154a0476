// Child processes: a started child with its output lines, in a job (Windows) or its own process
// group (POSIX). Owned exclusively by its holder; the reader thread and the exit wait call the
// process-wide wake callback. Implemented per back end; the quoting rule, the environment merge
// and the line splitter are portable (platform/process_rules.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ProcessOptions {
    std::filesystem::path workDir;                        // empty: the launcher's own
    std::vector<std::pair<std::string, std::string>> env; // added to the launcher's
    std::filesystem::path outputFile;                     // empty: one pipe, read by a thread
    bool killOnJobClose = true; // the job ends its processes when its last handle closes
    bool newConsole = false;
    bool useOwnStdHandles = false;
};

struct ProcessImpl; // back-end handles and reader state

struct Process {
    Process();
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Once per record; args[0] is the program, found by the system's usual search.
    bool start(const std::vector<std::string>& args, const ProcessOptions& options,
               std::string& error);
    // The complete lines since the last call, oldest first (never any with file output).
    std::vector<std::string> takeLines();
    // The oldest of them, at most maxBytes (each line counting a small overhead), at least one
    // when any waits; the rest waits for the next call. The reader stops reading while the
    // lines not taken pass a bound (platform/process_rules.h), so the child then waits too.
    std::vector<std::string> takeLines(size_t maxBytes);
    bool hasLines(); // lines wait to be taken
    // After the exit a piped child still runs until its output ends, for at most 2 s.
    bool running();
    int32_t exitCode(); // -1 until known
    // Blocks for the exit (and the output's end, at most 2 s more); from then on the reader
    // no longer waits for lines to be taken.
    int32_t wait();
    void kill();          // the whole job (process group), exit code 1
    void closeWindows();  // WM_CLOSE to the job's windows; SIGTERM to the group on POSIX
    uint32_t pid() const; // 0 before a start

    ProcessImpl* impl = nullptr;
};

// Called by reader threads and exit waits after new output or an exit; empty stops the calls.
void setProcessWakeCallback(std::function<void()> callback);

} // namespace platform
