// Start-up discovery: the project folder, the build folder, the left-over old executable and
// the Python interpreter, as steps that App::init runs in order. The steps are free functions
// so that tests can give them a folder, an environment value and a time limit of their own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace launcher {

// The nearest folder from start upwards that holds tools/build.py as a regular file; empty
// when none up to the root does.
std::filesystem::path findProjectFolder(const std::filesystem::path& start);

// envValue is ARO_BUILD_DIR's value: when not empty it wins; else .aro-build-dir in the
// project folder, trimmed, as it stands; else the folder build in the project folder.
std::filesystem::path findBuildFolder(const std::filesystem::path& projectFolder,
                                      const std::string& envValue);

// Removes KavroOndrelLauncher.exe.old from the project folder; failures are ignored.
void removeOldExecutable(const std::filesystem::path& projectFolder);

// Runs the candidate with the version test: accepted when it exits with 0 and its last
// output line is exactly "True". A candidate still running after timeLimit seconds is killed.
bool passesPythonTest(const std::vector<std::string>& candidate, double timeLimit);

// The first candidate that passes; empty when none does.
std::vector<std::string> findPython(const std::vector<std::vector<std::string>>& candidates,
                                    double timeLimit);

// Program lookup on the search path's entries (never the current folder); empty when none.
std::string searchPath(const char* program);

} // namespace launcher
