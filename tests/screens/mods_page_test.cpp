// The mods page frame by frame: when it asks for a listing, which controls act while idle or
// while a task runs, the two-click removal, the slot picker (highlight, a click while a task
// runs, Back), a game change forgetting the picker and the armed Remove, "Files" opening only
// folders, ARO_MODS_PICK once, the value tables, and the page inside its sheet.
#include "tests/screens/mods_fixture.h"

#include "base/paths.h"
#include "platform/system.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/sheet_bodies.h"
#include "tests/launcher/app_support.h"
#include "tests/screens/drawn_text.h"
#include "tests/support/fake_fonts.h"
#include "tests/support/ui_frame.h"
#include "ui/context.h"

#include <fstream>

namespace screenstest {
namespace {

using screens::modsState;

// Puts a stand-in xdg-open, which notes each path it is asked to open in opened, first on
// PATH; returns the PATH before.
std::string useNotingOpener(const std::filesystem::path& bin, const std::filesystem::path& opened) {
    // The script appends, so every opening adds one line and a test can read both how often and in
    // which order paths were opened. The path of opened stands inside single quotes in the script,
    // so it must not hold a single quote itself.
    statetest::writeFile(bin / "xdg-open",
                         "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    // Without the execute bit the search along PATH would pass over this script and reach the
    // machine's own xdg-open.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = platform::environmentVariable("PATH");
    testsupport::setEnv("PATH", bin.string() + ":" + path);
    return path;
}

// Works on two things: the modsRequested flag, which the page sets when it starts a listing, and
// the game named in app.mods, which makes the page clear that flag again when it differs from the
// current game.
TEST_F(Mods, AsksForAListingOncePerOpeningWhenIdleAndAgainForAnotherGame) {
    // Calls modsPage directly, so between frames nothing but the test and the page itself touches
    // modsRequested.
    const auto unrequestedFrame = [this] { ui.frame([this] { screens::modsPage(app, area); }); };
    recordTasks();
    screens::state.modsRequested = false;
    // A task of another kind holds the single task place. The flag must stay false here: set too
    // early, it would lose the request instead of putting it off.
    giveTask("build");
    unrequestedFrame();
    EXPECT_EQ(app.task->kind, "build") << "not while another task runs";
    EXPECT_FALSE(screens::state.modsRequested);
    // A finished task may still sit in app.task and counts as idle; the page puts its own task in
    // its place.
    app.task->finished = true;
    unrequestedFrame();
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "mods_list");
    EXPECT_EQ(app.task->title, "Reading the mods");
    EXPECT_TRUE(screens::state.modsRequested);
    unrequestedFrame();
    ASSERT_TRUE(waitForTaskEnd());
    EXPECT_EQ(recorded().size(), 1u) << "once per opening";

    // A listing made for another game, or without a game, is asked for again.
    size_t asked = 1;
    // With "tmo" as the current game, each of these fails the match in its own way: another name,
    // no name at all, and a number where text is expected.
    for (const char* listing : {R"({"game": "aro"})", R"({"mods": []})", R"({"game": 1})"}) {
        app.mods = launcher::Json::parse(listing);
        // The frame that finds the mismatch only clears the flag, and the frame after it starts
        // the task. The count therefore goes from 1 to 2, 3 and 4 over the three listings.
        unrequestedFrame();
        EXPECT_FALSE(screens::state.modsRequested) << listing;
        unrequestedFrame();
        ASSERT_TRUE(waitForTaskEnd());
        EXPECT_EQ(recorded().size(), ++asked) << listing;
    }
    // The last one was still for another game, so the page asks once more; then it keeps
    // the current game's listing.
    app.mods = launcher::Json::parse(R"({"game": "tmo"})");
    unrequestedFrame();
    ASSERT_TRUE(waitForTaskEnd());
    unrequestedFrame();
    unrequestedFrame();
    ASSERT_TRUE(waitForTaskEnd());
    EXPECT_TRUE(screens::state.modsRequested);
    // asked is 4 after the loop, so 5 commands in all: the further frames with a matching listing
    // add none.
    EXPECT_EQ(recorded().size(), asked + 1);
}

TEST_F(Mods, WhichControlsActWhileIdleAndWhileATaskRuns) {
    everyKind();
    struct Control {
        uint64_t id;
        const char* name;
        bool idle, busy; // acts when idle, and while a task runs
    };
    // Ids outside the lists come from the label alone. The others add scopes: 2000 plus the mod's
    // place in the listing, 4000 plus the slot's place for conflicts, then the entry or
    // contributor within it. So {2000, 0} is the first entry of the first mod.
    const Control controls[] = {
        {ui::getId("Import"), "Import", true, false},
        {ui::getId("Keep where it is"), "Keep where it is", true, false},
        {ui::getId("Import a file"), "Import a file", true, false},
        {ui::getId("Import a folder"), "Import a folder", true, false},
        {ui::getId("Open the folder"), "Open the folder without a folder", false, false},
        {ui::getId("#mod-loader"), "#mod-loader", true, false},
        {ui::getId("Open the music folder"), "music without a folder", false, false},
        {ui::getId("Make the swim animations"), "swim without the disc", false, false},
        {idAt({2000}, "#on"), "#on", true, false},
        {idAt({2000}, "Show values"), "Show values", true, true},
        {idAt({2000}, "Remove"), "Remove", true, false},
        {idAt({2000}, "Files"), "Files of a mod without a folder", false, false},
        {idAt({2000}, "Use the original..."), "Use the original...", true, false},
        {idAt({2000, 0}, "Change slot"), "Change slot", true, false},
        {idAt({2001}, "Find it again..."), "Find it again...", true, false},
        {idAt({2001}, "Import a copy instead..."), "Import a copy instead...", true, false},
        {idAt({2001}, "Import a copy"), "Import a copy, original missing", false, false},
        {idAt({2002}, "Import a copy"), "Import a copy, original ok", true, false},
        {idAt({4000, 0}, "Van mod"), "prefer in a conflict", true, false},
        {idAt({4000, 1}, "Hot rod pack"), "prefer the present winner", true, false},
        {idAt({4001, 1}, "Gun pack"), "prefer in a settled slot", true, false},
    };
    page();
    page();
    // Drawn is checked apart from enabled, so a false in the idle column stands for a control that
    // is on the page but does not act, not for one that is absent.
    for (const Control& c : controls) {
        EXPECT_TRUE(drawn(c.id)) << c.name;
        EXPECT_EQ(enabled(c.id), c.idle) << "idle: " << c.name;
    }
    // Never drawn: the settled slot's winner, an entry without a family, the other game's
    // sections.
    EXPECT_FALSE(drawn(idAt({4001, 0}, "Hot rod pack")));
    EXPECT_FALSE(drawn(idAt({2003, 0}, "Change slot")));
    giveTask("build");
    page();
    // Only "Show values" has busy set: it changes what the page shows and starts no task, so a
    // running one is no obstacle.
    for (const Control& c : controls) EXPECT_EQ(enabled(c.id), c.busy) << "busy: " << c.name;

    // With the folder given, the folder buttons act also while a task runs.
    app.mods = launcher::Json::parse(R"({"game": "tmo", "folder": "/tmp/mods", "mods": []})");
    // The build task is still running here. Opening a folder needs no task of its own, while the
    // loader switch does and so stays disabled.
    page();
    EXPECT_TRUE(enabled(ui::getId("Open the folder")));
    EXPECT_TRUE(enabled(ui::getId("Open the music folder")));
    EXPECT_FALSE(enabled(ui::getId("#mod-loader")));

    // The game is changed by hand and the listing emptied, which gives the state between a switch
    // and the arrival of the new listing.
    app.gameId = "aro";
    app.mods = launcher::Json();
    page();
    EXPECT_FALSE(drawn(ui::getId("Open the music folder"))) << "first game only";
    EXPECT_FALSE(drawn(ui::getId("Make the swim animations")));
    EXPECT_FALSE(enabled(ui::getId("#mod-loader"))) << "no listing: on but disabled";
}

// The armed state is one mod id in removeArmedFor, so at most one mod can be armed at a time. The
// label is part of a button's id, so "Remove" and "Remove: sure?" are two different controls to
// the test.
TEST_F(Mods, RemoveArmsOnTheFirstClickAndRemovesOnTheSecond) {
    recordTasks();
    everyKind();
    page();
    press(idAt({2000}, "Remove"));
    EXPECT_EQ(modsState.removeArmedFor, "hotrod");
    EXPECT_FALSE(app.task);
    page();
    EXPECT_TRUE(drawn(idAt({2000}, "Remove: sure?")));
    EXPECT_FALSE(drawn(idAt({2000}, "Remove")));
    // This click puts "guns" over "hotrod" in removeArmedFor; the first mod's button must then
    // fall back to its plain label.
    press(idAt({2001}, "Remove"));
    EXPECT_EQ(modsState.removeArmedFor, "guns") << "arming another disarms the first";
    EXPECT_FALSE(app.task);
    page();
    EXPECT_TRUE(drawn(idAt({2000}, "Remove")));
    press(idAt({2001}, "Remove: sure?"));
    // The armed id is cleared as the removal starts, so nothing stays armed for a mod that is
    // about to go.
    EXPECT_EQ(modsState.removeArmedFor, "");
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->title, "Removing a mod");
    ASSERT_TRUE(waitForTaskEnd());
    // The App lists again by itself.
    EXPECT_EQ(recorded(), (std::vector<Strings>{{"--game", "tmo", "remove", "guns"},
                                                {"--game", "tmo", "list"}}));
}

// A contributor's name too long for its button (at most 45 % of the page's width) is cut to
// fit with an ellipsis, and the button's tooltip shows it whole.
TEST_F(Mods, ALongContributorNameIsCutToItsButton) {
    fake::startAtPen();
    ui.height = 4000; // the whole page on screen
    const std::string name = "The very long name of a handling mod that goes on and on";
    // Both contributors are enabled and the conflict is open, so each gets a button, the present
    // winner "b" too. Its short name "Bo" marks where the first label ends.
    app.mods = launcher::Json::parse(R"({"game": "tmo", "mods": [], "conflicts": [{}],
        "slots": [{"kind": "handling", "targetName": "Sedan", "conflict": true, "winner": "b",
            "by": [{"enabled": true, "name": ")" +
                                     name + R"(", "mod": "a", "entry": 0},
                   {"enabled": true, "name": "Bo", "mod": "b", "entry": 0}]}]})");
    page();
    page();
    // The first button's label: the glyphs between "Use only:" and the second button's "Bo".
    const std::vector<DrawnGlyph> glyphs = drawnGlyphs();
    // One character is added per glyph, so an index into text is also an index into glyphs; the
    // box checks below rely on that.
    std::u32string text;
    for (const DrawnGlyph& g : glyphs) text += char32_t(g.codePoint);
    // Searching from the end finds the last colon and the last "Bo", so the same characters
    // earlier on the page do not matter. The assertion keeps the substring below from running with
    // a missing or reversed pair.
    const size_t colon = text.rfind(U':'), second = text.rfind(U"Bo");
    ASSERT_TRUE(colon != std::u32string::npos && second != std::u32string::npos && colon < second)
        << drawnText();
    const std::u32string label = text.substr(colon + 1, second - colon - 1);
    // Spaces leave no glyph in the list, so they are dropped from the expected name as well. The
    // first 12 characters compared are then "Theverylongn".
    std::u32string named;
    for (char c : name)
        if (c != ' ') named += char32_t(c);
    EXPECT_EQ(label.substr(0, 12), named.substr(0, 12));
    EXPECT_EQ(label.back(), U'\u2026') << "ends with an ellipsis";
    // The buttons start 78 to the right of the page's edge and may take 45 % of its width: on a
    // page 640 wide that is 288.
    const float left = area.x + 78, right = left + 0.45f * area.w;
    for (size_t i = colon + 1; i < second; ++i) {
        EXPECT_GE(glyphs[i].box.x, left) << i - colon;
        EXPECT_LE(glyphs[i].box.x + glyphs[i].box.w, right) << i - colon;
    }

    ui.mouse(left + 20, glyphs[colon + 1].box.y + 2);
    // The mouse rests on the label for 50 frames, so that a hover delay has run out before the
    // tooltip's text is read.
    for (int i = 0; i < 50; ++i) page();
    EXPECT_EQ(ui::context.tooltipText, name);
}

// pickerMod decides whether the picker is open: it holds the mod's id while open and is empty when
// closed. The other picker fields say which entry is being moved.
TEST_F(Mods, TheSlotPickerHighlightsWaitsForIdleAndCloses) {
    recordTasks();
    everyKind();
    page();
    press(idAt({2001, 1}, "Change slot")); // a weapon's model: compared with the model slots
    EXPECT_EQ(modsState.pickerMod, "guns");
    EXPECT_EQ(modsState.pickerEntry, 1);
    EXPECT_EQ(modsState.pickerFamily, "weapon");
    EXPECT_EQ(modsState.pickerTarget, "M4 model");
    EXPECT_EQ(modsState.highlightedSlot, 2);
    page();
    EXPECT_TRUE(drawn(ui::getId("Back")));
    // A picker row's scope is 5000 plus the slot number, so 5002 is the row of highlighted slot 2.
    EXPECT_TRUE(drawn(idAt({5002}, "slot")));
    EXPECT_FALSE(drawn(ui::getId("Import a file"))) << "the picker replaces the page";

    // A slot click while a task runs sends nothing and keeps the picker.
    giveTask("build");
    page();
    EXPECT_TRUE(enabled(idAt({5000}, "slot"))) << "rows always take clicks";
    press(idAt({5000}, "slot"));
    EXPECT_EQ(app.task->kind, "build");
    EXPECT_EQ(modsState.pickerMod, "guns");
    // With the task gone, the same kind of click is accepted: the picker was kept, so it needs no
    // reopening.
    app.task.reset();
    press(idAt({5002}, "slot"));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->title, "Changing the slot");
    EXPECT_EQ(modsState.pickerMod, "");
    ASSERT_TRUE(waitForTaskEnd());
    // The arguments are the mod, its entry 1 and the chosen slot 2. Only the first recorded line
    // is looked at, because a listing follows the command.
    EXPECT_EQ(recorded().at(0), (Strings{"--game", "tmo", "retarget", "guns", "1", "2"}));

    // "this car" for the package car; Back closes without a command.
    app.task.reset();
    page();
    press(idAt({2000, 0}, "Change slot"));
    EXPECT_EQ(modsState.pickerTarget, "this car");
    EXPECT_EQ(modsState.pickerFamily, "vehicle");
    EXPECT_EQ(modsState.highlightedSlot, 0);
    page();
    EXPECT_TRUE(drawn(idAt({5002}, "slot")));
    press(ui::getId("Back"));
    EXPECT_EQ(modsState.pickerMod, "");
    EXPECT_FALSE(app.task);
}

// Both pieces of state name a mod by id alone. Carried over to a game with an equal id, they would
// aim a slot change or a removal at the wrong mod.
TEST_F(Mods, AGameChangeForgetsThePickerAndTheArmedRemove) {
    recordTasks();
    everyKind();
    page();
    press(idAt({2002}, "Remove"));
    // Opening the picker leaves the Remove armed, so both are set at once when the game changes.
    press(idAt({2002, 0}, "Change slot"));
    ASSERT_EQ(modsState.pickerMod, "vanmod");
    ASSERT_EQ(modsState.removeArmedFor, "vanmod");
    // The other game has a mod of the same id.
    app.gameId = "aro";
    everyKind();
    page();
    EXPECT_EQ(modsState.pickerMod, "");
    EXPECT_EQ(modsState.removeArmedFor, "");
    EXPECT_FALSE(drawn(idAt({5000}, "slot")));
    EXPECT_TRUE(drawn(idAt({2002}, "Remove")));
    // Had the armed id survived the switch, the button would read "Remove: sure?" and one click on
    // it would remove the other game's mod.
    press(idAt({2002}, "Remove"));
    EXPECT_FALSE(app.task) << "one click only arms";
    EXPECT_EQ(modsState.removeArmedFor, "vanmod");
}

TEST_F(Mods, FilesOpensTheModsFolderOnlyWhenItIsAFolder) {
    const std::filesystem::path opened = root / "opened.txt";
    const std::string path = useNotingOpener(root / "bin", opened);

    // One path is a plain file, the other does not exist and lacks its parent too, so the click
    // has to create two levels.
    const std::filesystem::path file = root / "a file", folder = root / "new folder" / "mod";
    statetest::writeFile(file, "x");
    // The paths are pasted into the JSON text without escaping, so they must hold no double quote
    // or backslash.
    const std::string listing = R"({"game": "tmo", "mods": [{"id": "a", "folder": ")" +
                                launcher::pathToUtf8(file) + R"("}, {"id": "b", "folder": ")" +
                                launcher::pathToUtf8(folder) + R"("}]})";
    app.mods = launcher::Json::parse(listing);
    page();
    EXPECT_TRUE(enabled(idAt({2000}, "Files")));
    press(idAt({2000}, "Files"));
    press(idAt({2001}, "Files"));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "created when missing";
    // The opener is a process of its own and writes some time after the click, so its notes are
    // polled for while the App keeps ticking.
    EXPECT_TRUE(apptest::tickUntil(
        app, [&] { return !statetest::readFile(opened).empty(); }, 10));
    // A late line for the plain file would arrive in this pause and break the exact comparison
    // that follows.
    platform::sleepSeconds(0.2);
    EXPECT_EQ(statetest::readFile(opened), folder.string() + "\n") << "never the file";
    testsupport::setEnv("PATH", path);
}

TEST_F(Mods, TheListingsFolderByTheFilesRuleAndRelativeToTheProject) {
    const std::filesystem::path opened = root / "opened.txt";
    const std::string path = useNotingOpener(root / "bin", opened);
    // The launcher's own working folder is elsewhere: nothing may be made there.
    const std::filesystem::path elsewhere = root / "cwd", before = std::filesystem::current_path();
    std::filesystem::create_directories(elsewhere);
    // With this as working folder, a relative "mods/tmo" wrongly resolved would create
    // elsewhere/mods, which is looked for at the end.
    std::filesystem::current_path(elsewhere);

    statetest::writeFile(root / "a file", "x");
    struct Case {
        std::string folder;
        std::filesystem::path expected; // empty: nothing is opened
    } cases[] = {
        {"mods/tmo", project / "mods" / "tmo"},
        {launcher::pathToUtf8(root / "a file"), {}},
        {launcher::pathToUtf8(root / "abs" / "mods"), root / "abs" / "mods"},
    };
    for (const Case& c : cases) {
        // Each case starts without notes, so lines from the case before cannot satisfy it.
        std::filesystem::remove(opened);
        app.mods = launcher::Json::parse(std::string(R"({"game": "tmo", "mods": [], "folder": ")") +
                                         c.folder + "\"}");
        page();
        press(ui::getId("Open the folder"));
        if (c.expected.empty()) {
            // An opening that must not happen gives nothing to wait for, so a fixed pause stands
            // in for it.
            platform::sleepSeconds(0.3);
            EXPECT_EQ(statetest::readFile(opened), "") << c.folder;
            continue;
        }
        // The music folder lies beside the mods folder: project/mods/tmo gives project/mods/music,
        // and root/abs/mods gives root/abs/music.
        press(ui::getId("Open the music folder"));
        EXPECT_TRUE(apptest::tickUntil(
            app,
            [&] { return statetest::readFile(opened).size() > c.expected.string().size() + 1; },
            10));
        // The two openers run side by side and may write in either order. The pause lets a line
        // still on its way arrive, and each path is then searched for rather than compared by
        // position.
        platform::sleepSeconds(0.2);
        const std::string lines = statetest::readFile(opened);
        EXPECT_NE(lines.find(c.expected.string() + "\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find((c.expected.parent_path() / "music").string() + "\n"),
                  std::string::npos)
            << lines;
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "mods")) << "never against the working folder";
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(before);
    testsupport::setEnv("PATH", path);
}

TEST_F(Mods, ModsPickOpensThePickerOnceEvenWhenMalformed) {
    // The value has three parts split by colons: mod id, entry and family.
    testsupport::setEnv("ARO_MODS_PICK", "vanmod:2:vehicle");
    page();
    EXPECT_FALSE(modsState.pickEnvApplied) << "waits for a listing";
    everyKind();
    // 7 is a mark that no other step here sets, so finding it again shows that opening from the
    // environment does not touch the highlight.
    modsState.highlightedSlot = 7;
    page();
    EXPECT_TRUE(modsState.pickEnvApplied);
    EXPECT_EQ(modsState.pickerMod, "vanmod");
    EXPECT_EQ(modsState.pickerEntry, 2);
    EXPECT_EQ(modsState.pickerFamily, "vehicle");
    EXPECT_EQ(modsState.pickerTarget, "this mod's line");
    EXPECT_EQ(modsState.highlightedSlot, 7) << "left as it is";
    EXPECT_TRUE(drawn(idAt({5002}, "slot"))) << "from this frame on";
    // The variable is still set after Back; only pickEnvApplied keeps the next frame from opening
    // the picker again.
    press(ui::getId("Back"));
    page();
    EXPECT_EQ(modsState.pickerMod, "") << "applied once";

    // Fresh state clears pickEnvApplied, so the variable is read once more, this time with the
    // family part absent.
    modsState = screens::ModsPageState{};
    testsupport::setEnv("ARO_MODS_PICK", "vanmod:2");
    page();
    EXPECT_TRUE(modsState.pickEnvApplied);
    EXPECT_EQ(modsState.pickerMod, "");
    // The value is well formed now, but the malformed one has already used up the single try.
    testsupport::setEnv("ARO_MODS_PICK", "vanmod:2:vehicle");
    page();
    EXPECT_EQ(modsState.pickerMod, "") << "not tried again";

    // Set to the empty text it is set: applied (malformed, so no picker) and not tried again.
    modsState = screens::ModsPageState{};
    testsupport::setEnvEmpty("ARO_MODS_PICK");
    page();
    EXPECT_TRUE(modsState.pickEnvApplied);
    EXPECT_EQ(modsState.pickerMod, "");
}

TEST_F(Mods, ValueTablesPerModOrAllFromTheEnvironment) {
    everyKind();
    page();
    press(idAt({2000}, "Show values"));
    // The list holds the ids of mods whose table was opened by hand; the environment variable
    // opens tables without adding to it.
    EXPECT_EQ(modsState.valuesShownFor, Strings{"hotrod"});
    page();
    EXPECT_TRUE(drawn(idAt({2000}, "Hide values")));
    EXPECT_TRUE(drawn(idAt({2001}, "Show values")));
    press(idAt({2000}, "Hide values"));
    EXPECT_TRUE(modsState.valuesShownFor.empty());

    testsupport::setEnv("ARO_MODS_SHOW_VALUES", "1");
    page();
    EXPECT_TRUE(drawn(idAt({2001}, "Hide values")));
    // Under the variable the button reads "Hide values" although the mod is not in the list. The
    // click must take the id out, not toggle it in, or the table would stay open once the variable
    // is gone.
    press(idAt({2001}, "Hide values"));
    EXPECT_TRUE(modsState.valuesShownFor.empty()) << "never appends";

    testsupport::setEnvEmpty("ARO_MODS_SHOW_VALUES");
    page();
    EXPECT_TRUE(drawn(idAt({2000}, "Hide values"))) << "set, though to the empty text";
    EXPECT_TRUE(drawn(idAt({2001}, "Hide values")));
}

TEST_F(Mods, InItsSheetThePageListsOnOpeningAndAfterAGameSwitch) {
    recordTasks();
    openAndSettle(screens::SheetMods);
    ASSERT_TRUE(waitForTaskEnd());
    frame();
    EXPECT_TRUE(drawn(ui::getId("Import a file"))) << "drawn inside the sheet";
    ASSERT_TRUE(app.switchGame("aro"));
    frame();
    ASSERT_TRUE(waitForTaskEnd());
    // Further frames and a second wait give an unwanted extra listing time to start and be
    // recorded.
    frames(2);
    ASSERT_TRUE(waitForTaskEnd());
    std::vector<Strings> lists;
    // Only lines of the form --game, a name, list are kept, since a game switch can run other
    // commands that are recorded too.
    for (const Strings& line : recorded())
        if (line.size() == 3 && line[2] == "list") lists.push_back(line);
    EXPECT_EQ(lists, (std::vector<Strings>{{"--game", "tmo", "list"}, {"--game", "aro", "list"}}));
}

} // namespace
} // namespace screenstest
