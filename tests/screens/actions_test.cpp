// Play (packs first, then the game, then the after-launch choice), restart, the game tabs and
// building both cities, with the stand-in game.
#include "tests/screens/screens_fixture.h"

#include "base/paths.h"
#include "platform/posix/window_stand_in.h"
#include "screens/actions.h"
#include "screens/loop_entry.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

class Play : public Screens {
  protected:
    // The base runs first because the lines below already use its build and root folders and its
    // app.
    void SetUp() override {
        Screens::SetUp();
        std::filesystem::copy_file(testsupport::hostPath(KOL_FAKE_GAME), build / "tmo" / "tmo.exe");
        disc = placeImage("tmo", root / "tmo.iso");
        app.chooseDisc(disc, false);
        // A run of 0.2 s is long enough to be seen as running and short enough for the 10 s waits
        // on its end.
        statetest::writeFile(build / "tmo" / "aro.ini",
                             "iso=" + launcher::pathToUtf8(disc) + "\nfake_run_seconds=0.2\n");
    }
    void TearDown() override {
        // Frames are run until the game has ended, so that its process isn't still busy in the
        // build folder when the base tears down. The wait gives up after 10 s and its result isn't
        // checked.
        framesUntil([this] { return !app.gameRunning; }, 10);
        // Two of the tests set this variable; it belongs to the process and would otherwise carry
        // over into later tests.
        testsupport::setEnv("ARO_ISO", "");
        Screens::TearDown();
    }
    std::string gameLog() { return statetest::readFile(app.gameLog); }
    std::filesystem::path disc;
};

// Runs the same launch under each setting. In the automation run "minimize" and "close" are both
// ignored, though the game itself still starts.
TEST_F(Play, TheAfterLaunchChoice) {
    struct Case {
        const char* afterLaunch;
        bool automation;
        int32_t minimised;
        bool quit;
    };
    const Case cases[] = {
        {"minimize", false, 1, false}, {"close", false, 0, true}, {"stay", false, 0, false},
        {"minimize", true, 0, false},  {"close", true, 0, false},
    };
    for (const Case& c : cases) {
        // The "close" and "stay" cases end with their game still running, so the next case has to
        // wait for it before launching again.
        ASSERT_TRUE(framesUntil([this] { return !app.gameRunning; }, 10));
        // Sets the window's call counts back to zero; without it the second case would still see
        // the first one's minimise call.
        platform::standin::reset();
        std::string error;
        platform::createWindow("test", 1100, 700, 920, 600, error);
        screens::state.quit = false;
        screens::state.minimisedForGame = false;
        // Set to true so that the check after play() shows that play() cleared it.
        screens::state.crashDismissed = true;
        screens::state.automation = c.automation;
        app.afterLaunch = c.afterLaunch;
        screens::play(app, 0);
        EXPECT_TRUE(app.gameRunning) << c.afterLaunch;
        EXPECT_FALSE(screens::state.crashDismissed);
        EXPECT_EQ(platform::standin::record().minimizeCalls, c.minimised) << c.afterLaunch;
        EXPECT_EQ(screens::state.minimisedForGame, c.minimised == 1);
        EXPECT_EQ(screens::quitRequested(), c.quit) << c.afterLaunch;
        // The window is brought back from a frame that notices the game's end, so frames must go
        // on running here rather than a plain sleep.
        if (c.minimised) {
            ASSERT_TRUE(framesUntil([this] { return !app.gameRunning; }, 10));
            EXPECT_EQ(platform::standin::record().bringToFrontCalls, 1) << "back when it ends";
        }
    }
    EXPECT_TRUE(screens::state.toasts.empty());
}

// Follows one press of Play through two stages: play() starts the packs task and only stores the
// slot, and a later frame launches the game with that slot once the task is over.
TEST_F(Play, PacksFirstThenTheGameWithTheSameSlot) {
    statetest::writeFile(project / "tools" / "ondrel_auto.py", "");
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(placeImage("aro", root / "aro.iso")));
    // The interpreter stands in as a shell that waits a moment and ends cleanly.
    app.pythonCommand = {"/bin/sh", "-c", "sleep 0.3", "packs"};
    ASSERT_TRUE(app.canMakePacks());
    // Left over from an earlier run on purpose: starting a new packs task must clear it.
    app.packsNotice = "old";
    app.afterLaunch = "stay";

    screens::play(app, 4);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "packs");
    EXPECT_EQ(app.packsNotice, "");
    // The slot waits here while the packs are made; -1 means that no launch is waiting.
    EXPECT_EQ(screens::state.playAfterPacksSlot, 4);
    EXPECT_FALSE(app.gameRunning);
    frame();
    EXPECT_FALSE(app.gameRunning) << "waits while the packs task runs";

    ASSERT_TRUE(framesUntil([this] { return app.gameRunning; }, 10));
    EXPECT_TRUE(app.task == nullptr || app.task->finished);
    EXPECT_EQ(screens::state.playAfterPacksSlot, -1);
    // The log is written by the game's own process, which may lag behind gameRunning, so it is
    // polled for up to 5 s instead of read once.
    ASSERT_TRUE(framesUntil([this] { return gameLog().find("slot=4") != std::string::npos; }, 5))
        << gameLog();
}

TEST_F(Play, PressingPlayAgainWhileThePacksRunPlaysAtOnce) {
    statetest::writeFile(project / "tools" / "ondrel_auto.py", "");
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(placeImage("aro", root / "aro.iso")));
    // Two seconds keep the packs task alive until the second press. With sh -c, words after the
    // script become its positional parameters, so arguments added to the command don't change what
    // runs.
    app.pythonCommand = {"/bin/sh", "-c", "sleep 2", "packs"};
    app.afterLaunch = "stay";
    screens::play(app, 4);
    ASSERT_EQ(screens::state.playAfterPacksSlot, 4);
    // The second press gives up the wait, so the stored slot goes from 4 to -1 and is not replaced
    // by 2.
    screens::play(app, 2);
    EXPECT_EQ(screens::state.playAfterPacksSlot, -1);
    EXPECT_EQ(app.task->kind, "packs") << "no second packs task";
    // TearDown waits for the game but not for a task, so the sleeping shell is cancelled here.
    app.cancelTask();
}

// "close" would normally quit the launcher after a launch; a launch that failed must leave it
// open, or the toast would never be read.
TEST_F(Screens, AFailedPlayIsADangerToastAndKeepsTheWindow) {
    app.afterLaunch = "close";
    screens::play(app, 0);
    ASSERT_EQ(screens::state.toasts.size(), 1u);
    EXPECT_EQ(screens::state.toasts[0].text, launcher::pathToUtf8(build / "tmo" / "tmo.exe") +
                                                 " isn't there: build the game first");
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::danger]);
    EXPECT_FALSE(screens::quitRequested());
    EXPECT_EQ(platform::standin::record().minimizeCalls, 0);
}

// No executable is in place here, so the launch itself fails, yet the finished task is gone all
// the same.
TEST_F(Screens, PlayDropsAFinishedTaskFirst) {
    giveTask("backup", true);
    screens::play(app, 0);
    EXPECT_FALSE(app.task);
}

// Each refusal leaves one toast and changes nothing else of note: gameId is still "tmo" after both
// attempts to switch.
TEST_F(Screens, RefusalsOfTheOtherActions) {
    app.gameRunning = true;
    screens::switchGame(app, "aro");
    // Cleared so that the next refusal can only come from the unfinished task.
    app.gameRunning = false;
    giveTask("build");
    screens::switchGame(app, "aro");
    EXPECT_EQ(app.gameId, "tmo");
    app.task.reset();
    // buildAndPlayBoth() clears this even when it then refuses.
    screens::state.crashDismissed = true;
    screens::buildAndPlayBoth(app, true);
    EXPECT_FALSE(screens::state.crashDismissed);
    EXPECT_EQ(toastTexts(),
              (std::vector<std::string>{
                  "Stop the game to switch", "Switch when the task has finished",
                  "Choose both discs first, and wait for a build or the game to end"}));
    for (const screens::Toast& t : screens::state.toasts)
        EXPECT_EQ(t.colour, ui::palette[ui::role::warning]);

    screens::state.toasts.clear();
    screens::state.automation = true;
    screens::restartLauncher(app);
    EXPECT_TRUE(screens::state.toasts.empty());
    EXPECT_FALSE(screens::quitRequested()) << "never restarted in the automation run";
}

} // namespace
} // namespace screenstest
