// The program's own entry: the --after-update hand-over, then the choice of one of five run
// modes. Called by the platform's entry point with arguments 1..n as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct CaptureOptions;

int main(const std::vector<std::string>& args);

// The argument after the first one equal to name (never looking at the last); "" when absent.
std::string optionValue(const std::vector<std::string>& args, const std::string& name);
bool hasFlag(const std::vector<std::string>& args, const std::string& name);

// Removes the first "--after-update PID" pair (never starting at the last argument) and
// returns the process id to wait for (0 for text that is not a number).
std::optional<uint32_t> takeAfterUpdate(std::vector<std::string>& args);

enum class RunMode { Window, Automation, Hidden, Statistics, CommandLine };

struct RunChoice {
    RunMode mode = RunMode::Window;
    double quitAfter = -1; // hidden run: seconds, 0 for no limit
    bool attachConsole = false;
};

RunChoice chooseRun(const std::vector<std::string>& args);

// The console runs' output: the --out file when given, else the parent's console.
void attachConsole(const std::vector<std::string>& args);

// The runs. runWindow's capture options are null outside the automation run.
int runWindow(const CaptureOptions* capture, bool statistics, bool hidden, double quitAfter);
int runCommandLine(const std::vector<std::string>& args);

} // namespace launcher
