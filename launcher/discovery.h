// Start-up discovery: the project folder, the build folder, the left-over old executable and
// the Python interpreter, as steps that App::init runs in order (the windowed run splits it
// around its window's creation). The steps are free functions so that tests can give them a
// folder, an environment value and a time limit of their own.
#pragma once

#include "base/child_run.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace launcher {

// The nearest folder from start upwards that holds tools/build.py as a regular file; empty
// when none up to the root does.
std::filesystem::path findProjectFolder(const std::filesystem::path& start);

// envValue is ARO_BUILD_DIR's value: when not empty it wins; else .aro-build-dir in the
// project folder, trimmed (a relative folder joined to the project folder); else the folder
// build in the project folder.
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

// findPython in two halves, so that the windowed run makes its window, renderer and fonts while
// the first candidate's test runs: the start launches the first candidate that starts; the
// finish waits for it and tries the rest one after another. One search at a time per record.
struct PythonSearch {
    std::vector<std::vector<std::string>> candidates;
    size_t next = 0; // the candidate under test, or the next to try
    ChildRun test;   // its test, while one runs (the time limit its deadline)
    double timeLimit = 0;
};
void startPythonSearch(PythonSearch& search, std::vector<std::vector<std::string>> candidates,
                       double timeLimit);
// The accepted candidate, or empty; the search is left empty.
std::vector<std::string> finishPythonSearch(PythonSearch& search);

// Program lookup on the search path's entries (never the current folder); empty when none.
std::string searchPath(const char* program);

} // namespace launcher
