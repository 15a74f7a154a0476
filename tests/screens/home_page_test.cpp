// The home page from App states made in the test: the action area's case, texts, caption and
// what a click or Enter calls; the cards' subtitles; the crash banner and its dismissal; the
// cards left out of a short window; the hand-over to the combined page.
#include "tests/screens/home_fixture.h"

#include "platform/input.h"
#include "screens/formatting.h"
#include "screens/home/home.h"
#include "screens/step_states.h"
#include "ui/context.h"
#include "ui/palette.h"

#include <functional>

namespace screenstest {
namespace {

using launcher::Json;

// Adds a way back to an idle launcher, so that a test can walk a table of states on one fixture.
// Only the action-area test calls it; the others tell one story each from a new fixture.
class Home : public HomeFixture {
  protected:
    // Back to no game, no task and no report.
    void reset() {
        // Each field cleared here is one that a row of the action-area table sets, directly or
        // through freshReport. A row that sets something new needs its field added, or the rows
        // after it inherit the value.
        app.gameRunning = false;
        app.gameStart = app.stopRequestedAt = 0;
        app.task.reset();
        app.current.report = Json();
        app.reportReady = app.reportFromCache = false;
        app.packsNotice.clear();
        app.current.discCheck.ok = false;
        // 0 is a real slot, as the row that waits for the packs shows, so "no Play is waiting" has
        // to be -1.
        screens::state.playAfterPacksSlot = -1;
    }
};

// Each row is checked twice: first the decision homeAction takes from the App state alone, then
// the drawn page, whose texts, caption and caption colour must fit that decision.
TEST_F(Home, ActionAreaInEveryState) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        screens::HomeAction action;
        std::vector<std::string> texts;
        std::string caption; // "" none; "*build" the build line
        // An index into ui::palette, read only when there is a caption to look for; rows without
        // one pass 0.
        int32_t captionRole;
    };
    const Case cases[] = {
        {"running",
         [this] {
             app.gameRunning = true;
             // The start lies 75 seconds before the fixture's clock, which the page must show as
             // 1m 15s.
             app.gameStart = ui.now - 75;
         },
         screens::HomeRunning,
         {"Playing  \xC2\xB7  1m 15s", "Stop game"},
         "The launcher comes back when the game ends.",
         ui::role::textSecondary},
        {"stopping",
         [this] {
             app.gameRunning = true;
             app.gameStart = ui.now;
             // 0 means that no stop was asked for, so the value only has to differ from 0. The
             // action stays HomeRunning; just the button's text changes.
             app.stopRequestedAt = 3;
         },
         screens::HomeRunning,
         {"Playing  \xC2\xB7  0s", "Stopping..."},
         "The launcher comes back when the game ends.",
         ui::role::textSecondary},
        {"play waits for the packs",
         [] { screens::state.playAfterPacksSlot = 0; },
         screens::HomePacks,
         {"Checking the Ondrel packs"},
         "From your own discs, once: Play starts as soon as they are ready.",
         ui::role::textSecondary},
        {"the packs task with stages",
         [this] {
             // playAfterPacksSlot is still -1 in this row, so a running task of the kind "packs"
             // is enough to give HomePacks. The stage's second field is the text shown, and
             // progress and total add "4 of 4" to it.
             launcher::Task& task = giveTask("packs");
             task.stages.push_back({"swim", "Making the swim animations", 1, 0});
             task.progress = 4;
             task.total = 4;
         },
         screens::HomePacks,
         {"Making the swim animations  \xC2\xB7  4 of 4"},
         "From your own discs, once: Play starts as soon as they are ready.",
         ui::role::textSecondary},
        {"no report yet", [] {}, screens::HomeChecking, {"Play", "Checking"}, "", 0},
        {"cached report",
         [this] {
             freshReport(R"({"next": "play", "build": {"info": {"opt": "lto"}}})");
             // Set after freshReport, which makes a report that counts as new. The cached report's
             // next step is "play", yet the action must stay HomeChecking, while the build line is
             // already shown from the cached data.
             app.reportFromCache = true;
         },
         screens::HomeChecking,
         {"Play", "Checking"},
         "*build",
         ui::role::textSecondary},
        {"no answer",
         [this] { freshReport("null"); },
         screens::HomeCheckAgain,
         {"Check again"},
         "The check of this PC gave no answer.",
         ui::role::dangerText},
        {"a newer build",
         [this] { freshReport(R"({"next": "build", "build": {"built": true}})"); },
         screens::HomePlayOrUpdate,
         {"Play", "Update the build", "NEW"},
         "*build",
         ui::role::textSecondary},
        {"play",
         [this] { freshReport(R"({"next": "play"})"); },
         screens::HomePlay,
         {"Play"},
         "*build",
         ui::role::textSecondary},
        {"play with a packs notice",
         [this] {
             freshReport(R"({"next": "play"})");
             // The report is the same as in the row before; the notice alone takes the place of
             // the build line and turns the caption to the warning colour.
             app.packsNotice = "2 packs couldn't be made";
         },
         screens::HomePlay,
         {"Play"},
         "2 packs couldn't be made",
         ui::role::warning},
        {"set-up not done",
         [this] { freshReport(R"({"next": "tools"})"); },
         screens::HomeContinueSetup,
         {"Continue setup"},
         "",
         0},
    };
    for (const Case& c : cases) {
        // The rows' set-ups state only what differs from the idle launcher, so the reset has to
        // come before each of them.
        reset();
        c.setUp();
        EXPECT_EQ(screens::homeAction(app), c.action) << c.what;
        draw();
        for (const std::string& text : c.texts)
            EXPECT_TRUE(drew(text)) << c.what << ": " << text << " in " << drawnText();
        // The build line depends on the row's report, so it can't stand in the table and is worked
        // out here, after the set-up. When the result is empty, the caption and its colour are not
        // looked at.
        std::string caption = c.caption == "*build" ? screens::buildInfoLine(app) : c.caption;
        if (!caption.empty()) {
            EXPECT_TRUE(drew(caption)) << c.what << ": " << caption << " in " << drawnText();
            EXPECT_EQ(textColour(caption), ui::palette[size_t(c.captionRole)]) << c.what;
        }
    }
}

// Enter (and a click) on the main action: Play, the check again, and nothing for set-up.
TEST_F(Home, EnterAndClicksCallTheAction) {
    // No game is built in this test, so a Play that is called ends in a refusal toast. That toast
    // is the sign of a call here and in the tests below.
    freshReport(R"({"next": "play"})");
    ui.key(platform::keyEnter);
    draw();
    ASSERT_EQ(toastTexts().size(), 1u) << "Play was called: the missing game is refused";
    EXPECT_NE(toastTexts()[0].find("build the game first"), std::string::npos);
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::danger]);

    // Emptied so that the one toast counted after the click is the click's own and not the one
    // Enter left.
    screens::state.toasts.clear();
    ASSERT_TRUE(clickText("Play"));
    EXPECT_EQ(toastTexts().size(), 1u);

    freshReport("null");
    app.scriptsMissing = "doctor.py";
    // With the error emptied first, a text found after the frame can only come from the check that
    // Enter started.
    app.current.checkError.clear();
    ui.key(platform::keyEnter);
    draw();
    EXPECT_NE(app.current.checkError, "") << "the check ran again (and found its script missing)";
    EXPECT_TRUE(drew(app.current.checkError)) << "the error card shows the check's error";

    freshReport(R"({"next": "tools"})");
    ui.key(platform::keyEnter);
    draw();
    EXPECT_FALSE(screens::state.setupMode) << "no Enter shortcut for set-up";
    ASSERT_TRUE(clickText("Continue setup"));
    EXPECT_TRUE(screens::state.setupMode);
    // The steps count from 0, so -1 is no step: the button opens set-up without forcing one.
    EXPECT_EQ(screens::state.stepOverride, -1);
}

// With a newer build the action area holds two buttons, and the page's own Enter shortcut means
// Play. A visible focus ring has to win over that shortcut, or Enter would start the game while
// another button is marked.
TEST_F(Home, EnterBelongsToTheFocusedWidgetWhileTheRingShows) {
    freshReport(R"({"next": "build", "build": {"built": true}})");
    draw();
    // Tab to the second widget, "Update the build": its ring shows, Enter presses it.
    ui.key(platform::keyTab);
    draw();
    ui.key(platform::keyTab);
    draw();
    // Both must hold before Enter is pressed: without the ring the key would rightly mean Play,
    // and the checks below would say nothing about focus.
    ASSERT_TRUE(ui::context.focusVisible);
    ASSERT_EQ(ui::context.focus, ui::getId("Update the build"));
    ui.key(platform::keyEnter);
    draw();
    EXPECT_TRUE(toastTexts().empty()) << "Play was not called";
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "build");
}

TEST_F(Home, EnterDoesNothingUnderAModalLayer) {
    freshReport(R"({"next": "play"})");
    // A sheet above the page: a modal layer over the page's layer 0.
    const auto body = [this] {
        // The layer is opened and closed before the page is drawn, so the page itself still runs
        // on layer 0 while a modal layer 2 exists in the same frame.
        ui::pushLayer(2, true);
        ui::popLayer();
        screens::homePage(area());
    };
    // A frame goes by before the key, so the modal layer has already been through one when Enter
    // arrives.
    ui.frame(body);
    ui.key(platform::keyEnter);
    ui.frame(body);
    EXPECT_TRUE(toastTexts().empty()) << "Play was not called";
}

TEST_F(Home, ThePageBeingLeftStandsAtTheStartOfItsEntrance) {
    freshReport(R"({"next": "play"})");
    // draw() draws the home page whatever state.page says, so naming another page makes the home
    // page the one being left. Three frames follow to show that its entrance doesn't move on
    // meanwhile.
    screens::state.page = screens::PageTask;
    draw(3);
    EXPECT_TRUE(testui::instances(draw::KindGlyph).empty())
        << "every block is still transparent: no glyph is drawn";
    screens::state.page = screens::PageHome;
    draw();
    EXPECT_FALSE(testui::instances(draw::KindGlyph).empty()) << "the entrance began long ago";
}

TEST_F(Home, UpdateTheBuildTooltip) {
    struct Case {
        const char* reasons;
        const char* demo;
        std::string tooltip;
    };
    // Only the first reason is used: its first letter is raised if it is a plain ASCII one (the
    // accented letter stays small) and the sentence is completed. An empty reason, a number, an
    // empty list or a value that is no list gives the general text, unless the stale scenario
    // supplies a reason.
    const Case cases[] = {
        {R"(["the disc image changed", "x"])", "",
         "The disc image changed: updating builds the game again."},
        {R"(["Already upper"])", "", "Already upper: updating builds the game again."},
        {R"(["\u00e9tat"])", "", "\xC3\xA9tat: updating builds the game again."},
        {R"([""])", "", "A newer build is ready to make."},
        {R"([7])", "", "A newer build is ready to make."},
        {R"([])", "", "A newer build is ready to make."},
        {R"("text")", "", "A newer build is ready to make."},
        {R"([])", "stale",
         "The source changed since the last build: updating builds the game "
         "again."},
    };
    for (const Case& c : cases) {
        freshReport(std::string(R"({"next": "play", "build": {"reasons": )") + c.reasons + "}}");
        // The last row leaves "stale" in force, and the checks after the loop rely on it, so that
        // row has to stay last.
        screens::state.demo = c.demo;
        EXPECT_EQ(screens::updateBuildTooltip(app), c.tooltip) << c.reasons;
    }
    // The stale scenario offers the update whatever the report says; hovering shows the text.
    EXPECT_EQ(screens::homeAction(app), screens::HomePlayOrUpdate);
    draw();
    const auto box = textBox("Update the build");
    ASSERT_TRUE(box);
    ui.mouse(box->x + box->w / 2, box->y + box->h / 2);
    // The pointer rests for 45 frames before the text is looked for, as the tooltip is not
    // expected at once.
    draw(45);
    EXPECT_TRUE(drew("The source changed since the last build: updating builds the game again."));
}

TEST_F(Home, CardSubtitles) {
    struct Saves {
        const char* saves;
        const char* backups;
        std::string subtitle;
    };
    // Covers singular and plural, a list with and without backups, and the general text when
    // nothing is known. The first backup is the one named, and a name that is no string leaves its
    // place empty.
    const Saves saves[] = {
        {"null", "null", "Your memory card, backed up on demand"},
        {"[{}]", "[]", "1 saved game"},
        {"[{}, {}]", R"([{"name": "2026-12-01"}, {"name": "old"}])",
         "2 saved games  \xC2\xB7  last backup 2026-12-01"},
        {"[]", R"([{"name": "b1"}])", "Last backup b1"},
        {"[]", R"([{"name": 3}])", "Last backup "},
    };
    for (const Saves& c : saves) {
        app.current.saves = Json::parse(c.saves);
        app.current.backups = Json::parse(c.backups);
        EXPECT_EQ(screens::savesCardSubtitle(app), c.subtitle) << c.saves << c.backups;
    }

    struct Updates {
        const char* updated;
        const char* check;
        std::string title, subtitle;
        int32_t colour;
    };
    // Only a boolean true counts as newer, so "yes" keeps the plain card. A missing "latest"
    // leaves a gap in the sentence, and an installed update comes before a newer one found by the
    // check: 1.3.0 is shown, not 1.4.0.
    const Updates updates[] = {
        {"", "null", "Updates", "Version 1.2.0", ui::role::textSecondary},
        {"", R"({"newer": true, "latest": "1.3.0"})", "Update available",
         "Version 1.3.0 is available", ui::role::accent},
        {"", R"({"newer": "yes", "latest": "1.3.0"})", "Updates", "Version 1.2.0",
         ui::role::textSecondary},
        {"", R"({"newer": true})", "Update available", "Version  is available", ui::role::accent},
        {"1.3.0", R"({"newer": true, "latest": "1.4.0"})", "Restart to finish",
         "Version 1.3.0 is installed", ui::role::success},
    };
    app.versionText = "1.2.0";
    for (const Updates& c : updates) {
        app.updatedVersion = c.updated;
        app.updateCheck = Json::parse(c.check);
        const screens::UpdatesCard u = screens::updatesCard(app);
        EXPECT_EQ(u.title, c.title) << c.check;
        EXPECT_EQ(u.subtitle, c.subtitle) << c.check;
        EXPECT_EQ(u.colourRole, c.colour) << c.check;
    }

    // The set-up card counts the done steps; all four done reads "Everything is ready".
    freshReport(R"({"next": "play"})");
    int32_t done = 0;
    // stepState gives 1 for a done step, and each comparison adds 0 or 1. The expected text is
    // counted from the same App state, so the test holds however many steps the fixture leaves
    // done.
    for (int32_t step = 0; step < 4; ++step) done += screens::stepState(app, step) == 1;
    const std::string setup = done == 4 ? std::string("Everything is ready")
                                        : std::to_string(done) + " of 4 steps ready  \xC2\xB7  " +
                                              screens::gameStatusText(app);
    EXPECT_EQ(screens::setupCardSubtitle(app), setup);
    // The last row of the saves table left an empty list, so one save is put back for the card to
    // count.
    app.current.saves = Json::parse("[{}]");
    ui.width = 2000; // wide cards: no subtitle is cut
    draw();
    EXPECT_TRUE(drew(setup)) << drawnText();
    EXPECT_TRUE(drew("1 saved game"));
    // The last row of the updates table still applies, which is why the card carries this title
    // here and in the click below.
    EXPECT_TRUE(drew("Restart to finish"));

    // draw() draws only the page and never the sheet a click opens, so the next card can be
    // clicked without closing anything first.
    ASSERT_TRUE(clickText("Saves"));
    EXPECT_EQ(screens::state.sheet, screens::SheetSaves);
    ASSERT_TRUE(clickText("Restart to finish"));
    EXPECT_EQ(screens::state.sheet, screens::SheetSettings);
    ASSERT_TRUE(clickText("Setup"));
    EXPECT_TRUE(screens::state.setupMode);
}

TEST_F(Home, CrashBannerAndItsDismissal) {
    freshReport(R"({"next": "play"})");
    app.gameEnded = true;
    app.gameExitCode = 3;
    const std::string message = app.gameExitMessage();
    draw();
    EXPECT_TRUE(drew(message));
    EXPECT_TRUE(drew("Open the log"));
    ASSERT_TRUE(clickText("Dismiss"));
    EXPECT_TRUE(screens::state.crashDismissed);
    draw();
    EXPECT_FALSE(drew(message));

    // A Play that starts the game clears the dismissal (end to end with the stand-in game);
    // while the game runs there is no banner.
    screens::state.crashDismissed = false;
    // The dismissal was taken back and the exit code is still 3, so the running game is the only
    // thing left to hide the banner.
    app.gameRunning = true;
    draw();
    EXPECT_FALSE(drew(message));
    app.gameRunning = false;
    // gameEnded stays true: a game that ended with code 0 must not raise the banner.
    app.gameExitCode = 0;
    draw();
    EXPECT_FALSE(screens::crashBannerShown(app));
    EXPECT_FALSE(drew("Dismiss"));
}

TEST_F(Home, GameSettingsRowOnlyWithAVerifiedDisc) {
    freshReport(R"({"next": "play"})");
    draw();
    EXPECT_TRUE(drew("Game settings"));
    EXPECT_TRUE(drew("In game:  F2 settings  \xC2\xB7  F5 trainer  \xC2\xB7  F6 free camera"));
    ASSERT_TRUE(clickText("Game settings"));
    EXPECT_EQ(screens::state.sheet, screens::SheetGameSettings);
    // The report stays as it was; losing the verified disc alone must remove the row.
    app.current.discCheck.ok = false;
    draw();
    EXPECT_FALSE(drew("Game settings"));
}

TEST_F(Home, AShortWindowLeavesAllCardsOut) {
    freshReport(R"({"next": "play"})");
    struct Case {
        float height;
        bool cards;
    } cases[] = {{700, true}, {560, true}, {430, false}, {300, false}};
    // area() takes 40 pixels off the window's height, so the page gets 660, 520, 390 and 260. The
    // limit lies between 520 and 390, and the three cards must come and go together.
    for (const Case& c : cases) {
        ui.height = c.height;
        draw();
        EXPECT_EQ(drew("Setup"), c.cards) << c.height;
        EXPECT_EQ(drew("Saves"), c.cards) << c.height;
        EXPECT_EQ(drew("Updates"), c.cards) << c.height;
    }
}

// The same page function is drawn as in the tests above; the titles tell which of the two pages it
// chose.
TEST_F(Home, TheCombinedModeHandsOver) {
    app.combinedMode = true;
    draw();
    EXPECT_TRUE(drew("Kavro Ondrel"));
    EXPECT_FALSE(drew("KAVRODROME"));
}

} // namespace
} // namespace screenstest
