// The game's settings asked from the stand-in game for real, changed and written back.
#include "base/file_replace.h"
#include "gamedata/game_settings.h"
#include "platform/system.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

class SettingsQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::freshTempDir("settings-query");
        exe = dir / "tmo.exe";
        std::filesystem::copy_file(testsupport::hostPath(KOL_FAKE_GAME), exe);
    }
    void TearDown() override {
        // The old run is dropped before the folder goes: a test may end with its query still open,
        // as MissingFailedAndRebuiltExecutables does, and Windows doesn't delete the file of a
        // running program.
        settings.query = launcher::ChildRun();
        std::filesystem::remove_all(dir);
    }
    // Polls about every 10 ms until the query ends or `limit` seconds have passed. True means only
    // that the query ended, not that it brought a document, so callers look at schema or status
    // next.
    bool pollUntilAnswered(double limit) {
        double end = platform::now() + limit;
        while (settings.asking() && platform::now() < end) {
            settings.poll();
            platform::sleepSeconds(0.01);
        }
        // Asked afresh, so an answer taken in by the last poll still counts when the time has just
        // run out.
        return !settings.asking();
    }
    std::filesystem::path dir, exe;
    launcher::GameSettings settings;
};

TEST_F(SettingsQuery, RoundTripKeepsEveryOtherLine) {
    const std::string original = "# written by the game\r\n"
                                 "iso=C:\\Games\\Tesmire Ondrel.iso\r\n"
                                 "fps_limit = 60\r\n"
                                 "custom_line_the_launcher_does_not_know=7\r\n"
                                 "vsync=1\r\n";
    std::ofstream(dir / "aro.ini", std::ios::binary) << original;

    settings.reload(exe, false);
    ASSERT_TRUE(settings.asking()) << settings.status;
    ASSERT_TRUE(pollUntilAnswered(20));
    ASSERT_TRUE(settings.schema.isObject()) << settings.status;
    EXPECT_EQ(settings.iniPath, dir / "aro.ini");
    EXPECT_EQ(settings.value("fps_limit"), 60);

    std::string error;
    EXPECT_TRUE(settings.set("fps_limit", 144, error)) << error; // integer
    EXPECT_TRUE(settings.set("vsync", 0, error)) << error;       // toggle
    EXPECT_TRUE(settings.set("window_mode", 2, error)) << error; // choice
    EXPECT_FALSE(settings.set("window_mode", 3, error));
    EXPECT_EQ(error, "The game doesn't take 3 for Window mode");
    // The rewritten file ends its lines in LF instead of CRLF, and the changed fps_limit line
    // loses the spaces around its equals sign. window_mode had no line, so it is appended, with 2
    // and not the refused 3.
    EXPECT_EQ(readFile(dir / "aro.ini"), "# written by the game\n"
                                         "iso=C:\\Games\\Tesmire Ondrel.iso\n"
                                         "fps_limit=144\n"
                                         "custom_line_the_launcher_does_not_know=7\n"
                                         "vsync=0\n"
                                         "window_mode=2\n");

    // Not forced and unchanged: nothing is asked again.
    settings.reload(exe, false);
    EXPECT_FALSE(settings.asking());
    EXPECT_EQ(settings.value("fps_limit"), 144);
}

TEST_F(SettingsQuery, MissingFailedAndRebuiltExecutables) {
    settings.reload(dir / "aro.exe", false);
    EXPECT_EQ(settings.status, "missing");

    // A game that ends with an error and no document.
    std::ofstream(dir / "aro.ini", std::ios::binary) << "fake_settings_exit=0\n";
    std::filesystem::path broken = dir / "broken" / "tmo.exe";
    std::filesystem::create_directories(broken.parent_path());
    std::ofstream(broken, std::ios::binary) << "not a program";
    settings.reload(broken, false);
    // A file that is no program may fail at once or only while it is polled. Both are accepted;
    // what counts is that there is no schema and that status says something.
    if (settings.asking()) pollUntilAnswered(20);
    EXPECT_FALSE(settings.schema.isObject());
    EXPECT_FALSE(settings.status.empty());

    // A new build (a later write time) is asked again without force.
    settings.reload(exe, false);
    ASSERT_TRUE(pollUntilAnswered(20));
    ASSERT_TRUE(settings.schema.isObject()) << settings.status;
    // Five seconds is more than the coarse time steps of some file systems (two seconds on FAT),
    // so the executable surely counts as changed.
    std::filesystem::last_write_time(exe, std::filesystem::last_write_time(exe) +
                                              std::chrono::seconds(5));
    settings.reload(exe, false);
    EXPECT_TRUE(settings.asking()) << "rebuilt: asked again";
    settings.reload(exe, true);
    EXPECT_TRUE(settings.asking()) << "forced: asked again";
}

TEST_F(SettingsQuery, AnAnswerOverTheBoundsEndsTheQueryWithItsMessage) {
    // Log lines before the document, within the bounds: the document is read.
    writeFile(dir / "aro.ini", "fake_settings_flood=3000\n");
    settings.reload(exe, true);
    ASSERT_TRUE(pollUntilAnswered(20));
    EXPECT_TRUE(settings.schema.isObject()) << settings.status;

    // A game that never stops printing: ended as soon as its answer passes the bounds, well
    // before the time limit, having kept no more than a task's log would.
    writeFile(dir / "aro.ini", "fake_settings_flood=-1\n");
    // Forced, because only aro.ini has changed: with the same executable, an unforced reload would
    // ask nothing.
    settings.reload(exe, true);
    size_t most = 0;
    const double end = platform::now() + 15;
    // Polls here instead of through pollUntilAnswered, because the log's size has to be sampled
    // after each poll. The final size alone wouldn't show a log that had grown too large and was
    // then cut.
    while (settings.asking() && platform::now() < end) {
        settings.poll();
        most = std::max(most, settings.query.log.bytes);
        platform::sleepSeconds(0.01);
    }
    ASSERT_FALSE(settings.asking()) << "still asking after 15 s";
    EXPECT_EQ(settings.status,
              "tmo.exe printed more than 4000 lines or 8 MB when asked for its settings");
    EXPECT_FALSE(settings.schema.isObject());
    EXPECT_LE(most, launcher::taskLogBytes);
}

} // namespace
