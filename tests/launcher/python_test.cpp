/*
 * Checks how the launcher picks a Python interpreter. Candidates are commands, tried in order, and
 * each must pass a short trial run within a time limit. The search can run in one call or in two
 * halves, where the start launches the first trial and the finish waits for it and goes on down
 * the list. Most tests use a script that plays good and bad interpreters by mode, and they skip
 * where no real Python is found.
 */
#include "launcher/app.h"
#include "launcher/discovery.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> fake(const std::string& mode) {
    std::vector<std::string> candidate = apptest::testPython();
    candidate.push_back(apptest::script("fake_python.py"));
    candidate.push_back(mode);
    return candidate;
}

TEST(PythonTest, OnlyAnExactTrueLastAndExitZeroPasses) {
    if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the fixtures";
    struct Case {
        const char* mode;
        bool passes;
    };
    const Case cases[] = {
        {"true", true},    {"false", false},          {"true_exit1", false},
        {"silent", false}, {"true_then_line", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::passesPythonTest(fake(c.mode), 30), c.passes) << c.mode;
    EXPECT_TRUE(launcher::passesPythonTest(apptest::testPython(), 30)) << "the real one";
}

TEST(PythonTest, AHangingCandidateIsKilledAndTheNextTried) {
    if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the fixtures";
    // The order matters. One cannot start, one hangs until its limit, one answers but fails the
    // test, and the last passes, so each way of failing must lead on to the next candidate.
    std::vector<std::vector<std::string>> candidates = {
        {"no-such-interpreter-anywhere"}, fake("hang"), fake("true_exit1"), fake("true")};
    double start = platform::now();
    EXPECT_EQ(launcher::findPython(candidates, 1.0), fake("true"));
    // The bound is far above the 1 s limit so that a slow machine does not fail the test.
    EXPECT_LT(platform::now() - start, 60.0) << "the hanging one was not waited out";
}

// The windowed run starts the search, makes its window, then finishes it: the first test that
// starts runs meanwhile.
TEST(PythonTest, ASearchInTwoHalvesTestsWhileTheCallerWorks) {
    if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the fixtures";
    launcher::PythonSearch search;
    launcher::startPythonSearch(search, {{"no-such-interpreter-anywhere"}, fake("true")}, 30);
    ASSERT_TRUE(search.test.process) << "the first candidate that starts is under way";
    // Index 0 could not start and was skipped, so the candidate under test is index 1.
    EXPECT_EQ(search.next, 1u);
    EXPECT_EQ(launcher::finishPythonSearch(search), fake("true"));
    EXPECT_FALSE(search.test.process);

    // The same search object is used again, so a finished search must leave nothing behind. With
    // no candidates the answer is an empty command.
    launcher::startPythonSearch(search, {}, 30);
    EXPECT_TRUE(launcher::finishPythonSearch(search).empty());
}

TEST(PythonTest, InitTakesTheProjectsOwnInterpreter) {
    std::vector<std::string> python = apptest::testPython();
    if (python.empty()) GTEST_SKIP() << "no Python for the fixtures";
    std::filesystem::path project = testsupport::freshTempDir("init-own");
    apptest::writeFile(project / "tools" / "build.py", "");
#ifdef _WIN32
    std::filesystem::path own = project / "python" / "python.exe";
    std::filesystem::create_directories(own.parent_path());
    std::filesystem::copy_file(launcher::pathFromUtf8(python[0]), own);
#else
    std::filesystem::path own = project / "python" / "python3";
    // A small shell script passes its arguments on to the real interpreter. It must be made
    // executable below, or the candidate could not start.
    apptest::writeFile(own, "#!/bin/sh\nexec " + python[0] + " \"$@\"\n");
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
#endif
    launcher::App app;
    std::string error;
    // Init is given the tools folder and must find the project one level above it.
    ASSERT_TRUE(app.initFrom(project / "tools", error)) << error;
    EXPECT_EQ(app.pythonCommand, std::vector<std::string>{launcher::pathToUtf8(own)});
    EXPECT_EQ(app.pythonExe, launcher::pathToUtf8(own));
    EXPECT_EQ(app.gameFolder, project);
    EXPECT_EQ(app.buildFolder, project / "build");
}

} // namespace
