// The title bar frame by frame: the hit regions it hands the platform against what it drew, the
// game tabs (switching, refusing while busy, their tooltips), the sheet buttons, the window
// buttons, a dialog blocking the bar, the product label's width rule and the inactive look;
// PNGs of the bar in its looks.
#include "tests/screens/drawn_text.h"
#include "tests/screens/screens_fixture.h"

#include "gamedata/disc_identify.h"
#include "platform/input.h"
#include "platform/posix/window_stand_in.h"
#include "screens/frame_root.h"
#include "screens/title_bar.h"
#include "tests/support/fake_fonts.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <cmath>

namespace screenstest {
namespace {

using launcher::Json;
using platform::HitCode;

class TitleBar : public Screens {
  protected:
    void frame() {
        ui.frame([this] { unclipped([this] { screens::drawFrame(app); }); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    platform::HitRegions regions() { return platform::standin::record().hitRegions; }
    // The no-drag rectangles: tabs 0-2, close 3, minimise 4, then Help, Settings, Saves, Mods.
    ui::Rect noDrag(size_t i) {
        const platform::Rect r = regions().noDrag.at(i);
        return {r.x, r.y, r.w, r.h};
    }
    void clickOn(ui::Rect r) {
        ui.mouse(r.x + r.w / 2, r.y + r.h / 2);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    // A rounded-rectangle record with exactly this rectangle was drawn in the last frame.
    static bool drewRect(ui::Rect r) {
        for (const draw::Instance& i : testui::instances(draw::KindRoundRect))
            if (std::fabs(i.rect[0] - r.x) < 0.01f && std::fabs(i.rect[1] - r.y) < 0.01f &&
                std::fabs(i.rect[2] - (r.x + r.w)) < 0.01f &&
                std::fabs(i.rect[3] - (r.y + r.h)) < 0.01f)
                return true;
        return false;
    }
    // The colour of the window button icon drawn in the last frame; 0 when not drawn.
    static uint32_t iconColour(uint32_t codePoint) {
        const ui::GlyphEntry& e =
            ui::lookupGlyph(3, ui::pixelSize(10 * ui::context.scale), codePoint, 0);
        for (const draw::Instance& i : testui::instances(draw::KindGlyph))
            if (i.uv[0] == float(e.u) && i.uv[1] == float(e.v)) return i.color0;
        return 0;
    }
};

bool same(platform::Rect a, ui::Rect b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f &&
           std::fabs(a.w - b.w) < 0.01f && std::fabs(a.h - b.h) < 0.01f;
}

TEST_F(TitleBar, HitRegionsAreWhatItDrew) {
    for (const float s : {1.0f, 1.5f}) {
        ui::context.scale = s;
        ui.width = 1400 * s;
        ui.height = 800 * s;
        frames(3);
        const float W = ui.width, h = 44 * s;
        const platform::HitRegions r = regions();
        EXPECT_TRUE(same(r.caption, {0, 0, W, h})) << s;
        ASSERT_EQ(r.noDrag.size(), 9u) << "three tabs, close, minimise, four sheet buttons";

        //- Tabs: from the mark on, side by side, each its label plus 22 units, with its pill.
        float x = 34 * s;
        const char* tabs[] = {launcher::gameTitle("tmo"), launcher::gameTitle("aro"),
                              "Kavro Ondrel"};
        for (size_t i = 0; i < 3; ++i) {
            const ui::Rect t{x, 0, ui::measureText(1, 12.5f * s, tabs[i]) + 22 * s, h};
            EXPECT_TRUE(same(r.noDrag[i], t)) << tabs[i] << " at " << s;
            EXPECT_TRUE(drewRect({t.x, 8 * s, t.w, h - 16 * s})) << tabs[i] << " pill";
            EXPECT_TRUE(drewText(tabs[i])) << tabs[i];
            x += t.w;
        }

        //- Window buttons from the right, 46 units each; the maximise one is the record's own.
        EXPECT_TRUE(same(r.noDrag[3], {W - 46 * s, 0, 46 * s, h}));
        EXPECT_TRUE(same(r.maxButton, {W - 92 * s, 0, 46 * s, h}));
        EXPECT_TRUE(same(r.noDrag[4], {W - 138 * s, 0, 46 * s, h}));
        EXPECT_TRUE(drewRect({W - 46 * s, 0, 46 * s, h})) << "the close button's fill";

        //- Sheet buttons leftward after the separator's gaps, 4 units apart, with their pills.
        float right = W - 138 * s - 20 * s;
        for (const char* label : {"Help", "Settings", "Saves", "Mods"}) {
            const float w = ui::measureText(0, 13 * s, label) + 46 * s;
            const ui::Rect b{right - w, 0, w, h};
            bool found = false;
            for (size_t k = 5; k < 9; ++k) found = found || same(r.noDrag[k], b);
            EXPECT_TRUE(found) << label << " at " << s;
            EXPECT_TRUE(drewRect({b.x, 7 * s, b.w, h - 14 * s})) << label << " pill";
            EXPECT_TRUE(drewText(label)) << label;
            right = b.x - 4 * s;
        }
        EXPECT_TRUE(same(r.noDrag[5], {W - 158 * s - (ui::measureText(0, 13 * s, "Help") + 46 * s),
                                       0, ui::measureText(0, 13 * s, "Help") + 46 * s, h}))
            << "in the order drawn: Help first";

        //- The platform's answers: the bar's widgets get the mouse, the rest drags.
        EXPECT_EQ(platform::standin::hitTestAt(r.noDrag[1].x + 5, h / 2), HitCode::Client);
        EXPECT_EQ(platform::standin::hitTestAt(r.noDrag[8].x + 5, h / 2), HitCode::Client);
        EXPECT_EQ(platform::standin::hitTestAt(W - 70 * s, h / 2), HitCode::MaxButton);
        EXPECT_EQ(platform::standin::hitTestAt(x + 40 * s, h / 2), HitCode::Caption);
        EXPECT_EQ(platform::standin::hitTestAt(x + 40 * s, h + 10 * s), HitCode::Client);
    }
}

TEST_F(TitleBar, TabsSwitchTheGameOrSayWhyNot) {
    frames(2);
    const ui::Rect second = noDrag(1), combined = noDrag(2), first = noDrag(0);
    clickOn(second);
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_FALSE(app.combinedMode);
    clickOn(second);
    EXPECT_EQ(app.gameId, "aro") << "the current tab does nothing";
    EXPECT_TRUE(toastTexts().empty());

    // A task that has not finished: the tabs refuse, without a toast, and say why.
    launcher::Task& t = giveTask("backup");
    clickOn(first);
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_TRUE(toastTexts().empty());
    frames(40);
    EXPECT_TRUE(drewText("Switch when the task has finished"));
    // Dimmed: no hover tint on the hovered tab; the current one keeps its pill.
    const auto tint = [](ui::Rect tab) {
        for (const draw::Instance& i : testui::instances(draw::KindRoundRect))
            if (std::fabs(i.rect[0] - tab.x) < 0.01f && std::fabs(i.rect[1] - 8) < 0.01f &&
                std::fabs(i.rect[2] - tab.x - tab.w) < 0.01f)
                return i.color0 >> 24;
        return 0xFFFFFFFFu;
    };
    EXPECT_EQ(tint(first), 0u);
    EXPECT_GT(tint(second), 0u);

    t.finished = true;
    app.gameRunning = true;
    ui.leave();
    frame();
    ui.mouse(combined.x + 10, 20);
    frames(40);
    EXPECT_TRUE(drewText("Stop the game to switch"));
    clickOn(combined);
    EXPECT_FALSE(app.combinedMode);

    // Free again: the combined tab explains itself, and a click enters the combined mode.
    app.gameRunning = false;
    ui.leave();
    frame();
    ui.mouse(combined.x + 10, 20);
    frames(40);
    EXPECT_TRUE(drewText("Both cities in one game: Tesmire, with Sollara across the bridge and "
                         "the sea"));
    clickOn(combined);
    EXPECT_TRUE(app.combinedMode);
}

TEST_F(TitleBar, SheetButtonsOpenSwitchAndClose) {
    frames(2);
    const ui::Rect help = noDrag(5), settings = noDrag(6), saves = noDrag(7), mods = noDrag(8);
    clickOn(settings);
    EXPECT_EQ(screens::state.sheet, screens::SheetSettings);
    frames(20);
    clickOn(saves);
    EXPECT_EQ(screens::state.sheet, screens::SheetSaves) << "works under an open sheet";
    clickOn(saves);
    EXPECT_EQ(screens::state.sheet, screens::SheetNone) << "the open sheet's button closes it";
    clickOn(mods);
    EXPECT_EQ(screens::state.sheet, screens::SheetMods);
    clickOn(help);
    EXPECT_EQ(screens::state.sheet, screens::SheetHelp);

    // The update dot on Settings only for a newer release reported as true.
    const float s = ui::context.scale, h = 44 * s;
    const ui::Rect dot{settings.x + 25 * s - 2.5f * s, h / 2 - 6 * s - 2.5f * s, 5 * s, 5 * s};
    app.updateCheck = Json::parse(R"({"newer": 1})");
    frame();
    EXPECT_FALSE(drewRect(dot));
    app.updateCheck = Json::parse(R"({"newer": true})");
    frame();
    EXPECT_TRUE(drewRect(dot));
}

TEST_F(TitleBar, ADialogBlocksTheBar) {
    giveTask("build").title = "Building the game";
    frames(2);
    const ui::Rect second = noDrag(1), settings = noDrag(6), minimise = noDrag(4);
    app.task->finished = true; // tabs free: only the dialog stands in the way
    screens::openDialog(screens::DialogStop);
    frames(20);
    clickOn(second);
    clickOn(settings);
    clickOn(minimise);
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
    EXPECT_EQ(platform::standin::record().minimizeCalls, 0);
    EXPECT_EQ(regions().noDrag.size(), 9u) << "the regions are still handed over";
}

TEST_F(TitleBar, WindowButtons) {
    frames(2);
    clickOn(noDrag(4));
    EXPECT_EQ(platform::standin::record().minimizeCalls, 1);
    const platform::Rect max = regions().maxButton;
    clickOn({max.x, max.y, max.w, max.h});
    EXPECT_EQ(platform::standin::record().maximizeToggles, 1);
    platform::input.maximised = false;
    frame();
    EXPECT_NE(iconColour(0xE922), 0u);
    EXPECT_EQ(iconColour(0xE923), 0u);
    platform::input.maximised = true;
    frame();
    EXPECT_EQ(iconColour(0xE922), 0u);
    EXPECT_NE(iconColour(0xE923), 0u) << "the restore icon";
    platform::input.maximised = false;

    // Close asks first while a build has the screen, else quits.
    giveTask("build");
    clickOn(noDrag(3));
    EXPECT_EQ(screens::state.dialog, screens::DialogStopAndClose);
    EXPECT_FALSE(screens::state.quit);
    screens::state.dialog = 0;
    app.task.reset();
    frames(20);
    clickOn(noDrag(3));
    EXPECT_TRUE(screens::state.quit);
}

TEST_F(TitleBar, TheProductLabelNeedsAWideWindow) {
    app.versionText = "0.2.1";
    const std::string label = "Kavro Ondrel Zuzozizodi  \xC2\xB7  0.2.1";
    struct Case {
        float scale, width;
        bool drawn;
    } cases[] = {{1, 1180, false}, {1, 1181, true}, {2, 2360, false}, {2, 2361, true}};
    for (const Case& c : cases) {
        ui::context.scale = c.scale;
        ui.width = c.width;
        frames(2);
        EXPECT_EQ(drewText(label), c.drawn) << c.width << " at " << c.scale;
    }
}

// The label is as wide as its text between the last tab and the sheet buttons (a maximised
// window has room for all of it); it is cut with an ellipsis only where the room ends.
TEST_F(TitleBar, TheProductLabelTakesTheRoomItsTextNeeds) {
    app.versionText = "0.2.1 (abcdef0)";
    const std::string label = "Kavro Ondrel Zuzozizodi  \xC2\xB7  0.2.1 (abcdef0)";
    struct Case {
        float scale, width;
        bool whole;
    } cases[] = {{1, 1181, false},    {1, 1200, false},   {1, 1220, true},
                 {1, 1600, true},     {1, 2560, true},    {1.5f, 1771, false},
                 {1.5f, 1800, false}, {1.5f, 1850, true}, {1.5f, 3840, true}};
    for (const Case& c : cases) {
        ui::context.scale = c.scale;
        ui.width = c.width;
        frames(2);
        const float s = c.scale, px = 12.5f * s;
        const ui::Rect lastTab = noDrag(2), mods = noDrag(8);
        const float left = lastTab.x + lastTab.w + 6 * s, room = mods.x - 10 * s - left;
        ASSERT_GT(room, 0) << c.width;
        const std::string shown = ui::ellipsize(0, px, label, room);
        EXPECT_EQ(shown == label, c.whole) << c.width << " at " << s;
        EXPECT_TRUE(drewText(shown)) << c.width << " at " << s << ": " << shown;
        EXPECT_LE(left + ui::measureText(0, px, shown), mods.x) << "clear of the sheet buttons";
        EXPECT_LT(mods.x, regions().noDrag.at(4).x) << "and so of the window buttons";
    }
}

TEST_F(TitleBar, AnInactiveWindowDimsTheCurrentTabAndTheWindowButtons) {
    frames(2);
    const std::string current = launcher::gameTitle("tmo");
    EXPECT_EQ(textColour(current), ui::palette[ui::role::text]);
    const uint32_t help = textColour("Help");
    platform::input.active = false;
    frames(2);
    EXPECT_EQ(textColour(current), ui::palette[ui::role::textSecondary]);
    EXPECT_EQ(iconColour(0xE921), ui::palette[ui::role::muted]);
    EXPECT_EQ(iconColour(0xE8BB), ui::palette[ui::role::muted]);
    EXPECT_EQ(textColour("Help"), help) << "the sheet buttons do not change";
    platform::input.active = true;
}

// The bar in its looks through the CPU rasteriser with the machine's fonts, kept as PNGs.
TEST_F(TitleBar, ItsLooksKeptAsPngs) {
    fake::useMachineFonts();
    // The bar and what hangs below it (tooltips), not the page.
    auto shoot = [this](const char* name) {
        keepPng(std::string("title_bar_") + name + ".png", 120);
    };
    app.versionText = "0.2.1";
    ui.width = 1280;
    ui.height = 720;
    app.updateCheck = Json::parse(R"({"newer": true})");
    ui.mouse(1000, 300);
    frames(30);
    shoot("wide_update_dot");

    // Combined mode with the emblem, Settings open, a build running: the tabs' tooltip.
    app.combinedMode = true;
    frames(30);
    screens::openSheet(screens::SheetSettings);
    giveTask("build");
    const platform::Rect first = regions().noDrag.at(0);
    ui.mouse(first.x + first.w / 2, 22);
    frames(60);
    shoot("combined_busy_tooltip");

    // Narrow, inactive and maximised.
    app.task.reset();
    screens::openSheet(screens::SheetNone);
    app.combinedMode = false;
    ui.width = 1100;
    platform::input.active = false;
    platform::input.maximised = true;
    ui.leave();
    frames(40);
    shoot("narrow_inactive_maximised");
    platform::input.active = true;
    platform::input.maximised = false;

    ui::shutdownFonts();
    fake::start();
}

} // namespace
} // namespace screenstest
