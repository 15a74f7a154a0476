// The game settings page end to end: the frame root draws the sheet, the page asks the real
// stand-in game (or a script standing in for a broken one), and changes land in its ini file.
#include "tests/screens/game_settings_fixture.h"

#include "screens/frame_root.h"
#include "screens/sheets/game_settings.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

// A tab of the segmented control.
uint64_t tabId(const char* name) {
    // The tabs' ids lie in the scope of the segmented control, so a plain getId of the name would
    // not find them.
    return rowId("#game-groups", name);
}

// The status line expected after an accepted change, such as "Vertical sync: off. Applies when",
// then the game's title and "starts next."
std::string applied(const launcher::App& app, const std::string& what) {
    return what + ". Applies when " + app.gameTitle() + " starts next.";
}

// Walks one slider, one switch and one choice through the sheet, checking the status after each
// and the ini file once at the end. Then the tab's reset takes the same three settings back to
// their defaults.
TEST_F(GameSettingsSheet, ChangesOneOfEachKindAndTheIniKeepsEveryOtherLine) {
    // The file has CRLF line ends, spaces around one equals sign, an unknown key and no
    // window_mode. The comparison further down shows what a write makes of each: LF ends,
    // "fps_limit=65" without spaces, the unknown line kept in its place, and window_mode added at
    // the end.
    statetest::writeFile(exe.parent_path() / "aro.ini",
                         "# written by the game\r\n"
                         "iso=C:\\Games\\Tesmire Ondrel.iso\r\n"
                         "fps_limit = 60\r\n"
                         "custom_line_the_launcher_does_not_know=7\r\n"
                         "vsync=1\r\n");
    placeGame();
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(screens::gameSettings.schema.isObject()) << screens::gameSettings.status;
    for (const char* text : {"SPEED", "Frame rate limit", "60 fps", "Vertical sync", "WINDOW",
                             "Window mode", "Borderless", "Frames per second at most."})
        EXPECT_TRUE(drew(text)) << text;
    // A setting of another tab must not be drawn here, which shows that the page filters by the
    // selected tab.
    EXPECT_FALSE(drew("Music volume")) << "on the Game tab";
    EXPECT_TRUE(enabled(ui::getId("Open aro.ini")));

    // One press of Right moves the slider by one step of 5, from the 60 in the ini file to 65.
    arrow(rowId("fps_limit", "fps_limit#slider"), true);
    EXPECT_EQ(screens::gameSettingsStatus().text, applied(app, "Frame rate limit: 65 fps"));
    activate(rowId("vsync", "#toggle"));
    EXPECT_EQ(screens::gameSettingsStatus().text, applied(app, "Vertical sync: off"));
    // The 2 is the segment's position in the list of choices, which is part of its id. It also
    // happens to be the value that is written.
    activate(rowId("window_mode", "Full screen", 2));
    EXPECT_EQ(screens::gameSettingsStatus().text, applied(app, "Window mode: Full screen"));
    frame();
    EXPECT_TRUE(drew(applied(app, "Window mode: Full screen"))) << "the status line";
    EXPECT_EQ(statetest::readFile(exe.parent_path() / "aro.ini"),
              "# written by the game\n"
              "iso=C:\\Games\\Tesmire Ondrel.iso\n"
              "fps_limit=65\n"
              "custom_line_the_launcher_does_not_know=7\n"
              "vsync=0\n"
              "window_mode=2\n");

    // Reset asks first, then puts the tab's shown settings back.
    activate(ui::getId("Reset Display to defaults"));
    // The first click must leave the value at 65; only the second one, on the renamed button,
    // resets.
    EXPECT_EQ(screens::gameSettings.value("fps_limit"), 65) << "only armed";
    frame();
    // Arming changes the button's label, and its id is made from the label. The frame before this
    // lets the new label be drawn, and the second click has to use the new id.
    EXPECT_TRUE(drawn(ui::getId("Reset Display: sure?")));
    activate(ui::getId("Reset Display: sure?"));
    EXPECT_EQ(screens::gameSettingsStatus().text, "Display: back to the game's defaults.");
    EXPECT_EQ(screens::gameSettings.value("fps_limit"), 60);
    EXPECT_EQ(screens::gameSettings.value("vsync"), 1);
    EXPECT_EQ(screens::gameSettings.value("window_mode"), 0);
    // A reset rewrites the shown settings only; a line the launcher doesn't know has to survive it
    // too.
    EXPECT_NE(statetest::readFile(exe.parent_path() / "aro.ini").find("custom_line"),
              std::string::npos);
}

// No executable is placed, so the path in exe leads to nothing when the sheet opens.
TEST_F(GameSettingsSheet, AnUnbuiltGameSaysBuildItFirstUntilItIsBuilt) {
    ASSERT_TRUE(openPage());
    EXPECT_EQ(screens::gameSettings.status, "missing");
    EXPECT_TRUE(drew(std::string("Build ") + app.gameTitle() +
                     " first: the settings come from the game itself (" +
                     launcher::pathToUtf8(exe) + ")."));
    EXPECT_FALSE(drawn(tabId("World")));
    // Asking again can't help while there is no executable, so the button is left out, unlike
    // after a failed answer.
    EXPECT_FALSE(drawn(ui::getId("Ask the game again")));

    placeGame(); // noticed without reopening the sheet
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screens::gameSettings.schema.isObject()) << screens::gameSettings.status;
    EXPECT_TRUE(drawn(tabId("World")));
}

TEST_F(GameSettingsSheet, AGameThatFailsShowsItsMessageAndIsAskedAgain) {
    // The script runs but gives no settings, and its exit code 3 has to turn up in the message.
    placeScript("exit 3\n");
    ASSERT_TRUE(openPage());
    const std::string message = app.gameExeName() +
                                " ended with code 3 when asked for its settings: build the game "
                                "again (this build may be older than the launcher)";
    EXPECT_EQ(screens::gameSettings.status, message);
    EXPECT_TRUE(drew(message));
    // The label stays the same through the failures below, so this one id serves for each later
    // click on the button.
    const uint64_t again = ui::getId("Ask the game again");
    EXPECT_TRUE(enabled(again));
    // The flag is set by hand; no game process is started. It has to turn the button off and, once
    // cleared, on again.
    app.gameRunning = true;
    frame();
    EXPECT_FALSE(enabled(again)) << "not while the game runs";
    app.gameRunning = false;
    frame();

    // The answer is valid JSON and the script ends normally, yet an empty list counts as a failure
    // with its own message and not as a page without rows.
    placeScript("echo '{\"settings\": []}'\n"); // an answer without settings
    activate(again);
    ASSERT_TRUE(settle());
    EXPECT_EQ(screens::gameSettings.status,
              app.gameExeName() + " doesn't list its settings: build the game again");
    placeGame();
    activate(again);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screens::gameSettings.schema.isObject()) << screens::gameSettings.status;
}

TEST_F(GameSettingsSheet, WhileTheGameRunsTheRowsRestAndItsEndAsksAgain) {
    placeGame();
    // Set before the sheet opens: the page still gets its answer while the game runs, and only the
    // controls are turned off.
    app.gameRunning = true;
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(screens::gameSettings.schema.isObject()) << screens::gameSettings.status;
    EXPECT_TRUE(drew("The game is running: change its settings there with F2"));
    EXPECT_TRUE(drawn(rowId("vsync", "#toggle")));
    EXPECT_FALSE(enabled(rowId("vsync", "#toggle")));
    EXPECT_FALSE(enabled(rowId("fps_limit", "fps_limit#slider")));
    EXPECT_FALSE(enabled(ui::getId("Reset Display to defaults")));
    EXPECT_TRUE(enabled(tabId("Audio"))) << "the tabs stay usable";

    // Written straight into the model, past its checks and without touching the ini file. Only a
    // fresh answer can bring back 60, so the value tells whether the end of the run led to a new
    // question.
    screens::gameSettings.values["fps_limit"] = 999; // forgotten once the game is asked again
    app.gameRunning = false;
    ASSERT_TRUE(settle());
    EXPECT_EQ(screens::gameSettings.value("fps_limit"), 60);
    EXPECT_TRUE(enabled(rowId("vsync", "#toggle")));
    EXPECT_FALSE(drew("The game is running"));
}

TEST_F(GameSettingsSheet, TabsEmptyTabsAndTheIniButton) {
    placeGame();
    ASSERT_TRUE(openPage());
    EXPECT_FALSE(enabled(ui::getId("Open aro.ini"))) << "no ini file yet";

    // Tabs are chosen by a lower-case name here, while the labels on the page and on the reset
    // button begin with a capital.
    screens::selectGameSettingsGroup("game");
    frame();
    for (const char* text : {"SOUND", "Music volume", "80 %", "ADVANCED", "Render scale"})
        EXPECT_TRUE(drew(text)) << text;
    EXPECT_FALSE(drew("Debug overlay")) << "hidden";

    screens::selectGameSettingsGroup("controls");
    frame();
    EXPECT_TRUE(drew("Nothing here for this game.")) << "keys and actions are not shown";
    EXPECT_FALSE(drew("Jump"));
    activate(ui::getId("Reset Controls to defaults"));
    activate(ui::getId("Reset Controls: sure?"));
    EXPECT_EQ(screens::gameSettingsStatus().text, "Controls: back to the game's defaults.");
    // Resetting a tab without shown settings still reports success but must not leave an empty ini
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(exe.parent_path() / "aro.ini")) << "nothing to write";

    // Armed on one tab, the second click resets the tab selected then.
    activate(ui::getId("Reset Controls to defaults"));
    screens::selectGameSettingsGroup("game");
    frame();
    // The armed state survives the change of tab and the label follows the tab, so the button to
    // click is now the one for Game.
    activate(ui::getId("Reset Game: sure?"));
    EXPECT_EQ(screens::gameSettingsStatus().text, "Game: back to the game's defaults.");
    EXPECT_EQ(screens::gameSettings.value("subtitles"), 1);
    frame();
    EXPECT_TRUE(enabled(ui::getId("Open aro.ini"))) << "the reset wrote it";
}

TEST_F(GameSettingsSheet, BusyOnlyWhileThePageIsDrawn) {
    // The sleep keeps the question open through the checks that follow, and the exit code gives
    // the late answer a message that can be recognised.
    placeScript("sleep 2\nexit 3\n");
    openAndSettle(screens::SheetGameSettings);
    EXPECT_TRUE(screens::gameSettingsBusy()) << "asking, and the page polls";
    EXPECT_TRUE(drew("Asking the game for its settings..."));

    screens::openSheet(screens::SheetNone);
    frames(90); // slid out
    // Closing the sheet doesn't cancel the query. It stays open in the model, while busy turns
    // false because it also depends on the page being drawn.
    EXPECT_TRUE(screens::gameSettings.asking()) << "the question stays asked";
    EXPECT_FALSE(screens::gameSettingsBusy()) << "no frames are needed while nothing polls";

    screens::openSheet(screens::SheetGameSettings);
    ASSERT_TRUE(settle());
    // A position of 0 means that the status begins with this text; the advice after it isn't
    // compared.
    EXPECT_EQ(screens::gameSettings.status.find(app.gameExeName() + " ended with code 3"), 0u)
        << screens::gameSettings.status;
}

TEST_F(GameSettingsSheet, OnlyASettingsFileIsOpened) {
    const std::filesystem::path dir = exe.parent_path();
    std::filesystem::create_directories(dir);
    // The names cover an upper-case extension, which is accepted, and "ini" without a dot, which
    // is a name and not an extension.
    for (const char* name : {"aro.ini", "other.INI", "game.cmd", "run.exe", "ini"})
        statetest::writeFile(dir / name, "x=1\n");
    // A directory with a fitting name must be refused, so the name alone doesn't decide.
    std::filesystem::create_directories(dir / "folder.ini");
    struct Case {
        const char* name;
        bool openable;
    };
    const Case cases[] = {{"aro.ini", true},     {"other.INI", true}, {"game.cmd", false},
                          {"run.exe", false},    {"ini", false},      {"folder.ini", false},
                          {"missing.ini", false}};
    for (const Case& c : cases) EXPECT_EQ(screens::iniOpenable(dir / c.name), c.openable) << c.name;

    // A game whose answer names a program as its ini file: the button stays off.
    placeScript(R"(echo '{"ini": "run.exe", "settings": [{"key": "a", "type": "toggle"}]}')"
                "\n");
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(screens::gameSettings.schema.isObject()) << screens::gameSettings.status;
    // The relative name in the answer is taken from the executable's folder. The path is kept as
    // the game gave it, and the refusal shows only in the button.
    EXPECT_EQ(screens::gameSettings.iniPath, dir / "run.exe");
    EXPECT_TRUE(drawn(ui::getId("Open aro.ini")));
    EXPECT_FALSE(enabled(ui::getId("Open aro.ini")));
}

TEST_F(GameSettingsSheet, TheEnvironmentSettingIsAppliedOnce) {
    struct Case {
        const char* env;
        const char* status; // empty: nothing set
        bool refused;
    };
    // The values of eleven nines don't fit in 32 bits and must be refused as written, not cut down
    // to something in range. In the "nothing" case the unknown key is reported before its value
    // matters, and a text without an equals sign is passed over in silence.
    const Case cases[] = {
        {"fps_limit=90", "fps_limit: 90", false},
        {"fps_limit=300", "The game doesn't take 300 for Frame rate limit", true},
        {"fps_limit=99999999999", "The game doesn't take 99999999999 for Frame rate limit", true},
        {"fps_limit=-99999999999", "The game doesn't take -99999999999 for Frame rate limit", true},
        {"nothing=99999999999", "The game has no setting nothing", true},
        {"fps_limit", "", false},
    };
    placeGame();
    for (const Case& c : cases) {
        // Resetting the page also makes it look at the environment again; without this only the
        // first case would be applied.
        screens::resetGameSettingsPage();
        // The first case writes this file, and the later ones check that none exists, so it has to
        // go before each case.
        std::filesystem::remove(exe.parent_path() / "aro.ini");
        testsupport::setEnv("ARO_GAME_SETTING", c.env);
        screens::openSheet(screens::SheetNone);
        frames(60);
        ASSERT_TRUE(openPage()) << c.env;
        const screens::GameSettingsStatus& status = screens::gameSettingsStatus();
        // An accepted setting is reported by its key and plain number, "fps_limit: 90", and not
        // with the label and unit that a row's own change shows.
        if (!c.refused && *c.status) {
            EXPECT_EQ(status.text, applied(app, c.status)) << c.env;
            EXPECT_EQ(status.colour, ui::palette[ui::role::success]) << c.env;
            EXPECT_EQ(screens::gameSettings.value("fps_limit"), 90) << c.env;
        } else {
            EXPECT_EQ(status.text, c.status) << c.env;
            if (c.refused) {
                EXPECT_EQ(status.colour, ui::palette[ui::role::danger]) << c.env;
            }
            EXPECT_FALSE(std::filesystem::exists(exe.parent_path() / "aro.ini")) << c.env;
        }
    }

    // Not looked at again in the same run, even when the sheet is opened again.
    screens::resetGameSettingsPage();
    testsupport::setEnv("ARO_GAME_SETTING", "fps_limit=90");
    ASSERT_TRUE(openPage());
    testsupport::setEnv("ARO_GAME_SETTING", "fps_limit=100");
    // The sheet is closed and opened without a page reset in between, so the 100 set just before
    // must be ignored and 90 stay in the status and the file.
    screens::openSheet(screens::SheetNone);
    frames(60);
    ASSERT_TRUE(openPage());
    EXPECT_EQ(screens::gameSettingsStatus().text, applied(app, "fps_limit: 90"));
    EXPECT_NE(statetest::readFile(exe.parent_path() / "aro.ini").find("fps_limit=90"),
              std::string::npos);
}

} // namespace
} // namespace screenstest
