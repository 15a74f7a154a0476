// The project's tool scripts as the launcher knows them: the scripts it starts, the ones that
// must be present for anything to be checked, the text that names the missing ones, and how
// each one runs (the interpreter's options, the environment, the child's options).
// Read by the state loading (the required check), the task runner, the doctor runs, the
// headless command line and the combined mode's runner. The App's own script paths and commands
// (App::toolScript, App::toolCommand) and runToolAttached are defined with them.
#pragma once

#include "platform/process.h"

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

// How a script's child is set up, by the way its output is followed.
enum class ToolRun {
    task,     // a tool task: progress messages through the pipe
    doctor,   // a doctor run: the report line through the pipe
    attached, // the headless commands: the launcher's own standard handles
};

// The interpreter's options before the script. Isolated mode (-I) ignores every PYTHON*
// variable, so unbuffered output (-u) and UTF-8 mode (-X utf8) are asked for by option too.
inline constexpr std::array<std::string_view, 4> pythonOptions = {"-I", "-u", "-X", "utf8"};

// The Python command, its options, then the script's path and arguments.
std::vector<std::string> pythonScriptCommand(const std::vector<std::string>& python,
                                             const std::vector<std::string>& scriptAndArgs);

// The child's options: the project folder as the working folder, the environment of the run,
// and the kill-on-close limit (whatever a script leaves running ends with its job).
platform::ProcessOptions toolProcessOptions(const std::filesystem::path& gameFolder, ToolRun run);

// The required scripts that are not regular files (links followed; an error counts as
// missing) in gameFolder/tools, in table order.
std::vector<std::string> missingToolScripts(const std::filesystem::path& gameFolder);

// The fixed text naming the missing scripts; empty when none is missing.
std::string missingScriptsText(const std::filesystem::path& gameFolder);

} // namespace launcher
