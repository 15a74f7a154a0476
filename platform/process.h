// Child processes: a started child with its output lines, in a job (Windows) or its own process
// group (POSIX). Owned exclusively by its holder; the reader thread and the exit wait call the
// process-wide wake callback. Implemented per back end; the quoting rule, the environment merge
// and the line splitter are portable (platform/process_rules.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ProcessOptions {
    std::filesystem::path workDir;                          // empty: the launcher's own
    std::vector<std::pair<std::string, std::string>> env;   // added to the launcher's
    std::filesystem::path outputFile;                       // empty: one pipe, read by a thread
    bool killOnJobClose = false;
    bool newConsole = false;
    bool useOwnStdHandles = false;
};

struct ProcessImpl; // back-end handles and reader state

struct Process {
    Process();
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool start(const std::vector<std::string>& args, const ProcessOptions& options,
               std::string& error);
    std::vector<std::string> takeLines();
    bool running();
    int32_t exitCode();
    int32_t wait();
    void kill();
    void closeWindows();
    uint32_t pid() const;

    ProcessImpl* impl = nullptr;
};

// Called by reader threads and exit waits after new output or an exit; empty stops the calls.
void setProcessWakeCallback(std::function<void()> callback);

} // namespace platform
