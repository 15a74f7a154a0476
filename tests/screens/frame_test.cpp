// The frame root: the page choice, drops, game changes, the notice, keys, the close request and
// the steps that wait on tasks.
#include "tests/screens/screens_fixture.h"

#include "platform/input.h"
#include "platform/posix/window_stand_in.h"
#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

using launcher::Json;

// Covers the order in which pageToShow weighs its inputs: first the app's state without a task,
// then tasks, then the forced page.
TEST_F(Screens, PageFollowsTheAppsState) {
    struct Case {
        const char* what;
        bool discOk;
        bool reportReady;
        const char* report;
        bool combined;
        bool setupMode;
        int32_t page;
    };
    // A report that isn't ready or isn't an object gives page 1, not the set-up page 0. A missing
    // "cpu" counts as fine, but a "cpu" without "ok" counts as too old. "built" must be the
    // boolean true, so the number 1 reads as never built.
    const Case cases[] = {
        {"no usable disc", false, true, R"({"next": "play"})", false, false, 0},
        {"combined mode ignores the disc", false, false, "null", true, false, 1},
        {"set-up mode wins", true, true, R"({"next": "play"})", false, true, 0},
        {"report not ready", true, false, "null", false, false, 1},
        {"report unreadable", true, true, "[1]", false, false, 1},
        {"tools next", true, true, R"({"next": "tools"})", false, false, 0},
        {"processor too old", true, true, R"({"next": "play", "cpu": {}})", false, false, 0},
        {"processor fine", true, true, R"({"next": "play", "cpu": {"ok": true}})", false, false, 1},
        {"build next, never built", true, true, R"({"next": "build"})", false, false, 0},
        {"build next, built before", true, true, R"({"next": "build", "build": {"built": true}})",
         false, false, 1},
        {"build next, built as a number", true, true, R"({"next": "build", "build": {"built": 1}})",
         false, false, 0},
        {"play", true, true, R"({"next": "play"})", false, false, 1},
    };
    // Each row sets every input it varies, so no row depends on the one before it.
    for (const Case& c : cases) {
        app.current.discSet = true;
        app.current.discCheck.ok = c.discOk;
        app.reportReady = c.reportReady;
        app.current.report = Json::parse(c.report);
        app.combinedMode = c.combined;
        screens::state.setupMode = c.setupMode;
        EXPECT_EQ(screens::pageToShow(app), c.page) << c.what;
    }

    // Back to a state that gives page 1 by itself, so that a 2 below can only come from the task.
    verifiedDisc();
    app.reportReady = true;
    app.current.report = Json::parse(R"({"next": "play"})");
    screens::state.setupMode = false;
    app.combinedMode = false;
    giveTask("backup");
    EXPECT_EQ(screens::pageToShow(app), 1) << "a running backup leaves the page";
    // The same task goes through three states: running, failed with exit code 2, then cancelled
    // with that exit code still set. Cancelling must therefore outweigh the failure.
    app.task->finished = true;
    app.task->exitCode = 2;
    EXPECT_EQ(screens::pageToShow(app), 2) << "a failed backup takes over when it ends";
    app.task->cancelled = true;
    EXPECT_EQ(screens::pageToShow(app), 1) << "a cancelled one does not";
    giveTask("build");
    screens::state.setupMode = true;
    EXPECT_EQ(screens::pageToShow(app), 2) << "a build's page comes before the set-up mode";
    // The build is still running and set-up mode is still on, so the forced page must beat both.
    // It is returned unchanged, even for a number that none of the other cases gives.
    screens::forcedPage = 100;
    EXPECT_EQ(screens::pageToShow(app), 100);
}

// Two separate questions are checked for each kind of task: whether it takes the screen, and
// whether closing the window has to be confirmed first. Dialog 2 is the confirmation.
TEST_F(Screens, TasksThatHaveTheScreenOrWriteFilesAskBeforeClosing) {
    struct Case {
        const char* kind;
        bool takesOver;
        bool asks;
    };
    // Each kind that takes over also asks, but not the other way round. Kinds with a common
    // beginning can differ, such as "update" and "update_check" or "mods" and "mods_list", so the
    // whole name has to be compared.
    const Case cases[] = {
        {"build", true, true},
        {"tools", true, true},
        {"rip", true, true},
        {"update", true, true},
        {"report", true, true},
        {"restore", true, true},
        {"backup", false, true},
        {"mods", false, true},
        {"packs", false, true},
        {"build_dir_set", false, true},
        {"backup_list", false, false},
        {"mods_list", false, false},
        {"rip_list", false, false},
        {"build_dir_check", false, false},
        {"update_check", false, false},
    };
    for (const Case& c : cases) {
        // requestClose answers through one of these two fields, so both are cleared or the answer
        // for the previous kind would still be there.
        screens::state.quit = false;
        screens::state.dialog = 0;
        giveTask(c.kind);
        EXPECT_EQ(screens::taskTakesOver(*app.task), c.takesOver) << c.kind;
        screens::requestClose(app);
        EXPECT_EQ(screens::state.dialog, c.asks ? 2 : 0) << c.kind;
        EXPECT_EQ(screens::quitRequested(), !c.asks) << c.kind;

        screens::state.quit = false;
        screens::state.dialog = 0;
        // Only the finished flag changes, so the same kind that may have asked a moment ago must
        // now quit at once.
        app.task->finished = true;
        screens::requestClose(app);
        EXPECT_TRUE(screens::quitRequested()) << c.kind << ": a finished task never asks";
    }
}

TEST_F(Screens, DroppedDiscs) {
    const auto good = placeImage("tmo", root / "Tesmire (USA).iso");
    const auto junk = root / "junk.iso";
    statetest::writeFile(junk, "not a disc");
    // The test starts settled on page 1, so that the move to page 0 below is the work of the drop.
    verifiedDisc();
    app.reportReady = true;
    app.current.report = Json::parse(R"({"next": "play"})");
    frame();
    ASSERT_EQ(screens::state.page, 1);

    //- An unusable file with a sheet open: the Disc step, the sheet closed; the second file
    //- of the drop is not looked at.
    screens::state.sheet = 2;
    // The unusable file comes first on purpose: had the second been taken as well, the check would
    // end up ok and the disc would be the good image.
    platform::input.dropped = {junk, good};
    frame();
    EXPECT_FALSE(app.current.discCheck.ok);
    EXPECT_EQ(app.current.disc, junk);
    EXPECT_TRUE(screens::state.setupMode);
    EXPECT_EQ(screens::state.stepOverride, 1);
    EXPECT_EQ(screens::state.sheet, 0);
    EXPECT_EQ(screens::state.page, 0);

    //- A usable one: the verified toast with the file name.
    platform::input.dropped = {good};
    // Set-up mode is still on from the failed drop, so this is also the way a user recovers from a
    // wrong file.
    frame();
    EXPECT_TRUE(app.current.discCheck.ok);
    ASSERT_FALSE(screens::state.toasts.empty());
    EXPECT_EQ(screens::state.toasts.back().text,
              std::string(app.gameTitle()) + " disc verified: Tesmire (USA).iso");
    EXPECT_EQ(screens::state.toasts.back().colour, ui::palette[ui::role::success]);
}

TEST_F(Screens, ACombinedModeDropTheAppRefusesIsToastedOnceAsAWarning) {
    app.combinedMode = true;
    const auto junk = root / "junk.iso";
    statetest::writeFile(junk, "not a disc");
    frame();
    platform::input.dropped = {junk};
    frame();
    // The refusal can reach the toasts by two ways, from the drop and from the App's notice. The
    // extra frames give a late second toast time to show up before the count.
    frames(3);
    ASSERT_EQ(screens::state.toasts.size(), 1u) << "the App's notice says the same";
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free.
    EXPECT_EQ(screens::state.toasts[0].text.rfind("That isn't a disc the game can use: ", 0), 0u);
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::warning]);
}

// A finished task goes away with the old game only if it wasn't cancelled, its exit code is 0 and
// no plan is active. The other per-game state is reset in every row, also where the task stays.
TEST_F(Screens, AGameChangeDropsACleanFinishedTaskOnly) {
    struct Case {
        const char* what;
        bool finished, cancelled;
        int32_t exitCode;
        bool stepsActive;
        bool dropped;
    };
    const Case cases[] = {
        {"finished cleanly", true, false, 0, false, true},
        {"failed", true, false, 1, false, false},
        {"cancelled", true, true, 0, false, false},
        {"running", false, false, 0, false, false},
        {"finished, plan active", true, false, 0, true, false},
    };
    for (const Case& c : cases) {
        app.gameId = "tmo";
        // The remembered key is set to match the game by hand, so the one change the frame sees is
        // the switch to "aro" below.
        screens::lastGameKey = "tmo";
        launcher::Task& t = giveTask("backup", c.finished, c.exitCode);
        t.cancelled = c.cancelled;
        app.stepsActive = c.stepsActive;
        // These are given values that differ from their reset state, otherwise the checks after
        // the frame would pass without any reset.
        screens::state.savesRequested = screens::state.crashDismissed = true;
        screens::state.stepOverride = 2;
        app.gameId = "aro";
        frame();
        EXPECT_EQ(app.task == nullptr, c.dropped) << c.what;
        EXPECT_FALSE(screens::state.savesRequested) << c.what;
        EXPECT_FALSE(screens::state.crashDismissed) << c.what;
        EXPECT_EQ(screens::state.stepOverride, -1) << c.what;
        EXPECT_EQ(screens::lastGameKey, "aro");
        EXPECT_EQ(screens::state.previousPage, screens::state.page) << "no transition";
    }
    // The last row left a plan active. In combined mode the key is "ondrel" whatever gameId holds,
    // here still "aro".
    app.stepsActive = false;
    app.combinedMode = true;
    frame();
    EXPECT_EQ(screens::lastGameKey, "ondrel");
}

TEST_F(Screens, TheNoticeIsShownOnce) {
    frame();
    app.notice = "Something happened";
    // A notice is told apart by its time as well as its text: three frames with time 5 give one
    // toast, and time 6 gives another.
    app.noticeTime = 5;
    frames(3);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Something happened"});
    app.noticeTime = 6;
    frame();
    EXPECT_EQ(toastTexts().size(), 2u) << "the same text at a new time is a new notice";
}

TEST_F(Screens, EscapeClosesOneLevelAtATime) {
    screens::state.setupMode = true;
    frame();
    ASSERT_EQ(screens::state.page, 0);
    // A dialog over a sheet over set-up mode: three levels, taken off in that order by three
    // presses. Each press gets its own frame, and the checks make sure that the levels below are
    // untouched.
    screens::state.sheet = 2;
    screens::state.dialog = 3;
    ui.key(platform::keyEscape);
    frame();
    EXPECT_EQ(screens::state.dialog, 0);
    EXPECT_EQ(screens::state.sheet, 2);
    ui.key(platform::keyEscape);
    frame();
    EXPECT_EQ(screens::state.sheet, 0);
    EXPECT_TRUE(screens::state.setupMode);
    ui.key(platform::keyEscape);
    frame();
    EXPECT_FALSE(screens::state.setupMode);
}

TEST_F(Screens, FunctionKeysAndShortcuts) {
    // Sheet 3 is the help. F1 opens it from any other sheet and closes it when it is already open,
    // so the sheet goes 2, 3, 0.
    screens::state.sheet = 2;
    ui.key(platform::keyF1);
    frame();
    EXPECT_EQ(screens::state.sheet, 3) << "help replaces another sheet";
    ui.key(platform::keyF1);
    frame();
    EXPECT_EQ(screens::state.sheet, 0);

    platform::input.ctrl = true;
    ui.key('L');
    frame();
    EXPECT_FALSE(screens::state.showDetails) << "nothing without a task";
    giveTask("backup");
    // The modifiers are set again before each press, so no press relies on an earlier frame having
    // left them held.
    platform::input.ctrl = true;
    ui.key('L');
    frame();
    EXPECT_TRUE(screens::state.showDetails);

    // A forced page other than -1 is needed here to tell the two presses apart: the first must
    // leave 2 alone, the second must return it to -1, which forces nothing.
    screens::forcedPage = 2;
    platform::input.ctrl = true;
    ui.key(platform::keyF12);
    frame();
    EXPECT_EQ(screens::forcedPage, 2) << "Ctrl+F12 without Shift";
    platform::input.ctrl = true;
    platform::input.shift = true;
    ui.key(platform::keyF12);
    frame();
    EXPECT_EQ(screens::forcedPage, -1);
}

TEST_F(Screens, PageChangesFadeUnlessMotionIsReduced) {
    // A disc that is set but not verified gives page 0, the starting point of the fade.
    app.current.discSet = true;
    frame();
    ASSERT_EQ(screens::state.page, 0);
    verifiedDisc();
    frame();
    EXPECT_EQ(screens::state.page, 1);
    EXPECT_EQ(screens::state.previousPage, 0);
    EXPECT_TRUE(ui::context.animating) << "the old page fades out";
    // The page number changes at once while homeness only follows: one frame after the switch to
    // page 1 it has barely left 0.
    EXPECT_LT(screens::homeness, 0.2f);

    // The theme and the page change in the same frame as the setting, so both have to reach their
    // end values exactly, without a frame in between.
    app.reduceMotion = true;
    app.theme = "light";
    app.current.discCheck.ok = false;
    frame();
    EXPECT_EQ(ui::context.motion, 0.0f);
    EXPECT_EQ(screens::state.page, 0);
    EXPECT_EQ(screens::homeness, 0.0f) << "jumps to its target";
    EXPECT_EQ(screens::darkFactor, 0.0f) << "the theme recolours at once";
    EXPECT_EQ(platform::input.captionDark, 0);
}

// What decides is a "path" that is a string and not empty. A result with "ok" false still opens
// dialog 4, while a good one without a usable path opens nothing.
TEST_F(Screens, FolderCheckOpensTheBuildDialogOnlyWithAFolder) {
    struct Case {
        const char* result;
        int32_t dialog;
    };
    const Case cases[] = {
        {R"({"ok": true, "path": "/games/build"})", 4},
        {R"({"ok": false, "path": "/games/build"})", 4},
        {R"({"ok": true})", 0},
        {R"({"ok": true, "path": 7})", 0},
        {R"({"ok": true, "path": ""})", 0},
    };
    for (const Case& c : cases) {
        screens::state.dialog = 0;
        screens::state.buildDirCheckPending = true;
        giveTask("build_dir_check");
        // The previous row's result is cleared, so the first frame has a pending check, a running
        // task and nothing to show yet.
        app.buildDirCheck = Json();
        frame();
        EXPECT_EQ(screens::state.dialog, 0) << "waits for the check";
        EXPECT_TRUE(screens::state.buildDirCheckPending);
        app.task->finished = true;
        app.buildDirCheck = Json::parse(c.result);
        frame();
        EXPECT_EQ(screens::state.dialog, c.dialog) << c.result;
        // The wait ends in every row, also when no dialog opens.
        EXPECT_FALSE(screens::state.buildDirCheckPending);
    }
}

TEST_F(Screens, TheWindowComesBackWhenTheGameEnds) {
    app.gameRunning = true;
    screens::state.minimisedForGame = true;
    frame();
    EXPECT_EQ(platform::standin::record().bringToFrontCalls, 0);
    app.gameRunning = false;
    frame();
    EXPECT_EQ(platform::standin::record().bringToFrontCalls, 1);
    EXPECT_FALSE(screens::state.minimisedForGame);
}

// The conditions are lifted one at a time, first the cached report and then the running task, so
// each false shows that one condition alone holds the check back.
TEST_F(Screens, TheQuietUpdateCheckStartsOncePerWindowedRun) {
    app.checkUpdates = true;
    app.reportReady = true;
    app.reportFromCache = true;
    frame();
    EXPECT_FALSE(screens::updateCheckStarted) << "not on a cached report";
    app.reportFromCache = false;
    giveTask("backup");
    frame();
    EXPECT_FALSE(screens::updateCheckStarted) << "not while a task runs";
    app.task.reset();
    frame();
    EXPECT_TRUE(screens::updateCheckStarted);

    // In an automation run the flag being true means that no check will be started, not that one
    // was made.
    screens::init(app, {"", "", true, 0});
    EXPECT_TRUE(screens::updateCheckStarted) << "the automation run never checks";
}

TEST_F(Screens, DemoCountMovesTheProgressOn) {
    screens::init(app, {"task", "count", true, 0});
    ASSERT_TRUE(app.task);
    // The demo moves on one step of 34 every 0.8 seconds from 1180, so ten steps give 1520. The
    // extra 0.1 keeps the time clear of the step's edge, where rounding could count nine.
    ui.now = 0.8 * 10 + 0.1;
    frame();
    EXPECT_EQ(app.task->progress, 1180 + 34 * 10);
    EXPECT_EQ(screens::state.page, 2);
    // A thousand steps would give 35180, but the progress must stop at 3400.
    ui.now = 0.8 * 1000;
    frame();
    EXPECT_EQ(app.task->progress, 3400);
}

} // namespace
} // namespace screenstest
