// The toasts: at most three, oldest dropped, stacked newest lowest, aged out after 6 s.
#include "tests/screens/screens_fixture.h"

#include "screens/loop_entry.h"
#include "screens/sheets/toasts.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

TEST_F(Screens, ToastsKeepTheNewestThreeInOrder) {
    ui.frame([] {
        for (const char* t : {"one", "two", "three", "four"}) screens::toast(t);
    });
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"two", "three", "four"}));

    const uint32_t success = ui::palette[ui::role::success];
    EXPECT_EQ(screens::state.toasts[0].colour, success);
    ui::blendPalette(0, 1);
    EXPECT_EQ(screens::state.toasts[0].colour, success) << "kept as it was when added";
}

TEST_F(Screens, ToastsStackUpwardAndExpire) {
    app.reduceMotion = true;
    ui.frame([] {
        screens::toast("older");
        screens::toast("newer");
    });
    // Two pill boxes 42 units high, 10 apart, the newest lowest: from 28 units above the
    // window's bottom, or 12 above the footer of a page that has one (the set-up page's).
    for (const int32_t page : {screens::PageHome, screens::PageSetup}) {
        screens::forcedPage = page;
        frame();
        std::vector<float> tops;
        const float s = ui::context.scale;
        for (const draw::Instance& i : testui::instances(0))
            if (std::abs(i.rect[3] - i.rect[1] - 42 * s) < 0.5f && i.radii[0] > 20 * s)
                tops.push_back(i.rect[1]);
        ASSERT_EQ(tops.size(), 2u);
        EXPECT_FLOAT_EQ(tops[0] - tops[1], 52 * s);
        const float bottom =
            page == screens::PageSetup ? screens::state.footerTop - 12 * s : ui.height - 28 * s;
        if (page == screens::PageSetup) {
            EXPECT_GT(screens::state.footerTop, 300);
        } else {
            EXPECT_EQ(screens::state.footerTop, 0);
        }
        EXPECT_FLOAT_EQ(tops[0], bottom - 42 * s) << page;
    }

    ui.now = screens::state.toasts[0].shownAt + 6;
    frame();
    EXPECT_EQ(screens::state.toasts.size(), 2u) << "exactly 6 s old is still held";
    ui.now += 0.01;
    frame();
    EXPECT_TRUE(screens::state.toasts.empty());
}

TEST_F(Screens, AToastFromTheActionAfterAFrameCountsFromTheNextFrame) {
    frame();
    screens::state.pendingAction = [] { screens::toast("That isn't a disc"); };
    screens::runPendingAction();
    ui.now += 30; // the native dialog was open for half a minute
    frame();
    ASSERT_EQ(toastTexts(), std::vector<std::string>{"That isn't a disc"});
    EXPECT_EQ(screens::state.toasts[0].shownAt, ui.now - ui.dt);
}

} // namespace
} // namespace screenstest
