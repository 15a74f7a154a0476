#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "tests/launcher/state_fixture.h"

#include "base/paths.h"

namespace statetest {
namespace {

using launcher::Json;
using Steps = std::vector<std::string>;

// The chain's state machine: without an interpreter every step's task ends at once as
// "python_failed"; a success is made by clearing that failure by hand.
class Chain : public GameState {
  protected:
    void SetUp() override {
        GameState::SetUp();
        app.combinedMode = true;
        app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
        app.chooseDisc(placeImage("aro", root / "aro.iso"), false);
    }
    void succeed() {
        ASSERT_TRUE(app.task);
        app.task->error.clear();
        app.task->message.clear();
        app.task->exitCode = 0;
    }
    static Json report(bool built, bool toolsOk) {
        const char* b = built ? "true" : "false";
        const char* t = toolsOk ? "true" : "false";
        return Json::parse(std::string(R"({"build": {"built": )") + b + R"(, "current": )" + b +
                           R"(}, "compiler": {"ok": )" + t + R"(}, "downloads": {"ok": true}})");
    }
};

TEST_F(Chain, Planning) {
    struct Case {
        bool firstBuilt, secondBuilt, toolsOk;
        Steps steps;
    } cases[] = {
        {false, false, true, {"tmo", "aro"}},
        {true, false, false, {"tools", "aro"}},
        {false, true, false, {"tools", "tmo"}},
        {true, true, false, {}},
    };
    for (const Case& c : cases) {
        app.clearSteps();
        app.current.report = report(c.firstBuilt, c.toolsOk);
        app.otherReport = report(c.secondBuilt, true);
        ASSERT_TRUE(app.buildAndPlayBoth(true));
        EXPECT_EQ(app.steps, c.steps);
        EXPECT_TRUE(app.stepsActive);
        EXPECT_TRUE(app.playAfterSteps);
    }

    // Nothing to build: the next frame ends the chain, and plays only when asked.
    EXPECT_TRUE(app.advanceSteps());
    EXPECT_FALSE(app.stepsActive);
    ASSERT_TRUE(app.buildAndPlayBoth(false));
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_FALSE(app.stepsActive);
    EXPECT_FALSE(app.task);
}

TEST_F(Chain, Refusals) {
    app.task = std::make_unique<launcher::Task>();
    EXPECT_FALSE(app.buildAndPlayBoth(true)) << "a task is unfinished";
    app.task->finished = true;
    ASSERT_TRUE(app.buildAndPlayBoth(true));
    EXPECT_FALSE(app.task) << "the finished task is dropped";
    EXPECT_FALSE(app.buildAndPlayBoth(true)) << "a chain is active";
    app.clearSteps();
    app.combinedMode = false;
    EXPECT_FALSE(app.buildAndPlayBoth(true)) << "not the combined mode";
    app.combinedMode = true;
    app.gameRunning = true;
    EXPECT_FALSE(app.buildAndPlayBoth(true)) << "the game runs";
    app.gameRunning = false;
    app.otherDiscs["aro"] = std::filesystem::path();
    EXPECT_FALSE(app.buildAndPlayBoth(true)) << "a disc is missing";
    EXPECT_FALSE(app.stepsActive);
}

TEST_F(Chain, FailureHoldsRetryGoesOnAndPlayComesLast) {
    ASSERT_TRUE(app.buildAndPlayBoth(true));
    EXPECT_FALSE(app.advanceSteps());
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "build");
    EXPECT_EQ(app.task->gameId, "tmo");
    EXPECT_TRUE(app.stepRunning);

    // The start failed: the step is held as failed, frame after frame.
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_TRUE(app.stepsFailed);
    EXPECT_TRUE(app.stepRunning);
    EXPECT_EQ(app.stepIndex, 0u);

    // A retry that runs clears the failure; its success starts the next step at once.
    app.task->finished = false;
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_FALSE(app.stepsFailed);
    app.task->finished = true;
    succeed();
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_EQ(app.stepIndex, 1u);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->gameId, "aro");

    // Exit code 0 with a problem code is a failure too.
    app.task->exitCode = 0;
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_TRUE(app.stepsFailed);
    succeed();
    EXPECT_TRUE(app.advanceSteps()) << "every step done: play";
    EXPECT_FALSE(app.stepsActive);
    EXPECT_FALSE(app.task);
    EXPECT_FALSE(app.advanceSteps());
}

TEST_F(Chain, CancelDismissalAndOtherKinds) {
    ASSERT_TRUE(app.buildAndPlayBoth(true));
    app.advanceSteps();
    app.task->kind = "report";
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_TRUE(app.stepsActive) << "another kind holds the chain unchanged";
    EXPECT_FALSE(app.stepsFailed);
    app.task->kind = "build";
    app.dropFinishedTask();
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_FALSE(app.stepsActive) << "the failed step was dismissed";

    ASSERT_TRUE(app.buildAndPlayBoth(true));
    app.advanceSteps();
    app.task->cancelled = true;
    EXPECT_FALSE(app.advanceSteps());
    EXPECT_FALSE(app.stepsActive) << "a cancel ends the chain";
    EXPECT_EQ(app.steps, Steps{});
}

// The chain for real on a copy of the sample project: the first city's build fails, its retry
// succeeds, the second city is built, and play starts the combined runner with both games.
class RealChain : public GameState {
  protected:
    void SetUp() override {
        GameState::SetUp();
        if (!tasktest::useSampleProject(app, project)) GTEST_SKIP() << "no Python for the fixtures";
        app.combinedMode = true;
        app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
        app.chooseDisc(placeImage("aro", root / "aro.iso"), false);
        testsupport::setEnv("SAMPLE_DELAY", "0");
        testsupport::setEnv("SAMPLE_ONLY", "build.py");
        testsupport::setEnv("FAKE_GAME_RUN_SECONDS", "1");
    }
    void TearDown() override {
        for (const char* name :
             {"SAMPLE_DELAY", "SAMPLE_ONLY", "SAMPLE_FAIL", "FAKE_GAME_RUN_SECONDS"})
            testsupport::setEnv(name, "");
        GameState::TearDown();
    }
    // Frames as the screens run them: tick, then the chain; true when it says play.
    bool frames(const std::function<bool()>& done, double limit) {
        double end = platform::now() + limit;
        while (platform::now() < end) {
            app.tick(platform::now());
            if (app.advanceSteps()) return true;
            if (done()) return false;
            platform::sleepSeconds(0.005);
        }
        ADD_FAILURE() << "no end in " << limit << " s";
        return false;
    }
};

TEST_F(RealChain, FailRetryBuildBothAndPlay) {
    testsupport::setEnv("SAMPLE_FAIL", "1");
    ASSERT_TRUE(app.buildAndPlayBoth(true));
    EXPECT_EQ(app.steps, (Steps{"tmo", "aro"}));
    EXPECT_FALSE(frames([this] { return app.stepsFailed; }, 120));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->error, "build_failed");
    EXPECT_EQ(app.task->gameId, "tmo");

    // The progress page's retry: drop the failed task, build its game again.
    testsupport::setEnv("SAMPLE_FAIL", "");
    std::string id = app.task->gameId;
    app.dropFinishedTask();
    app.buildGame(id);
    ASSERT_TRUE(frames([] { return false; }, 240)) << "both builds, then play";
    EXPECT_TRUE(app.bothCitiesBuilt());
    EXPECT_FALSE(app.stepsActive);

    // Play, as the screens' root does: the runner starts both stand-in games.
    writeFile(build / "aro.ini", readFile(build / "aro.ini") + "fake_exit_code=7\n");
    std::string error;
    ASSERT_TRUE(app.play(error, 0)) << error;
    EXPECT_EQ(app.gameLog, build / "tmo" / "run" / "launcher_ondrel.log");
    double end = platform::now() + 60;
    while (!app.gameEnded && platform::now() < end) {
        app.tick(platform::now());
        platform::sleepSeconds(0.01);
    }
    ASSERT_TRUE(app.gameEnded) << readFile(app.gameLog);
    EXPECT_EQ(app.gameExitCode, 7) << "the runner ends with the first non-zero code\n"
                                   << readFile(app.gameLog);
    std::string log = readFile(app.gameLog);
    EXPECT_NE(log.find("tmo started"), std::string::npos) << log;
    EXPECT_NE(log.find("aro started"), std::string::npos) << log;
}

} // namespace
} // namespace statetest
