// A copy of the sample project for the tests that run its scripts for real: the tools, the
// version, this build's stand-in game in bin/ and, for Windows, the Python shim.
#pragma once

#include "launcher/app.h"

#include <filesystem>

namespace tasktest {

void copySampleProject(const std::filesystem::path& dest);
// A copy of the sample project at dest whose tool scripts the App runs with the tests' Python;
// false, with nothing copied, where the machine has no Python for them.
bool useSampleProject(launcher::App& app, const std::filesystem::path& dest);

// The stand-in game's file name in bin/ for this build's launcher.
const char* standInName();

} // namespace tasktest
