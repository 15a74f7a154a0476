// The project's tool scripts as the launcher knows them: the scripts it starts, the ones that
// must be present for anything to be checked, and the text that names the missing ones.
// Read by the state loading (the required check) and by the task starters (the file names).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Every script that has to be in the project's tools folder, in the order they are reported.
inline constexpr std::array<std::string_view, 10> requiredToolScripts = {
    "doctor.py",   "build.py",  "toolchain.py", "recompile.py", "aro_disc.py",
    "setup_vs.py", "backup.py", "report.py",    "update.py",    "rip_disc.py"};

// Every script the launcher starts (some only when present).
inline constexpr std::array<std::string_view, 11> startedToolScripts = {
    "doctor.py", "build.py",  "setup_vs.py",  "backup.py",   "mods.py",  "ondrel_auto.py",
    "report.py", "update.py", "build_dir.py", "rip_disc.py", "ondrel.py"};

// The required scripts that are not regular files (links followed; an error counts as
// missing) in gameFolder/tools, in table order.
std::vector<std::string> missingToolScripts(const std::filesystem::path& gameFolder);

// The fixed text naming the missing scripts; empty when none is missing.
std::string missingScriptsText(const std::filesystem::path& gameFolder);

} // namespace launcher
