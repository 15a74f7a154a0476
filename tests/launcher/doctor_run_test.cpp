#include "launcher/app.h"
#include "base/file_replace.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

namespace {

using launcher::App;

class DoctorRun : public ::testing::Test {
  protected:
    void SetUp() override {
        python = apptest::testPython();
        if (python.empty()) GTEST_SKIP() << "no Python for the fixtures";
        project = testsupport::freshTempDir("doctor-run");
        app.gameFolder = project;
        app.buildFolder = project / "build";
        app.pythonCommand = python;
    }
    void doctor(const std::string& body) {
        apptest::writeFile(project / "tools" / "doctor.py", "import json, os, sys\n" + body);
    }
    bool finish() {
        return apptest::tickUntil(
            app, [this] { return !app.doctorProcess && !app.otherDoctorProcess; }, 60);
    }
    std::vector<std::string> python;
    std::filesystem::path project;
    App app;
};

TEST_F(DoctorRun, TheLastCompleteJsonLineIsTheReportAndIsCached) {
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
    for (int i = 18; i < 30; ++i) expected += "\ntrace " + std::to_string(i);
    EXPECT_EQ(app.checkError, expected);
    EXPECT_EQ(app.report.kind, launcher::Json::Null);
    EXPECT_TRUE(app.reportReady);

    doctor("");
    app.runDoctor();
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.checkError, "tools/doctor.py failed");
    EXPECT_FALSE(std::filesystem::exists(app.gameBuildDir() / "launcher_state.json"));
}

TEST_F(DoctorRun, TheSecondCityShowsItsCacheThenItsOwnAnswer) {
    doctor(R"(game = sys.argv[sys.argv.index("--game") + 1]
print(json.dumps({"next": "play", "game": {"id": game}, "fresh": True}))
)");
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

TEST_F(DoctorRun, EndingTheAppEndsARunningDoctor) {
    doctor("import time\nprint(os.getpid(), flush=True)\ntime.sleep(120)\n");
    long pid = 0;
    {
        App running;
        running.gameFolder = project;
        running.buildFolder = project / "build";
        running.pythonCommand = python;
        running.runDoctor();
        ASSERT_TRUE(apptest::tickUntil(
            running, [&] { return !running.doctorLines.empty(); }, 30));
        pid = std::atol(running.doctorLines.front().c_str());
        ASSERT_GT(pid, 0);
    }
    // Natively the id is the child's; under Wine the Linux interpreter's behind the shim.
    double end = platform::now() + 10;
    while (apptest::processAlive(pid) && platform::now() < end) platform::sleepSeconds(0.02);
    EXPECT_FALSE(apptest::processAlive(pid));
}

} // namespace
