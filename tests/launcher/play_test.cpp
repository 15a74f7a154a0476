#include "tests/launcher/state_fixture.h"

#include "base/paths.h"
#include "platform/system.h"

#include <functional>

namespace statetest {
namespace {

// Each row is an exit code, the selected game and the full expected text. Code 4 appears twice
// because its text names the selected game's disc.
TEST(GameExitMessage, Table) {
    struct Case {
        uint32_t code;
        const char* gameId;
        std::string text;
    } cases[] = {
        {0, "tmo", ""},
        {2, "tmo", "The game found no disc image. Choose your disc again."},
        {3, "aro", "The game could not read the disc image (moved, or on a drive that's gone?)."},
        {4, "tmo", "The game says this is not the supported disc (Kavro: Tesmire Ondrel, USA)."},
        {4, "aro", "The game says this is not the supported disc (Kavro: Sollara Ondrel, USA)."},
        {5, "tmo",
         "The game could not start its window, graphics or sound. Update the graphics "
         "driver; the log has the details."},
        {0xC0000005u, "tmo",
         "The game crashed (access violation). The log has the details: please copy a report."},
        {0xC0000409u, "tmo",
         "The game crashed (0xC0000409). The log has the details: please copy a report."},
        {0xFFFFFFFFu, "tmo",
         "The game crashed (0xFFFFFFFF). The log has the details: please copy a report."},
        {7, "tmo", "The game stopped with an error (code 7). The log has the details."},
        {0x80000001u, "tmo",
         "The game stopped with an error (code -2147483647). The log has the details."},
    };
    for (const Case& c : cases) {
        launcher::App app;
        app.gameId = c.gameId;
        // The codes are written unsigned as Windows shows them but stored signed, so 0x80000001
        // becomes -2147483647. That row is still an ordinary error printed in decimal, while
        // 0xC0000005 and the higher rows count as crashes.
        app.gameExitCode = int32_t(c.code);
        EXPECT_EQ(app.gameExitMessage(), c.text) << c.code;
    }
}

TEST_F(GameState, PlayRefusals) {
    std::string error;
    EXPECT_FALSE(app.play(error, 0));
    EXPECT_EQ(error, launcher::pathToUtf8(build / "tmo" / "tmo.exe") +
                         " isn't there: build the game first");

    // Combined mode checks in a fixed order: the first game's disc, the second game's disc, then
    // the two builds. Each step below removes one obstacle, so the next message shows which check
    // comes after it.
    app.combinedMode = true;
    EXPECT_FALSE(app.play(error, 0));
    EXPECT_EQ(error, "Tesmire Ondrel' disc is needed: choose it on the Kavro Ondrel tab");
    app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
    EXPECT_FALSE(app.play(error, 0));
    EXPECT_EQ(error, "Sollara Ondrel' disc is needed: choose it on the Kavro Ondrel tab");
    app.chooseDisc(placeImage("aro", root / "aro.iso"), false);
    EXPECT_FALSE(app.play(error, 0));
    EXPECT_EQ(error, "Build both cities first (Build and play on the Kavro Ondrel tab)");
}

TEST_F(GameState, BuiltFilesAreLookedForAtFixedPlaces) {
    EXPECT_FALSE(app.bothCitiesBuilt());
    // The two games sit at different depths: aro.exe directly in the build folder, tmo.exe in its
    // own subfolder.
    writeFile(build / "aro.exe", "x");
    writeFile(build / "tmo" / "tmo.exe", "x");
    EXPECT_TRUE(app.bothCitiesBuilt());
    // This call also stores the answer "no", which is why the files written next need
    // recheckBuiltFiles before they can count.
    EXPECT_FALSE(app.oneProgramBuilt());
    writeFile(build / "oneproc" / "tmo" / "tmo_game.dll", "x");
    writeFile(build / "oneproc" / "aro" / "aro_game.dll", "x");
    app.recheckBuiltFiles();
    // Both libraries without ondrel.exe are not enough; the three files are needed together.
    EXPECT_FALSE(app.oneProgramBuilt());
    writeFile(build / "oneproc" / "tmo" / "ondrel.exe", "x");
    app.recheckBuiltFiles();
    EXPECT_TRUE(app.oneProgramBuilt());
}

// The combined page asks on every frame; the files are looked at again only after something
// that can change them.
TEST_F(GameState, TheOneProgramAnswerIsKeptUntilAnEventThatCanChangeIt) {
    const std::filesystem::path files[] = {build / "oneproc" / "tmo" / "tmo_game.dll",
                                           build / "oneproc" / "aro" / "aro_game.dll",
                                           build / "oneproc" / "tmo" / "ondrel.exe"};
    struct Case {
        const char* event;
        std::function<void()> happen;
    };
    const Case cases[] = {
        {"a disc choice", [&] { app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false); }},
        {"a task's end",
         [&] {
             app.task = std::make_unique<launcher::Task>();
             // finishTask is called directly on an empty task, so the event happens without a
             // child process.
             app.finishTask(*app.task);
         }},
        {"a game switch", [&] { app.switchGame(app.gameId == "tmo" ? "aro" : "tmo"); }},
        {"a Play",
         [&] {
             std::string error;
             // The outcome of Play is ignored, since the point here is that asking for it makes
             // the App look at the files again.
             app.play(error, 0);
         }},
    };
    // The expected answer flips with each case. The first and third events must notice new files,
    // the second and fourth must notice removed ones.
    bool built = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Besides checking the state left by the case before, this makes the App hold an answer
        // before the files change. Without it the "kept" check could be answered by a first look
        // at the disk.
        ASSERT_EQ(app.oneProgramBuilt(), built);
        built = !built;
        for (const std::filesystem::path& f : files) {
            if (built)
                writeFile(f, "x");
            else
                std::filesystem::remove(f);
        }
        EXPECT_EQ(app.oneProgramBuilt(), !built) << "kept";
        c.happen();
        EXPECT_EQ(app.oneProgramBuilt(), built);
    }
}

// The fake game in the first game's build folder, told how to end through its aro.ini.
class PlayFakeGame : public GameState {
  protected:
    void SetUp() override {
        GameState::SetUp();
        std::filesystem::copy_file(testsupport::hostPath(KOL_FAKE_GAME), build / "tmo" / "tmo.exe");
        // The É in the name makes the disc path pass through the UTF-8 conversions on its way to
        // the child.
        disc = placeImage("tmo", root / "Tesmire \xC3\x89.iso");
        app.chooseDisc(disc, false);
    }
    void setControls(const std::string& lines) {
        // The disc's iso line goes in together with the test's settings. Callers end each setting
        // with a newline, as several may come in one string.
        writeFile(build / "tmo" / "aro.ini", "iso=" + launcher::pathToUtf8(disc) + "\n" + lines);
    }
    // The game writes "ready" to its log once its window exists and it listens for the close.
    bool waitUntilReady(double limit) {
        // The limit is in seconds on the real clock. The App is not ticked here, so its own clock
        // stays where the test put it.
        double end = platform::now() + limit;
        while (platform::now() < end) {
            if (readFile(app.gameLog).find("fake game: ready") != std::string::npos) return true;
            platform::sleepSeconds(0.01);
        }
        return false;
    }
    bool tickUntilEnded(double limit) {
        double end = platform::now() + limit;
        while (platform::now() < end) {
            // Ticks with the real clock, so a test using this must have its stop request stamped
            // on the real clock too.
            app.tick(platform::now());
            if (app.gameEnded) return true;
            platform::sleepSeconds(0.01);
        }
        return false;
    }
    // Ticks at that clock (past the kill) until the game's process is gone, 20 s at most.
    void tickWhileRunning(double clock) {
        double end = platform::now() + 20;
        while (app.gameRunning && platform::now() < end) {
            app.tick(clock);
            platform::sleepSeconds(0.01);
        }
    }
    std::filesystem::path disc;
};

TEST_F(PlayFakeGame, PlaysStopsAndExplainsTheExitCode) {
    setControls("fake_exit_code=3\n");
    std::string error;
    app.now = 5;
    ASSERT_TRUE(app.play(error, 4)) << error;
    EXPECT_TRUE(app.gameRunning);
    EXPECT_EQ(app.gameStart, 5);
    // Play on a running game reports success and does not start a second one.
    EXPECT_TRUE(app.play(error, 0)) << "already running: nothing new starts";
    EXPECT_EQ(app.gameLog, build / "tmo" / "run" / "launcher_game.log");

    ASSERT_TRUE(waitUntilReady(20));
    // Moves the App's clock from 5 to the real time before the stop. A request stamped 5 could
    // already be more than six seconds old at the next real tick, and the game would be killed
    // instead of closing by itself.
    app.tick(platform::now());
    app.stopGame();
    double asked = app.stopRequestedAt;
    EXPECT_GT(asked, 0);
    app.stopGame();
    EXPECT_EQ(app.stopRequestedAt, asked) << "a second request changes nothing";
    ASSERT_TRUE(tickUntilEnded(20));
    EXPECT_FALSE(app.gameKilled);
    // The 3 comes from aro.ini, which shows that the game ended on its own after the close
    // request.
    EXPECT_EQ(app.gameExitCode, 3);
    EXPECT_EQ(app.gameExitMessage(),
              "The game could not read the disc image (moved, or on a drive that's gone?).");
    EXPECT_FALSE(app.gameProcess);

    std::string log = readFile(app.gameLog);
    EXPECT_NE(log.find("disc=" + launcher::pathToUtf8(disc)), std::string::npos) << log;
    EXPECT_NE(log.find("slot=4"), std::string::npos) << log;
}

TEST_F(PlayFakeGame, AGameThatIgnoresTheCloseRequestIsEndedAfterSixSeconds) {
    setControls("fake_ignore_close=1\nfake_exit_code=0\n");
    std::string error;
    app.now = 1;
    ASSERT_TRUE(app.play(error, 0)) << error;
    ASSERT_TRUE(waitUntilReady(20));
    // Sets the clock that a stopGame without an argument stamps on the request; 10 + 6 puts the
    // kill at 16.
    app.tick(10.0);
    app.stopGame();
    EXPECT_EQ(app.stopRequestedAt, 10.0);
    app.tick(15.99);
    EXPECT_FALSE(app.gameKilled) << "5.99 s after the request the game is untouched";
    EXPECT_TRUE(app.gameRunning);
    // The limit is inclusive: at exactly 6 s the game is ended, at 5.99 s it is not.
    app.tick(16.0);
    EXPECT_TRUE(app.gameKilled);
    tickWhileRunning(16.1);
    EXPECT_TRUE(app.gameEnded);
    // aro.ini asked for 0, so the 1 comes from the forced end and is then explained like an
    // ordinary error.
    EXPECT_EQ(app.gameExitCode, 1);
    EXPECT_EQ(app.gameExitMessage(),
              "The game stopped with an error (code 1). The log has the details.");
}

// A stop asked long after the last tick (a slow start-up before the first one) still gives
// the game its 6 s, counted from the request.
TEST_F(PlayFakeGame, TheGraceCountsFromTheRequest) {
    setControls("fake_ignore_close=1\nfake_exit_code=0\n");
    std::string error;
    app.now = 1;
    ASSERT_TRUE(app.play(error, 0)) << error;
    ASSERT_TRUE(waitUntilReady(20));
    // The last clock the App saw was 1. Counted from there, the tick at 30 would be 29 s late and
    // would kill at once; counted from the request, the kill falls at 36.
    app.stopGame(30.0);
    EXPECT_EQ(app.stopRequestedAt, 30.0);
    app.tick(30.0);
    EXPECT_FALSE(app.gameKilled) << "the stop was asked at 30, not at the last tick";
    app.tick(35.99);
    EXPECT_FALSE(app.gameKilled);
    app.tick(36.0);
    EXPECT_TRUE(app.gameKilled);
    tickWhileRunning(36.1);
    EXPECT_TRUE(app.gameEnded);
}

} // namespace
} // namespace statetest
