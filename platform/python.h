// Where a Python 3 interpreter may be found: the per-platform candidate list that start-up
// discovery tests one by one, and the program lookup on the search path. Called by
// launcher/discovery.cpp only; implemented once per back end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The interpreters to try, in order, each as an argument list (program first, then its fixed
// leading arguments). The project's own interpreter comes first; missing ones are left out.
std::vector<std::vector<std::string>> pythonCandidates(const std::filesystem::path& projectFolder);

// Full path (UTF-8) of the first regular file of that name in the PATH entries, in order;
// never the current folder. Empty when none.
std::string searchPath(const std::string& program);

} // namespace platform
