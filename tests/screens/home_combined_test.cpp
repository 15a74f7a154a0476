// The combined home page: the disc and build decision over both cities, the city records and
// cards, the action area's states, the options written to launcher.ini and read again, the
// one-program switch, the packs card and the screenshot scenarios whose buttons start nothing.
// Index:
//   Decision      the table over discs, builds, current builds and the build tools
//   Page          city records, the action area, buttons, options, one program, cards
#include "tests/screens/home_fixture.h"

#include "screens/home/combined_home.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

using launcher::Json;
using screens::CityDiscCard;

// The titles in the order of the city arrays: index 0 is "tmo", index 1 is "aro".
const char* const first = "Tesmire Ondrel";
const char* const second = "Sollara Ondrel";

// The tests set fields of app, draw the page and look for texts in the drawn frame. The first
// city's state lives in app.report, the second's in app.otherReport, each with its own ready flag.
class Combined : public HomeFixture {
  protected:
    void SetUp() override {
        // This has to come first: the base sets-up writes a width of 1500, which would replace the
        // wider window set below.
        HomeFixture::SetUp();
        app.combinedMode = true;
        ui.width = 2000; // the combined page is tall, its cards' lines long
        ui.height = 1000;
    }
    // The two discs are kept in different places: the first city's is the app's chosen disc, the
    // second's is an entry of otherDiscs under its id.
    void bothDiscs() {
        app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
        app.otherDiscs["aro"] = placeImage("aro", root / "aro.iso");
    }
    // Gives the smallest report these tests need; report(true, false) is {"next": "play", "build":
    // {"built": true, "current": false}}, a build that exists but is out of date.
    static Json report(bool built, bool current) {
        return Json::parse(std::string(R"({"next": "play", "build": {"built": )") +
                           (built ? "true" : "false") + R"(, "current": )" +
                           (current ? "true" : "false") + "}}");
    }
    // Sets the ready flags along with the reports. A report without its flag would still read as
    // "Checking", and the action area would not get as far as the discs and builds.
    void reports(bool firstBuilt, bool firstCurrent, bool secondBuilt, bool secondCurrent) {
        app.report = report(firstBuilt, firstCurrent);
        app.reportReady = true;
        app.otherReport = report(secondBuilt, secondCurrent);
        app.otherReportReady = true;
    }
};

// Makes a card without an app, for the decision table. Fields not set here keep their defaults,
// and an id other than "tmo" gets the second title.
CityDiscCard city(const char* id, bool disc, bool built, bool current) {
    CityDiscCard c;
    c.id = id;
    c.title = std::string(id) == "tmo" ? first : second;
    c.discOk = disc;
    c.built = built;
    c.current = current;
    return c;
}

//~ Decision

TEST(CombinedDecision, Table) {
    // In each pair index 0 is Tesmire and index 1 Sollara. The rows follow the order of the
    // decision: a missing disc comes first, even when both builds are current; then a missing
    // build; then a build that is out of date, which can still be played; and last both cities
    // current.
    struct Case {
        bool disc[2], built[2], current[2], toolsMissing;
        const char* packsNotice;
        screens::OndrelMove move;
        std::string label, second, tooltip, caption;
        int32_t captionRole;
    };
    const std::string afterTools = ", after the build tools";
    // Texts name a single city when it alone needs work and say "both cities" otherwise. Missing
    // build tools change the caption of a first build, but not that of an update. The packs
    // notice, seen here with both cities current, takes the caption's place and turns it to the
    // warning colour.
    const Case cases[] = {
        {{false, false},
         {false, false},
         {false, false},
         true,
         "",
         screens::OndrelChooseDisc,
         "Choose Tesmire Ondrel disc",
         "",
         "",
         "Both cities are built from your own two discs, once. Pick Tesmire Ondrel first, or "
         "drop an .iso on this window.",
         ui::role::textSecondary},
        {{true, false},
         {true, true},
         {true, true},
         false,
         "",
         screens::OndrelChooseDisc,
         "Choose Sollara Ondrel disc",
         "",
         "",
         "Sollara Ondrel's disc is next. Or drop its .iso on this window.",
         ui::role::textSecondary},
        {{false, true},
         {false, false},
         {false, false},
         false,
         "",
         screens::OndrelChooseDisc,
         "Choose Tesmire Ondrel disc",
         "",
         "",
         "Tesmire Ondrel's disc is next. Or drop its .iso on this window.",
         ui::role::textSecondary},
        {{true, true},
         {false, false},
         {false, false},
         true,
         "",
         screens::OndrelBuildAndPlay,
         "Build and play",
         "Build only",
         "Builds both cities, one after the other, and stays here.",
         "Builds both cities from your discs, one city after the other (minutes, once), after "
         "the build tools. The game starts when it is done.",
         ui::role::textSecondary},
        {{true, true},
         {false, false},
         {false, false},
         false,
         "",
         screens::OndrelBuildAndPlay,
         "Build and play",
         "Build only",
         "Builds both cities, one after the other, and stays here.",
         "Builds both cities from your discs, one city after the other (minutes, once). The "
         "game starts when it is done.",
         ui::role::textSecondary},
        {{true, true},
         {true, false},
         {true, false},
         false,
         "",
         screens::OndrelBuildAndPlay,
         "Build and play",
         "Build only",
         "Builds Sollara Ondrel, one after the other, and stays here.",
         "Builds Sollara Ondrel from your discs, one city after the other (minutes, once). The "
         "game starts when it is done.",
         ui::role::textSecondary},
        {{true, true},
         {true, true},
         {true, false},
         true,
         "",
         screens::OndrelPlay,
         "Play",
         "Update the build",
         "Builds Sollara Ondrel, one after the other, and stays here.",
         "Sollara Ondrel is out of date: the game still plays; updating builds it again.",
         ui::role::textSecondary},
        {{true, true},
         {true, true},
         {false, true},
         false,
         "",
         screens::OndrelPlay,
         "Play",
         "Update the build",
         "Builds Tesmire Ondrel, one after the other, and stays here.",
         "Tesmire Ondrel is out of date: the game still plays; updating builds it again.",
         ui::role::textSecondary},
        {{true, true},
         {true, true},
         {false, false},
         false,
         "",
         screens::OndrelPlay,
         "Play",
         "Update the build",
         "Builds both cities, one after the other, and stays here.",
         "Both cities are out of date: the game still plays; updating builds it again.",
         ui::role::textSecondary},
        {{true, true},
         {true, true},
         {true, true},
         true,
         "",
         screens::OndrelPlay,
         "Play",
         "",
         "",
         "Two games at once: a strong PC helps.",
         ui::role::textSecondary},
        {{true, true},
         {true, true},
         {true, true},
         false,
         "1 pack couldn't be made",
         screens::OndrelPlay,
         "Play",
         "",
         "",
         "1 pack couldn't be made",
         ui::role::warning},
    };
    for (const Case& c : cases) {
        const std::array<CityDiscCard, 2> cities = {
            city("tmo", c.disc[0], c.built[0], c.current[0]),
            city("aro", c.disc[1], c.built[1], c.current[1])};
        const screens::OndrelDecision d =
            screens::ondrelDecision(cities, c.toolsMissing, c.packsNotice);
        // The captions differ from row to row, so the expected caption serves as the row's name in
        // a failure.
        EXPECT_EQ(d.move, c.move) << c.caption;
        EXPECT_EQ(d.label, c.label) << c.caption;
        EXPECT_EQ(d.secondLabel, c.second) << c.caption;
        EXPECT_EQ(d.tooltip, c.tooltip) << c.caption;
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.captionRole, c.captionRole) << c.caption;
        // chooseId has a meaning for the disc choice alone. It names the first city without a
        // disc, so with both missing it is "tmo".
        if (c.move == screens::OndrelChooseDisc) {
            EXPECT_EQ(d.chooseId, c.disc[0] ? "aro" : "tmo") << c.caption;
        }
    }
}

//~ Page

TEST_F(Combined, CityRecordsFromTheApp) {
    // A null report has two meanings, told apart by the ready flag: not ready is "Checking", ready
    // is "Couldn't check".
    struct Case {
        const char* other;
        bool otherReady;
        std::string gameLine;
        bool checking, built, current;
    };
    // Only a JSON true counts as current: the number 1 gives "Needs an update". An empty build
    // object reads as not built.
    const Case cases[] = {
        {R"({"build": {"built": true, "current": true}})", true, "Built, up to date", false, true,
         true},
        {R"({"build": {"built": true, "current": 1}})", true, "Needs an update", false, true,
         false},
        {R"({"build": {}})", true, "Not built yet", false, false, false},
        {"null", false, "Checking", true, false, false},
        {"null", true, "Couldn't check", false, false, false},
    };
    // No disc is chosen yet, so the disc line must stay the same whatever the report says. The
    // discs are added after this loop for that reason.
    for (const Case& c : cases) {
        app.otherReport = Json::parse(c.other);
        app.otherReportReady = c.otherReady;
        const auto cities = screens::ondrelCities(app);
        EXPECT_EQ(cities[1].gameLine, c.gameLine) << c.other;
        EXPECT_EQ(cities[1].checking, c.checking) << c.other;
        EXPECT_EQ(cities[1].built, c.built) << c.other;
        EXPECT_EQ(cities[1].current, c.current) << c.other;
        EXPECT_FALSE(cities[1].discOk);
        EXPECT_EQ(cities[1].discLine, "Not chosen yet");
    }
    bothDiscs();
    app.report = report(true, false);
    app.reportReady = true;
    // A cached report already fills built and current, so the card can show them, while checking
    // stays true until a newer answer arrives.
    app.reportFromCache = true;
    auto cities = screens::ondrelCities(app);
    EXPECT_TRUE(cities[0].discOk);
    EXPECT_TRUE(cities[0].checking) << "a cached report is still being checked";
    EXPECT_TRUE(cities[0].built);
    EXPECT_FALSE(cities[0].current);
    EXPECT_TRUE(cities[1].discOk);
    EXPECT_EQ(cities[1].discLine, "USA, verified");
}

TEST_F(Combined, ActionAreaStates) {
    // A row names texts that must be on the page. An empty caption means that the caption is not
    // checked; captionRole is an index into ui::palette.
    struct Case {
        const char* what;
        // The set-up is a function and not a set of values, so that it runs in the loop, after the
        // fields have been put back.
        std::function<void()> setUp;
        std::vector<std::string> texts;
        std::string caption;
        int32_t captionRole;
    };
    const Case cases[] = {
        {"nothing answered", [] {}, {"Checking both cities"}, "", 0},
        {"running",
         [this] {
             // Starting the game five seconds before the test clock's present gives the "5s" in
             // the expected text.
             app.gameRunning = true;
             app.gameStart = ui.now - 5;
         },
         {"Both cities  \xC2\xB7  5s", "Stop game"},
         "Sollara appears on the horizon after about a minute. The launcher comes back when "
         "Tesmire ends.",
         ui::role::textSecondary},
        {"the plan runs",
         [this] {
             // No disc is chosen and nothing is built, which alone would ask for a disc; running
             // steps must win over that.
             reports(false, false, false, false);
             app.stepsActive = true;
         },
         {"Getting the next build ready"},
         "",
         0},
        {"no answer",
         [this] {
             // Both are marked ready, but app.report is still null from the reset. The second
             // city's good report does not make up for a first one without an answer.
             app.reportReady = app.otherReportReady = true;
             app.otherReport = report(false, false);
         },
         {"Check again"},
         "The check of this PC gave no answer.",
         ui::role::dangerText},
        {"old processor",
         [this] {
             // reports() sets the flags, then the first report is replaced by one with a failed
             // processor check. Both cities count as built, and the page must still refuse.
             reports(true, true, true, true);
             app.report = Json::parse(R"({"build": {"built": true}, "cpu": {"ok": false}})");
         },
         {"This PC's processor is too old"},
         "The game needs a newer processor (AVX2). Tesmire Ondrel tab says more.",
         ui::role::dangerText},
        {"no discs",
         [this] { reports(false, false, false, false); },
         {"Choose Tesmire Ondrel disc", "Not chosen yet: click to choose"},
         "Both cities are built from your own two discs, once. Pick Tesmire Ondrel first, or "
         "drop an .iso on this window.",
         ui::role::textSecondary},
        {"second city unchecked does not block",
         [this] {
             // The reverse of the "no answer" row: here the second report is null and the first is
             // good. The page goes on to the disc choice and notes the failure on that city's
             // card.
             reports(false, false, false, false);
             app.otherReport = Json();
         },
         {"Choose Tesmire Ondrel disc", "Game  \xC2\xB7  Couldn't check"},
         "",
         0},
    };
    for (const Case& c : cases) {
        // Rows share one app, so what an earlier row set is put back first; otherwise "running"
        // would hide the states after it. A row that sets a further field needs it added here.
        app.gameRunning = false;
        app.stepsActive = false;
        app.report = app.otherReport = Json();
        app.reportReady = app.otherReportReady = false;
        c.setUp();
        draw();
        for (const std::string& t : c.texts)
            EXPECT_TRUE(drew(t)) << c.what << ": " << t << " in " << drawnText();
        if (!c.caption.empty()) {
            EXPECT_TRUE(drew(c.caption)) << c.what << " in " << drawnText();
            // Looked up only after drew() has been checked, because textColour() gives 0 for a
            // text that is not there.
            EXPECT_EQ(textColour(c.caption), ui::palette[size_t(c.captionRole)]) << c.what;
        }
        // The possessive of a full title must not show up in these states. A row with exactly one
        // disc chosen would trip this, since its caption reads "Sollara Ondrel's disc is next".
        EXPECT_EQ(drawnText().find("Ondrel'"), std::string::npos) << c.what;
    }
}

TEST_F(Combined, ButtonsCallTheirActions) {
    reports(false, false, false, false);
    draw();
    ASSERT_TRUE(clickText("Choose Tesmire Ondrel disc"));
    EXPECT_TRUE(bool(screens::state.pendingAction)) << "the file chooser waits for the frame end";
    // Dropped without being run, so no file chooser opens, and the checks on pendingAction further
    // down start from empty.
    screens::state.pendingAction = nullptr;

    bothDiscs();
    reports(false, false, false, false);
    draw();
    // With both discs and nothing built there are two buttons. Both start the steps; they differ
    // in playAfterSteps, which decides whether the game follows.
    ASSERT_TRUE(clickText("Build only")) << drawnText();
    EXPECT_TRUE(app.stepsActive);
    EXPECT_FALSE(app.playAfterSteps);
    // While steps are active the page shows their progress in place of the buttons, so they are
    // cleared, and the page drawn again, before the next press.
    app.clearSteps();
    draw();
    ASSERT_TRUE(clickText("Build and play"));
    EXPECT_TRUE(app.stepsActive);
    EXPECT_TRUE(app.playAfterSteps);
    app.clearSteps();

    // The screenshot scenarios draw the buttons, but pressing them starts nothing.
    for (const char* demo : {"ondrelnone", "ondreldiscs", "ondrelready"}) {
        // In a demo the page shows the scenario's own state and not the app's, which is why "Play"
        // can appear although the reports above say that nothing is built.
        screens::state.demo = demo;
        draw();
        const std::string label = std::string(demo) == "ondrelnone" ? "Choose Tesmire Ondrel disc"
                                  : std::string(demo) == "ondreldiscs" ? "Build and play"
                                                                       : "Play";
        // The press has to find its button, otherwise the checks below would pass without having
        // tested anything.
        ASSERT_TRUE(clickText(label)) << demo << ": " << drawnText();
        EXPECT_FALSE(bool(screens::state.pendingAction)) << demo;
        EXPECT_FALSE(app.stepsActive) << demo;
        EXPECT_TRUE(toastTexts().empty()) << demo;
    }
}

TEST_F(Combined, OptionsAreWrittenToLauncherIniAndReadAgain) {
    // The options have to reach the file for this test, so saving is switched on.
    app.noSave = false;
    reports(false, false, false, false);
    draw();
    EXPECT_TRUE(drew("you are still Pell, in Sollara."));
    ASSERT_TRUE(clickText("Dovan"));
    EXPECT_EQ(app.hero, "dovan");
    // The description belongs to the next frame: the click changes app.hero, and the new text can
    // be looked for after another draw.
    draw();
    EXPECT_TRUE(drew("you are still Dovan, in Sollara."));
    ASSERT_TRUE(clickText("Each city's own"));
    EXPECT_EQ(app.hero, "city");
    draw();
    EXPECT_TRUE(drew("Pell takes over in Sollara."));
    EXPECT_TRUE(drew("Dovan in Tesmire, Pell in Sollara. Cutscenes keep each city's own hero."));

    // The switch sits at the right end of its label's row.
    const auto label = textBox("Save Sollara progress to my Sollara card");
    ASSERT_TRUE(label);
    // The switch has no text to look for, so its place is worked out as the page lays it out, and
    // this must follow any change there. In an area 2000 wide the margin is 140 and the control
    // min(420, 540) = 420, so the 44 wide switch starts 516 from the area's left edge.
    const float x = area().x + std::max(0.07f * area().w, 56.0f);
    const float control = std::min(420.0f, std::min(0.5f * area().w, 540.0f));
    clickAt({x + control - 44, label->y + label->h / 2 - 15, 44, 30});
    EXPECT_FALSE(app.saveSync);
    draw();
    EXPECT_TRUE(drew("Sollara keeps a card of its own. Your Sollara saves stay as they are."));
    ASSERT_TRUE(clickText("Border blocked in missions"));
    EXPECT_EQ(app.missionBorder, "block");

    // No save is asked for here: the clicks alone must have written the file. The line break in
    // each search makes sure that the value ends there.
    const std::string ini = statetest::readFile(app.settingsPath());
    EXPECT_NE(ini.find("ondrel_hero=city\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ondrel_save_sync=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ondrel_mission_border=block\n"), std::string::npos) << ini;
    // A second App that shares nothing but the build folder, so the values it reports come from
    // the file and not from memory. The switch that was never touched must still be off.
    launcher::App again;
    again.buildFolder = build;
    again.loadSettings();
    EXPECT_EQ(again.hero, "city");
    EXPECT_FALSE(again.saveSync);
    EXPECT_EQ(again.missionBorder, "block");
    EXPECT_FALSE(again.oneProgram);
}

// Where the page has no room for the options' descriptions with its cards, each description
// is its control's tooltip instead, whichever part of the control the pointer is on.
TEST_F(Combined, OnAShortWindowTheDescriptionsAreTheirControlsTooltips) {
    reports(true, true, true, true);
    const std::string hero =
        "One hero in both cities, in his own outfits. Cutscenes keep each city's own hero.";
    // The save option's text depends on its state, so the state is fixed before the expected text
    // is compared.
    app.saveSync = true;
    const std::string sync = "Sollara saves go back to your Sollara card (backed up first).";
    draw();
    EXPECT_TRUE(drew("One hero in both cities, in his own outfits.")) << "room: under the control";
    // At 1000 high the descriptions fit under their controls; at 740 they give way so that the
    // cards can stay.
    ui.height = 740;
    draw();
    EXPECT_FALSE(drew("One hero in both cities, in his own outfits."));
    EXPECT_TRUE(drew("Ondrel packs")) << "the cards keep their room";
    // The pointer on a text, or right of it by dx (the switch at the end of its row).
    auto tooltipOver = [&](const std::string& text, float dx = 0) {
        const auto box = textBox(text);
        // This text equals no tooltip, so a label that was not drawn fails the comparison and is
        // named in the message.
        if (!box) return std::string("(no ") + text + ")";
        // dx is used as the pointer's x position itself, not added to the text's edge; 0 means the
        // middle of the text.
        ui.mouse(dx > 0 ? dx : box->x + box->w / 2, box->y + box->h / 2);
        draw(3);
        return ui::context.tooltipText;
    };
    // Both choices of the hero control must show the same full text, including the sentence about
    // cutscenes.
    EXPECT_EQ(tooltipOver("Dovan"), hero);
    EXPECT_EQ(tooltipOver("Each city's own"), hero);
    const float x = area().x + std::max(0.07f * area().w, 56.0f);
    const float control = std::min(420.0f, std::min(0.5f * area().w, 540.0f));
    // 22 is half of the switch's width of 44, so the pointer rests on its middle.
    EXPECT_EQ(tooltipOver("Save Sollara progress to my Sollara card", x + control - 22), sync);
    EXPECT_EQ(tooltipOver("Border blocked in missions"),
              "While a mission runs, crossing the border fails the mission, or the border holds "
              "you back so you stay in the city.");
}

TEST_F(Combined, TheOneProgramSwitchOnlyOnceItsBuildExists) {
    app.noSave = false;
    reports(true, true, true, true);
    draw();
    EXPECT_FALSE(drew("One program (experimental)"));
    // The contents do not matter here, the files only have to exist: a game library for each city
    // and the shared program.
    statetest::writeFile(build / "oneproc" / "tmo" / "tmo_game.dll", "x");
    statetest::writeFile(build / "oneproc" / "aro" / "aro_game.dll", "x");
    statetest::writeFile(build / "oneproc" / "tmo" / "ondrel.exe", "x");
    EXPECT_FALSE(app.oneProgramBuilt()) << "kept from the last frame";
    // oneProgramBuilt() keeps its answer between calls, so new files go unseen until this call;
    // without it the switch would stay hidden.
    app.recheckBuiltFiles(); // as the build's end does
    ASSERT_TRUE(app.oneProgramBuilt());
    draw();
    const auto label = textBox("One program (experimental)");
    ASSERT_TRUE(label);
    const float x = area().x + std::max(0.07f * area().w, 56.0f);
    const float control = std::min(420.0f, std::min(0.5f * area().w, 540.0f));
    clickAt({x + control - 44, label->y + label->h / 2 - 15, 44, 30});
    EXPECT_TRUE(app.oneProgram);
    EXPECT_NE(statetest::readFile(app.settingsPath()).find("ondrel_one_program=1\n"),
              std::string::npos);
    // The files are still there, so it is the running game alone that hides the switch.
    app.gameRunning = true;
    draw();
    EXPECT_FALSE(drew("One program (experimental)")) << "never while the game runs";
}

TEST_F(Combined, PacksCardAndShortWindows) {
    struct Case {
        bool disc;
        const char* packs;
        std::string status;
    };
    // The first rule that fits wins: no disc, then failed packs, then ready ones. In the second
    // row two failures hide the one built pack. In the third, built and current are added up: 1 +
    // 2 = 3 ready. Empty lists and a null report give the general description.
    const Case cases[] = {
        {false, R"({"failed": [1]})", "Made from your Sollara Ondrel disc once it is chosen"},
        {true, R"({"failed": [1, 2], "built": [1]})", "2 couldn't be made (Play goes on)"},
        {true, R"({"built": [1], "current": [1, 2]})",
         "3 ready  \xC2\xB7  checked before each Play"},
        {true, R"({"built": []})", "Pell's swimming, Sollara's cars"},
        {true, "null", "Pell's swimming, Sollara's cars"},
    };
    for (const Case& c : cases) {
        app.packs = Json::parse(c.packs);
        EXPECT_EQ(screens::packsCardStatus(app, c.disc), c.status) << c.packs;
    }
    reports(false, false, false, false);
    // Both heights must keep the packs card and the disc lines; the 600 used further down is where
    // they go.
    for (float height : {1000.0f, 860.0f}) {
        ui.height = height;
        draw();
        EXPECT_TRUE(drew("Ondrel packs")) << height;
        EXPECT_TRUE(drew("Made from your Sollara Ondrel disc once it is chosen")) << height;
        EXPECT_TRUE(drew("Disc  \xC2\xB7  Not chosen yet: click to choose")) << height;
    }
    ASSERT_TRUE(clickText("Ondrel packs"));
    EXPECT_EQ(screens::state.sheet, screens::SheetMods);
    ui.height = 600;
    draw();
    EXPECT_FALSE(drew("Ondrel packs")) << "too short: no card at all";
    // drew() ignores spaces, so this looks for a city's title with "Disc" drawn straight after it,
    // as on a city card.
    EXPECT_FALSE(drew(first + std::string("Disc")));
}

} // namespace
} // namespace screenstest
