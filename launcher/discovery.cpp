// App::init: where the project, its build folder and a working Python are.
#include "launcher/discovery.h"

#include "base/file_replace.h"
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/process.h"
#include "platform/python.h"
#include "platform/system.h"

namespace launcher {

namespace {

// Seconds a candidate may take for the version test before it is killed and the next tried.
constexpr double pythonTestSeconds = 10.0;

} // namespace

std::filesystem::path findProjectFolder(const std::filesystem::path& start) {
    std::filesystem::path current = start;
    while (!current.empty()) {
        if (isRegularFile(current / "tools" / "build.py")) return current;
        std::filesystem::path parent = current.parent_path();
        if (parent == current) break;
        current = parent;
    }
    return std::filesystem::path();
}

std::filesystem::path findBuildFolder(const std::filesystem::path& projectFolder,
                                      const std::string& envValue) {
    if (!envValue.empty()) return pathFromUtf8(envValue);
    std::string bytes; // a missing or unreadable file reads as empty
    readFileBytes(projectFolder / ".aro-build-dir", bytes);
    std::string named = trim(bytes);
    // The file is the project's: a relative folder in it is the project folder's, whatever
    // folder the launcher was started from (the tools, started there, read it the same way).
    if (!named.empty()) {
        const std::filesystem::path folder = pathFromUtf8(named);
        return folder.is_absolute() ? folder : projectFolder / folder;
    }
    return projectFolder / "build";
}

void removeOldExecutable(const std::filesystem::path& projectFolder) {
    std::error_code ignored;
    std::filesystem::remove(projectFolder / "KavroOndrelLauncher.exe.old", ignored);
}

bool startPythonTest(ChildRun& test, const std::vector<std::string>& candidate, double timeLimit) {
    std::vector<std::string> args = candidate;
    args.insert(args.end(), {"-I", "-c", "import sys; print(sys.version_info >= (3, 8))"});
    platform::ProcessOptions options;
    std::string ignored;
    if (!startChild(test, args, options, ignored)) return false;
    test.deadline = platform::now() + timeLimit;
    return true;
}

bool awaitPythonTest(ChildRun& test) {
    bool outputWaiting = false;
    int32_t exitCode = -1;
    for (;;) {
        switch (stepChild(test, SIZE_MAX, outputWaiting, exitCode)) {
        case ChildStep::running: platform::sleepSeconds(0.01); continue;
        case ChildStep::ended: break;
        default: return false; // killed on its time limit, or never started
        }
        break;
    }
    return exitCode == 0 && !test.log.lines.empty() && test.log.lines.back() == "True";
}

bool passesPythonTest(const std::vector<std::string>& candidate, double timeLimit) {
    ChildRun test;
    return startPythonTest(test, candidate, timeLimit) && awaitPythonTest(test);
}

void startPythonSearch(PythonSearch& search, std::vector<std::vector<std::string>> candidates,
                       double timeLimit) {
    search = PythonSearch();
    search.candidates = std::move(candidates);
    search.timeLimit = timeLimit;
    for (; search.next < search.candidates.size(); ++search.next) {
        const std::vector<std::string>& candidate = search.candidates[search.next];
        if (!candidate.empty() && startPythonTest(search.test, candidate, timeLimit)) return;
    }
}

std::vector<std::string> finishPythonSearch(PythonSearch& search) {
    std::vector<std::string> found;
    if (search.test.process) {
        if (awaitPythonTest(search.test)) found = search.candidates[search.next];
        search.test = ChildRun();
        ++search.next;
    }
    for (; found.empty() && search.next < search.candidates.size(); ++search.next) {
        const std::vector<std::string>& candidate = search.candidates[search.next];
        if (!candidate.empty() && passesPythonTest(candidate, search.timeLimit)) found = candidate;
    }
    search = PythonSearch();
    return found;
}

std::vector<std::string> findPython(const std::vector<std::vector<std::string>>& candidates,
                                    double timeLimit) {
    PythonSearch search;
    startPythonSearch(search, candidates, timeLimit);
    return finishPythonSearch(search);
}

std::string searchPath(const char* program) {
    return platform::searchPath(program);
}

bool App::init(std::string& error) {
    return initFrom(platform::executablePath().parent_path(), error);
}

bool App::initFrom(const std::filesystem::path& exeFolder, std::string& error) {
    PythonSearch search;
    return beginInit(exeFolder, search, error) && finishInit(search, error);
}

bool App::beginInit(const std::filesystem::path& exeFolder, PythonSearch& search,
                    std::string& error) {
    //- The project folder: the walk goes up from the executable's folder.
    gameFolder = findProjectFolder(exeFolder);
    if (gameFolder.empty()) {
        error = "KavroOndrelLauncher.exe must stay in the game's folder, next to tools and src "
                "(it builds the game from there). It was started from " +
                pathToUtf8(exeFolder);
        return false;
    }

    //- The build folder, then the old executable left by an update.
    buildFolder = findBuildFolder(gameFolder, platform::environmentVariable("ARO_BUILD_DIR"));
    removeOldExecutable(gameFolder);

    //- Python: the first candidate's test starts; finishInit waits for it.
    startPythonSearch(search, platform::pythonCandidates(gameFolder), pythonTestSeconds);
    return true;
}

bool App::finishInit(PythonSearch& search, std::string& error) {
    //- Python: the first candidate that proves itself.
    pythonCommand = finishPythonSearch(search);
    if (pythonCommand.empty()) {
        error = "Python 3 wasn't found. A release brings its own (the python folder next to the "
                "launcher); in a git clone, install Python from python.org (tick \"Add "
                "python.exe to PATH\").";
        return false;
    }
    pythonExe = pythonCommand.front();

    //- Then the state: scripts, version, settings, the current game's disc and its check.
    loadState();
    return true;
}

} // namespace launcher
