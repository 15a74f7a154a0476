// The tool task starters: one operation per tool task, each with its arguments and the kind's
// script and title from the table of task kinds, handed to App::startTask. None refuses
// anything itself: while another task is unfinished startTask ignores the request. Also the
// tests the pages ask before offering one.
#include "base/paths.h"
#include "launcher/app.h"
#include "launcher/task_kinds.h"
#include "platform/system.h"

#include <system_error>

namespace launcher {

namespace {

// Starts the kind's script with the arguments, under the kind's title unless one is given.
void startKind(App& app, std::string_view kind, const std::vector<std::string>& args,
               const std::string& title = {}) {
    const TaskKind& row = taskKind(kind);
    std::vector<std::string> all = {app.toolScript(std::string(row.script))};
    all.insert(all.end(), args.begin(), args.end());
    app.startTask(std::string(kind), title.empty() ? std::string(row.title) : title, all);
}

} // namespace

void App::listMods() {
    startKind(*this, "mods_list", {"--game", gameId, "list"});
}

void App::installBuildTools() {
    startKind(*this, "tools", {"install"});
}

void App::backupSaves() {
    startKind(*this, "backup", {"--game", gameId, "create"});
}

void App::listBackups() {
    startKind(*this, "backup_list", {"--game", gameId, "list"});
}

void App::runModsCommand(const std::vector<std::string>& args, const std::string& title) {
    modsNotice.clear();
    std::vector<std::string> all = {"--game", gameId};
    all.insert(all.end(), args.begin(), args.end());
    startKind(*this, "mods", all, title);
}

void App::makeSwimAnimations(const std::filesystem::path& image) {
    modsNotice.clear();
    // A mods command by its end, made by the packs' script.
    startTask("mods", "Making the swim animations from your Sollara Ondrel disc",
              {toolScript("ondrel_auto.py"), "--for", tmoId, "--only", "swim", "--force",
               "--aro-iso", pathToUtf8(image)});
}

void App::makePacks() {
    std::vector<std::string> args = {"--for", combinedMode ? std::string(ondrelId) : gameId};
    std::filesystem::path first = discFor(tmoId);
    if (!first.empty()) args.insert(args.end(), {"--tmo-iso", pathToUtf8(first)});
    std::filesystem::path second = discFor(aroId);
    if (!second.empty()) args.insert(args.end(), {"--aro-iso", pathToUtf8(second)});
    startKind(*this, "packs", args);
}

void App::restoreBackup(const std::string& name) {
    startKind(*this, "restore", {"--game", gameId, "restore", name});
}

void App::makeReport() {
    startKind(*this, "report", {"--game", gameId});
}

void App::checkForUpdates(bool quiet) {
    updateCheckQuiet = quiet;
    startKind(*this, "update_check", {"check"});
}

void App::applyUpdate() {
    startKind(*this, "update", {"apply"});
}

void App::checkBuildDir(const std::filesystem::path& folder) {
    buildDirCheck = Json(); // no stale result while the new check runs
    startKind(*this, "build_dir_check", {"check", pathToUtf8(folder)});
}

void App::changeBuildDir(const std::filesystem::path& folder) {
    startKind(*this, "build_dir_set", {"set", pathToUtf8(folder)});
}

void App::listDiscDrives() {
    startKind(*this, "rip_list", {"list"});
}

void App::ripDisc(const std::string& drive, const std::filesystem::path& target) {
    startKind(*this, "rip", {"rip", drive, pathToUtf8(target)});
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
