// Playing the built game: one game's executable, or both cities through the combined runner.
// The game is not a task: its output goes to a log file, the tick notices its end, and a stop
// request closes its windows, then ends it by force 6 s later.
#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "launcher/tool_scripts.h"

#include <cstdio>
#include <system_error>

namespace launcher {

namespace {

// Counted from stopRequestedAt; pollGame compares against it on each call.
constexpr double forcedStopSeconds = 6.0;

} // namespace

bool App::bothCitiesBuilt() const {
    return isRegularFile(buildFolder / "aro.exe") && isRegularFile(buildFolder / tmoId / "tmo.exe");
}

// oneProgramFound keeps the answer between calls: below 0 means not looked up yet, 0 not built, 1
// built. All three files must be there, so a partly finished build counts as not built.
bool App::oneProgramBuilt() {
    if (oneProgramFound < 0) {
        std::filesystem::path folder = buildFolder / "oneproc";
        oneProgramFound = isRegularFile(folder / tmoId / "tmo_game.dll") &&
                          isRegularFile(folder / aroId / "aro_game.dll") &&
                          isRegularFile(folder / tmoId / "ondrel.exe");
    }
    return oneProgramFound == 1;
}

// Returns true at once when a game is already running. Otherwise the discs and files are checked
// before any process state is touched, and a false return leaves the reason in error. A slot from
// 1 to 8 is handed over in the environment; any other value starts the game without one.
bool App::play(std::string& error, int slot) {
    if (gameRunning) return true;
    recheckBuiltFiles(); // what the page showed may be older than the files
    bool combined = combinedMode && gameId == tmoId;

    //- The combined mode needs both discs and both builds
    if (combined) {
        std::filesystem::path first = discFor(tmoId);
        // The second disc is looked up only when the first is there, so the message names one
        // missing disc at a time, the first game's before the other's.
        std::filesystem::path second = first.empty() ? std::filesystem::path() : discFor(aroId);
        if (first.empty() || second.empty()) {
            error = std::string(first.empty() ? "Tesmire Ondrel" : "Sollara Ondrel") +
                    "' disc is needed: choose it on the Kavro Ondrel tab";
            return false;
        }
        if (!bothCitiesBuilt()) {
            error = "Build both cities first (Build and play on the Kavro Ondrel tab)";
            return false;
        }
    }

    std::filesystem::path folder = gameBuildDir();
    std::filesystem::path exe = folder / gameExeName();
    if (!isRegularFile(exe)) {
        error = pathToUtf8(exe) + " isn't there: build the game first";
        return false;
    }
    gameLog = folder / "run" / "launcher_game.log";

    platform::ProcessOptions options;
    options.workDir = folder;
    options.outputFile = gameLog;
    options.killOnJobClose = false; // the game outlives the record and the launcher
    if (slot >= 1 && slot <= 8) options.env.emplace_back("ARO_LOAD_SLOT", std::to_string(slot));
    bool bothBuilt = combined && bothCitiesBuilt();
    if (bothBuilt) {
        if (hero == "dovan" || hero == "city" || hero == "pell")
            options.env.emplace_back("ONDREL_HERO", hero);
        // Only the "off" state is passed on; with syncing on, the variable is not set here.
        if (!saveSync) options.env.emplace_back("ONDREL_SAVE_SYNC", "0");
        options.env.emplace_back("ONDREL_DW_MISSION_BORDER", missionBorder);
    }

    // Released before the new object is made: the assignment alone would construct the new Process
    // while the old one still exists.
    gameProcess.reset();
    gameProcess = std::make_unique<platform::Process>();
    // The plain command, which stays in use in the combined mode too when no Python command is
    // known.
    std::vector<std::string> args = {pathToUtf8(exe), pathToUtf8(current.disc)};
    if (bothBuilt && !pythonCommand.empty()) {
        args = pythonScriptCommand(pythonCommand, {toolScript("ondrel.py"), "--tmo-iso",
                                                   pathToUtf8(discFor(tmoId)), "--aro-iso",
                                                   pathToUtf8(discFor(aroId))});
        if (oneProgram && oneProgramBuilt()) args.push_back("--oneproc");
        options.workDir = gameFolder;
        // options holds its own copy of the earlier log path, so the field and the option must
        // change together, or the log shown would not be the one written.
        gameLog = folder / "run" / "launcher_ondrel.log";
        options.outputFile = gameLog;
    }

    if (!gameProcess->start(args, options, error)) {
        // stopGame and pollGame both test this pointer, so after a failed start they do nothing.
        gameProcess.reset();
        return false;
    }
    gameRunning = true;
    gameEnded = false;
    stopRequestedAt = 0;
    gameKilled = false;
    gameStart = now;
    return true;
}

// A negative time means "use now". While a stop is pending further calls return early, so asking
// again does not push the forced end back.
void App::stopGame(double time) {
    if (!gameProcess || !gameRunning || stopRequestedAt > 0) return;
    const double asked = time >= 0 ? time : now;
    // 0 stands for "no stop asked", so a request made at time 0 is stored as 0.001 to keep it
    // visible to pollGame.
    stopRequestedAt = asked > 0 ? asked : 0.001;
    gameKilled = false;
    gameProcess->closeWindows();
}

// The end of the game is tested before the deadline, so a game that closed its windows in time is
// recorded as ended and the forced stop is skipped.
void App::pollGame(double time) {
    if (!gameProcess) return;
    if (gameRunning && !gameProcess->running()) {
        // The exit code has to be read before kill() and reset() below drop the process.
        gameExitCode = gameProcess->exitCode();
        gameRunning = false;
        gameEnded = true;
        gameEnd = time;
        gameProcess->kill(); // whatever the game left running in its job
        gameProcess.reset();
        stopRequestedAt = 0;
        gameKilled = false;
        return;
    }
    // With a stop asked at 10.0, a poll at 15.5 does nothing and one at 16.0 ends the game by
    // force.
    if (gameRunning && stopRequestedAt > 0 && time - stopRequestedAt >= forcedStopSeconds &&
        !gameKilled) {
        // Set so that later polls don't kill again. gameRunning stays true here: the branch above
        // records the end once the process is really gone.
        gameKilled = true;
        gameProcess->kill();
    }
}

// An empty string means a normal end. The code is compared unsigned because Windows crash codes
// have the top bit set: -1073741819 as a signed number is 0xC0000005.
std::string App::gameExitMessage() const {
    uint32_t code = uint32_t(gameExitCode);
    switch (code) {
    case 0: return std::string();
    case 2: return "The game found no disc image. Choose your disc again.";
    case 3: return "The game could not read the disc image (moved, or on a drive that's gone?).";
    case 4:
        return std::string("The game says this is not the supported disc (Kavro: ") +
               launcher::gameTitle(gameId) + ", USA).";
    case 5:
        return "The game could not start its window, graphics or sound. Update the graphics "
               "driver; the log has the details.";
    case 0xC0000005u:
        return "The game crashed (access violation). The log has the details: please copy a "
               "report.";
    default: break;
    }
    // Windows status codes of error severity start at 0xC0000000, so these are reported as crashes
    // and shown in hex, the form they are usually listed in. The text takes 10 characters and a
    // terminator, which fits the buffer.
    if (code >= 0xC0000000u) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "0x%08X", code);
        return std::string("The game crashed (") + hex +
               "). The log has the details: please copy a report.";
    }
    return "The game stopped with an error (code " + std::to_string(gameExitCode) +
           "). The log has the details.";
}

} // namespace launcher
