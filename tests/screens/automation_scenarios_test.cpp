// The automation run's scenarios as tables: each --screen value and each --demo name, applied by
// init as the automation run does, and the App and screens fields they leave.
#include "tests/screens/screens_fixture.h"

#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "screens/scenarios.h"

namespace screenstest {
namespace {

// Not zero, so that a time taken from the clock can be told from 0, which marks an end not yet
// reached.
constexpr double clockAt = 50; // ui::context.now when the scenario is applied

// Scenario tests go through init with a fixed clock, so the made-up times can be compared exactly.
// The App is the fixture's and lives on from one apply() to the next within a test.
class Scenarios : public Screens {
  protected:
    void apply(const std::string& screen, const std::string& demo) {
        ui::context.now = clockAt;
        // forcedPage lives outside screens::state, so it is set back by hand; otherwise a page
        // forced by one table row would still hold in a row that forces none.
        screens::forcedPage = -1;
        screens::init(app, {screen, demo, true, 0});
    }
    void TearDown() override {
        screens::forcedPage = -1;
        Screens::TearDown();
    }
};

// The text before the first colon picks the kind and the rest picks the target. Matching is
// case-sensitive: "Home" does nothing and "sheet:Saves" falls to the default sheet 4. An unknown
// dialog falls to 3, and an unknown set-up step such as "setup:tool" opens set-up without a step.
// Sheet 6 needs only the beginning "game", so "sheet:gameplay" opens it too.
TEST_F(Scenarios, EachScreenValueOpensItsPageStepSheetOrDialog) {
    struct Case {
        const char* screen;
        // For forced and stepOverride -1 means none; for sheet and dialog 0 means none. The pages
        // seen here are 0 set-up, 1 home and 100 gallery, and the steps count from 0 for the
        // folder to 3 for the game.
        int32_t forced, page, sheet, dialog, stepOverride;
        bool setupMode;
    };
    // The test App has no disc, so a page that is not forced is the set-up page (0).
    const Case cases[] = {
        {"home", 1, 1, 0, 0, -1, false},
        {"home:anything", 1, 1, 0, 0, -1, false},
        {"setup", 0, 0, 0, 0, -1, true},
        {"setup:folder", 0, 0, 0, 0, 0, true},
        {"setup:disc", 0, 0, 0, 0, 1, true},
        {"setup:tools", 0, 0, 0, 0, 2, true},
        {"setup:game", 0, 0, 0, 0, 3, true},
        {"setup:tool", 0, 0, 0, 0, -1, true},
        {"sheet:saves", -1, 0, 1, 0, -1, false},
        {"sheet:settings", -1, 0, 2, 0, -1, false},
        {"sheet:help", -1, 0, 3, 0, -1, false},
        {"sheet:mods", -1, 0, 5, 0, -1, false},
        {"sheet:game", -1, 0, 6, 0, -1, false},
        {"sheet:game:world", -1, 0, 6, 0, -1, false},
        {"sheet:gameplay", -1, 0, 6, 0, -1, false},
        {"sheet:other", -1, 0, 4, 0, -1, false},
        {"sheet", -1, 0, 4, 0, -1, false},
        {"sheet:Saves", -1, 0, 4, 0, -1, false},
        {"dialog:restore", -1, 0, 0, 1, -1, false},
        {"dialog:quit", -1, 0, 0, 2, -1, false},
        {"dialog:other", -1, 0, 0, 3, -1, false},
        {"dialog", -1, 0, 0, 3, -1, false},
        {"gallery", 100, 100, 0, 0, -1, false},
        {"gallery:x", 100, 100, 0, 0, -1, false},
        {"settings", -1, 0, 0, 0, -1, false},
        {"Home", -1, 0, 0, 0, -1, false},
        {":home", -1, 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        apply(c.screen, "");
        EXPECT_EQ(screens::forcedPage, c.forced) << c.screen;
        EXPECT_EQ(screens::state.page, c.page) << c.screen;
        // A page differing from the previous one would start a transition, and a picture taken
        // then would show it halfway.
        EXPECT_EQ(screens::state.previousPage, c.page) << c.screen << ": no transition";
        EXPECT_EQ(screens::state.sheet, c.sheet) << c.screen;
        EXPECT_EQ(screens::state.dialog, c.dialog) << c.screen;
        EXPECT_EQ(screens::state.stepOverride, c.stepOverride) << c.screen;
        EXPECT_EQ(screens::state.setupMode, c.setupMode) << c.screen;
        EXPECT_EQ(screens::state.screen, c.screen);
        EXPECT_TRUE(screens::state.automation);
        // True although no check ran: marking it as started is what keeps one from starting.
        EXPECT_TRUE(screens::updateCheckStarted) << "never in the automation run";
        // Only the restore dialog needs a backup to name, so the field stays empty for the others.
        EXPECT_EQ(screens::state.backupName, c.dialog == 1 ? "2026-10-31_21-04-12" : std::string())
            << c.screen;
        EXPECT_FALSE(app.task) << c.screen << ": only task and dialog:cancel make a task";
    }
}

// Calls applyScreen() without init, so the state carries over from step to step, as it does for
// --then.
TEST_F(Scenarios, SheetsAskForFreshListsAndSetupClosesTheSheet) {
    // Both flags start as true, so each sheet can be seen to clear its own and leave the other
    // alone. False means that the list is to be asked for again.
    screens::state.savesRequested = screens::state.modsRequested = true;
    screens::applyScreen(app, "sheet:saves");
    EXPECT_FALSE(screens::state.savesRequested);
    EXPECT_TRUE(screens::state.modsRequested);
    screens::state.savesRequested = true;
    screens::applyScreen(app, "sheet:mods");
    EXPECT_FALSE(screens::state.modsRequested);
    EXPECT_TRUE(screens::state.savesRequested);

    // --then "setup:disc" over an open sheet: the sheet closes; "home" leaves the set-up mode
    // and a later sheet opens over the forced page without changing it.
    screens::applyScreen(app, "setup:disc");
    EXPECT_EQ(screens::state.sheet, 0);
    EXPECT_TRUE(screens::state.setupMode);
    screens::applyScreen(app, "home");
    EXPECT_FALSE(screens::state.setupMode);
    // The 1 is the disc step left by "setup:disc".
    EXPECT_EQ(screens::state.stepOverride, 1) << "home changes only the set-up mode";
    screens::applyScreen(app, "sheet:help");
    EXPECT_EQ(screens::forcedPage, 1);
    EXPECT_EQ(screens::state.sheet, 3);
}

// What each demo puts into the App; the task columns are empty when the demo makes no task.
TEST_F(Scenarios, EachDemoFillsTheApp) {
    // An eta of -1 means that the time left isn't known, as in "firstlink", where the total is 0
    // as well. The linking demos have a sixth stage after the five of a compile, and "error" has
    // one log line more than the usual 60, the error itself.
    struct Case {
        const char* demo;
        const char* kind; // nullptr: no task
        const char* title;
        bool finished;
        int32_t exitCode, progress, total, eta;
        const char* note;
        size_t stages, logLines;
    };
    // A name that isn't known, such as "anything", gives the running build. "update" and "updated"
    // are different demos: the first only offers a release, the second shows a finished update
    // task.
    const Case cases[] = {
        {"running", "build", "Building the game", false, 0, 1180, 3400, 1420, "compiling", 5, 60},
        {"count", "build", "Building the game", false, 0, 1180, 3400, 1420, "compiling", 5, 60},
        {"anything", "build", "Building the game", false, 0, 1180, 3400, 1420, "compiling", 5, 60},
        {"link", "build", "Building the game", false, 0, 62, 133, 71, "linking", 6, 60},
        {"firstlink", "build", "Building the game", false, 0, 0, 0, -1, "linking", 6, 60},
        {"error", "build", "Building the game", true, 1, 1180, 3400, 1420, "compiling", 5, 61},
        {"done", "build", "Building the game", true, 0, 3400, 3400, 1420, "compiling", 5, 60},
        {"ondrelbuild", "build", "Building Tesmire Ondrel", false, 0, 1180, 3400, 1420, "compiling",
         5, 60},
        {"updated", "update", "Updating", true, 0, 0, 0, -1, "", 2, 0},
        {"update", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"playing", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"gameerror", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"stale", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"ondreltmo", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"ondrelnone", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"ondreldiscs", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
        {"ondrelready", nullptr, "", false, 0, 0, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        // Makes sure that a task found below was made by this row's demo and not by the row
        // before.
        app.task.reset();
        apply("", c.demo);
        EXPECT_EQ(screens::state.demo, c.demo);
        if (!c.kind) {
            EXPECT_FALSE(app.task) << c.demo;
            continue;
        }
        ASSERT_TRUE(app.task) << c.demo;
        const launcher::Task& t = *app.task;
        EXPECT_EQ(t.kind, c.kind) << c.demo;
        EXPECT_EQ(t.title, c.title) << c.demo;
        // The task is made up: no child process stands behind it, so nothing moves it on or ends
        // it.
        EXPECT_FALSE(t.process) << c.demo;
        EXPECT_EQ(t.finished, c.finished) << c.demo;
        EXPECT_EQ(t.exitCode, c.exitCode) << c.demo;
        EXPECT_EQ(t.progress, c.progress) << c.demo;
        EXPECT_EQ(t.total, c.total) << c.demo;
        EXPECT_EQ(t.eta, c.eta) << c.demo;
        EXPECT_EQ(t.note, c.note) << c.demo;
        EXPECT_EQ(t.stages.size(), c.stages) << c.demo;
        EXPECT_EQ(t.log.lines.size(), c.logLines) << c.demo;
        // With the clock at 50 a build began at 50 - 900 = -850 and an update at 50 - 40 = 10.
        // Negative times are fine, since only differences from the clock matter.
        EXPECT_EQ(t.startTime, clockAt - (t.kind == "build" ? 900 : 40)) << c.demo;
        EXPECT_EQ(t.endTime, c.finished ? clockAt : 0) << c.demo;
        // The demo name is wrapped in a std::string because == on two char pointers would compare
        // addresses, not text.
        EXPECT_EQ(t.error, std::string(c.demo) == "error" ? "disk_full" : "") << c.demo;
        EXPECT_EQ(screens::state.page, 2) << c.demo << ": the task has the screen";
    }
}

TEST_F(Scenarios, TheMadeUpBuildInDetail) {
    apply("", "running");
    const launcher::Task& t = *app.task;
    // Times are seconds relative to clockAt, and each stage starts where the one before it ended.
    // An end of 0 marks the stage still running.
    struct Stage {
        const char *id, *title;
        double start, end;
    };
    const Stage stages[] = {
        {"disc", "Extracting the executable from your disc", -900, -899},
        {"recompiler", "Building the recompiler", -899, -860},
        {"translate", "Translating MIPS to C++", -860, -770},
        {"vu1", "Compiling VU1 microcode", -770, -766},
        {"compile", "Compiling the game", -766, 0},
    };
    ASSERT_EQ(t.stages.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.stages[i].stage, stages[i].id);
        EXPECT_EQ(t.stages[i].title, stages[i].title);
        EXPECT_EQ(t.stages[i].start, clockAt + stages[i].start);
        // The 0 is passed on as it is, not shifted to 50, because an open stage stores 0. The
        // first stage's end of -899 becomes 50 - 899 = -849.
        EXPECT_EQ(t.stages[i].end, stages[i].end == 0 ? 0 : clockAt + stages[i].end) << i;
    }
    EXPECT_EQ(t.log.lines.front(),
              "[build] [400/3400] Building CXX object "
              "CMakeFiles/gameEntryRunner.dir/generated/game_recomp_0.cpp.obj");
    // The count rises by 13 a line from 400, so the last of the 60 lines, number 59, reads 400 +
    // 59 * 13 = 1167.
    EXPECT_EQ(t.log.lines.back(),
              "[build] [1167/3400] Building CXX object "
              "CMakeFiles/gameEntryRunner.dir/generated/game_recomp_59.cpp.obj");
    size_t bytes = 0;
    for (const std::string& line : t.log.lines) bytes += line.size();
    // The comparison is strict: the count has to be larger than the bare text of the lines.
    EXPECT_GT(t.log.bytes, bytes) << "the log's byte count includes its lines";
    EXPECT_TRUE(t.gameId.empty());
    EXPECT_FALSE(app.stepsActive);

    // The task from "running" is still there; the demo replaces it with its own.
    apply("", "link");
    ASSERT_EQ(app.task->stages.size(), 6u);
    // Compiling ends at 50 - 62 = -12, the moment at which linking starts, so the stages leave no
    // gap.
    EXPECT_EQ(app.task->stages[4].end, clockAt - 62);
    EXPECT_EQ(app.task->stages[5].stage, "link");
    EXPECT_EQ(app.task->stages[5].title, "Linking and optimising the game (ThinLTO)");
    EXPECT_EQ(app.task->stages[5].start, clockAt - 62);
    EXPECT_EQ(app.task->stages[5].end, 0);

    apply("", "error");
    EXPECT_EQ(app.task->message, "building gameEntryRunner failed");
    EXPECT_EQ(app.task->logPath, "build/build.log");
    EXPECT_EQ(app.task->log.lines.back(),
              "LLVM ERROR: IO failure on output stream: no space on device");
    // A failed build closes its last stage at the current clock, so no stage goes on counting
    // after the end.
    EXPECT_EQ(app.task->stages.back().end, clockAt);

    apply("", "done");
    EXPECT_EQ(app.task->stages.back().end, clockAt);
    EXPECT_TRUE(app.task->error.empty());

    apply("", "ondrelbuild");
    // The build belongs to the first of the two steps: stepIndex 0 picks "tmo" from steps, and
    // "aro" is still to come.
    EXPECT_EQ(app.task->gameId, "tmo");
    EXPECT_EQ(app.steps, (std::vector<std::string>{"tmo", "aro"}));
    EXPECT_EQ(app.stepIndex, 0u);
    EXPECT_TRUE(app.stepsActive);
    EXPECT_TRUE(app.stepRunning);
    EXPECT_TRUE(app.playAfterSteps);
    EXPECT_FALSE(app.stepsFailed);
}

TEST_F(Scenarios, TheDemosWithoutATask) {
    apply("", "update");
    EXPECT_TRUE(app.updateCheck.get("newer").isTrue());
    EXPECT_EQ(app.updateCheck.get("latest").str(), "0.0.4");
    EXPECT_FALSE(app.updateCheck.get("url").str().empty());

    apply("", "playing");
    EXPECT_TRUE(app.gameRunning);
    // 12 * 60 + 34 = 754, so the game started at 50 - 754 = -704.
    EXPECT_EQ(app.gameStart, clockAt - 754) << "12 min 34 s of play";

    apply("", "gameerror");
    EXPECT_TRUE(app.gameEnded);
    // Compared as unsigned because the top bit is set: held in a signed 32-bit integer the value
    // is negative.
    EXPECT_EQ(uint32_t(app.gameExitCode), 0xC0000005u);

    app.task.reset();
    apply("", "updated");
    EXPECT_EQ(app.updatedVersion, "0.2.1");
    ASSERT_TRUE(app.task);
    const launcher::Task& t = *app.task;
    ASSERT_EQ(t.stages.size(), 2u);
    EXPECT_EQ(t.stages[0].stage, "download");
    EXPECT_EQ(t.stages[0].title, "Downloading the new release");
    // The download takes 34 s, from 10 to 44, and putting it in place the last 6 s, to 50.
    // Together they fill the 40 s since the task's start.
    EXPECT_EQ(t.stages[0].start, clockAt - 40);
    EXPECT_EQ(t.stages[0].end, clockAt - 6);
    EXPECT_EQ(t.stages[1].stage, "apply");
    EXPECT_EQ(t.stages[1].title, "Putting the new release in place");
    EXPECT_EQ(t.stages[1].end, clockAt);
    EXPECT_EQ(t.result.get("result").str(), "ok");
    EXPECT_EQ(t.result.get("version").str(), "0.2.1");
    EXPECT_TRUE(t.result.get("restart").isTrue());
    EXPECT_EQ(screens::state.page, 2) << "a finished update has the screen";
}

TEST_F(Scenarios, ScreenAndDemoTogether) {
    // The demo is applied first, so the task screen keeps the failed build.
    apply("task", "error");
    EXPECT_EQ(screens::forcedPage, 2);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->error, "disk_full");

    // Without a demo the task screen and the cancel dialog make the running build.
    for (const char* screen : {"task", "dialog:cancel"}) {
        // Dropped so that the task seen below must come from this screen value; one already there
        // would be kept.
        app.task.reset();
        apply(screen, "");
        ASSERT_TRUE(app.task) << screen;
        EXPECT_EQ(app.task->kind, "build");
        EXPECT_FALSE(app.task->finished);
        // "dialog:cancel" forces no page; the unfinished build is what brings up page 2 behind the
        // dialog.
        EXPECT_EQ(screens::state.page, 2) << screen;
    }
    // Holds for the loop's last value, "dialog:cancel".
    EXPECT_EQ(screens::state.dialog, 3);

    // A task that is there already is kept.
    giveTask("backup", true);
    // applyScreen() makes a build only when there is no task at all; even a finished one counts as
    // being there.
    screens::applyScreen(app, "dialog:cancel");
    EXPECT_EQ(app.task->kind, "backup");
    screens::applyScreen(app, "task");
    EXPECT_EQ(app.task->kind, "backup");

    // --then: a dialog over the forced task page.
    apply("task", "updated");
    screens::applyScreen(app, "dialog:quit");
    EXPECT_EQ(app.task->kind, "update");
    // A dialog leaves forcedPage alone, so the 2 set by "task" still holds.
    EXPECT_EQ(screens::forcedPage, 2);
    EXPECT_EQ(screens::state.dialog, 2);
}

// Progress follows the clock, not the number of frames: a single frame after a long jump catches
// up at once.
TEST_F(Scenarios, TheCountDemoMovesTheBuildOnFromTheFrameRoot) {
    ui.now = 0; // the automation run's virtual clock starts at 0
    apply("task", "count");
    // The values fit 34 more objects for each full 0.8 s. At 0.79 none has passed; at 0.85 one
    // has, giving 1180 + 34 = 1214; at 8.1 ten have, giving 1520. At 70 the sum would be 1180 + 87
    // * 34 = 4138, so it stops at the total of 3400.
    const struct {
        double at;
        int32_t progress;
    } steps[] = {{0, 1180}, {0.79, 1180}, {0.85, 1214}, {8.1, 1520}, {70.0, 3400}, {100, 3400}};
    for (const auto& s : steps) {
        ui.now = s.at;
        frame();
        EXPECT_EQ(app.task->progress, s.progress) << s.at;
    }
    // Reaching the total doesn't end the task; the demo goes on showing a running build.
    EXPECT_FALSE(app.task->finished);
}

} // namespace
} // namespace screenstest
