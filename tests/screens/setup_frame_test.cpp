// The wizard's frame: the automatic step, the hold on a done step and the slide, the rail's
// fill and clicks, the Close button, Enter on the footer's main button, and the dropped disc
// refused while the game runs.
#include "tests/screens/setup_support.h"

#include "platform/input.h"
#include "screens/frame_root.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

using launcher::Json;

// A report with no folder section, so the folder step counts as done, and with every tools section
// ok. With it, the disc alone decides the step: 1 without a verified disc, 3 with one. It has no
// build section either, so the game counts as never built.
constexpr const char* readyReport =
    R"({"next": "build", "compiler": {"ok": true}, "downloads": {"ok": true},
        "memory": {"ok": true}, "cpu": {"ok": true}})";

// The rows pin the order in which the rules apply. An override wins outright. Next, folder
// warnings give 0, but only on a fresh report, unconfirmed and with no built game. After that a
// disc that is not ok gives 1, tools not done give 2, and whatever is left gives 3. For example,
// the cached report with warnings and no disc skips the folder rule and stops at 1.
TEST_F(Setup, AutomaticStep) {
    struct Case {
        const char* what;
        int32_t override;
        bool ready, cached;
        const char* report;
        bool confirmed, discOk;
        int32_t step;
    };
    const char* warned = R"({"folder": {"warnings": [{"message": "w"}]}})";
    // There is no compiler section here, and a missing section counts as tools not done. Once the
    // built game has silenced the warnings, the ok disc therefore leads to step 2 and not to 3.
    const char* warnedBuilt =
        R"({"folder": {"warnings": [{"message": "w"}]}, "build": {"built": true}})";
    const char* toolsMissing = R"({"compiler": {"ok": false}, "downloads": {"ok": true}})";
    const char* toolsMissingCurrent =
        R"({"compiler": {"ok": false}, "downloads": {"ok": true}, "build": {"current": true}})";
    // The memory section is left out while compiler and downloads are ok. The row expects 3, so
    // memory never holds the user on the tools step.
    const char* lowMemory = R"({"compiler": {"ok": true}, "downloads": {"ok": true}})";
    const Case cases[] = {
        {"the override wins", 2, true, false, warned, false, false, 2},
        {"folder warnings on a fresh report", -1, true, false, warned, false, true, 0},
        {"folder warnings on the cached report", -1, true, true, warned, false, false, 1},
        {"folder warnings, confirmed", -1, true, false, warned, true, false, 1},
        {"folder warnings, the game built", -1, true, false, warnedBuilt, false, true, 2},
        {"unreadable report: the folder needs attention", -1, true, false, "[]", false, true, 0},
        {"no report yet, no disc", -1, false, false, "null", false, false, 1},
        {"no report yet, disc ok: the tools are checking", -1, false, false, "null", false, true,
         2},
        {"tools to install", -1, true, false, toolsMissing, false, true, 2},
        {"tools missing but the build is current", -1, true, false, toolsMissingCurrent, false,
         true, 3},
        {"tools done", -1, true, false, readyReport, false, true, 3},
        {"low memory still builds", -1, true, false, lowMemory, false, true, 3},
        {"cached report, tools not done", -1, true, true, toolsMissing, false, true, 2},
        {"cached report, tools done", -1, true, true, readyReport, false, true, 3},
    };
    for (const Case& c : cases) {
        // Each row writes every input of the decision, so no row depends on the one before it. The
        // disc is set in all of them, which leaves discCheck.ok as the only thing that varies
        // about it.
        screens::state.stepOverride = c.override;
        app.current.report = Json::parse(c.report);
        app.reportReady = c.ready;
        app.reportFromCache = c.cached;
        screens::state.buildFolderConfirmed = c.confirmed;
        app.current.discSet = true;
        app.current.discCheck.ok = c.discOk;
        EXPECT_EQ(screens::decidedStep(app), c.step) << c.what;
    }
}

TEST_F(Setup, ADoneStepIsHeldThenSlidesForwardAndMovesBackAtOnce) {
    freshReport(readyReport);
    pages(3);
    EXPECT_EQ(screens::state.shownStep, 1);
    EXPECT_EQ(screens::state.previousShownStep, -1) << "the first frame shows its step at once";
    EXPECT_TRUE(drew("Drop your .iso onto this window"));

    verifiedDisc();
    page();
    // The hold is timed from the frame that first sees the verified disc. Frames are 1/60 s apart:
    // 50 more make 0.83 s, still short of 0.9, and 56 make 0.93 s. The step then goes from 1
    // straight to 3 because the report already has the tools done.
    const double heldFrom = ui::context.elapsed;
    EXPECT_EQ(screens::state.shownStep, 1) << "held on the step just done";
    pages(50); // 0.83 s
    EXPECT_EQ(screens::state.shownStep, 1);
    pages(6);
    EXPECT_EQ(screens::state.shownStep, 3) << "after 0.9 s the change goes through";
    // The small allowance absorbs rounding in the summed frame times.
    EXPECT_GE(screens::state.stepChangedAt - heldFrom, 0.9 - 1e-9);
    EXPECT_EQ(screens::state.previousShownStep, 1);
    EXPECT_EQ(screens::stepSlideDirection, 1);
    // At most a few frames of the slide have passed before these five, so about 0.1 s of its 0.42
    // s is over and both steps are still drawn. The 25 frames after them add another 0.42 s, which
    // carries it past the end.
    pages(5);
    EXPECT_TRUE(drew("Your disc")) << "the old step leaves while the new one comes in";
    EXPECT_TRUE(drew("Build the game"));
    pages(25);
    EXPECT_FALSE(drew("Your disc")) << "the slide is over after 0.42 s";
    EXPECT_TRUE(drew("Build the game"));

    //- Back: the shown step is not done when the disc goes, so no hold
    app.current.discCheck.ok = false;
    screens::state.drivesOpen = true;
    page();
    EXPECT_EQ(screens::state.shownStep, 1);
    EXPECT_EQ(screens::stepSlideDirection, -1);
    EXPECT_FALSE(screens::state.drivesOpen) << "a step change closes the drives panel";

    //- An override goes through at once, and a page left for a frame snaps back
    verifiedDisc();
    // The verified disc alone would ask for step 3, yet the override takes the page to 0 in the
    // very next frame.
    screens::state.stepOverride = 0;
    page();
    EXPECT_EQ(screens::state.shownStep, 0);
    screens::state.stepOverride = -1;
    ui.frame([] {}); // a frame without the page
    page();
    EXPECT_EQ(screens::state.shownStep, 3);
    EXPECT_EQ(screens::state.previousShownStep, -1) << "no hold, no slide after an absence";
}

TEST_F(Setup, ReducedMotionChangesStepsWithoutSliding) {
    ui.reducedMotion(true);
    freshReport(readyReport);
    pages(2);
    verifiedDisc();
    // Sixty frames are 1 s: the hold ends near 0.9 s, so the picture is taken about 0.1 s after
    // the change. A slide would still be drawing the old step then, which is what makes the check
    // on its text meaningful.
    pages(60);
    ASSERT_EQ(screens::state.shownStep, 3);
    EXPECT_FALSE(drew("Your disc"));
    EXPECT_TRUE(drew("Build the game"));
}

// The fill is the index of the last step in an unbroken run of done steps counted from the folder.
// It is also 0 when the folder itself is not done, so 0 does not tell those two cases apart.
TEST_F(Setup, RailFillAndClicks) {
    struct Case {
        const char* what;
        const char* report;
        bool disc;
        int32_t fill;
    };
    // Everything after the folder is done here, even the build, so any fill above 0 would mean
    // that a gap in the run had been ignored.
    const char* noFolder = R"({"folder": {"warnings": [{"message": "w"}]}, "compiler": {"ok": true},
        "downloads": {"ok": true}, "memory": {"ok": true}, "build": {"current": true}})";
    const char* allDone = R"({"compiler": {"ok": true}, "downloads": {"ok": true},
        "memory": {"ok": true}, "build": {"current": true}})";
    const Case cases[] = {
        {"only the folder done", "{}", false, 0},
        {"folder and disc", "{}", true, 1},
        {"three done", readyReport, true, 2},
        {"all four", allDone, true, 3},
        {"the folder not done: nothing leads", noFolder, true, 0},
    };
    for (const Case& c : cases) {
        freshReport(c.report);
        app.current.discSet = c.disc;
        app.current.discCheck.ok = c.disc;
        EXPECT_EQ(screens::railFillTarget(app), c.fill) << c.what;
    }

    //- A click on step 1 of the rail confirms the folder; the label sits on the rail's line
    freshReport(R"({"folder": {"warnings": [{"message": "Move it"}]}})");
    app.current.discSet = false;
    app.current.discCheck.ok = false;
    pages(30);
    EXPECT_EQ(screens::state.shownStep, 0);
    // The rail band starts 26 below the area's top; node 0 is 40 into the 800-wide column.
    const ui::Rect step0{150 + 40 - 30, setupArea.y + 26 + 10, 60, 40};
    clickOnPage(step0);
    EXPECT_EQ(screens::state.stepOverride, 0);
    EXPECT_TRUE(screens::state.buildFolderConfirmed);
    // The click left an override of 0, which beats every rule. It has to be cleared before the
    // confirmation can show its effect.
    screens::state.stepOverride = -1;
    pages(2);
    EXPECT_EQ(screens::state.shownStep, 1) << "confirmed: the rules move on to the disc";
    const ui::Rect step3{150 + 800 - 40 - 30, setupArea.y + 26 + 10, 60, 40};
    // No disc is set at this point, yet the click is accepted: the rail lets the user jump ahead
    // of steps that are not done.
    clickOnPage(step3);
    EXPECT_EQ(screens::state.stepOverride, 3);
}

// Set-up mode and a verified disc are both required. With those, the button shows while there is
// no usable report, when play is next, or when a build is next and an earlier one exists. A cpu
// section without ok hides it even if play is next, whereas a report with no cpu section at all
// does not.
TEST_F(Setup, CloseButton) {
    struct Case {
        const char* what;
        bool setupMode, discOk, ready, running;
        const char* report;
        bool shown;
    };
    const Case cases[] = {
        {"set-up mode off", false, true, true, false, R"({"next": "play"})", false},
        {"no verified disc", true, false, true, false, R"({"next": "play"})", false},
        {"ready to play", true, true, true, false, R"({"next": "play"})", true},
        {"no report yet", true, true, false, false, "null", true},
        {"the check failed", true, true, true, false, "null", true},
        {"tools next", true, true, true, false, R"({"next": "tools"})", false},
        {"processor too old", true, true, true, false, R"({"next": "play", "cpu": {}})", false},
        {"build next, never built", true, true, true, false, R"({"next": "build"})", false},
        {"build next, built before", true, true, true, false,
         R"({"next": "build", "build": {"built": true}})", true},
        {"check running over a report", true, true, true, true, R"({"next": "tools"})", false},
    };
    for (const Case& c : cases) {
        freshReport(c.report);
        app.doctorRunning = c.running;
        // Both flags are written after freshReport so that the row's values are the ones in force.
        app.reportReady = c.ready;
        app.current.discSet = true;
        app.current.discCheck.ok = c.discOk;
        screens::state.setupMode = c.setupMode;
        EXPECT_EQ(screens::closeButtonShown(app), c.shown) << c.what;
        page();
        EXPECT_EQ(drew("Close"), c.shown) << c.what;
    }

    //- The click leaves set-up mode and the override
    freshReport(R"({"next": "play"})");
    screens::state.setupMode = true;
    // Besides giving the click an override to clear, this brings up the build step, whose main
    // button has the label used to work out the position below.
    screens::state.stepOverride = 3;
    pages(30);
    const float w = ui::buttonWidth("Close##setup");
    const ui::Rect close = footerRight("Build the game", true);
    // The rectangle named close belongs to the main button. The Close button lies to its left, its
    // right edge 10 before that one's left edge.
    clickOnPage({close.x - 10 - w, close.y, w, 40});
    EXPECT_FALSE(screens::state.setupMode);
    EXPECT_EQ(screens::state.stepOverride, -1);
}

TEST_F(Setup, EnterActsOnTheMainFooterButtonOnlyWithoutTheFocusRing) {
    freshReport(R"({"folder": {"warnings": [{"message": "Move it"}]}})");
    pages(30);
    ASSERT_EQ(screens::state.shownStep, 0);
    enterOnPage();
    EXPECT_TRUE(screens::state.buildFolderConfirmed) << "Enter presses Looks good";
    // A click on the rail's folder step confirms the folder too but sets the override to 0. The
    // untouched -1 shows that the footer button took the key.
    EXPECT_EQ(screens::state.stepOverride, -1);

    //- With the focus ring on the rail's first label, Enter acts on that label only
    screens::state.buildFolderConfirmed = false;
    pages(2);
    ASSERT_EQ(screens::state.shownStep, 0);
    // Index 1 is the disc step, counting from 0. The folder's own label would not do, because
    // pressing it also confirms the folder and the two outcomes could not be told apart.
    ui::requestFocus(ui::getIdIndexed("#railstep", 1));
    ui::context.focusVisible = true;
    page();
    enterOnPage();
    EXPECT_FALSE(screens::state.buildFolderConfirmed) << "Looks good stays untouched";
    EXPECT_EQ(screens::state.stepOverride, 1) << "the focused rail step took the key";

    //- A modal layer above the page (a sheet) takes the keys away
    ui::context.focusVisible = false;
    screens::state.stepOverride = 0;
    pages(2);
    const auto underASheet = [] {
        screens::state.page = screens::PageSetup;
        screens::state.pageChangedAt = -10;
        screens::setupPage(setupArea);
        ui::pushLayer(2, true);
        ui::popLayer();
    };
    // The page is drawn before the layer is pushed, so on this first frame it runs with no layer
    // above it yet. The key comes only after a whole frame with the layer in place.
    ui.frame(underASheet);
    ui.pressKey(platform::keyEnter, underASheet);
    EXPECT_FALSE(screens::state.buildFolderConfirmed) << "a modal layer above: no Enter";
}

TEST_F(Setup, ADroppedDiscIsRefusedWhileTheGameRuns) {
    const auto image = placeImage("tmo", root / "tmo.iso");
    app.gameRunning = true;
    platform::input.dropped = {image};
    // This draws the whole frame root, not only the set-up page as the other tests here do, and
    // the drop is handled within it.
    frame();
    EXPECT_FALSE(app.current.discSet) << "the disc is not changed";
    ASSERT_EQ(toastTexts().size(), 1u);
    EXPECT_EQ(toastTexts()[0], screens::discLockedReason);
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::warning]);

    app.gameRunning = false;
    platform::input.dropped = {image};
    frame();
    // The result is read after a single frame, so an accepted drop has to be checked before that
    // frame returns.
    EXPECT_TRUE(app.current.discCheck.ok) << "once the game has ended the drop is taken";
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

// There are no expectations: the test passes if all 20 combinations of four steps and five areas
// draw without crashing. The areas go from empty, through one too small for any content, a narrow
// one and a flat one, to full size, so layout code must cope with widths and heights that run out.
TEST_F(Setup, EveryStepDrawsInAnyArea) {
    freshReport(R"({"folder": {"warnings": [{"message": "A warning that wraps on and on"}]},
        "compiler": {"ok": false}, "cpu": {"ok": false, "message": "old"}})");
    screens::state.drivesOpen = true;
    app.drives = Json::parse(R"([{"drive": "E:", "ok": true, "message": "m", "boot": "b"}])");
    const ui::Rect areas[] = {
        {0, 0, 0, 0}, {0, 44, 10, 5}, {0, 44, 90, 300}, {0, 44, 300, 90}, {0, 44, 1100, 656}};
    // The override reaches each step whatever the report says, which is why one report can serve
    // all four.
    for (int32_t step = 0; step < 4; ++step) {
        for (const ui::Rect& area : areas) {
            screens::state.stepOverride = step;
            ui.frame([&] { screens::setupPage(area); });
        }
    }
}

} // namespace
} // namespace screenstest
