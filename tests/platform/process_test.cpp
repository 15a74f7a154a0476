// Real children through platform::Process: small Python scripts (through the sample project's
// python.exe under Wine, python3 natively) check lines, exit codes, kills, files, environment.
#include "platform/process.h"

#include "base/paths.h"
#include "platform/system.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#else
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Lines = std::vector<std::string>;

#ifdef _WIN32
// Under Wine, Python and what it starts are Unix processes outside any job, so the job itself
// is checked with this test program as the child: KOL_PROCESS_HELPER picks its part.
//   tree-stay / tree-leave: start a sleeping grandchild (inheriting the output), print its
//   pid, then sleep / exit with code 5. sleep: sleep. window: open a window, exit with code 6
//   when it is asked to close.
LRESULT CALLBACK helperWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    // DefWindowProcW answers a close request by destroying the window, which brings WM_DESTROY
    // here. The posted 6 ends the message loop and comes back as the program's exit code.
    if (message == WM_DESTROY) PostQuitMessage(6);
    return DefWindowProcW(window, message, w, l);
}

// Returns the exit code for the child's part. Any mode other than sleep and window takes the
// grandchild path, where tree-leave alone returns early.
int helperMain(const std::wstring& mode) {
    if (mode == L"sleep") {
        Sleep(120000);
        return 0;
    }
    if (mode == L"window") {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = helperWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KolProcessTestWindow";
        RegisterClassW(&windowClass);
        CreateWindowExW(0, windowClass.lpszClassName, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                        nullptr, nullptr, windowClass.hInstance, nullptr);
        // Printed only after the window has been created, so a test that has read this line can
        // ask for the close. The flush is needed because stdout into a pipe is buffered, and the
        // message loop would hold the text back.
        std::printf("ready\n");
        std::fflush(stdout);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return int(message.wParam);
    }
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Must precede CreateProcessW: the null environment argument there hands down this process's
    // own variables. With the mode still tree-stay or tree-leave, the grandchild would start a
    // grandchild in turn.
    SetEnvironmentVariableW(L"KOL_PROCESS_HELPER", L"sleep");
    // CreateProcessW may write into its command line, so this is a mutable string passed through
    // data(). The quotes keep a path with spaces together as one argument.
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Together with the TRUE for handle inheritance below, this gives the grandchild the same
    // output handles. It therefore keeps the pipe open after its parent has exited, which the
    // tree-leave test depends on.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        return 90;
    std::printf("grandchild %lu\n", info.dwProcessId);
    std::fflush(stdout);
    // The grandchild sleeps on with the output still open, so the child's exit and the end of its
    // output come apart.
    if (mode == L"tree-leave") return 5;
    Sleep(120000);
    return 0;
}

// Runs while globals are initialised, before main, so a child started with the variable set plays
// its part and exits without running any tests. GetEnvironmentVariableW gives 0 when the variable
// is unset and the needed size when it does not fit; both let the normal test run go on.
const int helperRun = [] {
    wchar_t mode[32];
    DWORD n = GetEnvironmentVariableW(L"KOL_PROCESS_HELPER", mode, 32);
    if (n && n < 32) ExitProcess(UINT(helperMain(mode)));
    return 0;
}();

// The command is this test program without arguments; the part to play travels in the environment
// set by helperOptions.
std::vector<std::string> helper() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return {platform::toUtf8(exe)};
}

platform::ProcessOptions helperOptions(const std::string& mode) {
    platform::ProcessOptions options;
    options.env = {{"KOL_PROCESS_HELPER", mode}};
    return options;
}

// A handle that waits for the process with this id (text), or none.
HANDLE openForWaiting(const std::string& pid) {
    // SYNCHRONIZE is needed for WaitForSingleObject, the query right for GetExitCodeProcess. A
    // handle opened while the process lives goes on naming that process after it ends, so the
    // later checks cannot meet a reused id.
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                       DWORD(std::stoul(pid)));
}
#endif

// Builds the command for a script in the tests' scripts folder. -I isolates the interpreter from
// PYTHON* variables and the user's packages; args come after the script path, so Python leaves
// them to the script even when they look like options.
std::vector<std::string> python(const std::string& script, const Lines& args = {}) {
#ifdef _WIN32
    std::string program =
        launcher::pathToUtf8(testsupport::sampleProject() / "python" / "python.exe");
#else
    std::string program = "python3";
#endif
    std::vector<std::string> command = {
        program, "-I",
        launcher::pathToUtf8(testsupport::sourceDir() / "tests" / "platform" / "scripts" / script)};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

void append(Lines& to, Lines more) {
    for (std::string& line : more) to.push_back(std::move(line));
}

// Polls like the application's tick: lines first, then running, then the last lines.
Lines linesToEnd(platform::Process& process) {
    Lines lines;
    for (;;) {
        append(lines, process.takeLines());
        if (!process.running()) break;
        platform::sleepSeconds(0.005);
    }
    // Lines can arrive between the take in the loop and running() turning false; without this last
    // take they would be lost.
    append(lines, process.takeLines());
    return lines;
}

// Takes lines until one begins with prefix; returns it (empty when the output ended first).
std::string lineStartingWith(platform::Process& process, const std::string& prefix) {
    // The rest of the batch that holds the match is dropped, as are earlier lines, so a caller
    // should not expect to see them again from takeLines.
    for (;;) {
        for (const std::string& line : process.takeLines())
            if (line.rfind(prefix, 0) == 0) return line;
        if (!process.running()) return std::string();
        platform::sleepSeconds(0.005);
    }
}

// A Unix process (Wine runs Python as one) is gone when /proc has no live entry for it.
bool unixProcessGone(const std::string& pid) {
    std::ifstream stat(testsupport::hostPath(("/proc/" + pid + "/stat").c_str()));
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the program name in parentheses, and that name may itself hold
    // spaces or parentheses, hence the search from the end. In "42 (py) Z 1" the last ')' is at 6
    // and the state at 8. A zombie counts as gone, since it has ended and only waits to be reaped;
    // so does a missing file, which reads as empty text.
    size_t close = text.rfind(')');
    return text.empty() || close == std::string::npos || close + 2 >= text.size() ||
           text[close + 2] == 'Z' || text[close + 2] == 'X';
}

// A killed process does not vanish at once, so this polls for 1000 rounds of 10 ms, about ten
// seconds, before giving up.
bool becomesGone(const std::string& pid) {
    for (int i = 0; i < 1000; ++i) {
        if (unixProcessGone(pid)) return true;
        platform::sleepSeconds(0.01);
    }
    return false;
}

TEST(Process, DeliversLinesInOrderWithLineEndsAndRewrites) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // The doubled backslashes send the escapes as plain text, so no control character has to pass
    // through the command line. The cases expect that CR LF ends one line, that a lone CR starts
    // the line over (10%, 20%, 30% leaves "30%"), and that a last line without an end is still
    // delivered.
    const Case cases[] = {
        {"a\\r\\nb\\n\\nc", {"a", "b", "", "c"}},
        {"10%\\r20%\\r30%\\n", {"30%"}},
        {"first\\r\\nsecond\\r\\n", {"first", "second"}},
    };
    for (const Case& c : cases) {
        platform::Process process;
        std::string error;
        ASSERT_TRUE(process.start(python("bytes.py", {c.bytes}), {}, error)) << error;
        EXPECT_EQ(linesToEnd(process), c.lines) << c.bytes;
        EXPECT_EQ(process.exitCode(), 0);
    }
}

TEST(Process, LosesNoneOfManyLinesAndWakesTheCaller) {
    // Atomic so that the count holds whichever thread the callback runs on.
    std::atomic<int> wakes{0};
    platform::setProcessWakeCallback([&wakes] { ++wakes; });
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(python("count.py", {"100000"}), {}, error)) << error;
    Lines lines = linesToEnd(process);
    // The callback holds a reference to the local counter, so it has to be removed before the
    // counter goes out of scope.
    platform::setProcessWakeCallback(nullptr);
    ASSERT_EQ(lines.size(), 100000u);
    // Stops at the first wrong line instead of reporting every line that follows it.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != "line " + std::to_string(i)) FAIL() << i << ": " << lines[i];
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_GT(wakes.load(), 1);
}

TEST(Process, ReturnsExitCodesWithBothStreamsInOnePipe) {
    // 255 is the largest code that fits the eight bits of a Unix exit status.
    for (int code : {0, 3, 255}) {
        platform::Process process;
        std::string error;
        ASSERT_TRUE(process.start(python("exit_code.py", {std::to_string(code)}), {}, error))
            << error;
        EXPECT_EQ(process.wait(), code);
        EXPECT_FALSE(process.running());
        EXPECT_EQ(process.exitCode(), code);
        // The lines are taken only after wait() has returned: output stays available once the
        // child has ended. Comparing the whole list also checks the order across the two streams.
        EXPECT_EQ(process.takeLines(), (Lines{"to stdout", "to stderr"}));
    }
}

TEST(Process, KillEndsTheWholeTree) {
    // Declared outside the block so that the id outlives the record; the last check runs after the
    // record has been destroyed.
    std::string grandchild;
    {
        platform::Process process;
        std::string error;
        ASSERT_TRUE(process.start(python("tree.py", {"stay"}), {}, error)) << error;
        std::string line = lineStartingWith(process, "grandchild ");
        ASSERT_FALSE(line.empty());
        // 11 is the length of "grandchild ", which leaves the bare process id.
        grandchild = line.substr(11);
        // Proves that the grandchild was alive before the kill; otherwise the final check could
        // pass without the kill having done anything.
        ASSERT_FALSE(unixProcessGone(grandchild));
        process.kill();
        EXPECT_EQ(process.wait(), 1);
        EXPECT_FALSE(process.running());
        EXPECT_EQ(process.exitCode(), 1);
    }
    EXPECT_TRUE(becomesGone(grandchild)) << grandchild;
}

#ifndef _WIN32
// The child exits with 5 while its grandchild keeps the pipe. The record goes on running, with
// exit code -1, until the grace time is over, and only then reports the 5. The clock starts before
// the launch, and 1.9 leaves a little slack below the two seconds.
TEST(Process, WaitsOutAGrandchildHoldingThePipeForTwoSeconds) {
    auto process = std::make_unique<platform::Process>();
    std::string error;
    double started = platform::now();
    ASSERT_TRUE(process->start(python("tree.py", {"leave"}), {}, error)) << error;
    std::string line = lineStartingWith(*process, "grandchild ");
    ASSERT_FALSE(line.empty());
    std::string grandchild = line.substr(11);
    while (process->running()) {
        EXPECT_EQ(process->exitCode(), -1);
        platform::sleepSeconds(0.01);
    }
    EXPECT_GE(platform::now() - started, 1.9);
    EXPECT_EQ(process->exitCode(), 5);
    EXPECT_FALSE(unixProcessGone(grandchild));
    process.reset(); // ends the grandchild that still holds the pipe
    EXPECT_TRUE(becomesGone(grandchild)) << grandchild;
}

// A descendant in a session of its own is outside the group and keeps the pipe open: releasing
// the record does not wait for it (the bound is far below the descendant's 120 s).
TEST(Process, ReleasingDoesNotWaitForADescendantHoldingThePipe) {
    // Held by pointer so that the test picks the moment of destruction and can time it.
    auto process = std::make_unique<platform::Process>();
    std::string error;
    ASSERT_TRUE(process->start(python("tree.py", {"session"}), {}, error)) << error;
    std::string line = lineStartingWith(*process, "grandchild ");
    ASSERT_FALSE(line.empty());
    const std::string grandchild = line.substr(11);
    double before = platform::now();
    process.reset();
    EXPECT_LT(platform::now() - before, 30.0);
    // Still alive after the release, so the test has to kill it itself or it would outlast the
    // run.
    EXPECT_FALSE(unixProcessGone(grandchild)) << "it left the group";
    ::kill(pid_t(std::stol(grandchild)), SIGKILL);
}

// When the launcher dies, a kill-on-close child and what it started in its group end too; a
// forked copy of this test stands in for the launcher and is killed.
TEST(Process, KillOnCloseChildrenEndWhenTheLauncherDies) {
    // This pipe carries the two process ids from the forked copy back to the test.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t launcher = fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        close(report[0]);
        platform::Process process;
        std::string error;
        // _exit skips the exit handlers and buffered output that the fork copied from the test
        // program.
        if (!process.start(python("tree.py", {"stay"}), {}, error)) _exit(1);
        std::string line = lineStartingWith(process, "grandchild ");
        std::string pids = std::to_string(process.pid()) + " " + line.substr(11) + "\n";
        ssize_t written = write(report[1], pids.data(), pids.size());
        (void)written;
        // Never leaves this scope, so the destructor of process cannot end the children. SIGKILL
        // runs no destructors either, which leaves their end to the launcher's death alone.
        for (;;) pause();
    }
    // While the test held its own write end, the read below would never see end of file if the
    // copy exited without reporting.
    close(report[1]);
    std::string text;
    char buffer[64];
    ssize_t n;
    // A pipe may hand over the message in pieces, so reading goes on until the newline that closes
    // it.
    while (text.find('\n') == std::string::npos && (n = read(report[0], buffer, 64)) > 0)
        text.append(buffer, size_t(n));
    close(report[0]);
    ::kill(launcher, SIGKILL);
    waitpid(launcher, nullptr, 0);
    std::istringstream pids(text);
    std::string child, grandchild;
    pids >> child >> grandchild;
    ASSERT_FALSE(grandchild.empty()) << text;
    EXPECT_TRUE(becomesGone(child)) << child;
    EXPECT_TRUE(becomesGone(grandchild)) << grandchild;
}
#else
TEST(Process, KillEndsEveryProcessOfTheJob) {
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(helper(), helperOptions("tree-stay"), error)) << error;
    std::string line = lineStartingWith(process, "grandchild ");
    ASSERT_FALSE(line.empty());
    // Opened before the kill, so that the grandchild's end and exit code can still be read
    // afterwards.
    HANDLE grandchild = openForWaiting(line.substr(11));
    ASSERT_TRUE(grandchild);
    process.kill();
    EXPECT_EQ(process.wait(), 1);
    EXPECT_EQ(WaitForSingleObject(grandchild, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(grandchild, &code);
    // The sleeping helper would return 0 by itself, and only after 120 s; code 1 within the 10 s
    // wait shows that the kill ended it.
    EXPECT_EQ(code, 1u);
    CloseHandle(grandchild);
}

TEST(Process, WaitsOutAGrandchildHoldingThePipeForTwoSeconds) {
    auto process = std::make_unique<platform::Process>();
    std::string error;
    double started = platform::now();
    ASSERT_TRUE(process->start(helper(), helperOptions("tree-leave"), error)) << error;
    std::string line = lineStartingWith(*process, "grandchild ");
    ASSERT_FALSE(line.empty());
    HANDLE grandchild = openForWaiting(line.substr(11));
    ASSERT_TRUE(grandchild);
    while (process->running()) {
        EXPECT_EQ(process->exitCode(), -1);
        platform::sleepSeconds(0.01);
    }
    EXPECT_GE(platform::now() - started, 1.9);
    EXPECT_EQ(process->exitCode(), 5);
    // A wait of zero length only probes: WAIT_TIMEOUT means the grandchild is still running when
    // the record already reports its end.
    EXPECT_EQ(WaitForSingleObject(grandchild, 0), DWORD(WAIT_TIMEOUT));
    process.reset(); // ends the grandchild that still holds the pipe
    EXPECT_EQ(WaitForSingleObject(grandchild, 10000), WAIT_OBJECT_0);
    CloseHandle(grandchild);
}

TEST(Process, CloseWindowsAsksTheChildsWindowsToClose) {
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(helper(), helperOptions("window"), error)) << error;
    ASSERT_EQ(lineStartingWith(process, "ready"), "ready");
    process.closeWindows();
    // 6 comes from the helper's own window procedure, whereas a kill would have given 1, so this
    // shows an orderly close.
    EXPECT_EQ(process.wait(), 6);
}
#endif

TEST(Process, WritesOutputToAFileInNewFolders) {
    // Only the path is formed here; the folders a and b are left for start() to create.
    std::filesystem::path file = testsupport::freshTempDir("process-file") / "a" / "b" / "out.log";
    platform::ProcessOptions options;
    options.outputFile = file;
    std::atomic<int> wakes{0};
    platform::setProcessWakeCallback([&wakes] { ++wakes; });
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(python("exit_code.py", {"4"}), options, error)) << error;
    EXPECT_EQ(process.wait(), 4);
    EXPECT_TRUE(process.takeLines().empty());
    // Without a pipe only the exit wait wakes the caller.
    for (int i = 0; i < 1000 && wakes.load() == 0; ++i) platform::sleepSeconds(0.01);
    platform::setProcessWakeCallback(nullptr);
    // wait() may return before the callback has run, hence the polling above, and the count must
    // then be exactly one.
    EXPECT_EQ(wakes.load(), 1);
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching for the words keeps the check independent of the platform's line ends.
    EXPECT_NE(text.find("to stdout"), std::string::npos) << text;
    EXPECT_NE(text.find("to stderr"), std::string::npos) << text;
}

// Unless the caller turns the limit off, a child without a pipe ends with its record.
TEST(Process, DestroyingTheRecordEndsAFileOutputChildByDefault) {
    platform::ProcessOptions options;
    options.outputFile = testsupport::freshTempDir("process-default-kill") / "out.log";
#ifdef _WIN32
    // Copies the environment alone, so the output file set above stays in force.
    options.env = helperOptions("sleep").env;
    auto process = std::make_unique<platform::Process>();
    std::string error;
    ASSERT_TRUE(process->start(helper(), options, error)) << error;
    HANDLE child = openForWaiting(std::to_string(process->pid()));
    ASSERT_TRUE(child);
    process.reset();
    EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0);
    CloseHandle(child);
#else
    auto process = std::make_unique<platform::Process>();
    std::string error;
    ASSERT_TRUE(process->start(python("tree.py", {"stay"}), options, error)) << error;
    std::string child = std::to_string(process->pid());
    ASSERT_FALSE(unixProcessGone(child));
    process.reset();
    EXPECT_TRUE(becomesGone(child)) << child;
#endif
}

TEST(Process, ReportsAProgramThatCannotStart) {
    // A record that was never started must accept every call and report -1.
    platform::Process never;
    never.kill();
    never.closeWindows();
    EXPECT_EQ(never.wait(), -1);
    EXPECT_FALSE(never.running());

    platform::Process process;
    std::string error;
    EXPECT_FALSE(process.start({"kol-no-such-program", "x"}, {}, error));
    EXPECT_EQ(error.rfind("cannot start kol-no-such-program (", 0), 0u) << error;
    // The system's reason differs by platform, so the test only requires that something stands
    // between the parentheses.
    EXPECT_GT(error.size(), std::string("cannot start kol-no-such-program ()").size()) << error;
    EXPECT_EQ(error.back(), ')');
    EXPECT_FALSE(process.running());
    EXPECT_EQ(process.exitCode(), -1);
    EXPECT_EQ(process.wait(), -1);

    platform::ProcessOptions options;
    options.outputFile = testsupport::freshTempDir("process-nofile") / "blocker" / "out.log";
    // The temporary stream closes at the end of this statement, leaving a plain file named blocker
    // where start() needs a folder.
    std::ofstream(options.outputFile.parent_path()) << "a file where a folder should be";
    std::string fileError;
    EXPECT_FALSE(process.start(python("exit_code.py", {"0"}), options, fileError));
    EXPECT_EQ(fileError, "cannot write " + launcher::pathToUtf8(options.outputFile));
}

TEST(Process, ANulInAnyTextRefusesTheStart) {
    // argv.py would print what arrived: cut at the NUL, the child would get "van" alone.
    using namespace std::string_literals;
    std::filesystem::path dir = testsupport::freshTempDir("process-nul");
    platform::ProcessOptions options;
    options.outputFile = dir / "out.log";
    platform::Process process;
    std::string error;
    // The s suffix keeps all ten characters, NUL included; a plain literal would be cut to "van"
    // before it ever reached start().
    EXPECT_FALSE(process.start(python("argv.py", {"van\0 --all"s}), options, error));
    EXPECT_NE(error.find("(an argument holds a NUL character)"), std::string::npos) << error;
    EXPECT_FALSE(process.running());
    EXPECT_EQ(process.exitCode(), -1);
    EXPECT_FALSE(std::filesystem::exists(options.outputFile)) << "nothing was started";
}

TEST(Process, GivesTheMergedEnvironmentAndTheWorkingFolder) {
#ifdef _WIN32
    SetEnvironmentVariableW(L"KOL_TEST_VAR", L"parent");
    SetEnvironmentVariableW(L"KOL_TEST_VAR_KEPT", L"kept");
#else
    setenv("KOL_TEST_VAR", "parent", 1);
    setenv("KOL_TEST_VAR_KEPT", "kept", 1);
#endif
    std::filesystem::path dir = testsupport::freshTempDir("process-cwd");
    platform::ProcessOptions options;
    options.workDir = dir;
    // The name differs from the parent's KOL_TEST_VAR only in case. The child is expected to see
    // the lower-case one and not the parent's, so an entry here replaces an inherited one whatever
    // its case, on both platforms.
    options.env = {{"kol_test_var", "child"}, {"KOL_TEST_EMPTY", ""}};
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(
        python("env.py", {"KOL_TEST_VAR", "kol_test_var", "KOL_TEST_VAR_KEPT", "KOL_TEST_EMPTY"}),
        options, error))
        << error;
    Lines lines = linesToEnd(process);
    // One line for each of the four names asked for, then the working folder.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "KOL_TEST_VAR unset");
    EXPECT_EQ(lines[1], "kol_test_var=child");
    EXPECT_EQ(lines[2], "KOL_TEST_VAR_KEPT=kept");
    EXPECT_EQ(lines[3], "KOL_TEST_EMPTY=");
    ASSERT_EQ(lines[4].rfind("cwd ", 0), 0u) << lines[4];
    // Only the last component is compared, because the child may spell the path leading to it
    // differently.
    EXPECT_EQ(launcher::pathFromUtf8(lines[4].substr(4)).filename(), dir.filename()) << lines[4];
}

// Builds the JSON form in which argv.py is expected to print an argument: x"y becomes "x\"y". Of
// the control characters only the tab is escaped, so a new test argument with another one needs a
// case here.
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

TEST(Process, PassesArgumentsThroughTheCommandLineUnchanged) {
    // Chosen for what quoting gets wrong: spaces, quotes, and backslashes before a quote or at the
    // end. In a Windows command line the last backslash of "a b\" would escape the closing quote
    // unless it were doubled. The final -I checks that an option-like argument still reaches the
    // script.
    const Lines args = {"plain",          "two words", "",          "x\"y",
                        "a b\\",          "a\\b",      "tab\there", "\\\"",
                        "q \" \\\" \\\\", "trail\\\\", "-I"};
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(python("argv.py", args), {}, error)) << error;
    Lines lines = linesToEnd(process);
    // Has to stop the test on a mismatch, since the loop below indexes lines by the size of args.
    ASSERT_EQ(lines.size(), args.size());
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(lines[i], jsonText(args[i])) << i;
}

#ifndef _WIN32
TEST(Process, CloseWindowsSendsTerminateToTheGroup) {
    platform::Process process;
    std::string error;
    ASSERT_TRUE(process.start(python("term.py"), {}, error)) << error;
    ASSERT_EQ(lineStartingWith(process, "ready"), "ready");
    process.closeWindows();
    // A killed child would report 1; 3 together with the line "terminated" shows that the child
    // handled the request and chose its own exit.
    EXPECT_EQ(process.wait(), 3);
    EXPECT_EQ(process.takeLines(), Lines{"terminated"});
}
#endif

} // namespace
