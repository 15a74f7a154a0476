// The pages' entrance, title block and label rows.
#include "tests/screens/screens_fixture.h"

#include "screens/frame_root.h"
#include "screens/page_helpers.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"

#include <cmath>

namespace screenstest {
namespace {

// Item 5 enters with a rise of 20 logical pixels, its start set back by the sample's seconds. It
// is still hidden at 0.2 s and in place by 0.65 s. Halfway, at 0.425 s, opacity is 1 - 0.5 cubed =
// 0.875 and the offset 20 x 0.125 = 2.5.
TEST_F(Screens, EntranceOfTheFifthItem) {
    struct Sample {
        double after; // seconds after the start
        float opacity;
        float offset; // logical pixels below its place
        bool frameAsked;
    };
    const Sample samples[] = {
        {0.1, 0, 20, true},  {0.2, 0, 20, true}, {0.425, 0.875f, 2.5f, true},
        {0.65, 1, 0, false}, {5, 1, 0, false},
    };
    for (const Sample& sample : samples) {
        ui.frame([&] {
            // Cleared first, so the flag read below can only come from this entrance.
            ui::context.animating = false;
            screens::beginEntrance(ui::context.elapsed - sample.after, 5, 20);
            EXPECT_NEAR(draw::list.opacity, sample.opacity, 0.001) << sample.after;
            // The offset lands on whole device pixels: 2.5 at scale 1 rounds to 3.
            EXPECT_EQ(draw::list.offset.y, std::round(sample.offset * ui::context.scale));
            EXPECT_EQ(ui::context.animating, sample.frameAsked) << sample.after;
            screens::endEntrance();
            EXPECT_EQ(draw::list.opacity, 1.0f);
            EXPECT_EQ(draw::list.offset.y, 0.0f);
        });
    }
    ui.frame([] {
        ui::context.motion = 0;
        ui::context.animating = false;
        // The start is this very moment, when an item with motion would still be hidden.
        screens::beginEntrance(ui::context.elapsed, 5, 20);
        EXPECT_EQ(draw::list.opacity, 1.0f) << "complete at once under reduced motion";
        EXPECT_EQ(draw::list.offset.y, 0.0f);
        EXPECT_FALSE(ui::context.animating);
        screens::endEntrance();
    });
}

TEST_F(Screens, TitleBlockAndRowHeights) {
    ui.frame([] {
        const float s = ui::context.scale;
        const ui::PixelMetrics m = ui::fontMetrics(1, 30 * s);
        // pageTitle returns the y below its block: the top at 50, the title's line height, then 26
        // logical pixels. An eyebrow adds another 22.
        EXPECT_FLOAT_EQ(screens::pageTitle({10, 50, 800, 0}, {}, 0, "Title", {}),
                        50 + m.ascent + m.descent + 26 * s);
        const float withEyebrow = screens::pageTitle({10, 50, 800, 0}, "STEP", 0, "Title", {});
        EXPECT_FLOAT_EQ(withEyebrow, 50 + 22 * s + m.ascent + m.descent + 26 * s);
        EXPECT_FLOAT_EQ(screens::infoRow({0, 0, 600, 0}, "Folder", "short"), 30 * s);
    });
}

TEST_F(Screens, DialogsAndToastsDrawOverTheSheetAndPage) {
    frame();
    screens::openDialog(3);
    screens::toast("over everything");
    frames(20);
    // The last pill-shaped box of the frame is the toast's; the dialog's card comes before it.
    const float s = ui::context.scale;
    int32_t card = -1, pill = -1;
    const auto all = testui::instances(0);
    for (size_t i = 0; i < all.size(); ++i) {
        // Corner radius tells the boxes apart: 16 logical pixels for the card, 21 for the toast.
        // The loop runs on after a match, so the last one wins.
        if (std::abs(all[i].radii[0] - 16 * s) < 0.01f) card = int32_t(i);
        if (std::abs(all[i].radii[0] - 21 * s) < 0.01f) pill = int32_t(i);
    }
    ASSERT_GE(card, 0);
    ASSERT_GE(pill, 0);
    EXPECT_GT(pill, card);
}

} // namespace
} // namespace screenstest
