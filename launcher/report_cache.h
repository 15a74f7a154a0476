// launcher_state.json: the last doctor report of a game, kept in its build folder so that the
// next start shows it at once. Written by the current game's finished doctor run, read back
// by the cache acceptance and by the second city's check.
#pragma once

#include "base/json.h"

#include <filesystem>
#include <string>

namespace launcher {

std::filesystem::path reportCachePath(const std::filesystem::path& gameBuildDir);

// Writes the report line and an LF as the whole file, creating the folder when needed.
bool writeReportCache(const std::filesystem::path& gameBuildDir, const std::string& reportLine,
                      std::string& error);

// The cached report as an object; null with the reason (missing, not JSON, not an object).
Json readReportCache(const std::filesystem::path& gameBuildDir, std::string& why);

} // namespace launcher
