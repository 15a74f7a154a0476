// The component gallery: its sample log, its controls' values kept across visits within the
// process, and the log view's width rule. The gallery's values live for the whole process, so
// this program's tests see them in order.
#include "tests/screens/screens_fixture.h"

#include "platform/input.h"
#include "screens/frame_root.h"
#include "screens/gallery.h"
#include "screens/scenarios.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

class Gallery : public Screens {
  protected:
    // One frame of the page alone in r.
    void page(ui::Rect r = {0, 0, 1100, 700}) {
        ui.frame([r] { screens::componentGallery(r); });
    }
    void clickOn(ui::Rect rect, ui::Rect r = {0, 0, 1100, 700}) {
        ui.clickOn(rect, [r] { screens::componentGallery(r); });
    }
    void TearDown() override {
        screens::forcedPage = -1;
        Screens::TearDown();
    }
};

// The log view's panel in the last frame: the instance of the log colour that starts at x.
std::vector<draw::Instance> logPanels(float x) {
    std::vector<draw::Instance> found;
    for (const draw::Instance& i : testui::instances())
        if (i.color0 == ui::palette[ui::role::logBackground] && std::abs(i.rect[0] - x) < 1)
            found.push_back(i);
    return found;
}

TEST_F(Gallery, TheSampleLogIsFilledOnceAndTheValuesOutliveAVisit) {
    ASSERT_EQ(screens::galleryValues(), nullptr) << "nothing before the first draw";
    page();
    const screens::GalleryValues* g = screens::galleryValues();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->sampleLog.size(), 80u);
    EXPECT_EQ(g->sampleLog.front(),
              "[build] [0/3400] Building CXX object generated/game_recomp_0.cpp.obj");
    EXPECT_EQ(g->sampleLog[1],
              "[build] [40/3400] Building CXX object generated/game_recomp_1.cpp.obj");
    EXPECT_EQ(g->sampleLog.back(),
              "[build] [3160/3400] Building CXX object generated/game_recomp_79.cpp.obj");
    EXPECT_EQ(g->segment, 0);
    EXPECT_TRUE(g->switchOne);
    EXPECT_FALSE(g->switchTwo);
    EXPECT_FALSE(g->closeChoice);
    const std::string* firstLine = &g->sampleLog.front();

    // With s = 1 in (0, 0, 1100, 700): c = 40; the controls' section starts at y 166, the
    // option rows at 246.
    clickOn({40 + 280, 190, 140, 40}); // "Fastest game"
    EXPECT_EQ(g->segment, 2);
    clickOn({490, 195, 44, 30}); // "#g-on"
    EXPECT_FALSE(g->switchOne);
    clickOn({550, 195, 44, 30}); // "#g-off"
    EXPECT_TRUE(g->switchTwo);
    clickOn({30, 246 + 58, 440, 54}); // "#g-c1"
    EXPECT_TRUE(g->closeChoice);

    // Into the gallery through the frame root, out with Ctrl+Shift+F12, and back.
    screens::applyScreen(app, "gallery");
    frames(3);
    EXPECT_EQ(screens::state.sheet, 0);
    platform::input.ctrl = platform::input.shift = true;
    ui.key(platform::keyF12);
    frame();
    platform::input.ctrl = platform::input.shift = false;
    EXPECT_EQ(screens::forcedPage, -1);
    frames(3);
    EXPECT_EQ(screens::state.page, 0) << "the page the App calls for";
    screens::applyScreen(app, "gallery");
    frames(3);

    EXPECT_EQ(screens::galleryValues(), g);
    EXPECT_EQ(&g->sampleLog.front(), firstLine) << "not refilled";
    EXPECT_EQ(g->sampleLog.size(), 80u);
    EXPECT_EQ(g->segment, 2);
    EXPECT_FALSE(g->switchOne);
    EXPECT_TRUE(g->switchTwo);
    EXPECT_TRUE(g->closeChoice);

    // The first row takes the choice back in the frame of its click.
    clickOn({30, 246, 440, 54});
    EXPECT_FALSE(g->closeChoice);
}

TEST_F(Gallery, TheLogReachesToFortyUnitsBeforeTheRightEdgeAndNoNarrowerThan200) {
    const struct {
        float width, scale, logWidth;
    } cases[] = {
        {1100, 1, 630}, // 1100 - 80 - 390
        {670, 1, 200},  // exactly the floor
        {500, 1, 200},  // narrower than 670 units: runs past the right edge
        {1650, 1.5f, 630}, {900, 1.5f, 200},
    };
    ui.width = 1700;
    ui.height = 1100;
    for (const auto& c : cases) {
        ui::context.scale = c.scale;
        ui::Rect r{0, 0, c.width, 1100};
        page(r);
        page(r);
        const std::vector<draw::Instance> panels = logPanels(430 * c.scale);
        ASSERT_FALSE(panels.empty()) << c.width;
        EXPECT_NEAR(panels[0].rect[2] - panels[0].rect[0], c.logWidth * c.scale, 1) << c.width;
    }
    ui::context.scale = 1;
}

} // namespace
} // namespace screenstest
