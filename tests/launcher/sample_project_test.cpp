// The runner and the doctor with the sample project's own tool scripts, on a copy of it.
#include "launcher/app.h"
#include "platform/process_rules.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using launcher::App;

// Child processes inherit these values, so they must be set before startTask. An empty value
// removes the variable on Windows but leaves it set and empty elsewhere, so the scripts must treat
// both alike.
void setEnv(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// Gives each test its own copy of the sample project and an App set up on it. The tests steer the
// scripts through SAMPLE_ variables. A skip or a failed assertion in SetUp keeps the test body
// from running, so the bodies can rely on a working Python.
class SampleProject : public ::testing::Test {
  protected:
    void SetUp() override {
        if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the scripts";
        project = testsupport::freshTempDir("sample-project");
        std::filesystem::path source = testsupport::sampleProject();
        std::filesystem::copy(source / "tools", project / "tools",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(source / "VERSION", project / "VERSION");
#ifdef _WIN32
        std::filesystem::create_directories(project / "python");
        std::filesystem::copy_file(source / "python" / "python.exe",
                                   project / "python" / "python.exe");
#endif
        setEnv("SAMPLE_DELAY", "0");
        std::string error;
        ASSERT_TRUE(app.initFrom(project / "tools", error)) << error;
    }
    void TearDown() override {
        // The environment belongs to the whole test process, so a value left here would change the
        // scripts of later tests.
        for (const char* name : {"SAMPLE_DELAY", "SAMPLE_ONLY", "SAMPLE_FLOOD", "SAMPLE_EXIT",
                                 "SAMPLE_HANG", "SAMPLE_GRANDCHILD", "SAMPLE_FLOOD_KIND"})
            setEnv(name, "");
    }
    // Needs a task that was already started, because the condition reads app.task without a check.
    bool finish(double limit = 120) {
        return apptest::tickUntil(
            app, [this] { return app.task->finished; }, limit);
    }
    std::filesystem::path project;
    App app;
};

TEST_F(SampleProject, DoctorReportIsReadAndCachedForTheNextStart) {
    app.runDoctor();
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return !app.doctor.process; }, 120));
    ASSERT_TRUE(app.report.isObject()) << app.checkError;
    EXPECT_EQ(app.report.get("game").get("id").str(), "tmo");
    EXPECT_FALSE(app.report.get("next").str().empty());
    EXPECT_TRUE(app.reportReady);
    EXPECT_FALSE(app.reportFromCache);

    // The second App shares nothing but the build folder with the first, so the report it accepts
    // must have come from disk.
    App next;
    next.buildFolder = app.buildFolder;
    std::string why;
    EXPECT_TRUE(next.acceptCachedReport(why)) << why;
    EXPECT_EQ(next.report.get("next").str(), app.report.get("next").str());
}

TEST_F(SampleProject, StagesProgressAndResultOfARealTask) {
    // Gives the App a current clock before the task starts, since stage times are taken from it.
    app.tick(platform::now());
    app.startTask("tools", "Installing the build tools",
                  {app.toolScript("setup_vs.py"), "install"});
    ASSERT_TRUE(finish());
    const launcher::Task& t = *app.task;
    EXPECT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.error, "") << t.message;
    ASSERT_EQ(t.stages.size(), 2u);
    EXPECT_EQ(t.stages[0].stage, "download");
    EXPECT_EQ(t.stages[1].stage, "install");
    EXPECT_TRUE(t.result.get("installed").isTrue());
}

TEST_F(SampleProject, AToolsOwnErrorIsKeptOverItsExitCode) {
    app.startTask("build", "Building Tesmire Ondrel",
                  {app.toolScript("build.py"), "--game", "tmo", "--recompile-if-needed", "",
                   "--progress", "json"});
    ASSERT_TRUE(finish());
    EXPECT_NE(app.task->exitCode, 0);
    // No disc was chosen, so the script reports no_disc itself and also exits with an error. The
    // exit code must not replace that with python_failed.
    EXPECT_EQ(app.task->error, "no_disc");
    EXPECT_FALSE(app.task->message.empty());

    // Now the script exits with 3 without a message of its own, so the App has to make the error
    // from the exit code and the task's title.
    setEnv("SAMPLE_EXIT", "3");
    app.startTask("report", "Copying a report", {app.toolScript("report.py"), "--game", "tmo"});
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 3);
    EXPECT_EQ(app.task->error, "python_failed");
    EXPECT_EQ(app.task->message, "Copying a report stopped (exit code 3)");
}

TEST_F(SampleProject, AFloodKeepsItsProgressMessages) {
    setEnv("SAMPLE_FLOOD", "100000");
    app.startTask("report", "Copying a report", {app.toolScript("report.py"), "--game", "tmo"});
    ASSERT_TRUE(finish());
    const launcher::Task& t = *app.task;
    EXPECT_EQ(t.error, "") << t.message;
    // Of the 100000 lines the log keeps the newest 4000, yet the stages and the result must all
    // the same have been read from the stream.
    EXPECT_EQ(t.log.lines.size(), 4000u);
    ASSERT_GE(t.stages.size(), 2u);
    EXPECT_EQ(t.stages[0].stage, "flood");
    EXPECT_FALSE(t.result.get("path").str().empty());
    // The flood's messages stay out of the log; its last ordinary line is in it.
    bool sawLastFloodLine = false;
    for (const std::string& line : t.log.lines) {
        // Searching backward from position 0 can match at the first byte alone, so this is a test
        // for the start of the line.
        EXPECT_NE(line.rfind("@aro ", 0), 0u) << line;
        if (line.rfind("flood line 100000 of 100000", 0) == 0) sawLastFloodLine = true;
    }
    EXPECT_TRUE(sawLastFloodLine);
}

// Floods that would otherwise fill memory: what the task keeps stays within its bounds, the
// tool still finishes with its result, and a tick that leaves output asks for another frame.
TEST_F(SampleProject, FloodsStayWithinTheBounds) {
    // The form of an overlong line after cutting: the permitted number of bytes, then the mark.
    auto cutLine = [](char c) {
        return std::string(platform::maxLineBytes, c) + platform::lineCutMark;
    };
    struct Case {
        const char* kind;
        const char* count;
    } cases[] = {{"long", "40"}, {"endless", "40"}, {"progress", "200000"}, {"stages", "100000"}};
    for (const Case& c : cases) {
        setEnv("SAMPLE_FLOOD", c.count);
        setEnv("SAMPLE_FLOOD_KIND", c.kind);
        app.startTask("report", "Copying a report", {app.toolScript("report.py"), "--game", "tmo"});
        const std::string kind = c.kind;
        if (kind == "progress") {
            // Untaken, the output fills the reader's backlog; one tick then hands on only its
            // share (a message is about 75 bytes with its overhead) and asks for another.
            ASSERT_TRUE(app.task->process);
            // Waits up to 30 s for the first output, 3000 rounds of 0.01 s, without ticking, so
            // that nothing is taken from the reader.
            for (int i = 0; i < 3000 && !app.task->process->hasLines(); ++i)
                platform::sleepSeconds(0.01);
            // Two more seconds let the output pile up well beyond what one tick may take.
            platform::sleepSeconds(2);
            app.tick(platform::now());
            EXPECT_TRUE(app.outputWaiting);
            // Dividing by 60 instead of the real 75 or so leaves some room. A share of 6000 bytes,
            // for example, would hold about 80 messages, below the limit of 100.
            EXPECT_LT(app.task->progress, int32_t(launcher::taskTickBytes / 60));
        }
        ASSERT_TRUE(apptest::tickUntil(
            app, [&] { return app.task->finished; }, 180))
            << c.kind;
        const launcher::Task& t = *app.task;
        EXPECT_EQ(t.error, "") << c.kind << ": " << t.message;
        EXPECT_FALSE(t.result.get("path").str().empty()) << c.kind;
        EXPECT_LE(t.log.bytes, launcher::taskLogBytes) << c.kind;
        EXPECT_LE(t.stages.size(), launcher::taskStageLimit) << c.kind;
        // The long flood is made of x and the endless one of y. For the other kinds this text
        // serves just as the upper bound on a line's length.
        const std::string cut = cutLine(kind == "long" ? 'x' : 'y');
        size_t cutLines = 0;
        for (const std::string& line : t.log.lines) {
            EXPECT_LE(line.size(), cut.size()) << c.kind;
            cutLines += line == cut;
        }
        if (kind == "long") {
            // Not all 40 lines have to survive, because the log is also bounded by its bytes.
            EXPECT_GT(cutLines, 10u) << "the newest lines, each cut";
        } else if (kind == "endless") {
            EXPECT_EQ(cutLines, 1u) << "one line, cut";
        } else if (kind == "stages") {
            bool sawLast = false;
            // With 100000 stages counted from s0 the last is s99999. Finding it shows that the
            // limit drops old stages rather than new ones.
            for (const launcher::TaskStage& stage : t.stages) sawLast |= stage.stage == "s99999";
            EXPECT_TRUE(sawLast) << "the newest stages are kept";
        }
    }
}

TEST_F(SampleProject, CancelEndsTheScriptAndItsGrandchild) {
    // The script starts a process of its own and then hangs, so both are still alive when the
    // cancel comes.
    setEnv("SAMPLE_GRANDCHILD", "1");
    setEnv("SAMPLE_HANG", "1");
    app.startTask("report", "Copying a report", {app.toolScript("report.py"), "--game", "tmo"});
    long pid = 0;
    ASSERT_TRUE(apptest::tickUntil(
        app,
        [&] {
            // The text before the number is 15 characters long. If no number follows, atol gives 0
            // and the wait goes on.
            for (const std::string& line : app.task->log.lines)
                if (line.rfind("grandchild pid ", 0) == 0) pid = std::atol(line.c_str() + 15);
            return pid != 0;
        },
        60));
    // Shows that the grandchild did run; without this, the last check would also pass for a
    // process that had never started.
    EXPECT_TRUE(apptest::processAlive(pid));
    app.cancelTask();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(app.task->cancelled);
    // A cancelled script does not end normally, but its exit code must not turn into
    // python_failed.
    EXPECT_EQ(app.task->error, "");
    // The grandchild may disappear a little after the task is finished, so its end is polled for
    // up to 10 s.
    EXPECT_TRUE(apptest::tickUntil(
        app, [pid] { return !apptest::processAlive(pid); }, 10))
        << "grandchild " << pid << " outlived the cancel";
}

} // namespace
