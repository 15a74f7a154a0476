// Placeholder until the child-process runner lands: nothing can be started yet.
#include "platform/process.h"

namespace platform {

struct ProcessImpl {};

Process::Process() = default;
Process::~Process() { delete impl; }

bool Process::start(const std::vector<std::string>& args, const ProcessOptions&,
                    std::string& error) {
    error = "cannot start " + (args.empty() ? std::string() : args[0]) +
            " (child processes are not available yet)";
    return false;
}

std::vector<std::string> Process::takeLines() { return {}; }
bool Process::running() { return false; }
int32_t Process::exitCode() { return -1; }
int32_t Process::wait() { return -1; }
void Process::kill() {}
void Process::closeWindows() {}
uint32_t Process::pid() const { return 0; }

} // namespace platform
