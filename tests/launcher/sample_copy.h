// A copy of the sample project for the tests that run its scripts for real: the tools, the
// version, this build's stand-in game in bin/ and, for Windows, the Python shim.
#pragma once

#include <filesystem>

namespace tasktest {

void copySampleProject(const std::filesystem::path& dest);

// The stand-in game's file name in bin/ for this build's launcher.
const char* standInName();

} // namespace tasktest
