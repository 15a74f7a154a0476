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
    if (id == aroId || !platform::environmentVariable("ARO_BUILD_DIR").empty()) return buildFolder;
    return buildFolder / id;
}

GameCache App::saveGameState() const {
    GameCache cache;
    cache.disc = disc;
    cache.discCheck = discCheck;
    cache.discSet = discSet;
    cache.discFoundAutomatically = discFoundAutomatically;
    cache.report = report;
    cache.backups = backups;
    cache.saves = saves;
    cache.reportFresh = reportReady && !reportFromCache;
    cache.checkError = checkError;
    return cache;
}

// A report from the file cache is not kept: the doctor runs again.
void App::restoreGameState(const GameCache& cache) {
    disc = cache.disc;
    discCheck = cache.discCheck;
    discSet = cache.discSet;
    discFoundAutomatically = cache.discFoundAutomatically;
    report = cache.report;
    backups = cache.backups;
    saves = cache.saves;
    checkError = cache.checkError;
    reportReady = cache.reportFresh;
    reportFromCache = false;
}

void App::clearGameState() {
    restoreGameState(GameCache());
}

bool App::switchGame(const std::string& id) {
    bool busy = taskUnfinished() || gameRunning;

    //- The combined mode
    if (id == ondrelId) {
        if (combinedMode) return true;
        if (busy) return false;
        if (gameId != tmoId && !switchGame(tmoId)) return false;
        combinedMode = true;
        gameChosen = true;
        saveSettings();
        checkOtherCity(true);
        return true;
    }
    if (id == tmoId && combinedMode) {
        if (busy) return false;
        combinedMode = false;
        gameChosen = true;
        saveSettings();
        return true;
    }
    if (id == gameId && !combinedMode) return true;
    if (id != tmoId && id != aroId) return false;

    //- The full switch to the other game
    if (busy) return false;
    combinedMode = false;
    doctor.process.reset(); // a running doctor of the old game ends here
    doctorRunning = false;

    gameCaches[gameId] = saveGameState();

    gameId = id;
    otherDiscs.clear();
    recheckBuiltFiles();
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
    restoreGameState(cached->second);
    runDoctor();
    return true;
}

} // namespace launcher
