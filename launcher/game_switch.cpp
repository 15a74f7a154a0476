// Game switching: the current game's state goes to the per-game cache when it is left and comes
// back from it when the game is current again; the combined mode rides on the first game.
#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "platform/system.h"

namespace launcher {

std::string App::gameExeName() const {
    return gameId + ".exe";
}

const char* App::gameTitle() const {
    return launcher::gameTitle(gameId);
}

// The second city builds in the build folder itself, any other game in a subfolder named after
// its id, unless ARO_BUILD_DIR names one folder for all of them.
std::filesystem::path App::gameBuildDir() const {
    return buildDirFor(gameId);
}

std::filesystem::path App::buildDirFor(const std::string& id) const {
    if (id == "aro" || !platform::environmentVariable("ARO_BUILD_DIR").empty()) return buildFolder;
    return buildFolder / id;
}

bool App::switchGame(const std::string& id) {
    bool busy = (task && !task->finished) || gameRunning;

    //- The combined mode
    if (id == "ondrel") {
        if (combinedMode) return true;
        if (busy) return false;
        if (gameId != "tmo" && !switchGame("tmo")) return false;
        combinedMode = true;
        gameChosen = true;
        saveSettings();
        checkOtherCity(true);
        return true;
    }
    if (id == "tmo" && combinedMode) {
        if (busy) return false;
        combinedMode = false;
        gameChosen = true;
        saveSettings();
        return true;
    }
    if (id == gameId && !combinedMode) return true;
    if (id != "tmo" && id != "aro") return false;

    //- The full switch to the other game
    if (busy) return false;
    combinedMode = false;
    doctorProcess.reset(); // a running doctor of the old game ends here
    doctorRunning = false;

    GameCache leaving;
    leaving.disc = disc;
    leaving.discCheck = discCheck;
    leaving.discSet = discSet;
    leaving.discFoundAutomatically = discFoundAutomatically;
    leaving.report = report;
    leaving.backups = backups;
    leaving.saves = saves;
    leaving.reportFresh = reportReady && !reportFromCache;
    leaving.checkError = checkError;
    gameCaches[gameId] = leaving;

    gameId = id;
    otherDiscs.clear();
    mods = Json();
    modsError.clear();
    modsNotice.clear();
    gameChosen = true;
    gameEnded = false;
    saveSettings();

    auto cached = gameCaches.find(id);
    if (cached == gameCaches.end()) {
        refreshGame();
        return true;
    }
    const GameCache& arriving = cached->second;
    disc = arriving.disc;
    discCheck = arriving.discCheck;
    discSet = arriving.discSet;
    discFoundAutomatically = arriving.discFoundAutomatically;
    report = arriving.report;
    backups = arriving.backups;
    saves = arriving.saves;
    checkError = arriving.checkError;
    reportReady = arriving.reportFresh;
    reportFromCache = false;
    runDoctor();
    return true;
}

} // namespace launcher
