/*
 * Runs the launcher's doctor check against small Python scripts that the tests write as
 * tools/doctor.py in a temporary project, and looks at what App makes of their output and exit. A
 * test writes a script, starts it with runDoctor or checkOtherCity, and ticks the app until the
 * child is gone; the answer is taken up during those ticks, so a fresh report can be read only
 * after them. The current game and the second city have their own report, ready and running
 * fields, but share one build folder. Without a Python interpreter the tests are skipped.
 */
#include "base/file_replace.h"
#include "launcher/app.h"
#include "platform/process_rules.h"
#include "platform/system.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using launcher::App;

class DoctorRun : public ::testing::Test {
  protected:
    void SetUp() override {
        python = apptest::testPython();
        // A skip in SetUp also keeps the test body from running, so no test meets an app without
        // its folders and interpreter.
        if (python.empty()) GTEST_SKIP() << "no Python for the fixtures";
        project = testsupport::freshTempDir("doctor-run");
        app.gameFolder = project;
        app.buildFolder = project / "build";
        app.pythonCommand = python;
    }
    void doctor(const std::string& body) {
        // The import line comes first in each script, so a body can use json, os and sys at once;
        // other modules it must import itself.
        apptest::writeFile(project / "tools" / "doctor.py", "import json, os, sys\n" + body);
    }
    bool finish() {
        // Waiting for both child slots lets the same helper serve runDoctor and checkOtherCity.
        // The result is false if a child is still there at the limit, hence the ASSERT_TRUE around
        // the calls.
        return apptest::tickUntil(
            app, [this] { return !app.doctor.process && !app.otherDoctor.process; }, 60);
    }
    std::vector<std::string> python;
    std::filesystem::path project;
    App app;
};

TEST_F(DoctorRun, TheLastCompleteJsonLineIsTheReportAndIsCached) {
    // Two complete reports are printed, so "build" instead of "tools" shows that the later one
    // counts. The cut JSON, the empty line and the warning after it have to be passed over, and
    // exit code 4 does not spoil a report that was read.
    doctor(R"(game = sys.argv[sys.argv.index("--game") + 1]
print('{"next": "tools", "game": {"id": "%s"}}' % game)
print(json.dumps({"next": "build", "game": {"id": game}, "args": sys.argv[1:],
                  "utf8": os.environ.get("PYTHONUTF8"), "cwd": os.getcwd(),
                  "progress": os.environ.get("ARO_PROGRESS")}))
print('{"next": "play", "cut short')
print("")
print("Warning: something printed last")
sys.exit(4)
)");
    app.runDoctor();
    app.runDoctor(); // twice in one frame: one run
    EXPECT_TRUE(app.doctorRunning);
    ASSERT_TRUE(finish());
    ASSERT_TRUE(app.report.isObject());
    EXPECT_EQ(app.report.get("next").str(), "build");
    EXPECT_EQ(app.report.get("utf8").str(), "1");
    // os.environ.get gives None for a variable that is not set, and json.dumps writes that as
    // null: the doctor runs without ARO_PROGRESS.
    EXPECT_EQ(app.report.get("progress").kind, launcher::Json::Null);
    EXPECT_EQ(app.report.get("args").size(), 3u);
    EXPECT_EQ(app.report.get("args").at(2).str(), "tmo");
    EXPECT_TRUE(app.reportReady);
    EXPECT_FALSE(app.reportFromCache);
    EXPECT_FALSE(app.doctorRunning);
    EXPECT_EQ(app.checkError, "");

    std::string cached = apptest::readFile(app.gameBuildDir() / "launcher_state.json");
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(cached.back(), '\n');
    EXPECT_EQ(launcher::Json::parse(cached).get("next").str(), "build");

    // The next start shows it from the cache until its own run answers.
    App next;
    // This App gets neither a project folder nor Python, so the report it accepts can only come
    // from launcher_state.json.
    next.buildFolder = app.buildFolder;
    std::string why;
    EXPECT_TRUE(next.acceptCachedReport(why)) << why;
    EXPECT_TRUE(next.reportFromCache);
}

TEST_F(DoctorRun, NoReportKeepsTheLastTwelveLines) {
    doctor("for i in range(30): print('trace %d' % i)\nsys.exit(1)\n");
    app.runDoctor();
    ASSERT_TRUE(finish());
    std::string expected = "tools/doctor.py failed";
    // The script prints trace 0 to trace 29; 30 - 12 = 18 is the first line kept.
    for (int i = 18; i < 30; ++i) expected += "\ntrace " + std::to_string(i);
    EXPECT_EQ(app.checkError, expected);
    EXPECT_EQ(app.report.kind, launcher::Json::Null);
    EXPECT_TRUE(app.reportReady);

    // An empty script prints nothing and exits with 0. Lacking a report is still a failure, now
    // with no lines to add, and neither run may leave a cache file.
    doctor("");
    app.runDoctor();
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.checkError, "tools/doctor.py failed");
    EXPECT_FALSE(std::filesystem::exists(app.gameBuildDir() / "launcher_state.json"));
}

// A doctor that floods before its report: what is kept stays within the task log's bounds and
// a tick takes a bounded share, yet the report on the last line reads as it would alone.
TEST_F(DoctorRun, AFloodIsBoundedAndTheReportStillReads) {
    // Without line ends, 30000 lines of 600 bytes make 18,000,000 bytes and 60 lines of 409,600
    // bytes make 24,576,000: the first flood presses on the line count, the second on the size of
    // single lines.
    struct Flood {
        const char* name;
        int lines;
        int bytes; // of each line; over platform::maxLineBytes it is cut there
    } floods[] = {{"many short lines", 30000, 600}, {"long lines", 60, 400 * 1024}};
    for (const Flood& f : floods) {
        doctor("game = sys.argv[sys.argv.index('--game') + 1]\n"
               "line = 'x' * " +
               std::to_string(f.bytes) +
               " + '\\n'\n"
               "for i in range(" +
               std::to_string(f.lines) +
               "): sys.stdout.write(line)\n"
               "print(json.dumps({'next': 'build', 'game': {'id': game}}))\n");
        app.runDoctor();
        // No tick until the flood has begun and had a moment to pile up, so that more than a
        // tick's share waits (the reader holds the child once its backlog is full).
        ASSERT_TRUE(app.doctor.process) << f.name;
        const double end = platform::now() + 20;
        while (!app.doctor.process->hasLines() && platform::now() < end)
            platform::sleepSeconds(0.02);
        platform::sleepSeconds(0.5);
        size_t grownMost = 0, previous = 0, most = 0, mostLines = 0;
        bool waited = false;
        ASSERT_TRUE(apptest::tickUntil(
            app,
            [&] {
                const launcher::LineLog& log = app.doctor.log;
                // Growth is measured only while the log is below its line limit and has not
                // shrunk. Once old lines are dropped, the difference no longer shows what a tick
                // added, and as a size_t it would wrap to a huge number when negative.
                if (app.doctor.process && log.lines.size() < launcher::taskLogLines &&
                    log.bytes >= previous)
                    grownMost = std::max(grownMost, log.bytes - previous);
                previous = log.bytes;
                most = std::max(most, log.bytes);
                mostLines = std::max(mostLines, log.lines.size());
                // outputWaiting may be set in some ticks and clear in the last, so one sighting is
                // remembered.
                waited = waited || app.outputWaiting;
                return !app.doctor.process;
            },
            60))
            << f.name;
        EXPECT_LE(most, launcher::taskLogBytes) << f.name;
        EXPECT_LE(mostLines, launcher::taskLogLines) << f.name;
        // The bound leaves room for one line of the greatest length beyond the tick's share.
        EXPECT_LE(grownMost, launcher::taskTickBytes + platform::maxLineBytes + 64) << f.name;
        EXPECT_TRUE(waited) << f.name << ": a tick left output for the next frame";
        EXPECT_EQ(app.checkError, "") << f.name;
        EXPECT_EQ(app.report.get("next").str(), "build") << f.name;
        EXPECT_TRUE(app.doctor.log.lines.empty()) << f.name << ": released after the run";
    }
}

TEST_F(DoctorRun, TheSecondCityShowsItsCacheThenItsOwnAnswer) {
    doctor(R"(game = sys.argv[sys.argv.index("--game") + 1]
print(json.dumps({"next": "play", "game": {"id": game}, "fresh": True}))
)");
    // The second city is aro, whose cache lies directly in the build folder.
    apptest::writeFile(app.buildFolder / "launcher_state.json",
                       R"({"next": "build", "game": {"id": "aro"}})");
    app.combinedMode = true;
    app.checkOtherCity(true);
    EXPECT_TRUE(app.otherDoctorRunning);
    EXPECT_FALSE(app.otherReportReady);
    EXPECT_EQ(app.otherReport.get("next").str(), "build") << "the cache is shown meanwhile";
    ASSERT_TRUE(finish());
    EXPECT_TRUE(app.otherReportReady);
    EXPECT_FALSE(app.otherDoctorRunning);
    EXPECT_EQ(app.otherReport.get("next").str(), "play");
    EXPECT_EQ(app.otherReport.get("game").get("id").str(), "aro");
    EXPECT_EQ(apptest::readFile(app.buildFolder / "launcher_state.json"),
              R"({"next": "build", "game": {"id": "aro"}})")
        << "the second city's run writes no cache";
}

TEST_F(DoctorRun, EachReportLooksAtTheOneProgramBuildAgain) {
    doctor("print(json.dumps({'next': 'play'}))\n");
    const std::filesystem::path folder = app.buildFolder / "oneproc";
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "the second city's report" : "the current game's report");
        // The first pass starts without the three files and writes them; the second starts from
        // the true answer this leaves and deletes them. So the change is seen in both directions,
        // once for each kind of report.
        const bool before = app.oneProgramBuilt();
        for (const char* file : {"tmo/tmo_game.dll", "aro/aro_game.dll", "tmo/ondrel.exe"}) {
            if (before)
                std::filesystem::remove(folder / file);
            else
                apptest::writeFile(folder / file, "x");
        }
        EXPECT_EQ(app.oneProgramBuilt(), before) << "kept until the report";
        if (second)
            app.checkOtherCity(false);
        else
            app.runDoctor();
        ASSERT_TRUE(finish());
        EXPECT_EQ(app.oneProgramBuilt(), !before);
    }
}

TEST_F(DoctorRun, EndingTheAppEndsARunningDoctor) {
    // Output to a pipe is buffered, so without flush the id would not arrive before the sleep
    // ends.
    doctor("import time\nprint(os.getpid(), flush=True)\ntime.sleep(120)\n");
    long pid = 0;
    {
        // The inner scope destroys this App before the id is checked. The script sleeps for 120
        // seconds, far beyond the 10 second wait below, so it cannot have ended by itself.
        App running;
        running.gameFolder = project;
        running.buildFolder = project / "build";
        running.pythonCommand = python;
        running.runDoctor();
        ASSERT_TRUE(apptest::tickUntil(
            running, [&] { return !running.doctor.log.lines.empty(); }, 30));
        pid = std::atol(running.doctor.log.lines.front().c_str());
        ASSERT_GT(pid, 0);
    }
    // Natively the id is the child's; under Wine the Linux interpreter's behind the shim.
    double end = platform::now() + 10;
    while (apptest::processAlive(pid) && platform::now() < end) platform::sleepSeconds(0.02);
    EXPECT_FALSE(apptest::processAlive(pid));
}

} // namespace
