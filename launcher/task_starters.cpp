// The tool task starters: one operation per tool task, each with its script, arguments, kind
// and title, handed to App::startTask. None refuses anything itself: while another task is
// unfinished startTask ignores the request. Also the tests the pages ask before offering one.
#include "launcher/app.h"
#include "base/paths.h"
#include "platform/system.h"

#include <system_error>

namespace launcher {

void App::listMods() {
    startTask("mods_list", "Reading the mods", {toolScript("mods.py"), "--game", gameId, "list"});
}

void App::installBuildTools() {
    startTask("tools", "Installing the build tools", {toolScript("setup_vs.py"), "install"});
}

void App::backupSaves() {
    startTask("backup", "Backing up your saves",
              {toolScript("backup.py"), "--game", gameId, "create"});
}

void App::listBackups() {
    startTask("backup_list", "Listing backups",
              {toolScript("backup.py"), "--game", gameId, "list"});
}

void App::runModsCommand(const std::vector<std::string>& args, const std::string& title) {
    modsNotice.clear();
    std::vector<std::string> all = {toolScript("mods.py"), "--game", gameId};
    all.insert(all.end(), args.begin(), args.end());
    startTask("mods", title, all);
}

void App::makeSwimAnimations(const std::filesystem::path& image) {
    modsNotice.clear();
    startTask("mods", "Making the swim animations from your Sollara Ondrel disc",
              {toolScript("ondrel_auto.py"), "--for", tmoId, "--only", "swim", "--force",
               "--aro-iso", pathToUtf8(image)});
}

void App::makePacks() {
    std::vector<std::string> args = {toolScript("ondrel_auto.py"), "--for",
                                     combinedMode ? std::string(ondrelId) : gameId};
    std::filesystem::path first = discFor(tmoId);
    if (!first.empty()) args.insert(args.end(), {"--tmo-iso", pathToUtf8(first)});
    std::filesystem::path second = discFor(aroId);
    if (!second.empty()) args.insert(args.end(), {"--aro-iso", pathToUtf8(second)});
    startTask("packs", "Getting the Ondrel packs ready", args);
}

void App::restoreBackup(const std::string& name) {
    startTask("restore", "Restoring saves",
              {toolScript("backup.py"), "--game", gameId, "restore", name});
}

void App::makeReport() {
    startTask("report", "Making a report", {toolScript("report.py"), "--game", gameId});
}

void App::checkForUpdates(bool quiet) {
    updateCheckQuiet = quiet;
    startTask("update_check", "Checking for updates", {toolScript("update.py"), "check"});
}

void App::applyUpdate() {
    startTask("update", "Updating", {toolScript("update.py"), "apply"});
}

void App::checkBuildDir(const std::filesystem::path& folder) {
    buildDirCheck = Json(); // no stale result while the new check runs
    startTask("build_dir_check", "Checking the folder",
              {toolScript("build_dir.py"), "check", pathToUtf8(folder)});
}

void App::changeBuildDir(const std::filesystem::path& folder) {
    startTask("build_dir_set", "Changing the build folder",
              {toolScript("build_dir.py"), "set", pathToUtf8(folder)});
}

void App::listDiscDrives() {
    startTask("rip_list", "Looking for discs", {toolScript("rip_disc.py"), "list"});
}

void App::ripDisc(const std::string& drive, const std::filesystem::path& target) {
    startTask("rip", "Copying the disc",
              {toolScript("rip_disc.py"), "rip", drive, pathToUtf8(target)});
    // The copy, or the task that was already running; the completion ends the request.
    if (taskUnfinished()) platform::keepAwake(true);
}

bool App::canMakePacks() {
    if (pythonCommand.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(gameFolder / "tools" / "ondrel_auto.py", ec))
        return false;
    return !discFor(gameId == aroId ? tmoId : aroId).empty();
}

bool App::buildDirIsCustom() const {
    // By identity, not by text: another letter case or spelling of the same folder is not
    // custom; a folder that does not exist (yet) cannot be the same one.
    std::error_code ec;
    bool same = std::filesystem::equivalent(buildFolder, gameFolder / "build", ec);
    return ec || !same;
}

bool canSelfUpdate() {
    return true;
}

} // namespace launcher
