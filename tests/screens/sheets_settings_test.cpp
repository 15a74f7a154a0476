// The launcher settings sheet: the theme table, the save only in a frame with a change (also a
// click on the selected row), the update rows as the App's state moves, "What's new" only for
// web addresses, and the shortcut's toasts.
#include "tests/screens/sheets_fixture.h"

#include "base/paths.h"
#include "platform/input.h"
#include "platform/system.h"
#include "screens/sheets/settings.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

// Covers the pure rules behind the settings sheet first, then the drawn sheet. The rule tests call
// plain functions with tables of input. The sheet tests share a fixture that lets the App save and
// takes the presence of its settings file as proof of a save. They open the sheet, change the
// App's fields directly or activate a widget by its id, and draw a frame before asking what is
// drawn or enabled.
TEST(SettingsRules, ThemeSegmentsAndTheirLine) {
    struct Case {
        const char* theme;
        int32_t segment;
        const char* saved;
        const char* noteDark;
        const char* noteLight;
    };
    // Each text goes to a segment and back to the text that is saved, so a value outside the three
    // known ones does not survive the trip: "Dark" differs from "dark" only in case, gives segment
    // 0 and comes back as "system".
    const Case cases[] = {
        {"system", 0, "system", "Follows Windows' app mode, now dark.",
         "Follows Windows' app mode, now light."},
        {"light", 1, "light", "Always light.", "Always light."},
        {"dark", 2, "dark", "Always dark.", "Always dark."},
        {"Dark", 0, "system", "Follows Windows' app mode, now dark.",
         "Follows Windows' app mode, now light."}, // hand-edited: the System segment
        {"", 0, "system", "Follows Windows' app mode, now dark.",
         "Follows Windows' app mode, now light."},
    };
    for (const Case& c : cases) {
        const int32_t segment = screens::themeSegment(c.theme);
        EXPECT_EQ(segment, c.segment) << c.theme;
        EXPECT_STREQ(screens::themeValue(segment), c.saved) << c.theme;
        // The flag says whether Windows is dark now, and only segment 0 words its line by it; the
        // fixed themes must give the same line for both values.
        EXPECT_EQ(screens::themeNote(segment, true), c.noteDark) << c.theme;
        EXPECT_EQ(screens::themeNote(segment, false), c.noteLight) << c.theme;
    }
}

TEST(SettingsRules, WebAddressesAndShortcutToasts) {
    for (const char* url : {"https://example.org/releases/v2", "http://example.org"})
        EXPECT_TRUE(screens::isWebAddress(url)) << url;
    for (const char* url : {"", "file:///etc/passwd", "C:\\Windows\\notepad.exe", "ftp://x",
                            " https://leading.space", "HTTPS://upper"})
        EXPECT_FALSE(screens::isWebAddress(url)) << url;

    // The palette is blended before the danger colour is read, so the toasts below are compared
    // with a colour already in place.
    ui::blendPalette(1, 0);
    const uint32_t danger = ui::palette[ui::role::danger];
    const screens::ShortcutToast made = screens::shortcutToast(true, "");
    EXPECT_EQ(made.text, "Shortcut \"Kavro Ondrel Zuzozizodi\" added to the desktop");
    EXPECT_EQ(made.colour, 0u);
    const screens::ShortcutToast failed = screens::shortcutToast(false, "access denied");
    EXPECT_EQ(failed.text, "No shortcut: access denied");
    EXPECT_EQ(failed.colour, danger);
    // The flag alone decides between success and failure. An empty reason changes the wording,
    // never the colour.
    const screens::ShortcutToast silent = screens::shortcutToast(false, "");
    EXPECT_EQ(silent.text, "No shortcut: the system gave no reason");
    EXPECT_EQ(silent.colour, danger) << "a failure without a reason is still a failure";
}

class SettingsSheet : public Sheets {
  protected:
    void SetUp() override {
        // The base set-up runs first, so it cannot overrule the noSave set here.
        Sheets::SetUp();
        app.noSave = false;
        ini = app.settingsPath();
    }
    bool saved() { return std::filesystem::exists(ini); }
    // Removing a file that is not there is no error, so this may be called whether or not a save
    // took place.
    void forget() { std::filesystem::remove(ini); }
    std::filesystem::path ini;
};

TEST_F(SettingsSheet, SavedOnlyInAFrameWithAChange) {
    // Starting from another value makes the first click on the close row a real change and the
    // second a click on the selected row.
    app.afterLaunch = "minimize";
    openAndSettle(screens::SheetSettings);
    EXPECT_FALSE(saved()) << "frames without a change write nothing";

    struct Step {
        uint64_t id;
        const char* what;
    };
    // The segment's id is made inside the "#theme" scope. The scope is popped before the other ids
    // are made, as those widgets lie outside it.
    ui::pushId("#theme");
    const uint64_t light = ui::getId("Light"); // the fixture starts dark
    ui::popId();
    const Step steps[] = {
        {ui::getId("#after-close"), "a radio row"},
        {ui::getId("#after-close"), "the row already selected"},
        {light, "a theme segment"},
        {ui::getId("#check-updates"), "the update check toggle"},
        {ui::getId("#reduce-motion"), "the reduced motion toggle"},
    };
    // The steps share one App and run in order. Removing the file before the click ties a save to
    // that click; removing it again and drawing three idle frames shows that the save is not
    // repeated.
    for (const Step& step : steps) {
        forget();
        activate(step.id);
        EXPECT_TRUE(saved()) << step.what;
        forget();
        frames(3);
        EXPECT_FALSE(saved()) << "after " << step.what;
    }
    EXPECT_EQ(app.afterLaunch, "close");
    EXPECT_EQ(app.theme, "light");
    EXPECT_TRUE(app.checkUpdates);
    EXPECT_TRUE(app.reduceMotion);
    // The loop ended by removing the file, so one more click on the selected row writes it again
    // for reading.
    activate(ui::getId("#after-close"));
    const std::string text = statetest::readFile(ini);
    for (const char* line : {"after_launch=close", "theme=light", "reduce_motion=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The system's mode changing under the System segment only changes the line.
    app.theme = "system";
    // The click above left a file, which would otherwise pass for a save caused by the mode
    // change.
    forget();
    platform::input.darkMode = false;
    frames(3);
    EXPECT_FALSE(saved());
}

TEST_F(SettingsSheet, UpdateRowsFollowTheAppAndWhatsNewNeedsAWebAddress) {
    openAndSettle(screens::SheetSettings);
    // A button's label gives its id, so "Check now" and "Checking..." are asked for separately
    // although they are two states of the update check.
    const uint64_t update = ui::getId("Update now"), whatsNew = ui::getId("What's new"),
                   restart = ui::getId("Restart"), check = ui::getId("Check now"),
                   checking = ui::getId("Checking...");
    EXPECT_FALSE(drawn(update));
    EXPECT_TRUE(enabled(check));

    app.updateCheck = launcher::Json::parse(
        R"({"newer": true, "latest": "2.0.0", "url": "https://example.org/releases/2.0.0"})");
    frame();
    EXPECT_TRUE(enabled(update));
    EXPECT_TRUE(enabled(whatsNew));
    for (const char* url : {"", "file:///C:/Windows/System32/calc.exe", "javascript:alert(1)"}) {
        app.updateCheck =
            launcher::Json::parse(std::string(R"({"newer": true, "url": ")") + url + "\"}");
        frame();
        EXPECT_TRUE(drawn(whatsNew)) << url;
        EXPECT_FALSE(enabled(whatsNew)) << url;
    }

    // The last answer still says "newer", so only the running task can disable the update here.
    giveTask("update_check");
    frame();
    EXPECT_FALSE(enabled(update)) << "not while a task runs";
    EXPECT_TRUE(drawn(checking));
    EXPECT_FALSE(enabled(checking));
    // The App still holds the task; being finished is enough to free the check again.
    app.task->finished = true;
    frame();
    EXPECT_TRUE(enabled(check));
    app.gameRunning = true;
    frame();
    EXPECT_FALSE(enabled(update)) << "not while the game runs";
    app.gameRunning = false;

    // The answer about a newer version is still in place, so an installed update takes precedence
    // over it and offers the restart instead.
    app.updatedVersion = "2.0.0";
    frame();
    EXPECT_FALSE(drawn(update));
    EXPECT_TRUE(enabled(restart));
}

TEST_F(SettingsSheet, TheCombinedModeDoorAndTheGameSettings) {
    openAndSettle(screens::SheetSettings);
    const uint64_t door = ui::getId("Open Kavro Ondrel");
    EXPECT_TRUE(enabled(door));
    app.combinedMode = true;
    frame();
    EXPECT_FALSE(enabled(door));
    app.combinedMode = false;
    // A running task closes the door on its own, as combined mode is off again by now.
    giveTask("backup");
    frame();
    EXPECT_FALSE(enabled(door));
    app.task.reset();
    frame();

    activate(ui::getId("Game settings"));
    EXPECT_EQ(screens::state.sheet, screens::SheetGameSettings);
}

TEST_F(SettingsSheet, AFailedShortcutIsToastedInTheDangerColour) {
    // A desktop folder that cannot be written to: a file stands where the folder would be.
    const std::filesystem::path home = root / "home";
    statetest::writeFile(home / "Desktop", "not a folder");
    const std::string oldHome = platform::environmentVariable("HOME");
    testsupport::setEnv("HOME", launcher::pathToUtf8(home));
    testsupport::setEnv("XDG_CONFIG_HOME", launcher::pathToUtf8(home / "config"));
    openAndSettle(screens::SheetSettings);
    activate(ui::getId("Add a shortcut to the desktop"));
    // The environment is restored before the first ASSERT, which would leave the test on failure
    // and pass the changed HOME on to later tests.
    testsupport::setEnv("HOME", oldHome);
    testsupport::setEnv("XDG_CONFIG_HOME", "");
    ASSERT_EQ(screens::state.toasts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the system's own reason open.
    EXPECT_EQ(screens::state.toasts[0].text.rfind("No shortcut: ", 0), 0u)
        << screens::state.toasts[0].text;
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::danger]);
}

} // namespace
} // namespace screenstest
