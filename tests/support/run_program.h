// Runs a program with arguments and waits for its exit code, independently of the launcher's
// own process runner (so that runner's tests can rely on it). The arguments are quoted by the
// usual Windows rule on Windows.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Returns the exit code, or -1 when the program could not be started.
int runProgram(const std::vector<std::string>& args);

} // namespace testsupport
