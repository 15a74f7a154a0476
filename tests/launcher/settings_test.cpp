/*
 * Checks how an App's settings become the text of launcher.ini and come back from it. The text
 * tests call settingsText and applySettingsText directly, while the file tests go through
 * saveSettings and loadSettings on a temporary build folder and read the outcome from
 * settingsMessage. Whole Apps are compared through fieldsOf, so a setting that is missing from
 * that text is not compared. The file tests also pin what must not happen: a file that can't be
 * read is not replaced, and noSave leaves the disk alone.
 */
#include "base/file_replace.h"
#include "launcher/app.h"
#include "launcher/settings.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

namespace {

using launcher::App;
using namespace std::string_literals;

// The settings of an App as one comparable text (the game line only when chosen).
std::string fieldsOf(const App& app) {
    // The fields added here keep apart Apps whose settingsText is the same. With gameChosen false
    // there is no game line, so combinedMode set by ondrel_both=1 alone would otherwise compare
    // equal to a default App.
    return launcher::settingsText(app) + "chosen=" + (app.gameChosen ? "1" : "0") +
           " game=" + app.gameId + " combined=" + (app.combinedMode ? "1" : "0");
}

// Pins the header and nine keys with the defaults of a new App, in order. There is no game line
// because gameChosen starts out false.
TEST(Settings, DefaultFileHasTenLines) {
    App app;
    EXPECT_EQ(launcher::settingsText(app),
              "# the launcher's own settings (the game's are in aro.ini)\n"
              "after_launch=minimize\n"
              "opt=\n"
              "check_updates=0\n"
              "theme=system\n"
              "reduce_motion=0\n"
              "ondrel_hero=pell\n"
              "ondrel_save_sync=1\n"
              "ondrel_mission_border=fail\n"
              "ondrel_one_program=0\n");
}

TEST(Settings, SaveAndLoadRoundTrip) {
    std::filesystem::path dir = testsupport::freshTempDir("settings-roundtrip");
    App app;
    // Nothing here creates deep or build, so the save has to make both folders itself.
    app.buildFolder = dir / "deep" / "build";
    // The values from here to oneProgram all differ from the defaults, so a key lost in writing or
    // reading shows in the comparison below.
    app.afterLaunch = "close";
    app.opt = "pgo";
    app.checkUpdates = true;
    app.theme = "dark";
    app.reduceMotion = true;
    app.hero = "dovan";
    app.saveSync = false;
    app.missionBorder = "block";
    app.oneProgram = true;
    app.gameId = "tmo";
    app.combinedMode = true;
    app.gameChosen = true;
    app.saveSettings();
    EXPECT_EQ(app.settingsMessage, "");
    std::string written = testsupport::readFile(app.buildFolder / "launcher.ini");
    // The newline on both sides makes this match a whole line. The combined mode is stored as
    // game=ondrel although gameId is tmo.
    EXPECT_NE(written.find("\ngame=ondrel\n"), std::string::npos);

    // Gets the build folder and nothing else, so what matches below came from the file or is a
    // default.
    App other;
    other.buildFolder = app.buildFolder;
    other.loadSettings();
    EXPECT_EQ(other.settingsMessage, "");
    EXPECT_EQ(fieldsOf(other), fieldsOf(app));
    EXPECT_FALSE(std::filesystem::exists(app.buildFolder / "launcher.ini.tmp"));
}

// One row: text is applied to a fresh App, which must then equal another fresh App changed by
// expect. An empty expect therefore says that the defaults remain.
struct TextCase {
    const char* name;
    // A std::string, so a row can hold zero bytes. The binary row needs the s suffix, since a
    // plain literal would end at its first \x00.
    std::string text;
    void (*expect)(App&); // sets the fields a fresh App should end with
    // How many lines count as not used. A line can count and still have an effect:
    // check_updates=yes is counted and turns the setting off.
    int32_t unused;
};

// A well-formed pair of 1,048,576 + 1 + 1000 = 1,049,577 bytes with an unknown key. It costs one
// unused line and must not stop the lines after it from being read.
std::string longLine() {
    return std::string(1 << 20, 'x') + "=" + std::string(1000, 'y');
}

TEST(Settings, ReadsTextTable) {
    const TextCase cases[] = {
        {"blanks around key, = and value", "  theme \t=  light  \n",
         [](App& a) { a.theme = "light"; }, 0},
        {"letter case is not accepted", "theme=Light\n", [](App&) {}, 1},
        {"later invalid bool turns it off", "check_updates=1\ncheck_updates=yes\n", [](App&) {}, 1},
        {"later invalid string keeps earlier", "theme=dark\ntheme=blue\n",
         [](App& a) { a.theme = "dark"; }, 1},
        {"empty save_sync is on", "ondrel_save_sync=0\nondrel_save_sync=\n", [](App&) {}, 1},
        {"save_sync off only for 0", "ondrel_save_sync=0", [](App& a) { a.saveSync = false; }, 0},
        {"game ondrel", "game=ondrel\n",
         [](App& a) {
             // ondrel is not a gameId of its own: it is read as tmo with the combined mode on.
             a.gameChosen = true;
             a.combinedMode = true;
             a.gameId = "tmo";
         },
         0},
        {"game aro then old combined flag", "game=aro\nondrel_both=1\n",
         [](App& a) {
             // combinedMode stays false here: the game line outranks ondrel_both, even when that
             // flag comes later in the text.
             a.gameChosen = true;
             a.gameId = "aro";
         },
         0},
        {"old combined flag alone", "ondrel_both=1\n", [](App& a) { a.combinedMode = true; }, 0},
        {"only the last old combined flag counts", "ondrel_both=1\nondrel_both=0\n", [](App&) {},
         0},
        {"game of another case", "game=ARO\n", [](App&) {}, 1},
        {"key without = and empty key", "theme\n=light\nopt=lto\n", [](App& a) { a.opt = "lto"; },
         2},
        {"comment with = is an unknown key", "# x=1\nopt=none\n", [](App& a) { a.opt = "none"; },
         1},
        {"unknown keys", "colour=red\nafter_launch=stay\nTheme=dark\n",
         [](App& a) { a.afterLaunch = "stay"; }, 2},
        {"CRLF line ends", "# c\r\nafter_launch=close\r\nreduce_motion=1\r\nondrel_hero=city\r\n",
         [](App& a) {
             a.afterLaunch = "close";
             a.reduceMotion = true;
             a.hero = "city";
         },
         0},
        {"byte-order mark", "\xEF\xBB\xBFtheme=dark\nopt=lto\n",
         [](App& a) {
             a.theme = "dark";
             a.opt = "lto";
         },
         0},
        {"binary junk around valid lines",
         "\x00\xFF\xFE\x1A junk\ntheme=dark\n\x00\x00=\x01\n"s + "after_launch=close",
         [](App& a) {
             a.theme = "dark";
             a.afterLaunch = "close";
         },
         2},
        {"very long line between valid ones",
         "theme=light\n" + longLine() + "\nondrel_one_program=1\n",
         [](App& a) {
             a.theme = "light";
             a.oneProgram = true;
         },
         1},
        {"lone CR does not end a line", "theme=dark\rhero=city\n", [](App&) {}, 1},
        {"empty text", "", [](App&) {}, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        launcher::SettingsReading reading = launcher::applySettingsText(app, c.text);
        App expected;
        c.expect(expected);
        // In the lone CR row only this check tells the readings apart. If CR ended a line, theme
        // would become dark and hero=city would be the one unused line, so the count would be 1
        // either way.
        EXPECT_EQ(fieldsOf(app), fieldsOf(expected));
        EXPECT_EQ(reading.unused, c.unused);
        EXPECT_EQ(reading.firstProblem.empty(), c.unused == 0) << reading.firstProblem;
    }
}

TEST(Settings, LoadKeepsFieldsAndNamesTheTrouble) {
    std::filesystem::path dir = testsupport::freshTempDir("settings-load");
    App app;
    app.buildFolder = dir;
    app.theme = "dark";
    app.loadSettings(); // no file: nothing changes, nothing to say
    EXPECT_EQ(app.theme, "dark");
    EXPECT_EQ(app.settingsMessage, "");

    testsupport::writeFile(dir / "launcher.ini", "# header\nopt=lto\nwhat=ever\n\x01\x02\n");
    app.loadSettings();
    EXPECT_EQ(app.opt, "lto");
    EXPECT_EQ(app.theme, "dark") << "fields the file lacks keep their values";
    EXPECT_EQ(app.settingsMessage, "launcher.ini: 2 lines not used (line 3: unknown key \"what\")");
}

// Loads, then saves, the settings of an App on dir, whose launcher.ini can't be read: the App
// keeps its own theme, and each step says what became of the file.
void loadAndSaveUnreadable(const std::filesystem::path& dir) {
    App app;
    app.buildFolder = dir;
    app.theme = "light";
    app.loadSettings();
    EXPECT_EQ(app.theme, "light");
    EXPECT_NE(app.settingsMessage.find("can't be read"), std::string::npos);
    app.saveSettings();
    EXPECT_NE(app.settingsMessage.find("left as it is"), std::string::npos) << app.settingsMessage;
}

TEST(Settings, UnreadableFileIsNeverReplaced) {
    std::filesystem::path dir = testsupport::freshTempDir("settings-unreadable");
    // A folder in the file's place exists but can't be read as text, which needs no change of
    // permissions. The file inside shows that the contents survive too.
    std::filesystem::create_directories(dir / "launcher.ini");
    testsupport::writeFile(dir / "launcher.ini" / "inside", "kept");
    loadAndSaveUnreadable(dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "launcher.ini"));
    EXPECT_EQ(testsupport::readFile(dir / "launcher.ini" / "inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "launcher.ini.tmp"));
}

// A launcher.ini of gigabytes (a hole here) is not read into memory: unreadable, kept as it is.
TEST(Settings, AHugeFileIsUnreadableAndNeverReplaced) {
    std::filesystem::path dir = testsupport::freshTempDir("settings-huge");
    testsupport::writeFile(dir / "launcher.ini", "theme=dark\n");
    // 3 GiB; the ull suffix is needed because 3 << 30 does not fit a 32-bit int. The first line is
    // still a valid theme=dark, so the light theme kept in the helper shows that no part was
    // applied.
    std::filesystem::resize_file(dir / "launcher.ini", 3ull << 30);
    loadAndSaveUnreadable(dir);
    EXPECT_EQ(std::filesystem::file_size(dir / "launcher.ini"), 3ull << 30);
    std::filesystem::remove_all(dir);
}

TEST(Settings, SaveReplacesWholeAndNoSaveTouchesNothing) {
    std::filesystem::path dir = testsupport::freshTempDir("settings-save");
    App app;
    app.buildFolder = dir;
    app.noSave = true;
    app.saveSettings();
    EXPECT_FALSE(std::filesystem::exists(dir / "launcher.ini"));

    // 11 + 5000 + 1 = 5012 bytes, longer than the new settings. A save that wrote over the start
    // without shortening the file would leave # characters behind and fail the comparison below.
    const std::string old = "theme=dark\n" + std::string(5000, '#') + "\n";
    testsupport::writeFile(dir / "launcher.ini", old);
    app.gameChosen = true;
    app.gameId = "aro";
    app.saveSettings();
    EXPECT_EQ(testsupport::readFile(dir / "launcher.ini"), old);

    app.noSave = false;
    app.saveSettings();
    EXPECT_EQ(testsupport::readFile(dir / "launcher.ini"), launcher::settingsText(app));
    EXPECT_NE(testsupport::readFile(dir / "launcher.ini").find("\ngame=aro\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "launcher.ini.tmp"));
}

} // namespace
