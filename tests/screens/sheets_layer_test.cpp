// The sheet layer: the sheets' titles and widths, the slide in from rest, the scrim and the
// close button, and input given back to the page while a closed sheet slides out.
#include "tests/screens/sheets_fixture.h"

#include "platform/input.h"
#include "screens/sheets/sheet_layer.h"
#include "ui/context.h"

#include <cmath>
#include <string>

namespace screenstest {
namespace {

TEST(SheetTable, TitlesSubtitlesAndWidths) {
    ui::context.scale = 1;
    struct Case {
        int32_t sheet;
        const char* title;
        const char* subtitle;
        float wide, narrow; // windows of 1100 and 600 pixels
    };
    const Case cases[] = {
        {1, "Saves", "Back up and restore your memory card.", 480, 480},
        {2, "Settings", "The launcher's own options. The game's are under Game settings.", 480,
         480},
        {3, "Help", "When something goes wrong, the logs say why.", 480, 480},
        {4, "Build folder", "Where the game is built.", 480, 480},
        {5, "Mods", "Import, turn on and off, choose slots, settle conflicts.", 640, 540},
        {6, "Game settings", "Draw distance, resolution, frame rate, sound... before you play.",
         640, 540},
        {0, "", "", 480, 480},
        {7, "", "", 480, 480},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(screens::sheetTitle(c.sheet), c.title) << c.sheet;
        EXPECT_STREQ(screens::sheetSubtitle(c.sheet), c.subtitle) << c.sheet;
        EXPECT_FLOAT_EQ(screens::sheetPanelWidth(c.sheet, 1100), c.wide) << c.sheet;
        EXPECT_FLOAT_EQ(screens::sheetPanelWidth(c.sheet, 600), c.narrow) << c.sheet;
    }
    // Below 480 / 0.9 pixels every panel is 90 % of the window.
    EXPECT_FLOAT_EQ(screens::sheetPanelWidth(2, 500), 450);
    ui::context.scale = 2;
    EXPECT_FLOAT_EQ(screens::sheetPanelWidth(5, 3000), 1280);
    ui::context.scale = 1;
}

// The panel's fill: the record that spans the area below the title band at the panel's width.
float panelLeft(float width) {
    for (const draw::Instance& i : testui::instances(0))
        if (std::fabs(i.rect[1] - 44) < 0.01f && std::fabs(i.rect[2] - i.rect[0] - width) < 0.01f)
            return i.rect[0];
    return -1;
}

TEST_F(Sheets, AnOpenSheetSlidesInFromRestAndClosesByTheScrim) {
    screens::openSheet(screens::SheetHelp); // already open on the first frame
    frame();
    EXPECT_EQ(screens::state.sheetShown, screens::SheetHelp);
    EXPECT_GT(panelLeft(480), 1100 - 480 * 0.1f) << "the first frame starts from rest at 0";
    frames(90);
    EXPECT_FLOAT_EQ(panelLeft(480), 1100 - 480);
    EXPECT_EQ(ui::context.modal, 2) << "the page takes no input under an open sheet";

    // A click on the scrim (left of the panel) closes it; the page takes input at once while
    // the old body still slides out.
    ui.clickOn({100, 300, 10, 10}, [this] { screens::drawFrame(app); });
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
    frame();
    EXPECT_EQ(screens::state.sheetShown, screens::SheetHelp);
    EXPECT_EQ(ui::context.modal, 0);
    EXPECT_GT(panelLeft(480), 1100 - 480);
    frames(90);
    EXPECT_EQ(screens::state.sheetShown, screens::SheetNone);
    EXPECT_LT(panelLeft(480), 0) << "nothing drawn once it has slid out";
}

TEST_F(Sheets, TheCloseButtonAndEscCloseAndAnotherSheetSwitchesAtOnce) {
    openAndSettle(screens::SheetSettings);
    activate(ui::getId("#closesheet"));
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);

    openAndSettle(screens::SheetSettings);
    screens::openSheet(screens::SheetMods);
    frame();
    EXPECT_EQ(screens::state.sheetShown, screens::SheetMods);
    EXPECT_FLOAT_EQ(panelLeft(640), 1100 - 640) << "the wider panel, without a new slide";

    ui.pressKey(platform::keyEscape, [this] { screens::drawFrame(app); });
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
}

} // namespace
} // namespace screenstest
