/*
 * Feeds output lines straight to GameSettings::loadOutput, so no game is run, and checks what
 * becomes of them in schema, values, status and iniPath. Changes then go through set(),
 * resetToDefaults() or writeIni(), and the tests compare the ini file on disk as well as the
 * values in memory. exePath has to be set before a load or a write: its file name appears in
 * messages, its folder is the base for relative ini paths, and a new ini file is made only there.
 * Refused changes must leave both the file and the values as they were.
 */
#include "base/file_replace.h"
#include "base/paths.h"
#include "gamedata/game_settings.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using launcher::GameSettings;

// The entries from "odd" on are the awkward ones: a type set() doesn't accept, fractions of both
// signs, a number given as text, and numbers beyond the range of int.
const char* kDocument = R"({"ini":"","settings":[
 {"key":"fps","type":"integer","min":0,"max":100,"value":60,"default":30,"label":"Frame rate"},
 {"key":"vsync","type":"toggle","value":1,"default":1,"label":"Vertical sync"},
 {"key":"mode","type":"choice","choices":[{"value":0},{"value":2},{"value":5}],"value":2,
  "default":0,"label":"Window mode"},
 {"key":"odd","type":"slider","value":3,"label":"Odd"},
 {"key":"trunc","type":"integer","min":-10,"max":10,"value":2.9},
 {"key":"neg","type":"integer","min":-10,"max":10,"value":-2.9},
 {"key":"text","type":"integer","value":"7"},
 {"key":"huge","type":"integer","value":1e12},
 {"key":"tiny","type":"integer","value":-1e12}]})";

// Splits text at each newline and keeps empty lines, as the game's output would arrive line by
// line.
std::vector<std::string> documentLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, a text that ends in a newline yields one last empty line. Without that newline,
    // start ends up at size + 1 and the loop stops: "a\nb" gives "a" at 0 and "b" at 2, then start
    // is 4.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Starts each test with kDocument loaded and no ini file on disk, so a test can tell from the
// file's existence whether anything was written.
class GameSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::freshTempDir("game-settings");
        settings.exePath = dir / "tmo.exe";
        settings.iniPath = dir / "aro.ini";
        // The first log line opens with a bracket, so the search for the document must not take it
        // for JSON.
        std::vector<std::string> lines = {"[log] starting", "config loaded"};
        for (std::string& l : documentLines(kDocument)) lines.push_back(l);
        settings.loadOutput(lines, 0);
        // A fatal failure in SetUp keeps the test body from running on settings that were never
        // loaded.
        ASSERT_TRUE(settings.schema.isObject()) << settings.status;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    GameSettings settings;
};

// A document may follow log lines and hold blank ones, but its opening brace must be the first
// character of a line, and it needs a settings array that isn't empty. In the refused cases, exit
// code 0 gives the message about unlisted settings, while another code, such as 3 or -1, is named
// in the message.
TEST(GameSettingsDocument, CutAndAcceptOrRefuse) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int exitCode;
        bool accepted;
        const char* status;
    } cases[] = {
        {"log then document",
         {"hello", "{\"settings\":", "[{\"key\":\"a\",\"value\":1}]}"},
         0,
         true,
         ""},
        {"indented start",
         {"  {\"settings\":[{\"key\":\"a\"}]}"},
         0,
         false,
         "tmo.exe doesn't list its settings: build the game again"},
        {"log after document",
         {"{\"settings\":[{\"key\":\"a\"}]}", "bye"},
         3,
         false,
         "tmo.exe ended with code 3 when asked for its settings: build the game again (this "
         "build may be older than the launcher)"},
        {"empty settings",
         {"{\"settings\":[]}"},
         0,
         false,
         "tmo.exe doesn't list its settings: build the game again"},
        {"settings not an array",
         {"{\"settings\":{}}"},
         -1,
         false,
         "tmo.exe ended with code -1 when asked for its settings: build the game again (this "
         "build may be older than the launcher)"},
        {"blank lines inside", {"{", "", "\"settings\":[{\"key\":\"a\"}]", "}", ""}, 0, true, ""},
        {"nothing", {}, 0, false, "tmo.exe doesn't list its settings: build the game again"},
    };
    for (const Case& c : cases) {
        GameSettings s;
        s.exePath = "/games/tmo.exe";
        s.loadOutput(c.lines, c.exitCode);
        EXPECT_EQ(s.schema.isObject(), c.accepted) << c.name;
        EXPECT_EQ(s.status, c.status) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(s.values.empty()) << c.name;
        }
    }
}

TEST(GameSettingsDocument, IniPathFromTheDocument) {
    struct Case {
        std::string ini;
        std::filesystem::path expected;
    } cases[] = {
        {"", ""},
        {"settings/game.ini", std::filesystem::path("games") / "settings/game.ini"},
        // A byte of an ANSI code page, and a lone surrogate: U+FFFD in their place.
        {"settings/caf\xE9.ini",
         std::filesystem::path("games") / launcher::pathFromUtf8("settings/caf\xEF\xBF\xBD.ini")},
        {"settings/x\\udc80.ini",
         std::filesystem::path("games") / launcher::pathFromUtf8("settings/x\xED\xB2\x80.ini")},
    };
    // In the surrogate case the C++ literal holds a backslash, so the document carries a JSON
    // escape and the surrogate only comes into being when it is parsed. The 0xE9 byte, by
    // contrast, stands raw in the output line.
    for (const Case& c : cases) {
        GameSettings s;
        s.exePath = std::filesystem::path("games") / "tmo.exe";
        s.iniPath = "default.ini";
        EXPECT_NO_THROW(
            s.loadOutput({"{\"ini\":\"" + c.ini + "\",\"settings\":[{\"key\":\"a\"}]}"}, 0));
        // A case without an expected path must leave the iniPath that was set before the load.
        EXPECT_EQ(s.iniPath,
                  c.expected.empty() ? std::filesystem::path("default.ini") : c.expected);
    }
    // An absolute path is kept as it stands.
    std::filesystem::path absolute = std::filesystem::temp_directory_path() / "x.ini";
    GameSettings s;
    s.exePath = "games/tmo.exe";
    // Forward slashes are needed here: a Windows backslash inside the JSON string would be read as
    // the start of an escape.
    std::string named = absolute.generic_string();
    s.loadOutput({"{\"ini\":\"" + named + "\",\"settings\":[{\"key\":\"a\"}]}"}, 0);
    EXPECT_EQ(s.iniPath.generic_string(), absolute.generic_string());
}

// Fractions are cut towards zero, so -2.9 gives -2 where rounding down would give -3. 1e12 and
// -1e12 stop at the limits of int, and a text value or an unknown key reads as 0.
TEST_F(GameSettingsTest, ValuesAreTruncatedAndClamped) {
    EXPECT_EQ(settings.value("fps"), 60);
    EXPECT_EQ(settings.value("trunc"), 2);
    EXPECT_EQ(settings.value("neg"), -2);
    EXPECT_EQ(settings.value("text"), 0);
    EXPECT_EQ(settings.value("huge"), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation would have a
    // wider type.
    EXPECT_EQ(settings.value("tiny"), -2147483647 - 1);
    EXPECT_EQ(settings.value("absent"), 0);
}

// An integer takes both its ends, 0 and 100 for fps, a toggle takes 0 but not 2, and a choice only
// a listed value: 1 lies between 0 and 2 but is refused. The slider type is refused even for 3,
// the value it already has. Messages use the label, or the key if the setting is unknown.
TEST_F(GameSettingsTest, SetValidatesByType) {
    struct Case {
        const char* key;
        int value;
        bool ok;
        const char* error;
    } cases[] = {
        {"fps", 0, true, ""},
        {"fps", 100, true, ""},
        {"fps", -1, false, "The game doesn't take -1 for Frame rate"},
        {"fps", 101, false, "The game doesn't take 101 for Frame rate"},
        {"vsync", 0, true, ""},
        {"vsync", 2, false, "The game doesn't take 2 for Vertical sync"},
        {"mode", 5, true, ""},
        {"mode", 1, false, "The game doesn't take 1 for Window mode"},
        {"odd", 3, false, "The game doesn't take 3 for Odd"},
        {"nothing", 1, false, "The game has no setting nothing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(settings.set(c.key, c.value, error), c.ok) << c.key << " " << c.value;
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_EQ(settings.value(c.key), c.value);
        }
    }
}

// Whether to write is decided by the values in memory. The reset takes fps from 60 to 30 and mode
// from 2 to 0.
TEST_F(GameSettingsTest, UnchangedValuesTouchNothing) {
    std::string error;
    EXPECT_TRUE(settings.set("fps", 60, error));
    EXPECT_FALSE(std::filesystem::exists(settings.iniPath)) << "same value: no write";
    ASSERT_TRUE(settings.resetToDefaults({"fps", "mode"}, error)) << error;
    EXPECT_EQ(readFile(settings.iniPath), "fps=30\nmode=0\n") << "one write, key order";
    // With the file gone, any further write would show. fps and mode now stand at their defaults
    // and vsync was loaded at its own, so the second reset has nothing to change, even though no
    // file holds these values.
    std::filesystem::remove(settings.iniPath);
    EXPECT_TRUE(settings.resetToDefaults({"fps", "mode", "vsync"}, error));
    EXPECT_FALSE(std::filesystem::exists(settings.iniPath)) << "all at default: no write";
}

TEST_F(GameSettingsTest, WriteKeepsEveryOtherLine) {
    // Collects the lines that are easy to mistake for a setting: commented keys, another letter
    // case, a line without an equals sign, a key that occurs twice, and a last line without a
    // newline.
    const std::string original = "\xEF\xBB\xBF"
                                 "first=1\r\n"
                                 "iso=C:\\games\\Sollara Ondrel.iso\r\n"
                                 "# fps=10\r\n"
                                 "; mode=3\r\n"
                                 "\r\n"
                                 "  fps \t=  45 ; my remark\r\n"
                                 "FPS=12\r\n"
                                 "no equals here\r\n"
                                 "fps=50\r\n"
                                 "last=9";
    writeFile(settings.iniPath, original);
    std::string error;
    // Unlike set(), writeIni() also takes a key the document doesn't list, here "first".
    ASSERT_TRUE(settings.writeIni({{"fps", 75}, {"mode", 2}, {"first", 4}}, error)) << error;
    // Both fps lines are replaced whole, so the spacing and the remark go, while FPS stays because
    // case counts. The byte order mark belongs to the first line's key, so that line doesn't match
    // "first" and first=4 is appended. The last line gets its newline before anything is added,
    // and new keys follow in key order.
    EXPECT_EQ(readFile(settings.iniPath), "\xEF\xBB\xBF"
                                          "first=1\n"
                                          "iso=C:\\games\\Sollara Ondrel.iso\n"
                                          "# fps=10\n"
                                          "; mode=3\n"
                                          "\n"
                                          "fps=75\n"
                                          "FPS=12\n"
                                          "no equals here\n"
                                          "fps=75\n"
                                          "last=9\n"
                                          "first=4\n"
                                          "mode=2\n");
    EXPECT_EQ(settings.value("fps"), 75);
    EXPECT_FALSE(std::filesystem::exists(settings.iniPath.string() + ".tmp"));
}

TEST_F(GameSettingsTest, TheMissingDefaultFileAndItsFolderAreCreated) {
    // exePath moves along with iniPath, because a missing ini file is created only in the game's
    // own folder.
    settings.exePath = dir / "new" / "folder" / "tmo.exe";
    settings.iniPath = dir / "new" / "folder" / "aro.ini";
    std::string error;
    ASSERT_TRUE(settings.writeIni({{"b", 2}, {"a", -1}}, error)) << error;
    EXPECT_EQ(readFile(settings.iniPath), "a=-1\nb=2\n");
}

// Outside the game's folder, a write needs an existing regular file with an .ini extension in any
// letter case. Each refused case breaks one or more of these conditions.
TEST_F(GameSettingsTest, OnlyAnExistingIniFileIsWrittenWhereTheAnswerPointsIt) {
    // What the document's "ini" may name: the launcher writes only into a settings file.
    const std::filesystem::path outside = dir / "outside", script = outside / "run.sh";
    writeFile(script, "#!/bin/sh\necho hello\n");
    writeFile(outside / "Other.INI", "x=1\n");
    std::filesystem::create_directories(outside / "folder.ini");
    // The path with the embedded zero byte ends in .sh as a whole, yet a system call that stops at
    // the zero would open Other.INI.
    struct Case {
        std::filesystem::path ini;
        bool written;
    } cases[] = {
        {script, false},                                    // a script gets no line appended
        {outside / "new" / "aro.ini", false},               // no file is made elsewhere
        {dir / "sub" / ".." / ".." / "created.ini", false}, // nor through ..
        {outside / "folder.ini", false},
        {launcher::pathFromUtf8(launcher::pathToUtf8(outside / "Other.INI") + '\0' + ".sh"), false},
        {outside / "Other.INI", true},
    };
    for (const Case& c : cases) {
        settings.iniPath = c.ini;
        // Put back for each case, so the check for an unchanged 60 doesn't depend on what an
        // earlier case wrote.
        settings.values["fps"] = 60;
        std::string error;
        EXPECT_EQ(settings.writeIni({{"fps", 75}}, error), c.written) << c.ini;
        if (c.written) continue;
        EXPECT_NE(error.find("The change is not saved: "), std::string::npos) << error;
        EXPECT_EQ(settings.value("fps"), 60) << "values stay as they were";
    }
    EXPECT_EQ(readFile(script), "#!/bin/sh\necho hello\n");
    EXPECT_FALSE(std::filesystem::exists(outside / "new"));
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "created.ini"));
    EXPECT_EQ(readFile(outside / "Other.INI"), "x=1\nfps=75\n");

    // set() on the way from the page is refused the same way.
    settings.iniPath = script;
    std::string error;
    // 30 is within the range of fps and differs from its current value, so only the path can be
    // the reason for the refusal.
    EXPECT_FALSE(settings.set("fps", 30, error));
    EXPECT_NE(error.find("is not the game's settings file"), std::string::npos) << error;
}

// The ini path here is the usual one beside the executable, where a missing file would be created.
// What stands there decides: neither a folder nor an oversized file may be replaced, and fps stays
// at 60.
TEST_F(GameSettingsTest, AnUnreadableFileIsNotReplaced) {
    // A folder where the ini file should be: it is no settings file.
    std::filesystem::create_directories(settings.iniPath);
    std::string error;
    EXPECT_FALSE(settings.writeIni({{"fps", 75}}, error));
    EXPECT_NE(error.find("is not the game's settings file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(settings.iniPath));
    EXPECT_EQ(settings.value("fps"), 60) << "values stay as they were";

    // One of gigabytes (a hole here) is not replaced, and not read into memory.
    std::filesystem::remove_all(settings.iniPath);
    writeFile(settings.iniPath, "fps=30\n");
    // 3 GiB, or 3221225472 bytes. The ull suffix matters, since 3 << 30 doesn't fit an int.
    std::filesystem::resize_file(settings.iniPath, 3ull << 30);
    EXPECT_FALSE(settings.writeIni({{"fps", 75}}, error));
    EXPECT_NE(error.find("Could not read"), std::string::npos) << error;
    // The full size is still there, so the file wasn't swapped for a short one holding only the
    // new line.
    EXPECT_EQ(std::filesystem::file_size(settings.iniPath), 3ull << 30);
    EXPECT_EQ(settings.value("fps"), 60);
}

} // namespace
