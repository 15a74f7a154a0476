/*
 * Runs real child processes through launcher::App and checks what they leave in app.task: stages,
 * log, result, exit code and error. A test starts a script, ticks the app until the awaited state
 * shows or a limit passes, and then reads the task. A later start can replace app.task, so a
 * reference into it is good only until then.
 */
#include "launcher/app.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using launcher::App;

// GoogleTest builds a new fixture for each test, so no task or error text carries over between
// tests.
class TaskRun : public ::testing::Test {
  protected:
    void SetUp() override {
        python = apptest::testPython();
        // A skip in SetUp also skips the test body, so the tests can rely on python being
        // non-empty.
        if (python.empty()) GTEST_SKIP() << "no Python for the fixtures";
        app.gameFolder = testsupport::freshTempDir("task-run");
        app.pythonCommand = python;
    }
    // Puts task.py before the arguments, so start({"exit", "2"}) runs task.py exit 2. It returns
    // void because ASSERT_TRUE leaves the function without a value.
    void start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {apptest::script("task.py")};
        all.insert(all.end(), args.begin(), args.end());
        app.tick(platform::now());
        app.startTask("build", "Building", all);
        ASSERT_TRUE(app.task);
    }
    // The condition reads app.task unchecked, so the task must stay in place for the whole wait. A
    // kind whose task is dropped on success needs a condition that allows null.
    bool finish(double limit = 60) {
        return apptest::tickUntil(
            app, [this] { return app.task->finished; }, limit);
    }
    // Finds the pid the script printed: 11 is the length of "grandchild ", so "grandchild 4321"
    // gives 4321. 0 means the line has not arrived yet, which the waits below rely on.
    long grandchildPid() {
        for (const std::string& line : app.task->log.lines)
            if (line.rfind("grandchild ", 0) == 0) return std::atol(line.c_str() + 11);
        return 0;
    }
    std::vector<std::string> python;
    App app;
};

TEST_F(TaskRun, StagesProgressAndResultComeThrough) {
    start({"stages"});
    ASSERT_TRUE(finish());
    const launcher::Task& t = *app.task;
    EXPECT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.error, "");
    // ASSERT, since the lines below index both stages.
    ASSERT_EQ(t.stages.size(), 2u);
    EXPECT_EQ(t.stages[0].stage, "fetch");
    EXPECT_EQ(t.stages[1].title, "Building");
    EXPECT_GT(t.stages[1].end, 0) << "the open stage is closed at the end";
    EXPECT_EQ(t.progress, 1);
    EXPECT_EQ(t.total, 2);
    EXPECT_EQ(t.result.get("path").str(), "out.zip");
    EXPECT_EQ(t.result.get("env").str(), "json") << "the child is asked for the protocol";
    // Only the plain lines are in the log; stages, progress and result are kept apart from it.
    EXPECT_EQ(t.log.lines, (std::deque<std::string>{"starting", "fetched", "done"}));
    EXPECT_FALSE(t.process);
    EXPECT_GE(t.endTime, t.startTime);
}

// Isolated mode ignores PYTHONUNBUFFERED and PYTHONUTF8: each line still arrives as it is
// printed, and text that is not ASCII arrives as UTF-8.
TEST_F(TaskRun, LinesArriveAsPrintedAndInUtf8) {
    const std::string path = "C:/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.iso";
    start({"paced", path});
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return !app.task->stages.empty(); }, 30));
    // If output were held back until exit, the stages would come together and this would fail.
    EXPECT_FALSE(app.task->finished) << "the first stage came before the script ended";
    EXPECT_EQ(app.task->stages.size(), 1u);
    // At least 2 rather than exactly 2, because one tick may bring in more than one stage.
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return app.task->stages.size() >= 2; }, 30));
    EXPECT_FALSE(app.task->finished);
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 0);
    EXPECT_EQ(app.task->stages.size(), 3u);
    EXPECT_EQ(app.task->result.get("path").str(), path);
}

TEST_F(TaskRun, AFloodKeepsTheLast4000LinesAndEveryMessage) {
    start({"flood", "100000"});
    ASSERT_TRUE(finish(120));
    const launcher::Task& t = *app.task;
    EXPECT_EQ(t.exitCode, 0);
    ASSERT_EQ(t.log.lines.size(), 4000u);
    // Lines count from 0, so of 100000 the last 4000 begin at 100000 - 4000 = 96000.
    EXPECT_EQ(t.log.lines.front(), "line 96000");
    EXPECT_EQ(t.log.lines.back(), "line 99999");
    EXPECT_EQ(t.stages.size(), 100u) << "no progress message is lost";
    EXPECT_EQ(t.stages.back().stage, "s99");
    EXPECT_EQ(t.result.get("lines").num(), 100000);
}

TEST_F(TaskRun, ANonZeroExitIsAProblemAndAReportedErrorStays) {
    start({"exit", "2"});
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 2);
    EXPECT_EQ(app.task->error, "python_failed");
    // With no error reported by the script, the message is made from the task's title and the exit
    // code.
    EXPECT_EQ(app.task->message, "Building stopped (exit code 2)");

    // The finished task gives way to a new one. This script reports its own error before exiting
    // with 3, and that error must not be overwritten by python_failed.
    start({"error_exit"});
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 3);
    EXPECT_EQ(app.task->error, "disk_full");
    EXPECT_EQ(app.task->message, "The drive is full");
    EXPECT_EQ(app.task->logPath, "build.log");
}

TEST_F(TaskRun, AnAnswerThatDoesNotReadIsAFailureNotAnEmptyListing) {
    struct Case {
        const char* what;
        const char* kind;
        bool unreadable;
    } cases[] = {
        {"deep", "backup_list", true}, // nested past the reader's limit
        {"cut", "rip_list", true},     // cut at the line bound
        {"text", "update_check", true}, {"cut", "mods_list", true},
        {"late", "backup_list", false}, // a broken progress line, then an answer that reads
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, or an old finished task would satisfy the wait at
        // once and an old modsError could pass for a new one.
        app.task.reset();
        app.modsError.clear();
        app.tick(platform::now());
        app.startTask(c.kind, "Listing", {apptest::script("task.py"), "answer", c.what});
        // A null task also ends the wait, since a listing that reads is dropped; finish() would
        // dereference it.
        ASSERT_TRUE(apptest::tickUntil(
            app, [this] { return !app.task || app.task->finished; }, 60))
            << c.what;
        if (!c.unreadable) {
            EXPECT_FALSE(app.task) << "a listing that reads needs no page";
            continue;
        }
        ASSERT_TRUE(app.task) << c.what << ": a failure stays for its page, with the log";
        const launcher::Task& t = *app.task;
        // The process itself succeeded, so the error comes from the answer alone.
        EXPECT_EQ(t.exitCode, 0) << c.what;
        EXPECT_EQ(t.error, "answer_unreadable") << c.what << " " << c.kind;
        EXPECT_EQ(t.message, "The tool's answer could not be read") << c.what;
        if (std::string(c.kind) == "mods_list") {
            EXPECT_EQ(app.modsError, "The tool's answer could not be read");
        }
    }
}

TEST_F(TaskRun, AScriptThatCannotStartIsPythonFailed) {
    app.pythonCommand = {launcher::pathToUtf8(app.gameFolder / "python" / "missing")};
    start({"stages"});
    // No tick is needed: a failed launch finishes the task within startTask.
    EXPECT_TRUE(app.task->finished);
    EXPECT_EQ(app.task->error, "python_failed");
    EXPECT_EQ(app.task->message.rfind("cannot start ", 0), 0u) << app.task->message;

    // The interpreter starts but the script is not there: Python's own failure exit.
    app.pythonCommand = python;
    // Calls startTask directly because start() would put task.py first.
    app.startTask("build", "Building", {launcher::pathToUtf8(app.gameFolder / "none.py")});
    ASSERT_TRUE(finish());
    EXPECT_NE(app.task->exitCode, 0);
    EXPECT_EQ(app.task->error, "python_failed");
}

TEST_F(TaskRun, ASecondStartWhileRunningChangesNothing) {
    start({"grandchild"});
    launcher::Task* running = app.task.get();
    // Waits for the pid line so that the child is known to be running when the second start comes.
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return grandchildPid() != 0; }, 30));
    app.startTask("report", "Copying a report", {"report.py"});
    EXPECT_EQ(app.task.get(), running);
    EXPECT_EQ(app.task->kind, "build");
    EXPECT_TRUE(app.task->process);
    app.cancelTask();
    ASSERT_TRUE(finish());
}

TEST_F(TaskRun, CancelEndsTheWholeTree) {
    start({"grandchild"});
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return grandchildPid() != 0; }, 30));
    long pid = grandchildPid();
    EXPECT_TRUE(apptest::processAlive(pid));
    app.cancelTask();
    EXPECT_TRUE(app.task->cancelled);
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 1);
    EXPECT_EQ(app.task->error, "") << "a cancelled task is not judged by its exit code";
    // The grandchild may die a little after the task finishes, so its end is polled for.
    EXPECT_TRUE(apptest::tickUntil(
        app, [pid] { return !apptest::processAlive(pid); }, 10))
        << "grandchild " << pid << " outlived the cancel";
}

TEST_F(TaskRun, AGrandchildHoldingThePipeDoesNotKeepTheTaskAlive) {
    start({"orphan"});
    // The script has exited while its grandchild still holds the pipe; waiting for the pipe to
    // close would run into the limit here.
    ASSERT_TRUE(finish());
    EXPECT_EQ(app.task->exitCode, 0);
    long pid = grandchildPid();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(apptest::tickUntil(
        app, [pid] { return !apptest::processAlive(pid); }, 10))
        << "releasing the job ends grandchild " << pid;
}

} // namespace
