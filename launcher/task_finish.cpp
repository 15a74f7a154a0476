// Completion of a task whose child has ended (or never started): the task is marked finished,
// a failure becomes a problem code, and the result updates the App by the task's kind. Called
// once per task by the task runner (App::tick) and by a failed App::startTask.
#include "base/paths.h"
#include "launcher/app.h"
#include "launcher/problems.h"
#include "launcher/task_kinds.h"
#include "platform/system.h"

#include <system_error>
#include <utility>
#include <vector>

namespace launcher {

namespace {

bool nonEmptyList(const Json& value) {
    return value.size() > 0; // 0 for anything that is not an array
}

// The outcome line of a finished mods command, by its "command".
std::string modsNoticeFor(const Json& r) {
    const std::string command = r.get("command").str();
    const bool inPlace = r.get("storage").str() == "in_place";
    if (command == "import")
        return std::string(inPlace ? "Added " : "Imported ") + r.get("mod").get("name").str() +
               (inPlace ? " (kept where it is: don't move or delete it): applies at the next start"
                        : ": applies at the next start");
    if (command == "relocate" || command == "store")
        return r.get("name").str() + (inPlace ? ": read where it is (the app's copy is deleted)"
                                              : ": the app keeps its own copy now");
    if (command == "remove") return "Removed " + r.get("name").str();
    if (command == "retarget") return "Now into " + r.get("targetName").str() + " (picked by you)";
    if (command == "prefer") return "Conflict settled: the other mod's line is set aside";
    if (r.contains("animations"))
        return "Made " + r.get("name").str() + ": applies at the next start";
    if (r.contains("built")) {
        if (nonEmptyList(r.get("failed")))
            return "Couldn't make it: " + r.get("failed").at(0).get("message").str();
        if (nonEmptyList(r.get("built")))
            return "Made " + r.get("built").at(0).get("title").str() +
                   " again: applies at the next start";
        return "Nothing made: no Sollara Ondrel disc";
    }
    return "Saved: applies at the next start";
}

} // namespace

void App::moveToBuildFolder(const std::filesystem::path& folder) {
    //- The discs the old folder knew: the current game's, and the other game's iso= line
    std::vector<std::pair<std::string, std::filesystem::path>> discs;
    if (discCheck.ok) discs.emplace_back(gameId, disc);
    const std::string other = gameId == aroId ? tmoId : aroId;
    std::filesystem::path otherDisc = discSetting(other);
    if (otherDisc.is_absolute() && buildDirFor(other) != buildDirFor(gameId))
        discs.emplace_back(other, otherDisc);

    //- A folder new to the launcher gets them and the current settings; its own files win
    buildFolder = folder;
    recheckBuiltFiles();
    std::error_code ec;
    if (std::filesystem::status(settingsPath(), ec).type() == std::filesystem::file_type::not_found)
        saveSettings();
    else
        loadSettings();
    for (const auto& [id, image] : discs)
        if (discSetting(id).empty()) writeDiscSetting(image, buildDirFor(id));
}

void App::finishTask(Task& t) {
    //- Finished, the open stage closed, the keep-awake request of a build or copy ended
    t.finished = true;
    t.endTime = now;
    recheckBuiltFiles(); // a build, a move of the build folder, a clean-up
    if (!t.stages.empty() && t.stages.back().end == 0) t.stages.back().end = now;
    platform::keepAwake(false);

    //- A cancelled task is never judged by its exit code; a tool's own error stays. A tool that
    //  ended well without a result it could be understood in has failed too: its answer was
    //  cut at the line bound, nested too deep or no JSON at all.
    if (!t.cancelled && t.exitCode != 0 && t.error.empty()) {
        t.error = "python_failed";
        t.message = t.title + " stopped (exit code " + std::to_string(t.exitCode) + ")";
    }
    if (!t.cancelled && t.error.empty() && t.answerUnreadable && t.result.kind == Json::Null) {
        t.error = answerUnreadableCode;
        t.message = findProblem(answerUnreadableCode).title;
    }
    bool succeeded = !t.cancelled && t.exitCode == 0 && t.error.empty();
    const Json& r = t.result;
    const std::string kind = t.kind; // t may be destroyed below

    //- The second city's build in the combined mode refreshes that city's check, whatever the
    //  outcome.
    if (kind == "build" && t.gameId == aroId && gameId != aroId) {
        otherDoctor.process.reset();
        otherDoctorRunning = false;
        checkOtherCity(false);
    }

    //- By kind
    if (kind == "packs") {
        packs = r;
        packsNotice.clear();
        if (succeeded || t.cancelled) {
            if (nonEmptyList(r.get("failed")))
                packsNotice = "Couldn't make " + r.get("failed").at(0).get("title").str() + " (" +
                              r.get("failed").at(0).get("message").str() + "): playing without it.";
        } else {
            packsNotice = "The Ondrel packs couldn't be checked (" +
                          (t.message.empty() ? t.title + " stopped" : t.message) +
                          "): playing without them.";
        }
        if (!packsNotice.empty()) {
            notify(packsNotice);
        } else if (nonEmptyList(r.get("built"))) {
            const Json& built = r.get("built");
            notify(built.size() == 1
                       ? "Made " + built.at(0).get("title").str() + " from your disc"
                       : "Made " + std::to_string(built.size()) + " Ondrel packs from your discs");
        }
        task.reset();
        return;
    }
    if (kind == "mods_list" || kind == "mods") {
        if (succeeded) {
            modsError.clear();
            if (kind == "mods_list")
                mods = r;
            else
                modsNotice = modsNoticeFor(r);
        } else {
            modsError = t.message.empty() ? t.title + " failed" : t.message;
            // The listing's answer that could not be read is shown as a failed task, with its
            // log; the page keeps the message.
            if (kind == "mods_list" && t.error == answerUnreadableCode) return;
        }
        task.reset();
        if (kind == "mods") listMods();
        return;
    }
    //- Lists keep only the elements of their shape (a save has a slot number, a backup a name,
    //  a drive its name), so that nothing else is drawn or counted as a row.
    if (kind == "backup_list" && succeeded) {
        backups = r.get("backups").objectsWith("name", Json::String);
        saves = r.get("saves").objectsWith("slot", Json::Number);
    }
    if (kind == "build_dir_set" && succeeded) {
        const std::string path = r.get("path").str();
        if (path.empty()) {
            // A result that names no folder must not leave the launcher without one.
            t.error = "python_failed";
            t.message = t.title + " gave no new folder; the build folder is still " +
                        pathToUtf8(buildFolder);
            succeeded = false;
        } else {
            moveToBuildFolder(pathFromUtf8(path));
            gameCaches.clear();
            if (r.get("old_built").isTrue())
                notify("Build folder changed. The game is built again there; the old folder can "
                       "be deleted afterwards: " +
                       r.get("previous").str());
            else
                notify("Build folder changed: " + path);
            task.reset();
            refreshGame();
            return;
        }
    }
    if (kind == "build_dir_check" && r.contains("path")) {
        buildDirCheck = r;
        task.reset();
        return;
    }
    if (kind == "rip_list" && succeeded)
        drives = r.get("drives").objectsWith("drive", Json::String);
    if (kind == "update_check" && succeeded) updateCheck = r;
    if (kind == "update" && succeeded && r.get("restart").isTrue()) {
        updatedVersion = r.get("version").str();
        updateCheck = Json();
    }
    if (kind == "rip" && succeeded && r.contains("iso"))
        chooseDisc(pathFromUtf8(r.get("iso").str()), false);
    if (kind == "backup" && succeeded) notify("Saves backed up: " + r.get("path").str());
    if (kind == "restore" && succeeded)
        notify("Saves restored (the card before it was backed up too)");
    if (kind == "update_check" && succeeded && !updateCheckQuiet && !r.get("newer").isTrue()) {
        const std::string text = r.get("message").str();
        notify(text.empty() ? "You have the latest release." : text);
    }

    //- Tasks that need no task page
    bool quietCheck = kind == "update_check" && updateCheckQuiet;
    const TaskEnd end = taskKind(kind).end;
    if (quietCheck || end == TaskEnd::dropAlways || (end == TaskEnd::dropOnSuccess && succeeded))
        task.reset();

    runDoctor();
}

} // namespace launcher
