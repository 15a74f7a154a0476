// The home pages end to end on the sample project with the stand-in game: Play through the
// packs, Stop, the exit code as the crash banner; in the combined mode "Build and play" builds
// both cities with the sample's build tool and starts both games.
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "tests/screens/home_fixture.h"

#include "base/paths.h"
#include "platform/system.h"
#include "screens/frame_root.h"

namespace screenstest {
namespace {

class HomePlay : public HomeFixture {
  protected:
    void SetUp() override {
        HomeFixture::SetUp();
        python = apptest::testPython();
        // The skip leaves SetUp at once, but TearDown still runs, so it must cope with a fixture
        // that is only half set up.
        if (python.empty()) GTEST_SKIP() << "no python3 for the sample's tools";
        tasktest::copySampleProject(project);
        app.pythonCommand = python;
        testsupport::setEnv("SAMPLE_DELAY", "0");
        testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
        app.afterLaunch = "stay";
        ui.width = 1500;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps with its game still running. It is stopped
        // and waited for while the fixture can still draw frames, hence before the base class's
        // TearDown.
        if (app.gameRunning) {
            app.stopGame();
            framesUntil([this] { return !app.gameRunning; }, 20);
        }
        // The environment belongs to the whole process, so what one test sets would reach the
        // next. A variable that a new test sets belongs in this list.
        for (const char* name :
             {"SAMPLE_DELAY", "ARO_DATA_DIR", "ARO_ISO", "FAKE_GAME_RUN_SECONDS"})
            testsupport::setEnv(name, "");
        HomeFixture::TearDown();
    }
    // A click on a text of the whole frame (the frame root draws the page).
    bool clickInFrame(const std::string& text) {
        // The box comes from the last drawn frame, so a frame has to be drawn before the first
        // click.
        const std::optional<ui::Rect> box = textBox(text);
        if (!box) return false;
        // The click draws its frames with this function. The tick belongs in it, since it lets the
        // App move on between them, which clickText on the page alone would not do.
        ui.clickOn(*box, [this] {
            app.tick(platform::now());
            screens::drawFrame(app);
        });
        return true;
    }
    std::vector<std::string> python;
};

TEST_F(HomePlay, PlayThroughThePacksThenStopAndTheExitCodeShows) {
    std::filesystem::copy_file(testsupport::hostPath(KOL_FAKE_GAME), build / "tmo" / "tmo.exe");
    const auto disc = placeImage("tmo", root / "tmo.iso");
    app.chooseDisc(disc, false);
    // The exit code 3 written here is the one expected at the end of the test.
    statetest::writeFile(build / "tmo" / "aro.ini",
                         "iso=" + launcher::pathToUtf8(disc) + "\nfake_exit_code=3\n");
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(placeImage("aro", root / "aro.iso")));
    // If no packs could be made, Play would have nothing to wait for and the first half of the
    // test would be empty.
    ASSERT_TRUE(app.canMakePacks());
    app.report = launcher::Json::parse(R"({"next": "play", "build": {"built": true,
        "current": true}})");
    app.reportReady = true;
    app.checkError.clear();
    // Set beforehand, so that the check after the start can see it being cleared.
    screens::state.crashDismissed = true;

    frames(3);
    ASSERT_EQ(screens::state.page, screens::PageHome);
    ASSERT_TRUE(clickInFrame("Play")) << drawnText();
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "packs") << "the packs are made first";
    frame();
    EXPECT_FALSE(app.gameRunning);
    EXPECT_TRUE(drew("From your own discs, once: Play starts as soon as they are ready."))
        << drawnText();

    ASSERT_TRUE(framesUntil([this] { return app.gameRunning; }, 60)) << app.packsNotice;
    EXPECT_FALSE(screens::state.crashDismissed) << "a started game clears the dismissal";
    // The running flag alone doesn't tell that the game is up; its own line in the log does, so
    // Stop is pressed only after that.
    ASSERT_TRUE(framesUntil(
        [this] {
            return statetest::readFile(app.gameLog).find("fake game: ready") != std::string::npos;
        },
        20));
    EXPECT_TRUE(drew("Stop game"));
    EXPECT_TRUE(drew("The launcher comes back when the game ends."));
    ASSERT_TRUE(clickInFrame("Stop game"));
    EXPECT_GT(app.stopRequestedAt, 0);
    // The game may already have ended during the click's own frames, so the text is checked only
    // while it still runs.
    if (app.gameRunning) {
        frame();
        EXPECT_TRUE(drew("Stopping..."));
    }
    ASSERT_TRUE(framesUntil([this] { return app.gameEnded; }, 20));
    frames(2);
    EXPECT_EQ(app.gameExitCode, 3);
    EXPECT_TRUE(drew(app.gameExitMessage())) << drawnText();
    ASSERT_TRUE(clickInFrame("Dismiss"));
    frame();
    EXPECT_FALSE(drew(app.gameExitMessage()));
}

TEST_F(HomePlay, BuildAndPlayBuildsBothCitiesAndStartsBothGames) {
    app.scriptsMissing.clear();
    app.combinedMode = true;
    app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
    app.chooseDisc(placeImage("aro", root / "aro.iso"), false);
    // The games end by themselves, so this test needs no Stop.
    testsupport::setEnv("FAKE_GAME_RUN_SECONDS", "1");
    // Reports as the doctor gives them: both discs, nothing built yet, the tools in place.
    auto waitChecks = [this] {
        // Each city has its own check, and both must have a report and be at rest before the page
        // can offer the build.
        return framesUntil(
            [this] {
                return app.reportReady && !app.doctorRunning && app.otherReportReady &&
                       !app.otherDoctorRunning;
            },
            60);
    };
    waitChecks();
    frames(2);
    ASSERT_TRUE(clickInFrame("Build and play")) << drawnText();
    EXPECT_TRUE(app.stepsActive);
    // A failed step ends the wait too, so a broken build is reported at once instead of after the
    // whole limit.
    ASSERT_TRUE(framesUntil([this] { return app.gameRunning || app.stepsFailed; }, 240))
        << (app.task ? app.task->message : std::string());
    ASSERT_FALSE(app.stepsFailed);
    EXPECT_TRUE(std::filesystem::exists(build / "tmo" / "tmo.exe"));
    EXPECT_TRUE(std::filesystem::exists(build / "aro.exe"));
    EXPECT_TRUE(drew("Both cities")) << drawnText();
    ASSERT_TRUE(framesUntil([this] { return app.gameEnded; }, 30));
    // Both games' starts are looked for in one log.
    const std::string log = statetest::readFile(app.gameLog);
    EXPECT_NE(log.find("Kavro Ondrel: tmo started"), std::string::npos) << log;
    EXPECT_NE(log.find("Kavro Ondrel: aro started"), std::string::npos) << log;
    EXPECT_EQ(app.gameExitCode, 0) << log;
}

} // namespace
} // namespace screenstest
