// The launcher's whole model: one plain record per run, owned by the run loop or the headless
// command line, read by the pages and changed through its member operations on the UI thread.
// The records it holds (Task, TaskStage, GameCache) are declared here; DiscCheck lives with
// the disc identification. The operations are defined in one source file per concern.
#pragma once

#include "base/child_run.h"
#include "base/json.h"
#include "gamedata/disc_check.h"
#include "gamedata/game_ids.h"
#include "platform/process.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace launcher {

struct PythonSearch;

struct TaskStage {
    std::string stage; // the stage's id as the tool sends it
    std::string title;
    double start = 0;
    double end = 0; // 0 while the stage is open
};

// A task keeps its newest stages: the oldest half goes when the list is full.
constexpr size_t taskStageLimit = 256;
// The failure card shows a few lines of a tool's error message: one longer than
// taskMessageLogBytes, or of more than taskMessageLogLines lines, goes to the log too.
constexpr size_t taskMessageLogBytes = 240;
constexpr size_t taskMessageLogLines = 6;

// One run of a tool script: its child (process, and log: the ordinary output lines, the newest
// within the bounds of a child's log) and what its progress messages told.
struct Task : ChildRun {
    uint64_t serial = 0; // given by App::startTask, one per task of the run; 0 for made-up tasks
    std::string kind;
    std::string gameId; // build tasks only
    std::string title;
    std::vector<TaskStage> stages;
    int32_t progress = 0;
    int32_t total = 0; // 0 when unknown
    int32_t eta = -1;  // seconds left in the current stage; -1 when none
    std::string note;
    std::string error;             // problem code; empty while none
    bool answerUnreadable = false; // a marked line did not read as a message (cut, too deep...)
    std::string message;
    std::string logPath;
    Json result;
    bool finished = false;
    bool cancelled = false;
    int32_t exitCode = 0;
    double startTime = 0;
    double endTime = 0;
};

// One game's saved state, kept while another game is current.
struct GameCache {
    std::filesystem::path disc;
    DiscCheck discCheck;
    bool discSet = false;
    bool discFoundAutomatically = false;
    Json report;
    Json backups;
    Json saves;
    bool reportFresh = false; // from a doctor run of this launcher run, not from the file cache
    std::string checkError;
};

struct App {
    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    //- Folders and game
    std::filesystem::path gameFolder;
    std::filesystem::path buildFolder;
    std::string gameId = tmoId;
    bool combinedMode = false;
    bool gameChosen = false;
    std::vector<std::string> pythonCommand;
    std::string pythonExe;
    std::string versionText;

    //- The doctor check of the current game
    Json report;
    bool doctorRunning = false;
    bool reportReady = false;
    bool reportFromCache = false;
    std::string checkError;
    std::string scriptsMissing;

    //- The disc
    std::filesystem::path disc;
    DiscCheck discCheck;
    bool discSet = false;
    bool discFoundAutomatically = false;

    //- The current task and the results of list and check tasks
    std::unique_ptr<Task> task;
    uint64_t lastTaskSerial = 0; // the serial of the last task started
    Json buildDirCheck;
    Json backups;
    Json drives;
    Json updateCheck;
    Json saves;
    bool updateCheckQuiet = false;
    Json mods;
    std::string modsError;
    std::string modsNotice;
    std::string packsNotice;
    Json packs;

    //- The second city's check in the combined mode
    Json otherReport;
    bool otherDoctorRunning = false;
    bool otherReportReady = false;

    //- The build-and-play chain
    std::vector<std::string> steps;
    uint64_t stepIndex = 0;
    bool stepsActive = false;
    bool stepRunning = false;
    bool stepsFailed = false;
    bool playAfterSteps = false;
    std::string updatedVersion;

    //- The game
    std::unique_ptr<platform::Process> gameProcess;
    bool gameRunning = false;
    bool gameEnded = false;
    int32_t gameExitCode = 0;
    double gameStart = 0;
    double gameEnd = 0;
    double stopRequestedAt = 0;
    bool gameKilled = false;
    std::filesystem::path gameLog;
    // oneProgramBuilt's answer, kept from one event that can change the build folder's files to
    // the next (a report, a disc choice, a task's end, a game switch, a Play): -1 not asked
    // since, else 0 or 1. The combined page asks on every frame.
    int8_t oneProgramFound = -1;

    //- launcher.ini
    std::string afterLaunch = "minimize";
    std::string opt;
    bool checkUpdates = false;
    bool reduceMotion = false;
    std::string theme = "system";
    bool saveSync = true;
    std::string hero = "pell";
    bool oneProgram = false;
    std::string missionBorder = "fail";
    bool noSave = false;

    //- Frame requests
    // Set by a tick that left task output for the next one (the child may be waiting on its
    // pipe meanwhile): the frame driver then runs the next frame at once instead of waiting
    // for input or a wake-up. Cleared at the start of every tick.
    bool outputWaiting = false;

    //- Notice line
    std::string notice;
    double noticeTime = 0;

    //- Doctor runs (each process with its lines), per-game cache, restart
    ChildRun doctor;
    ChildRun otherDoctor;
    std::map<std::string, GameCache> gameCaches;
    std::map<std::string, std::filesystem::path> otherDiscs;
    std::unique_ptr<platform::Process> restartProcess;
    double now = 0;

    //- Game switching and the per-game cache
    bool switchGame(const std::string& id);
    // The current game's state as the per-game cache keeps it, back from it, and emptied.
    GameCache saveGameState() const;
    void restoreGameState(const GameCache& cache);
    void clearGameState();
    std::string gameExeName() const;
    const char* gameTitle() const;
    // The build folder of any game, by the rule of gameBuildDir.
    std::filesystem::path buildDirFor(const std::string& id) const;

    //- Disc choice and the disc setting
    void chooseDisc(const std::filesystem::path& path, bool foundAutomatically);
    DiscCheck chooseDiscFile(const std::filesystem::path& path);
    void tryFoundDiscs();
    std::filesystem::path discFor(const std::string& id);
    bool writeDiscSetting(const std::filesystem::path& discPath,
                          const std::filesystem::path& folder);
    // The path that the iso= line of a game's aro.ini names, resolved; empty when none.
    std::filesystem::path discSetting(const std::string& id) const;

    //- Loading the state
    void loadState();
    void refreshGame();

    //- Playing and stopping the game
    bool play(std::string& error, int slot);
    // The 6 s grace counts from the given moment on the tick's clock; negative: now.
    void stopGame(double time = -1);
    std::string gameExitMessage() const;
    bool bothCitiesBuilt() const;
    bool oneProgramBuilt();
    // The kept file answers are asked again at their next use.
    void recheckBuiltFiles() { oneProgramFound = -1; }
    void pollGame(double time);

    //- Restart after an update
    std::filesystem::path launcherPath() const;
    bool restartLauncher(std::string& error);

    //- Desktop shortcut and per-user data folder
    bool createShortcut(std::string& error);
    std::filesystem::path gameDataDir() const;

    //- Operations
    void dropFinishedTask();
    // A task exists and has not finished: no other task may start.
    bool taskUnfinished() const { return task && !task->finished; }

    //- Tool task starters: each starts one task, or nothing while another is unfinished
    void listMods();
    void installBuildTools();
    void backupSaves();
    void listBackups();
    void runModsCommand(const std::vector<std::string>& args, const std::string& title);
    void makeSwimAnimations(const std::filesystem::path& image);
    void makePacks();
    void restoreBackup(const std::string& name);
    void makeReport();
    void checkForUpdates(bool quiet);
    void applyUpdate();
    void checkBuildDir(const std::filesystem::path& folder);
    // The build folder becomes folder; one without launcher.ini or without a game's iso= line
    // gets the current settings and discs written there.
    void moveToBuildFolder(const std::filesystem::path& folder);
    void changeBuildDir(const std::filesystem::path& folder);
    void listDiscDrives();
    void ripDisc(const std::string& drive, const std::filesystem::path& target);
    bool canMakePacks();
    bool buildDirIsCustom() const;

    //- Building the game and the build-and-play chain
    void build();
    void buildGame(const std::string& id);
    // False (nothing changed) unless the combined mode is idle with both discs known.
    bool buildAndPlayBoth(bool play);
    // Once per frame after tick; true exactly once, when a chain asked to play has succeeded.
    bool advanceSteps();
    void clearSteps();

    //- Headless command line: the interpreter, its options and the script, for a console run
    std::vector<std::string> toolCommand(const std::string& script) const;

    //- Start-up discovery
    bool init(std::string& error);
    // The same from a given folder in place of the executable's (tests start elsewhere).
    bool initFrom(const std::filesystem::path& exeFolder, std::string& error);
    // initFrom in two halves: the folders, with the Python test started in search; then the
    // wait for it, the rest of the search and the state. The windowed run makes its window,
    // renderer and fonts in between, so the interpreter's start-up overlaps theirs.
    bool beginInit(const std::filesystem::path& exeFolder, PythonSearch& search,
                   std::string& error);
    bool finishInit(PythonSearch& search, std::string& error);

    //- Tasks
    void startTask(const std::string& kind, const std::string& title,
                   const std::vector<std::string>& args);
    std::string toolScript(const std::string& name) const;
    // Once per frame: stores the frame time, then follows the doctor runs and the task.
    void tick(double time);
    void cancelTask();
    void notify(const std::string& text, double time = -1);
    void handleTaskLine(Task& t, std::string line);
    // The task step of tick: hands the child's lines on, and completes the task at its end.
    void pollTask();
    // Completion of a task whose child has ended or never started: called by pollTask and by a
    // failed startTask only; it may drop the task, so callers touch t no more afterwards.
    void finishTask(Task& t);

    //- Doctor
    void runDoctor();
    void checkOtherCity(bool useCache);
    void pollDoctor();
    void pollOtherDoctor();
    std::vector<std::string> doctorArgs(const std::string& id) const;
    bool needsBuild(const std::string& id) const;
    bool toolsMissing() const;
    std::string nextStep() const;
    std::filesystem::path gameBuildDir() const;
    // Shows the current game's cached report when the cache is for it; false with the reason.
    bool acceptCachedReport(std::string& why);

    //- launcher.ini
    // Reads the file in the build folder into the settings fields; a missing or unreadable
    // file leaves them as they are. Unused lines are summed up in settingsMessage.
    void loadSettings();
    // Rewrites the file whole from the fields, unless noSave; a failure goes to settingsMessage.
    void saveSettings();
    std::filesystem::path settingsPath() const;
    std::string settingsMessage; // the last reading's or writing's trouble; empty when none
};

// The launcher can replace its own release in place.
bool canSelfUpdate();

// Runs a command in the foreground on the launcher's own standard handles, in the project
// folder; its exit code, or 1 (with a line on the standard error) when it cannot start.
int runToolAttached(const std::vector<std::string>& command, const App& app);

} // namespace launcher
