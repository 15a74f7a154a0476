// Loading the state at start-up, and reading the current game's state afresh: its disc from the
// iso= line (or the search), its cached doctor report, and a new doctor run.
#include "base/file_replace.h"
#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "gamedata/iso_search.h"
#include "launcher/app.h"
#include "launcher/tool_scripts.h"

namespace launcher {

namespace {

std::string readTrimmed(const std::filesystem::path& path) {
    std::string text;
    readFileBytes(path, text);
    return trim(text);
}

// The release's version, with the short commit id when the project is a git work tree.
std::string versionText(const std::filesystem::path& project) {
    std::string version = readTrimmed(project / "VERSION");
    std::string head = readTrimmed(project / ".git" / "HEAD");
    std::string commit = head;
    if (head.rfind("ref:", 0) == 0)
        commit = readTrimmed(project / ".git" / pathFromUtf8(trim(head.substr(4))));
    if (commit.size() >= 7) {
        std::string shortId = commit.substr(0, 7);
        version = version.empty() ? "git " + shortId : version + " (" + shortId + ")";
    }
    return version.empty() ? "development" : version;
}

} // namespace

void App::loadState() {
    std::string missing = missingScriptsText(gameFolder);
    if (!missing.empty()) scriptsMissing = missing;
    versionText = launcher::versionText(gameFolder);
    loadSettings();
    gameCaches.clear();
    refreshGame();
    if (combinedMode) checkOtherCity(true);

    //- With no game chosen and no disc, the other game's disc decides
    if (gameChosen || current.discCheck.ok) return;
    std::string other = gameId == aroId ? tmoId : aroId;
    for (const std::filesystem::path& candidate : findIsoCandidates(gameFolder, other)) {
        DiscCheck check = identifyDisc(candidate);
        if (!check.ok || check.gameId == gameId) continue;
        switchGame(check.gameId);
        return;
    }
}

void App::refreshGame() {
    clearGameState();

    //- The disc that aro.ini names; another game's disc there is ignored
    std::filesystem::path fromSetting = discSetting(gameId);
    if (!fromSetting.empty()) {
        DiscCheck check = identifyDisc(fromSetting);
        if (!check.ok || check.gameId == gameId) {
            current.disc = fromSetting;
            current.discCheck = check;
            current.discSet = true;
        }
    }
    if (!current.discCheck.ok) tryFoundDiscs();

    std::string why;
    acceptCachedReport(why);
    runDoctor();
}

} // namespace launcher
