// Disc choice: an image chosen by the user or found by the search becomes a game's disc, is
// written as the iso= line of the game's aro.ini, and answers discFor for any game.
#include "base/file_replace.h"
#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "gamedata/iso_search.h"
#include "launcher/app.h"
#include "platform/system.h"

#include <system_error>

namespace launcher {

namespace {

// The last line that begins with exactly "iso=", its value trimmed and unquoted; "" when none.
std::string isoLineValue(const std::string& text) {
    // Walks the text line by line, so a later match overwrites an earlier one. For "a=1\niso=x\n"
    // (10 bytes) start goes 0, 4, 10: the second line gives "x", then the loop ends.
    std::string value;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (line.substr(0, 4) == "iso=") value = trim(line.substr(4));
        start = end + 1;
    }
    // A leading quote costs the value its first and last characters: a quoted x, 3 characters
    // long, becomes substr(1, 1). A lone quote has nothing inside and gives "".
    if (!value.empty() && value.front() == '"')
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
    return value;
}

} // namespace

// A missing or empty aro.ini gives an empty path. A path that comes back is only what the file
// names: discFor identifies the image before using it.
std::filesystem::path App::discSetting(const std::string& id) const {
    std::filesystem::path folder = buildDirFor(id);
    std::string text;
    readFileBytes(folder / "aro.ini", text);
    std::string value = isoLineValue(text);
    if (value.empty()) return {};
    std::filesystem::path path = pathFromUtf8(value);
    if (path.is_absolute()) return path;
    // A relative value: the game's build folder, then the build folder, then the project.
    for (const std::filesystem::path& base : {folder, buildFolder, gameFolder})
        if (isRegularFile(base / path)) return base / path;
    // No base folder holds the file, so the relative path goes back unresolved, still distinct
    // from "no setting".
    return path;
}

// Drops the old iso= lines and appends one new line at the end, where isoLineValue finds it. Other
// lines keep their order, with CRLF endings turned into LF. An empty folder means the current
// game's build folder.
bool App::writeDiscSetting(const std::filesystem::path& discPath,
                           const std::filesystem::path& folder) {
    std::filesystem::path ini = (folder.empty() ? gameBuildDir() : folder) / "aro.ini";
    std::string text, error;
    std::error_code ec;
    // A file that exists but cannot be read is not rewritten.
    if (std::filesystem::exists(ini, ec) && !readFileBytes(ini, text)) return false;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 4, "iso=") == 0) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line + "\n";
    }
    out += "iso=" + pathToUtf8(discPath) + "\n";
    // The folder may not exist yet, and the new file could not be created without it.
    std::filesystem::create_directories(ini.parent_path(), ec);
    return replaceFile(ini, out, error);
}

// A chosen image goes one of three ways: the second city's record in combined mode, a switch to
// the other game, or the current game. A found image that is not a good disc of the current game
// changes no disc.
void App::chooseDisc(const std::filesystem::path& path, bool foundAutomatically) {
    DiscCheck check = identifyDisc(path);
    recheckBuiltFiles();

    //- A found image serves only the current game
    if (foundAutomatically && !(check.ok && check.gameId == gameId)) return;

    //- The second city of the combined mode
    if (!foundAutomatically && combinedMode && check.ok && check.gameId == aroId) {
        if (!platform::environmentVariable("ARO_BUILD_DIR").empty()) {
            notice = "Sollara Ondrel's disc is chosen on its own tab when ARO_BUILD_DIR is set";
        } else if (!writeDiscSetting(path, buildFolder)) {
            notice = "Could not write " + pathToUtf8(buildFolder / "aro.ini") +
                     " - is the folder read-only?";
        } else {
            notice = "Sollara Ondrel disc verified: " + pathToUtf8(path.filename());
        }
        noticeTime = now;
        // discFor remembers its answers here, empty ones too; without the clear it would go on
        // returning the one from before this choice.
        otherDiscs.clear();
        // discFor asks this record before it reads aro.ini, so an old disc left in it would win
        // over the new choice.
        auto cached = gameCaches.find(aroId);
        if (cached != gameCaches.end()) {
            cached->second.disc = path;
            cached->second.discCheck = check;
            cached->second.discSet = true;
        }
        // A cached report can serve while the new doctor run works; a run already under way is
        // left alone.
        checkOtherCity(true);
        return;
    }

    //- The other game's disc: switch to it, or refuse while busy
    if (!foundAutomatically && check.ok && check.gameId != gameId) {
        std::string leavingTitle = launcher::gameTitle(gameId);
        std::string arrivingTitle = launcher::gameTitle(check.gameId);
        // After a switch, control falls through to the assignments below, so the disc lands in the
        // game that has just become current.
        if (switchGame(check.gameId)) {
            notice = "A " + arrivingTitle + " disc: switched to that game (" + leavingTitle +
                     " is one click away, top left)";
            noticeTime = now;
        } else {
            // Clearing ok keeps the refused disc out of aro.ini further down, while the message is
            // still stored with the check.
            check.ok = false;
            check.code = "other_game";
            check.message = "this is " + arrivingTitle + "'s disc: switch games when " +
                            (gameRunning ? "the game has ended" : "the task has finished");
        }
    }

    //- The current game takes the disc, a failed check included
    current.disc = path;
    // A failed check is kept with its disc so that its message survives; discFor answers with an
    // empty path for the current game until a check is ok.
    current.discCheck = check;
    current.discSet = true;
    current.discFoundAutomatically = foundAutomatically;
    if (check.ok && !writeDiscSetting(path, {})) {
        notice = "Could not write " + pathToUtf8(gameBuildDir() / "aro.ini") +
                 " - is the folder read-only?";
        noticeTime = now;
    }

    //- A user's choice restarts the check
    if (!foundAutomatically) {
        // runDoctor returns at once while a process is held, so the run begun for the previous
        // disc must go first.
        doctor.process.reset();
        doctorRunning = false;
        runDoctor();
    }
}

// Identifies the file before chooseDisc sees it, because chooseDisc would store even a failed
// check over the current disc. Here a bad file only raises a notice.
DiscCheck App::chooseDiscFile(const std::filesystem::path& path) {
    DiscCheck check = identifyDisc(path);
    if (check.ok) {
        chooseDisc(path, false);
    } else {
        notice = "That isn't a disc the game can use: " + check.message;
        noticeTime = now;
    }
    return check;
}

void App::tryFoundDiscs() {
    for (const std::filesystem::path& candidate : findIsoCandidates(gameFolder, gameId)) {
        chooseDisc(candidate, true);
        // chooseDisc returns nothing, so the stored check tells whether the candidate was taken.
        if (current.discCheck.ok) return;
    }
}

// Sources are tried in order: the game's cached record, its aro.ini, the environment variable,
// then the search. The first image that proves to be this game's disc wins, and later sources are
// not touched.
std::filesystem::path App::discFor(const std::string& id) {
    if (id == gameId) return current.discCheck.ok ? current.disc : std::filesystem::path();
    auto known = otherDiscs.find(id);
    if (known != otherDiscs.end()) return known->second;

    // A valid image of a different game is refused as well, since a setting or a search result may
    // point to one.
    auto servesGame = [&](const std::filesystem::path& path) {
        if (path.empty()) return false;
        DiscCheck check = identifyDisc(path);
        return check.ok && check.gameId == id;
    };
    std::filesystem::path found;
    // The record already carries a check, so the image is not identified again.
    auto cached = gameCaches.find(id);
    if (cached != gameCaches.end() && cached->second.discCheck.ok &&
        cached->second.discCheck.gameId == id) {
        found = cached->second.disc;
    }
    if (found.empty()) {
        std::filesystem::path fromSetting = discSetting(id);
        if (servesGame(fromSetting)) found = fromSetting;
    }
    if (found.empty()) {
        std::string fromEnvironment =
            platform::environmentVariable(id == aroId ? "ARO_ISO" : "TMO_ISO");
        if (!fromEnvironment.empty() && servesGame(pathFromUtf8(fromEnvironment)))
            found = pathFromUtf8(fromEnvironment);
    }
    if (found.empty()) {
        for (const std::filesystem::path& candidate : findIsoCandidates(gameFolder, id)) {
            if (servesGame(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    // An empty result is stored too, so repeated calls do not search the disk again until
    // otherDiscs is cleared.
    otherDiscs[id] = found;
    return found;
}

} // namespace launcher
