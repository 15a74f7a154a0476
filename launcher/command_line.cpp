#include "launcher/main.h"

#include "launcher/paths.h"
#include "platform/system.h"

#include <cstdio>
#include <string>

namespace launcher {

// --check, --build, --play and --self-test arrive with the task runner; until then the
// command line names what it was given on one line and fails.
int runCommandLine(const std::vector<std::string>& args) {
    std::string out = optionValue(args, "--out");
    if (!out.empty())
        platform::redirectOutputToFile(pathFromUtf8(out));
    else
        platform::attachParentConsole();
    std::string line = "error: not available yet:";
    for (const std::string& arg : args) line += " [" + arg + "]";
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

} // namespace launcher
