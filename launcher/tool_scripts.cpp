/*
 * Builds the commands and child options that tool scripts run with, and names the required scripts
 * that are absent. A command is the interpreter, its options, the script and the script's
 * arguments; toolProcessOptions adds the working folder and the environment for the chosen kind of
 * run. The functions keep no state between calls, and runToolAttached is the one here that starts
 * a process, blocking until it ends.
 */
#include "launcher/tool_scripts.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/process.h"

#include <cstdio>
#include <system_error>

namespace launcher {

std::vector<std::string> missingToolScripts(const std::filesystem::path& gameFolder) {
    std::vector<std::string> missing;
    const std::filesystem::path tools = gameFolder / "tools";
    for (std::string_view name : requiredToolScripts) {
        std::error_code ec;
        // The error_code overload reports an unreadable folder as a missing script instead of
        // throwing.
        if (!std::filesystem::is_regular_file(tools / name, ec) || ec) missing.emplace_back(name);
    }
    return missing;
}

std::vector<std::string> pythonScriptCommand(const std::vector<std::string>& python,
                                             const std::vector<std::string>& scriptAndArgs) {
    // The options must come before the script, since Python hands everything after the script path
    // to the script. For example, {"py"} with {"a.py", "list"} becomes py -I -u -X utf8 a.py list.
    std::vector<std::string> command = python;
    command.insert(command.end(), pythonOptions.begin(), pythonOptions.end());
    command.insert(command.end(), scriptAndArgs.begin(), scriptAndArgs.end());
    return command;
}

platform::ProcessOptions toolProcessOptions(const std::filesystem::path& gameFolder, ToolRun run) {
    platform::ProcessOptions options;
    options.workDir = gameFolder;
    options.killOnJobClose = true;
    // The variables still reach what the scripts start themselves.
    switch (run) {
    case ToolRun::task:
        options.env = {{"ARO_PROGRESS", "json"},
                       {"PYTHONUTF8", "1"},
                       {"PYTHONIOENCODING", "utf-8"},
                       {"PYTHONUNBUFFERED", "1"}};
        break;
    case ToolRun::doctor: options.env = {{"PYTHONUTF8", "1"}, {"PYTHONIOENCODING", "utf-8"}}; break;
    case ToolRun::attached:
        options.env = {{"PYTHONUTF8", "1"}};
        options.useOwnStdHandles = true;
        break;
    }
    return options;
}

std::string missingScriptsText(const std::filesystem::path& gameFolder) {
    std::vector<std::string> missing = missingToolScripts(gameFolder);
    if (missing.empty()) return {};
    std::string names;
    // The separator goes before every name but the first: build.py and update.py give "build.py,
    // update.py".
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return "The launcher's scripts are missing from tools\\ (" + names +
           "), so nothing can be checked. Download the release again. If you made this release "
           "yourself, its scripts are older than the launcher: tools/release.py packages the "
           "last commit - commit first, or make it with --worktree.";
}

//- The App's tool scripts

std::string App::toolScript(const std::string& name) const {
    // Commands are lists of std::string, so the path goes back to UTF-8 text.
    return pathToUtf8(gameFolder / "tools" / pathFromUtf8(name));
}

std::vector<std::string> App::toolCommand(const std::string& script) const {
    return pythonScriptCommand(pythonCommand, {toolScript(script)});
}

int runToolAttached(const std::vector<std::string>& command, const App& app) {
    platform::ProcessOptions options = toolProcessOptions(app.gameFolder, ToolRun::attached);
    platform::Process process;
    std::string error;
    // Text still buffered here would otherwise appear after the output of the child, which writes
    // to the same handles.
    std::fflush(stdout);
    std::fflush(stderr);
    if (!process.start(command, options, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    return process.wait(); // the record's release closes the job and what the script left
}

} // namespace launcher
