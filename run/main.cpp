/*
 * Turns the argument list into one run and returns that run's exit code. The hand-over pair is cut
 * out first, because an empty list means the windowed run and a leftover pair would select the
 * command line instead. Where the choice asks for a console, it is attached before the run starts,
 * so that set-up errors have somewhere to go. The option lookups are plain scans for exact text
 * and do not know which options take a value.
 */
#include "run/main.h"

#include "base/paths.h"
#include "platform/system.h"
#include "run/capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace launcher {

std::string optionValue(const std::vector<std::string>& args, const std::string& name) {
    // With i + 1 on the left an empty list ends the loop at once, where size() - 1 would wrap
    // round. The next argument is returned as it stands, even if it looks like an option.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    return std::string();
}

bool hasFlag(const std::vector<std::string>& args, const std::string& name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

std::optional<uint32_t> takeAfterUpdate(std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--after-update") continue;
        uint32_t pid = uint32_t(std::strtoul(args[i + 1].c_str(), nullptr, 10));
        // Erasing shifts the later arguments down, so the scan ends here: --after-update 4120
        // --stats leaves just --stats.
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        return pid;
    }
    return std::nullopt;
}

// The order of the tests is the precedence: --screenshot wins over --hidden, and --hidden over
// --stats.
RunChoice chooseRun(const std::vector<std::string>& args) {
    RunChoice choice;
    if (args.empty()) {
        choice.mode = RunMode::Window;
    } else if (hasFlag(args, "--screenshot")) {
        choice.mode = RunMode::Automation;
        choice.attachConsole = true;
    } else if (hasFlag(args, "--hidden")) {
        choice.mode = RunMode::Hidden;
        choice.attachConsole = true;
        std::string quit = optionValue(args, "--quit-after");
        // Without a value the run lasts 10 seconds; text that atof cannot read gives 0, which
        // means no limit.
        choice.quitAfter = quit.empty() ? 10.0 : std::atof(quit.c_str());
    } else if (hasFlag(args, "--stats")) {
        choice.mode = RunMode::Statistics;
    } else {
        choice.mode = RunMode::CommandLine;
    }
    return choice;
}

// --out FILE sends both streams to the file; without it, or when the file cannot be created,
// the parent's console is attached (and then told why the file holds nothing).
void attachConsole(const std::vector<std::string>& args) {
    std::string out = optionValue(args, "--out");
    if (!out.empty() && platform::redirectOutputToFile(pathFromUtf8(out))) return;
    platform::attachParentConsole();
    if (!out.empty()) {
        std::fprintf(stderr, "error: cannot write %s\n", out.c_str());
        std::fflush(stderr);
    }
}

int main(const std::vector<std::string>& arguments) {
    platform::now(); // the clock's zero: the hidden run's timing counts its start-up from here
    std::vector<std::string> args = arguments;
    if (auto pid = takeAfterUpdate(args)) platform::waitForProcessExit(*pid, 15.0);

    RunChoice choice = chooseRun(args);
    if (choice.attachConsole) attachConsole(args);
    switch (choice.mode) {
    case RunMode::Window: return runWindow(nullptr, false, false, -1);
    case RunMode::Automation: {
        CaptureOptions capture = captureOptionsFromArgs(args);
        return runWindow(&capture, false, false, -1);
    }
    case RunMode::Hidden: return runWindow(nullptr, false, true, choice.quitAfter);
    case RunMode::Statistics: return runWindow(nullptr, true, false, -1);
    case RunMode::CommandLine: return runCommandLine(args);
    }
    return 1;
}

} // namespace launcher
