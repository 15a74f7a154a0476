/*
 * Tests how the App turns the doctor script's JSON report into decisions, how that report is
 * cached on disk, and what happens when a script can't be started. Most tests set the App's public
 * fields directly and call one method, so no interpreter is needed. The cache tests go through
 * launcher_state.json in a fresh folder. The start tests use an interpreter path that doesn't
 * exist, and check that the failure leaves a definite answer instead of a wait that never ends.
 */
#include "base/file_replace.h"
#include "launcher/app.h"
#include "launcher/report_cache.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using launcher::App;
using launcher::Json;

Json parse(const std::string& text) {
    return Json::parse(text);
}

// An empty value removes the variable on Windows but leaves it set and empty elsewhere, so the
// code under test has to treat both alike.
void setEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

TEST(DoctorAnswers, NextStep) {
    struct Case {
        bool discOk, ready, running;
        std::string report;
        std::string next;
    };
    // A bad disc wins over whatever the report says. A report that still asks for the disc when
    // the disc is fine is out of date: it becomes "build" once the answer is ready, and stays
    // empty until then. Other steps such as "tools" pass through, and a value that is not a string
    // gives an empty step.
    const Case cases[] = {
        {false, true, false, R"({"next": "play"})", "disc"},
        {true, true, false, "", "recheck"}, // answered without a usable report
        {true, false, true, "", ""},        // nothing known yet
        {true, true, true, "", ""},         // the fresh run is still under way
        {true, true, false, R"({"next": "disc"})", "build"},
        {true, false, false, R"({"next": "disc"})", ""},
        {true, true, false, R"({"next": "tools"})", "tools"},
        {true, true, false, R"({"next": 3})", ""},
    };
    for (const Case& c : cases) {
        App app;
        app.current.discCheck.ok = c.discOk;
        app.reportReady = c.ready;
        app.doctorRunning = c.running;
        // Without a report text the App keeps its initial report, which is how "nothing known yet"
        // is represented.
        if (!c.report.empty()) app.current.report = parse(c.report);
        EXPECT_EQ(app.nextStep(), c.next) << c.report;
    }
}

TEST(DoctorAnswers, NeedsBuildAndToolsMissing) {
    App app;
    // With no report a build is assumed to be needed, while missing tools are not claimed until a
    // report is there to say so.
    EXPECT_TRUE(app.needsBuild("tmo"));
    EXPECT_FALSE(app.toolsMissing()) << "nothing known yet";
    // This fills the report of the App's initial game, tmo; aro is answered from otherReport,
    // which is still empty.
    app.current.report = parse(R"({"build": {"built": true, "current": true}})");
    EXPECT_FALSE(app.needsBuild("tmo"));
    EXPECT_TRUE(app.needsBuild("aro")) << "the second city looks at its own report";
    EXPECT_TRUE(app.toolsMissing()) << "a report without a compiler member";
    // Both members must be the JSON value true: a 1 doesn't count for "current", and neither does
    // leaving it out.
    app.otherReport = parse(R"({"build": {"built": true, "current": 1}})");
    EXPECT_TRUE(app.needsBuild("aro"));
    app.otherReport = parse(R"({"build": {"built": true}})");
    EXPECT_TRUE(app.needsBuild("aro"));
    // The tools count as present when both compiler and downloads report ok.
    app.current.report = parse(R"({"compiler": {"ok": true}, "downloads": {"ok": true}})");
    EXPECT_FALSE(app.toolsMissing());
}

TEST(ReportCache, AcceptedOnlyForTheSameGameWithANextStep) {
    struct Case {
        std::string content;
        std::string gameId;
        bool accepted;
    };
    // To be accepted, the content must parse to an object, hold a non-empty "next" and belong to
    // the App's game. The garbage case passes its length of 10 because it begins with a zero byte,
    // at which a plain literal would end.
    const Case cases[] = {
        {R"({"next": "build", "game": {"id": "tmo"}})", "tmo", true},
        {R"({"next": "build", "game": {"id": "aro"}})", "tmo", false},
        {R"({"next": "build", "game": {}})", "aro", true}, // no id counts as the second city
        {R"({"next": "build", "game": {}})", "tmo", false},
        {R"({"next": "", "game": {"id": "tmo"}})", "tmo", false},
        {R"({"game": {"id": "tmo"}})", "tmo", false},
        {R"([1, 2])", "tmo", false},
        {"{\"next\": \"build\", \"game\": {\"id\": \"tm", "tmo", false}, // cut short
        {std::string("\x00\xff garbage", 10), "tmo", false},
        {"", "tmo", false},
    };
    for (const Case& c : cases) {
        std::filesystem::path dir = testsupport::freshTempDir("cache");
        App app;
        app.buildFolder = dir;
        app.gameId = c.gameId;
        // Written through gameBuildDir() so the file lands where the App will look for this game,
        // as the two games don't share a folder by default.
        apptest::writeFile(app.gameBuildDir() / "launcher_state.json", c.content);
        std::string why;
        // A rejected cache must leave no trace: neither flag is set and the report doesn't become
        // an object, so the App still waits for a fresh doctor run.
        EXPECT_EQ(app.acceptCachedReport(why), c.accepted) << c.content;
        EXPECT_EQ(app.reportReady, c.accepted);
        EXPECT_EQ(app.reportFromCache, c.accepted);
        EXPECT_EQ(app.current.report.isObject(), c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(why.empty()) << "a rejected cache says why: " << c.content;
        }
        std::filesystem::remove_all(dir);
    }
}

// A cache of gigabytes (a hole here) is not read: ignored with its reason, and not replaced.
TEST(ReportCache, AHugeCacheIsUnreadableAndKept) {
    std::filesystem::path dir = testsupport::freshTempDir("cache-huge");
    apptest::writeFile(dir / "launcher_state.json", "{}");
    // Growing the file adds zeros without writing them out. The ull suffix is needed because 3 <<
    // 30 is 3221225472, too large for a 32-bit int.
    std::filesystem::resize_file(dir / "launcher_state.json", 3ull << 30);
    std::string why;
    EXPECT_FALSE(launcher::readReportCache(dir, why).isObject());
    EXPECT_NE(why.find("can't be read"), std::string::npos) << why;
    std::string error;
    // The writer refuses as well; the unchanged size shows that the old file was neither replaced
    // nor cut short.
    EXPECT_FALSE(launcher::writeReportCache(dir, "{}", error));
    EXPECT_EQ(std::filesystem::file_size(dir / "launcher_state.json"), 3ull << 30);
    std::filesystem::remove_all(dir);
}

TEST(ReportCache, WrittenWholeAsTheLineAndAnLf) {
    std::filesystem::path dir = testsupport::freshTempDir("cache-write") / "deeper" / "tmo";
    std::string error;
    // The folder doesn't exist yet, so the writer has to create it with its parents. The second
    // write then replaces an existing file, and its text is kept byte for byte, with one LF added.
    ASSERT_TRUE(launcher::writeReportCache(dir, R"({"next":"play"})", error)) << error;
    ASSERT_TRUE(launcher::writeReportCache(dir, R"({"next": "build"})", error)) << error;
    EXPECT_EQ(apptest::readFile(dir / "launcher_state.json"), "{\"next\": \"build\"}\n");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST(ReportCache, AFailedWriteKeepsTheOldFile) {
    std::filesystem::path dir = testsupport::freshTempDir("cache-fail");
    apptest::writeFile(dir / "launcher_state.json", "old\n");
    // A folder where the temporary file would go makes the write fail before the rename.
    std::filesystem::create_directories(dir / "launcher_state.json.tmp");
    std::string error;
    EXPECT_FALSE(launcher::writeReportCache(dir, "{}", error));
    EXPECT_FALSE(error.empty());
    // The new text goes to the .tmp file and takes the real name only when complete, so a failure
    // before the rename can't damage the old report.
    EXPECT_EQ(apptest::readFile(dir / "launcher_state.json"), "old\n");
}

TEST(ReportCache, GameBuildDirFollowsTheBuildDirVariable) {
    App app;
    app.buildFolder = launcher::pathFromUtf8("b");
    // With the variable empty, tmo has its own subfolder and aro uses the build folder itself.
    setEnv("ARO_BUILD_DIR", "");
    EXPECT_EQ(app.gameBuildDir(), launcher::pathFromUtf8("b") / "tmo");
    app.gameId = "aro";
    EXPECT_EQ(app.gameBuildDir(), launcher::pathFromUtf8("b"));
    app.gameId = "tmo";
    // Once set, the variable makes tmo use the build folder directly too. Its value is not used
    // here: the result is "b", not "elsewhere".
    setEnv("ARO_BUILD_DIR", "elsewhere");
    EXPECT_EQ(app.gameBuildDir(), launcher::pathFromUtf8("b"));
    // The environment is shared by the whole process, so a leftover value would move the folders
    // of later tests.
    setEnv("ARO_BUILD_DIR", "");
}

TEST(DoctorStart, MissingScriptsAnswerWithoutARun) {
    App app;
    app.scriptsMissing = "doctor.py, build.py";
    app.current.report = parse(R"({"next": "play"})");
    // The missing names become the check's error and the old report is cleared, so an earlier
    // "play" can't pass for the result of this run.
    app.runDoctor();
    EXPECT_FALSE(app.doctor.process);
    EXPECT_TRUE(app.reportReady);
    EXPECT_EQ(app.current.report.kind, Json::Null);
    EXPECT_EQ(app.current.checkError, "doctor.py, build.py");
    app.checkOtherCity(true);
    EXPECT_FALSE(app.otherDoctor.process);
    EXPECT_FALSE(app.otherDoctorRunning);
}

TEST(DoctorStart, AStartFailureIsAnAnswerNotAStaleCache) {
    std::filesystem::path dir = testsupport::freshTempDir("doctor-nostart");
    App app;
    app.gameFolder = dir;
    app.buildFolder = dir / "build";
    app.pythonCommand = {launcher::pathToUtf8(dir / "no-such-python")};
    // Leftovers of an earlier, cached answer; runDoctor must replace all three even though no
    // process starts.
    app.current.report = parse(R"({"next": "play"})");
    app.reportReady = true;
    app.reportFromCache = true;
    app.runDoctor();
    EXPECT_FALSE(app.doctor.process);
    EXPECT_FALSE(app.doctorRunning);
    EXPECT_TRUE(app.reportReady);
    EXPECT_FALSE(app.reportFromCache);
    EXPECT_EQ(app.current.report.kind, Json::Null);
    EXPECT_EQ(app.current.checkError.rfind("cannot start ", 0), 0u) << app.current.checkError;
    // The disc check hasn't passed in a new App, so it comes first. Once it has, an answer without
    // a report leads to "recheck".
    EXPECT_EQ(app.nextStep(), "disc");
    app.current.discCheck.ok = true;
    EXPECT_EQ(app.nextStep(), "recheck");

    // The second city's failed start keeps its cached report and counts as answered.
    apptest::writeFile(app.buildFolder / "launcher_state.json",
                       R"({"next": "build", "game": {"id": "aro"}})");
    // Unlike the main report, which a failed start clears, the other city's report is loaded from
    // its cache and kept. The file lies directly in the build folder because that is aro's place.
    app.checkOtherCity(true);
    EXPECT_FALSE(app.otherDoctor.process);
    EXPECT_TRUE(app.otherReportReady);
    EXPECT_EQ(app.otherReport.get("next").str(), "build");
}

TEST(TaskStart, AnInterpreterThatCannotStartFinishesAtOnce) {
    std::filesystem::path dir = testsupport::freshTempDir("task-nostart");
    App app;
    app.gameFolder = dir;
    app.pythonCommand = {launcher::pathToUtf8(dir / "no-such-python")};
    app.now = 4;
    // The failed start still creates a task, already finished, with a code in error and the
    // readable text in message. Start and end both take app.now, here 4, so it lasted no time.
    app.startTask("backup", "Backing up", {"backup.py"});
    ASSERT_TRUE(app.task);
    EXPECT_TRUE(app.task->finished);
    EXPECT_FALSE(app.task->process);
    EXPECT_EQ(app.task->error, "python_failed");
    EXPECT_EQ(app.task->message.rfind("cannot start ", 0), 0u) << app.task->message;
    EXPECT_EQ(app.task->startTime, 4);
    EXPECT_EQ(app.task->endTime, 4);
    EXPECT_EQ(app.task->kind, "backup");
    // Cancelling a finished task must do nothing, or a failure would be shown as a cancel.
    app.cancelTask();
    EXPECT_FALSE(app.task->cancelled);

    // A finished task is replaced by the next start.
    app.task->log.lines.push_back("old");
    // The planted log line proves that a new Task is made and the old one isn't reused.
    app.startTask("report", "Copying a report", {"report.py"});
    EXPECT_EQ(app.task->kind, "report");
    EXPECT_TRUE(app.task->log.lines.empty());
}

} // namespace
