// Restart after an update: the new launcher in the project folder is started detached, told to
// wait for this process to end, with its output in run/launcher_restart.log.
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"

#include <system_error>

namespace launcher {

std::filesystem::path App::launcherPath() const {
    return gameFolder / platform::launcherExeName();
}

bool App::restartLauncher(std::string& error) {
    std::filesystem::path path = launcherPath();
    if (!isRegularFile(path)) {
        error = "The new launcher isn't there: " + pathToUtf8(path);
        return false;
    }
    platform::ProcessOptions options;
    options.workDir = gameFolder;
    options.outputFile = buildFolder / "run" / "launcher_restart.log";
    options.killOnJobClose = false; // the new launcher outlives this one
    restartProcess.reset();
    restartProcess = std::make_unique<platform::Process>();
    std::vector<std::string> args = {pathToUtf8(path), "--after-update",
                                     std::to_string(platform::processId())};
    if (!restartProcess->start(args, options, error)) {
        restartProcess.reset();
        return false;
    }
    return true;
}

} // namespace launcher
