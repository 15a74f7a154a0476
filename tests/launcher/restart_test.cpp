/*
 * Checks how the launcher hands over to a freshly built copy of itself. One test has no new
 * launcher in place and expects an error that names the path. The other starts a real copy, drops
 * the record of it and checks that it still runs, then ends it and clears its folder. That order
 * matters, because the copy waits for this test process and would otherwise be left running with
 * its log open.
 */
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fstream>
#endif

namespace {

bool processRuns(uint32_t pid) {
#ifdef _WIN32
    // The right to wait is enough here. Opening can still succeed for a process that has ended, so
    // the wait of 0 ms decides: a timeout means that it runs.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return false;
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
#else
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter stands two characters after the bracket that closes the program's name. In
    // "123 (aro) S" the bracket is at 8 and the S at 10. The search goes backward because the name
    // may contain a bracket itself. Z is a process that has ended but was not yet collected, and a
    // missing file leaves the text empty; both count as not running.
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
#endif
}

TEST(Restart, MissingLauncherIsNamed) {
    std::filesystem::path project = testsupport::freshTempDir("restart-missing");
    launcher::App app;
    app.gameFolder = project;
    app.buildFolder = project / "build";
    std::string error;
    EXPECT_FALSE(app.restartLauncher(error));
    EXPECT_EQ(error, "The new launcher isn't there: " + launcher::pathToUtf8(app.launcherPath()));
    EXPECT_FALSE(app.restartProcess);
    std::filesystem::remove_all(project);
}

TEST(Restart, TheNewLauncherWaitsAndOutlivesItsRecord) {
    std::filesystem::path project = testsupport::freshTempDir("restart");
    launcher::App app;
    app.gameFolder = project;
    app.buildFolder = project / "build";
    std::filesystem::copy_file(testsupport::launcherExe(), app.launcherPath());
    std::filesystem::path log = app.buildFolder / "run" / "launcher_restart.log";
    std::filesystem::create_directories(log.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete and free
    // before the launcher opens it.
    std::ofstream(log) << "an old restart's output";

    std::string error;
    ASSERT_TRUE(app.restartLauncher(error)) << error;
    ASSERT_TRUE(app.restartProcess);
    // Taken now because the record that knows the pid is dropped below.
    uint32_t pid = app.restartProcess->pid();
    // The old text has 23 bytes, so a size under 10 proves that it was not appended to.
    EXPECT_LT(std::filesystem::file_size(log), 10u) << "the old log is emptied";
    app.restartProcess.reset();
    // It waits for this process (at most 15 s) and keeps running without its record.
    platform::sleepSeconds(0.5);
    EXPECT_TRUE(processRuns(pid)) << pid;
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (process) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
#else
    kill(pid_t(pid), SIGKILL);
#endif
    platform::waitForProcessExit(pid, 5);
    // Under Wine a killed process may hold its log a moment longer than its exit shows.
    std::error_code removeError;
    // Tries again every 0.1 s for at most 10 s. The error_code form is used so that a failed try
    // does not throw out of the loop.
    for (double end = platform::now() + 10; platform::now() < end; platform::sleepSeconds(0.1)) {
        std::filesystem::remove_all(project, removeError);
        if (!removeError) break;
    }
    EXPECT_FALSE(removeError) << removeError.message();
}

} // namespace
