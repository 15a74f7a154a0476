// Setting rows frame by frame: the slider's drag, release and arrow keys, rows that vanish under
// a drag, and the locked, overridden and disabled rows that take no input.
#include "screens/sheets/game_settings.h"
#include "screens/sheets/setting_rows.h"

#include "launcher/app.h"
#include "platform/input.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_frame.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Settings as a game would print them, fed to the model as text. None has a help text, which keeps
// the rows' heights simple. The stored 2 for vsync is neither of a switch's usual values, and the
// locked ones have a lockedValue that differs from their value.
const char* const schema = R"({"settings": [
  {"key": "fps_limit", "type": "integer", "min": 30, "max": 240, "value": 60, "default": 60,
   "label": "Frame rate limit", "format": "%d fps"},
  {"key": "vsync", "type": "toggle", "value": 2, "default": 1, "label": "Vertical sync"},
  {"key": "window_mode", "type": "choice", "value": 0, "default": 0, "label": "Window mode",
   "choices": [{"value": 0, "label": "Windowed"}, {"value": 1, "label": "Borderless"},
               {"value": 2, "label": "Full screen"}]},
  {"key": "locked_vsync", "type": "toggle", "value": 0, "default": 0, "label": "Locked sync",
   "locked": true, "lockedValue": 1, "lockedNote": "This build always syncs."},
  {"key": "locked_fps", "type": "integer", "min": 0, "max": 100, "value": 10, "default": 10,
   "label": "Locked rate", "locked": true, "lockedValue": 50},
  {"key": "scale", "type": "choice", "value": 1, "default": 1, "label": "Render scale",
   "overridden": true, "env": "ARO_RENDER_SCALE",
   "choices": [{"value": 1, "label": "1x"}, {"value": 2, "label": "2x"}]}
]})";

// Draws single rows through the real settingRow, without sheet, tabs or a game process. Tests move
// the pointer or press keys, draw a frame, and then look at the model, the status line and whether
// an ini file has appeared.
class Rows : public ::testing::Test {
  protected:
    void SetUp() override {
        ui.start();
        screens::resetGameSettingsPage();
        dir = testsupport::freshTempDir("setting-rows");
        // The model is the App's own, since settingRow reads and changes it there. Its ini path
        // lies in the temporary folder, so a write lands where iniWritten looks.
        launcher::GameSettings& model = app.gameSettings;
        model.exePath = dir / "tmo.exe";
        model.iniPath = dir / "aro.ini";
        model.loadOutput({schema}, 0);
        ASSERT_TRUE(model.schema.isObject());
    }
    void TearDown() override {
        screens::resetGameSettingsPage();
        ui.stop();
        std::filesystem::remove_all(dir);
    }
    // Gives a reference into the model's schema, good only until the model is loaded anew. An
    // unknown key gives the null value.
    const launcher::Json& item(const std::string& key) {
        const launcher::Json& settings = app.gameSettings.schema.get("settings");
        for (size_t i = 0; i < settings.size(); ++i)
            if (settings.at(i).get("key").str() == key) return settings.at(i);
        return launcher::jsonNull();
    }
    // One row at (40, 40) across 500 pixels; shown false draws nothing this frame.
    std::function<void()> row(const std::string& key, bool disabled = false) {
        // The key and the disabled flag are copied, but shown is read through this at each frame,
        // so a test can hide the row after it has made the function. The item is looked up anew on
        // each draw for the same reason.
        return [this, key, disabled] {
            if (shown) screens::settingRow(app, item(key), {40, 40, 500, 0}, disabled);
        };
    }
    // Builds the id in the scope of the setting's key, as the row does when it draws.
    static uint64_t idIn(const std::string& key, const std::string& label, int32_t index = -1) {
        ui::pushId(key);
        const uint64_t id = index < 0 ? ui::getId(label) : ui::getIdIndexed(label, index);
        ui::popId();
        return id;
    }
    // Looks in the focus order of the last frame: a widget that takes no input isn't entered
    // there, though it may still be drawn. At least one frame has to come before the call.
    static bool canAct(uint64_t id) {
        const auto& order = ui::context.focusOrder;
        return std::find(order.begin(), order.end(), id) != order.end();
    }
    bool iniWritten() const { return std::filesystem::exists(dir / "aro.ini"); }
    // The slider of a row without help or notes: its track from x 48, 484 long, at y 86.
    static float trackX(float t) { return 48 + t * 484; }
    // Goes with trackX, where 0 gives x 48, 0.5 gives 290 and 1 gives 532.
    static constexpr float trackY = 86;

    testui::Frames ui;
    launcher::App app;
    std::filesystem::path dir;
    bool shown = true;
};

TEST_F(Rows, SliderDragChangesNothingUntilReleaseThenSetsOnce) {
    const auto draw = row("fps_limit");
    ui.mouse(trackX(0.5f), trackY);
    ui.frame(draw);
    ui.press();
    ui.frame(draw);
    // Both ends come first, which would set 240 and 30 if the drag were applied at once. The last
    // stop gives 30 + 0.25 * 210 = 82.5, halfway between two steps.
    for (float t : {1.0f, 0.0f, 0.25f}) {
        ui.mouse(trackX(t), trackY);
        ui.frame(draw);
        EXPECT_EQ(app.gameSettings.value("fps_limit"), 60) << "held at " << t;
        EXPECT_FALSE(iniWritten()) << "held at " << t;
    }
    // The value under the knob is kept in the widget's own state during the drag, which is why the
    // model still says 60 here.
    EXPECT_EQ(ui::widgetState(idIn("fps_limit", "fps_limit#slider")).kinds[0], 85)
        << "30 + 11 steps of 5 (10.5 rounded away from zero)";
    ui.release();
    ui.frame(draw);
    EXPECT_EQ(app.gameSettings.value("fps_limit"), 85);
    ASSERT_TRUE(iniWritten());
    EXPECT_EQ(screens::gameSettingsStatus().text,
              std::string("Frame rate limit: 85 fps. Applies when ") + app.gameTitle() +
                  " starts next.");
    EXPECT_EQ(screens::gameSettingsStatus().colour, ui::palette[ui::role::success]);

    // The model already holds 85, so a second set would not show in the value. With the file
    // removed, it would show as a new file.
    std::filesystem::remove(dir / "aro.ini");
    ui.frames(3, draw);
    EXPECT_FALSE(iniWritten()) << "the release sets once";

    // A click where the knob already is changes nothing.
    ui.clickOn({trackX(screens::sliderFraction(30, 240, 85)) - 1, trackY - 1, 2, 2}, draw);
    // For 85 the fraction is 55 / 210, about 0.262, so the click is near x 175 and rounds back to
    // the same step. An equal value must not write the file.
    EXPECT_FALSE(iniWritten());
}

TEST_F(Rows, RowDroppedMidDragAppliesNothing) {
    // Covers a button let go while the row is away and one still held when the row comes back.
    // Both rounds share one fixture, so the second also relies on the first having changed
    // nothing.
    for (bool releaseWhileGone : {false, true}) {
        const auto draw = row("fps_limit");
        ui.mouse(trackX(0.5f), trackY);
        ui.frame(draw);
        ui.press();
        ui.frame(draw);
        ui.mouse(trackX(1), trackY);
        ui.frame(draw);
        shown = false; // the tab changed or the sheet closed for a frame
        if (releaseWhileGone) ui.release();
        ui.frame(draw);
        shown = true;
        // If the returning row took up the old drag, this point would give 220 on release: 30 +
        // 0.9 * 210 = 219, rounded to a step of 5.
        ui.mouse(trackX(0.9f), trackY);
        ui.frame(draw);
        ui.release();
        ui.frame(draw);
        ui.frames(2, draw);
        EXPECT_EQ(app.gameSettings.value("fps_limit"), 60) << releaseWhileGone;
        EXPECT_FALSE(iniWritten()) << releaseWhileGone;
        EXPECT_TRUE(screens::gameSettingsStatus().text.empty()) << releaseWhileGone;
    }
}

TEST_F(Rows, AGameStartedUnderADragTakesNoChange) {
    bool disabled = false;
    // Captures disabled by reference, because it has to change between two frames of one drag; the
    // function from row() would keep the value it was made with.
    const auto draw = [&] {
        screens::settingRow(app, item("fps_limit"), {40, 40, 500, 0}, disabled);
    };
    ui.mouse(trackX(0.5f), trackY);
    ui.frame(draw);
    ui.press();
    ui.frame(draw);
    // The held knob stands at 30 + 0.5 * 210 = 135, which must not be applied by the release that
    // follows.
    disabled = true; // the game started while the knob was held
    ui.frame(draw);
    ui.release();
    ui.frame(draw);
    disabled = false;
    // The row is drawn enabled again to show that the drag was dropped and not merely put off
    // until the row could act.
    ui.frames(2, draw);
    EXPECT_EQ(app.gameSettings.value("fps_limit"), 60);
    EXPECT_FALSE(iniWritten());
}

TEST_F(Rows, ChangedDotAndNameColour) {
    struct Case {
        const char* key;
        bool disabled;
        bool dot;
        int32_t nameRole;
    };
    // Pairs each state with the dot and the colour of the name. The scale row appears twice, since
    // being disabled takes precedence over being overridden when the colour is chosen.
    const Case cases[] = {
        {"fps_limit", false, false, ui::role::text},             // at its default
        {"vsync", false, true, ui::role::text},                  // 2, default 1
        {"locked_vsync", false, false, ui::role::textSecondary}, // locked: never changed
        {"scale", false, false, ui::role::textSecondary},        // overridden
        {"scale", true, false, ui::role::text},                  // the game runs: text colour
    };
    for (const Case& c : cases) {
        ui.frame(row(c.key, c.disabled));
        // The dot is drawn in the margin, left of the row's own start at x 40, so the search area
        // lies outside the row.
        const bool dot = !testui::instancesIn({27, 50, 4, 4}, draw::KindRoundRect).empty();
        EXPECT_EQ(dot, c.dot) << c.key;
        // Takes glyphs from the name line only, near its left end, so that a value or note
        // elsewhere in the row can't supply the colour.
        const std::vector<draw::Instance> name =
            testui::instancesIn({40, 40, 60, 24}, draw::KindGlyph);
        ASSERT_FALSE(name.empty()) << c.key;
        EXPECT_EQ(name.front().color0, ui::palette[size_t(c.nameRole)])
            << c.key << " " << c.disabled;
    }
}

// The arrow keys act while the slider has the keyboard focus, however it got it (a click hides
// the focus ring), and not while it is held.
TEST_F(Rows, ArrowKeysActWhileTheSliderHasTheFocus) {
    const auto draw = row("fps_limit");
    const uint64_t slider = idIn("fps_limit", "fps_limit#slider");
    // Lies on the knob's place for 60, a fraction of 30 / 210. A click there gives focus without
    // changing the value, so any change comes from the key.
    const ui::Rect knob{trackX(screens::sliderFraction(30, 240, 60)) - 1, trackY - 1, 2, 2};
    struct Case {
        const char* what;
        std::function<void()> focus;
        int32_t after; // fps_limit after one Right from 60
    };
    const Case cases[] = {
        {"not focused", [] {}, 60},
        {"focused by a click", [&] { ui.clickOn(knob, draw); }, 65},
        {"focused by Tab", [&] { ui.pressKey(platform::keyTab, draw); }, 65},
        {"held",
         [&] {
             ui.mouse(knob.x + 1, knob.y + 1);
             ui.frame(draw);
             ui.press();
             ui.frame(draw);
         },
         60},
    };
    std::string error;
    for (const Case& c : cases) {
        // Set on the model directly, so each case starts from 60 whatever the one before it did.
        ASSERT_TRUE(app.gameSettings.set("fps_limit", 60, error)) << error;
        // Focus left over from the case before would make the next one pass for the wrong reason,
        // above all the one without focus.
        ui::context.focus = 0;
        ui::context.focusVisible = false;
        ui.frame(draw);
        c.focus();
        // Checked only where the key should act, so a failure there tells a missing focus from a
        // key that was ignored.
        if (c.after != 60) {
            ASSERT_EQ(ui::context.focus, slider) << c.what;
        }
        ui.pressKey(platform::keyRight, draw);
        EXPECT_EQ(app.gameSettings.value("fps_limit"), c.after) << c.what;
        // Ends the press of the held case; the frames after it let the slider see the release
        // before the next case sets 60.
        ui.release();
        ui.frames(2, draw);
    }

    ASSERT_TRUE(app.gameSettings.set("fps_limit", 60, error)) << error;
    ui.clickOn(knob, draw);
    ui.pressKey(platform::keyRight, draw);
    ui.pressKey(platform::keyLeft, draw);
    ui.pressKey(platform::keyLeft, draw);
    // One press right and two left go from 60 to 65, 60 and 55, so each press counts once.
    EXPECT_EQ(app.gameSettings.value("fps_limit"), 55);
    EXPECT_EQ(screens::gameSettingsStatus().text,
              std::string("Frame rate limit: 55 fps. Applies when ") + app.gameTitle() +
                  " starts next.");
    // Five presses already reach 30 from 55; the sixth would give 25 and has to stop at min.
    for (int i = 0; i < 6; ++i) ui.pressKey(platform::keyLeft, draw);
    EXPECT_EQ(app.gameSettings.value("fps_limit"), 30) << "kept at min";
}

TEST_F(Rows, SwitchAndChoiceSetTheirValue) {
    // A stored 2 shows the switch on; flipping it writes 0.
    ui.clickOn({496, 37, 44, 30}, row("vsync"));
    // The flip goes by on or off and not by arithmetic on the number, so 2 becomes 0.
    EXPECT_EQ(app.gameSettings.value("vsync"), 0);
    EXPECT_EQ(screens::gameSettingsStatus().text,
              std::string("Vertical sync: off. Applies when ") + app.gameTitle() + " starts next.");

    // Works out the segments' widths as the row lays them out: the text at size 13 plus 22,
    // rounded up. With gaps of 6 between them, the click lands on the third segment whatever the
    // fonts measure.
    const float w0 = std::ceil(ui::measureText(1, 13, "Windowed") + 22);
    const float w1 = std::ceil(ui::measureText(1, 13, "Borderless") + 22);
    const float w2 = std::ceil(ui::measureText(1, 13, "Full screen") + 22);
    ui.clickOn({40 + w0 + 6 + w1 + 6, 74, w2, 28}, row("window_mode"));
    EXPECT_EQ(app.gameSettings.value("window_mode"), 2);
    EXPECT_EQ(screens::gameSettingsStatus().text,
              std::string("Window mode: Full screen. Applies when ") + app.gameTitle() +
                  " starts next.");
}

TEST_F(Rows, LockedOverriddenAndDisabledRowsIgnoreClicks) {
    const float w0 = std::ceil(ui::measureText(1, 13, "1x") + 22);
    const float w1 = std::ceil(ui::measureText(1, 13, "2x") + 22);
    struct Case {
        const char* key;
        bool disabled;
        ui::Rect control; // where the click goes
        // The widget's id, used to check that it was left out of the focus order.
        uint64_t id;
    };
    const Case cases[] = {
        {"locked_vsync", false, {496, 37, 44, 30}, idIn("locked_vsync", "#toggle")},
        {"locked_fps",
         false,
         {trackX(0.9f), trackY, 2, 2},
         idIn("locked_fps", "locked_fps#slider")},
        // The overridden note moves the segments 20 pixels down.
        {"scale", false, {40 + w0 + 6, 94, w1, 28}, idIn("scale", "2x", 1)},
        {"vsync", true, {496, 37, 44, 30}, idIn("vsync", "#toggle")},
        {"fps_limit", true, {trackX(0.9f), trackY, 2, 2}, idIn("fps_limit", "fps_limit#slider")},
    };
    for (const Case& c : cases) {
        // Compared with the value just before the click, since what value() gives for a locked or
        // overridden setting isn't the point here.
        const int32_t before = app.gameSettings.value(c.key);
        ui.clickOn(c.control, row(c.key, c.disabled));
        // A second press and release, with a frame in between, follows the click, so a control
        // that acts on either of them would be caught.
        ui.press();
        ui.frame(row(c.key, c.disabled));
        ui.release();
        ui.frame(row(c.key, c.disabled));
        EXPECT_FALSE(canAct(c.id)) << c.key;
        EXPECT_EQ(app.gameSettings.value(c.key), before) << c.key;
        EXPECT_FALSE(iniWritten()) << c.key;
        EXPECT_TRUE(screens::gameSettingsStatus().text.empty()) << c.key;
    }
    // The enabled ones do act.
    ui.frame(row("vsync"));
    // Shows that canAct can be true for a switch like those refused above; without it, a wrong id
    // would let those checks pass.
    EXPECT_TRUE(canAct(idIn("vsync", "#toggle")));
}

TEST_F(Rows, HeightsFollowHelpNotesAndControls) {
    // Takes the height settingRow returns. The rect goes in with height 0, because the row finds
    // its own from its contents and the width.
    float h = 0;
    ui.frame([&] { h = screens::settingRow(app, item("vsync"), {40, 40, 500, 0}, false); });
    EXPECT_FLOAT_EQ(h, 26 + 20) << "name line and gap";
    ui.frame([&] { h = screens::settingRow(app, item("fps_limit"), {40, 40, 500, 0}, false); });
    EXPECT_FLOAT_EQ(h, 26 + 50 + 20) << "with the slider";
    ui.frame([&] { h = screens::settingRow(app, item("window_mode"), {40, 40, 500, 0}, false); });
    EXPECT_FLOAT_EQ(h, 26 + 36 + 20) << "one line of segments";
    ui.frame([&] { h = screens::settingRow(app, item("window_mode"), {40, 40, 150, 0}, false); });
    // At a width of 150 the three segments can't share a line. The bound asks for over 33 pixels
    // more than the one-line height of 82, and the exact number of lines is left open because it
    // depends on the text widths.
    EXPECT_GT(h, 26 + 36 + 20 + 33) << "segments flow onto more lines";
    ui.frame([&] { h = screens::settingRow(app, item("locked_vsync"), {40, 40, 500, 0}, false); });
    EXPECT_FLOAT_EQ(h, 26 + 2 + 18 + 20) << "the locked note (13 x 1.35, rounded up)";
}

} // namespace
