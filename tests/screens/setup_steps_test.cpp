// The wizard's step bodies drawn alone in a tall area: what each shows and offers for the
// App's states, which buttons act, the drives panel from a drive listing, the build type,
// and the disc controls locked while the game runs.
#include "tests/screens/setup_support.h"

#include "launcher/problems.h"
#include "platform/input.h"
#include "screens/setup/build_folder_panel.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "tests/support/test_paths.h"
#include "ui/context.h"
#include "ui/palette.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace screenstest {
namespace {

using launcher::Json;
using Body = float (*)(launcher::App&, ui::Rect, ui::Rect&, bool);

constexpr ui::Rect bodyArea{40, 10, 800, 1300};
// Starts 30 below the end of the body area (10 + 1300 = 1310) and ends at 1384, inside the window
// height of 1400 set in SetUp.
constexpr ui::Rect footerArea{40, 1340, 800, 44};

// Calls the step functions directly rather than through the wizard page, so widget ids are plain
// hashes of their labels and a test can focus a widget by name.
class Steps : public Setup {
  protected:
    void SetUp() override {
        Setup::SetUp();
        // Tall enough for the body and footer areas together, so a long step does not need
        // scrolling to have its texts drawn.
        ui.height = 1400;
        // The disc search looks in the home folder's Downloads, Desktop and Documents.
        const char* home = std::getenv("HOME");
        // Copied into a string before HOME is replaced, as the pointer from getenv may not outlive
        // the change. It is null when HOME is unset, and a string must not be built from null.
        savedHome = home ? home : "";
        testsupport::setEnv("HOME", launcher::pathToUtf8(root / "home"));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so without this a later test would search
        // this test's folder.
        testsupport::setEnv("HOME", savedHome);
        Setup::TearDown();
    }
    std::string savedHome;
    // One frame of a step body and its footer, alone (no id scope, no scroll area).
    void step(Body body) {
        ui.frame([&] { drawStep(body); });
    }
    // The body runs twice in a frame, with the flag false and then true. Both calls share one
    // footer rectangle by reference, so a change made by the first is seen by the second; each
    // frame starts again from footerArea.
    void drawStep(Body body) {
        ui::Rect footer = footerArea;
        body(app, bodyArea, footer, false);
        body(app, bodyArea, footer, true);
    }
    // Enter on the widget of that id with the focus ring showing: true when it acted, as the
    // widget's own result is not visible here, by the given effect.
    void enterOn(uint64_t id, Body body) {
        // The order matters: one frame lets the widget exist, the next is drawn with the focus on
        // it, and then the key is pressed. The ring flag is global and is cleared at the end,
        // since enter() relies on it being off.
        step(body);
        ui::requestFocus(id);
        ui::context.focusVisible = true;
        step(body);
        ui.pressKey(platform::keyEnter, [&] { drawStep(body); });
        ui::context.focusVisible = false;
    }
    // Enter without the focus ring: the footer's enabled primary button acts.
    void enter(Body body) {
        // A frame is drawn first so that the footer's buttons are known before the key arrives.
        // Which button acts depends on the state: Choose your .iso without a disc, Continue or the
        // install button on the tools step.
        step(body);
        ui.pressKey(platform::keyEnter, [&] { drawStep(body); });
    }
};

//~ Disc step

TEST_F(Steps, DiscStepPillsTextsAndFooters) {
    // One row is an App state with the texts that must and must not appear. The pill follows the
    // code: not_iso gives NOT AN ISO, other_release gives NOT SUPPORTED. The not_found row also
    // sets found, to show that "found automatically" stays away when the disc is not verified.
    struct Case {
        const char* what;
        bool set, ok;
        const char* code;
        bool found, running;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {"no disc",
         false,
         false,
         "",
         false,
         false,
         {"Drop your .iso onto this window", "Choose your .iso", "Copy from a DVD drive",
          "Search again"},
         {"Continue", "VERIFIED", screens::discLockedReason}},
        {"verified, chosen",
         true,
         true,
         "ok",
         false,
         false,
         {"VERIFIED", "tmo.iso", "Verified disc", "Continue", "Choose another"},
         {"found automatically", "Choose your .iso"}},
        {"verified, found",
         true,
         true,
         "ok",
         true,
         false,
         {"Verified disc  -  found automatically"},
         {}},
        {"not found",
         true,
         false,
         "not_found",
         true,
         false,
         {"NOT FOUND", "Choose your .iso"},
         {"found automatically", "Continue"}},
        {"not an iso", true, false, "not_iso", false, false, {"NOT AN ISO"}, {}},
        {"other release", true, false, "other_release", false, false, {"NOT SUPPORTED"}, {}},
        {"game running",
         true,
         true,
         "ok",
         false,
         true,
         {screens::discLockedReason, "Choose another"},
         {}},
    };
    for (const Case& c : cases) {
        // The path is set in the no disc row too, so there it is discSet alone that makes the step
        // offer the drop zone instead of the file.
        app.current.disc = root / "discs" / "tmo.iso";
        app.current.discSet = c.set;
        app.current.discCheck.ok = c.ok;
        app.current.discCheck.code = c.code;
        // The same message is used for failed checks, which shows that the pills do not come from
        // the message text.
        app.current.discCheck.message = "Verified disc";
        app.current.discFoundAutomatically = c.found;
        app.gameRunning = c.running;
        step(screens::stepDisc);
        for (const char* text : c.shown) EXPECT_TRUE(drew(text)) << c.what << ": " << text;
        for (const char* text : c.hidden) EXPECT_FALSE(drew(text)) << c.what << ": " << text;
    }
    // The last row's verified disc is still in place; the game id alone swaps the serial that the
    // step names.
    app.gameId = "aro";
    step(screens::stepDisc);
    EXPECT_TRUE(drew("SLUS-29217"));
    EXPECT_FALSE(drew("SLUS-29104"));
}

// Tries each way to change the disc with the game stopped and then running. The stopped half
// proves that the key press reaches a working control, without which the running half would pass
// even if the widget were never found.
TEST_F(Steps, TheDiscCannotChangeWhileTheGameRuns) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Enter on Choose your .iso", [this] { enter(screens::stepDisc); }},
        {"the drop zone", [this] { enterOn(ui::getId("#dropzone"), screens::stepDisc); }},
        {"Search again", [this] { enterOn(ui::getId("Search again"), screens::stepDisc); }},
        {"Copy from a DVD drive",
         [this] { enterOn(ui::getId("Copy from a DVD drive"), screens::stepDisc); }},
    };
    // Stopped comes first, so a wrong widget id shows up as a missing effect before the lock is
    // tested.
    for (bool running : {false, true}) {
        for (const Case& c : cases) {
            app.gameRunning = running;
            // Without a disc the step offers all four controls, and Choose your .iso is the
            // primary button that a plain Enter presses.
            app.current.discSet = false;
            app.current.discCheck = {};
            screens::state.pendingAction = nullptr;
            screens::state.drivesOpen = false;
            screens::state.toasts.clear();
            // Opening the drives panel starts a listing task, so the task of an earlier row is
            // dropped to give each control the same start.
            app.task.reset();
            c.act();
            // The controls differ in effect: some set a pending action, the DVD button opens the
            // panel, and a search that finds nothing shows a toast. Any one of them counts as
            // acting, so a locked control must not even show a toast.
            const bool acted = screens::state.pendingAction || screens::state.drivesOpen ||
                               !screens::state.toasts.empty();
            EXPECT_EQ(acted, !running) << c.what << (running ? " while the game runs" : "");
        }
    }

    //- The drive copy too
    app.task.reset();
    app.gameRunning = true;
    screens::state.drivesOpen = true;
    // The copy button needs a chosen drive that the listing reports as usable; with both given,
    // the running game is the one thing left that can hold it back.
    screens::state.opticalDrive = "E:";
    app.drives = Json::parse(R"([{"drive": "E:", "ok": true, "message": "m", "boot": "b"}])");
    screens::state.pendingAction = nullptr;
    enterOn(ui::getId("Copy to an .iso..."), screens::stepDisc);
    EXPECT_FALSE(screens::state.pendingAction);
    app.gameRunning = false;
    // The same press with the game stopped proves that the refusal above came from the lock and
    // not from a missing button.
    enterOn(ui::getId("Copy to an .iso..."), screens::stepDisc);
    EXPECT_TRUE(screens::state.pendingAction);
}

TEST_F(Steps, SearchAgainThatFindsNothingSaysWhere) {
    // SetUp pointed HOME at a folder under the test root, so the person's real Downloads folder
    // cannot affect the result.
    enterOn(ui::getId("Search again"), screens::stepDisc);
    // An assertion that stops the test, as the first toast is read by index next.
    ASSERT_EQ(toastTexts().size(), 1u);
    EXPECT_EQ(toastTexts()[0], std::string("No ") + app.gameTitle() +
                                   " .iso in Downloads, Desktop, Documents or this folder.");
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::warning]);

    //- An image in the stand-in Downloads folder is found and verified
    placeImage("tmo", root / "home" / "Downloads" / "game.iso", 600u << 20);
    // The earlier toast is left in the list on purpose: a count of one afterwards means that the
    // successful search added none.
    enterOn(ui::getId("Search again"), screens::stepDisc);
    EXPECT_TRUE(app.current.discCheck.ok) << app.current.discCheck.message;
    EXPECT_TRUE(app.current.discFoundAutomatically);
    EXPECT_EQ(toastTexts().size(), 1u) << "no second toast";
}

// Covers both halves of the panel: driveRows, which turns whatever JSON the listing holds into
// rows, and the drawn panel, where those rows can be picked.
TEST_F(Steps, DrivesPanelFromTheListing) {
    struct Case {
        const char* what;
        const char* listing;
        std::vector<screens::DriveRow> rows;
    };
    // An element becomes a row if it is an object with a string for drive; anything else is
    // skipped without an error. Usable needs a real true, so 1 or a missing ok gives false, and a
    // message of 7 gives an empty subtitle. The boot name is added for a usable drive, while E:
    // keeps plain "No disc" although it has one.
    const Case cases[] = {
        {"null", "null", {}},
        {"not an array", R"({"drive": "D:"})", {}},
        {"empty", "[]", {}},
        {"usable and unusable",
         R"([{"drive": "D:", "ok": true, "message": "Kavro disc", "boot": "SLUS_291.04"},
             {"drive": "E:", "ok": false, "message": "No disc", "boot": "x"},
             {"drive": "F:", "ok": 1, "message": 7}])",
         {{"D:", "Kavro disc  (SLUS_291.04)", true}, {"E:", "No disc", false}, {"F:", "", false}}},
        {"elements of another shape",
         R"(["D:", 4, null, [], {"ok": true, "message": "no name"}, {"drive": 5},
             {"drive": "G:", "message": "Kavro disc"}])",
         {{"G:", "Kavro disc", false}}},
    };
    for (const Case& c : cases) {
        const auto rows = screens::driveRows(Json::parse(c.listing));
        // Stops here on a different count, as the loop below reads both lists with one index.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, c.rows[i].name) << c.what;
            EXPECT_EQ(rows[i].subtitle, c.rows[i].subtitle) << c.what;
            EXPECT_EQ(rows[i].usable, c.rows[i].usable) << c.what;
        }
    }

    screens::state.drivesOpen = true;
    app.drives = Json::parse("[]");
    step(screens::stepDisc);
    EXPECT_TRUE(drew("No DVD drive found on this PC."));
    // The listing is still empty, but with a rip_list task under way that means not known yet
    // rather than no drive, so the text must change.
    giveTask("rip_list");
    step(screens::stepDisc);
    EXPECT_TRUE(drew("Checking this PC..."));
    EXPECT_FALSE(drew("No DVD drive found"));
    // The task has to be finished before the listing is used, or the panel would go on saying that
    // it is checking.
    app.task->finished = true;
    // Index 3 is the "usable and unusable" row; a row added above it would shift this.
    app.drives = Json::parse(cases[3].listing);
    step(screens::stepDisc);
    EXPECT_TRUE(drew("Kavro disc  (SLUS_291.04)"));
    EXPECT_TRUE(drew("No disc"));

    //- Only a usable drive can be picked
    enterOn(ui::getId("driveE:"), screens::stepDisc);
    EXPECT_EQ(screens::state.opticalDrive, "");
    enterOn(ui::getId("driveD:"), screens::stepDisc);
    EXPECT_EQ(screens::state.opticalDrive, "D:");

    //- Opening the panel starts a new listing; Close closes it
    enterOn(ui::getId("Close##drives"), screens::stepDisc);
    EXPECT_FALSE(screens::state.drivesOpen);
    // Drops the finished listing task, so the one found after the press must have been started by
    // the button.
    app.task.reset();
    enterOn(ui::getId("Copy from a DVD drive"), screens::stepDisc);
    EXPECT_TRUE(screens::state.drivesOpen);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "rip_list");
    EXPECT_FALSE(app.drives.size()) << "the old listing is cleared";
}

//~ Build folder panel

TEST_F(Steps, BuildFolderPanel) {
    // One row sets the folder, what is going on in the launcher and the report, then gives the
    // texts and whether the folder may be changed. The same answer is checked twice, from
    // buildFolderChangeable and from pressing the button.
    struct Case {
        const char* what;
        bool custom, running, busy, ready, cached;
        const char* report;
        std::vector<const char*> shown, hidden;
        bool changeable;
    };
    // In units of 1024 cubed, 1610612736 bytes is 1.5 GB free and 3221225472 is 3.0 GB needed,
    // which are the figures the first row looks for.
    const char* warned = R"({"folder": {"warnings": [{"message": "The path is long"}],
        "free_bytes": 1610612736, "need_bytes": 3221225472},
        "memory": {"ok": false, "message": "2.0 GB of memory"}})";
    // A cached report still shows its facts but not its warnings. A running game and a running
    // task both lock the folder, though the line about quitting belongs to the game alone. A null
    // report reads as still checking while not ready, and as a failed check once ready.
    const Case cases[] = {
        {"default folder, fresh warnings",
         false,
         false,
         false,
         true,
         false,
         warned,
         {"DEFAULT", "Choose another folder", "Open", "1.5 GB on that drive", "3.0 GB)",
          "2.0 GB of memory", "Worth fixing", "The path is long"},
         {"CHOSEN", "Use the default", "Quit the game"},
         true},
        {"a chosen folder, the cached report",
         true,
         false,
         false,
         true,
         true,
         warned,
         {"CHOSEN", "Use the default", "Free space", "PC memory"},
         {"Worth fixing"},
         true},
        {"game running",
         false,
         true,
         false,
         true,
         false,
         "{}",
         {"Quit the game to change it."},
         {},
         false},
        {"a task runs", false, false, true, true, false, "{}", {}, {"Quit the game"}, false},
        {"no answer yet",
         false,
         false,
         false,
         false,
         false,
         "null",
         {"Checking this PC..."},
         {"Free space", "PC memory"},
         true},
        {"the check failed",
         false,
         false,
         false,
         true,
         false,
         "null",
         {"Couldn't check", "Check again"},
         {"Free space"},
         true},
    };
    std::filesystem::create_directories(root / "elsewhere");
    for (const Case& c : cases) {
        // The fixture's build path counts as the default folder; any other path brings up CHOSEN
        // and the way back.
        app.buildFolder = c.custom ? root / "elsewhere" : build;
        app.gameRunning = c.running;
        app.task.reset();
        if (c.busy) giveTask("backup");
        // Must come before the two flags below, because freshReport sets reportReady to true and
        // reportFromCache to false and would undo the row's values.
        freshReport(c.report);
        app.reportReady = c.ready;
        app.reportFromCache = c.cached;
        app.current.checkError = "the doctor broke";
        // The panel moves y through a reference, so y starts at 10 again in each frame and the
        // panel stays in one place between focus and key press.
        const auto panel = [] {
            float y = 10;
            screens::buildFolderPanel({40, 0, 800, 0}, y);
        };
        ui.frame(panel);
        for (const char* text : c.shown) EXPECT_TRUE(drew(text)) << c.what << ": " << text;
        for (const char* text : c.hidden) EXPECT_FALSE(drew(text)) << c.what << ": " << text;
        EXPECT_EQ(screens::buildFolderChangeable(), c.changeable) << c.what;

        screens::state.pendingAction = nullptr;
        // The same focus and key sequence as enterOn, written out because the panel's signature
        // does not fit Body.
        ui::requestFocus(ui::getId("Choose another folder"));
        ui::context.focusVisible = true;
        ui.frame(panel);
        ui.pressKey(platform::keyEnter, panel);
        ui::context.focusVisible = false;
        // Enter is sent in the locked rows as well, where it must leave no pending action behind.
        EXPECT_EQ(bool(screens::state.pendingAction), c.changeable) << c.what;
    }
}

//~ Build tools step

TEST_F(Steps, BuildToolsStep) {
    // A row is one doctor report with the texts it leads to. Fields missing from a report are part
    // of the test, as the step must still draw without them.
    struct Case {
        const char* what;
        const char* report;
        bool cached;
        std::vector<const char*> shown, hidden;
    };
    // The compiler code picks the button: no_vs installs, old_clang updates Visual Studio,
    // no_clang adds the Clang tools, and the 6 GB note goes with the full install. A cached report
    // offers Continue in place of the install button even with the compiler missing. The last
    // compiler rows check how the message joins the advice: one full stop between them, and none
    // in front when there is no message.
    const Case cases[] = {
        {"no compiler",
         R"({"compiler": {"ok": false, "code": "no_vs", "message": "No compiler"},
             "downloads": {"ok": true, "bundled": true}, "python": {"version": "3.12.1"},
             "memory": {"ok": true, "message": "16 GB"}})",
         false,
         {"Install build tools", "about 6 GB", "Missing", "Bundled with this release",
          "3.12.1  (/usr/bin/python3)", "No compiler. The launcher can run Microsoft's installer",
          "clang (llvm-mingw)"},
         {"Continue", "Processor", "Get Git"}},
        {"an old clang",
         R"({"compiler": {"ok": false, "code": "old_clang", "toolchain": "msvc"}})",
         false,
         {"Update Visual Studio", "Microsoft's free C++ tools"},
         {"about 6 GB"}},
        {"no clang",
         R"({"compiler": {"ok": false, "code": "no_clang"}})",
         false,
         {"Add the Clang tools"},
         {"about 6 GB"}},
        {"cached, compiler missing",
         R"({"compiler": {"ok": false, "code": "no_vs"}})",
         true,
         {"Continue", "Missing"},
         {"Install build tools", "Get Git"}},
        {"ready, Git missing",
         R"({"compiler": {"ok": true, "message": "clang 18"}, "downloads": {"ok": false,
             "message": "git not found"}, "python": {"version": "3.11", "bundled": true},
             "cpu": {"ok": true, "message": "x86-64: new enough"}})",
         false,
         {"Continue", "clang 18", "git not found", "3.11  (bundled)", "Processor",
          "x86-64: new enough", "Get Git"},
         {"Install build tools", "Missing"}},
        {"processor too old",
         R"({"compiler": {"ok": true}, "downloads": {"ok": true},
             "cpu": {"ok": false, "message": "No SSE4.2"}})",
         false,
         {"No SSE4.2. "},
         {}},
        {"a compiler message that ends with a full stop",
         R"({"compiler": {"ok": false, "code": "no_vs",
             "message": "Install the build tools. "}})",
         false,
         {"Install the build tools. The launcher can run"},
         {"tools.."}},
        {"no compiler message",
         R"({"compiler": {"ok": false, "code": "no_vs"}})",
         false,
         {"The launcher can run"},
         {". The launcher"}},
        {"no answer yet", "null", false, {"Checking this PC..."}, {"Compiler"}},
    };
    // Shown in brackets after the Python version, unless the report says that Python is bundled.
    app.pythonExe = "/usr/bin/python3";
    for (const Case& c : cases) {
        freshReport(c.report);
        app.reportFromCache = c.cached;
        // freshReport marks every report as ready, and a ready null would mean a failed check;
        // this row wants the state before any answer.
        if (std::string(c.report) == "null") app.reportReady = false;
        step(screens::stepBuildTools);
        for (const char* text : c.shown) EXPECT_TRUE(drew(text)) << c.what << ": " << text;
        for (const char* text : c.hidden) EXPECT_FALSE(drew(text)) << c.what << ": " << text;
    }
    //- The processor notice: one full stop before the advice, with or without the tool's own
    const std::string advice =
        std::string(launcher::findProblem("cpu_unsupported").hint).substr(0, 20);
    // Both spellings must give the same drawn text. Just the first 20 characters of the hint are
    // compared, because a wrapped line puts a | into the drawn text and a longer piece could run
    // into it.
    for (const char* message : {"No SSE4.2", "No SSE4.2."}) {
        // The pointer comes from a temporary string that lives until the call ends, which is
        // enough because the report is parsed inside it.
        freshReport(
            (R"({"cpu": {"ok": false, "message": ")" + std::string(message) + "\"}}").c_str());
        step(screens::stepBuildTools);
        EXPECT_TRUE(drew(launcher::findProblem("cpu_unsupported").title)) << message;
        EXPECT_TRUE(drew("No SSE4.2. " + advice)) << message;
        EXPECT_FALSE(drew("SSE4.2..")) << message;
    }

    //- Continue acts only on a fresh report, with a processor that is new enough
    struct Go {
        const char* report;
        bool cached;
        bool continues;
    };
    // The first two rows differ in the cached flag alone, and the first and third in the processor
    // alone, so each refusal has a single cause.
    const Go goes[] = {
        {R"({"compiler": {"ok": true}})", false, true},
        {R"({"compiler": {"ok": true}})", true, false},
        {R"({"compiler": {"ok": true}, "cpu": {"ok": false}})", false, false},
    };
    for (const Go& g : goes) {
        freshReport(g.report);
        app.reportFromCache = g.cached;
        // Works as a marker: Continue puts -1 here, so a value still at 2 means that Enter did
        // nothing.
        screens::state.stepOverride = 2;
        enter(screens::stepBuildTools);
        EXPECT_EQ(screens::state.stepOverride == -1, g.continues) << g.report;
    }

    //- The install button starts the tools task; while it runs the button waits
    freshReport(R"({"compiler": {"ok": false, "code": "no_vs"}})");
    enter(screens::stepBuildTools);
    // Checked first because the kind is read through the pointer.
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "tools");
}

TEST_F(Steps, CheckListRowStates) {
    // The numbers are the glyph kinds expected for each row of the check list, in the order of the
    // fields.
    struct Case {
        const char* what;
        bool cached;
        const char* task;
        int32_t cpu, compiler, libraries, python, memory;
    };
    // Python is left out of the report, and its row is expected to show kind 1 all the same.
    const char* failing = R"({"cpu": {"ok": false}, "compiler": {"ok": false},
        "downloads": {"ok": false}, "memory": {"ok": false}})";
    // The same failures give different glyphs: 4 for processor, compiler and libraries, but 2 for
    // memory. From a cached report they all become 0, as old failures are not shown as current. A
    // running tools task changes the compiler alone, from 4 to 5.
    const Case cases[] = {
        {"fresh, all failing", false, nullptr, 4, 4, 4, 1, 2},
        {"cached, all failing: still checking", true, nullptr, 0, 0, 0, 1, 0},
        {"the tools task runs", false, "tools", 4, 5, 4, 1, 2},
    };
    // The glyph of an id keeps the kind it shows in its widget state.
    const auto kindOf = [](const char* id) {
        // Reads what the last frame left in the widget state, so it has to be called after step().
        return ui::context.states.at(ui::getId(id)).kinds[0];
    };
    for (const Case& c : cases) {
        freshReport(failing);
        app.reportFromCache = c.cached;
        // Clears the task before a row may give its own, so each row starts without one.
        app.task.reset();
        if (c.task) giveTask(c.task);
        step(screens::stepBuildTools);
        EXPECT_EQ(kindOf("#cpu"), c.cpu) << c.what;
        EXPECT_EQ(kindOf("#compiler"), c.compiler) << c.what;
        EXPECT_EQ(kindOf("#libraries"), c.libraries) << c.what;
        EXPECT_EQ(kindOf("#python"), c.python) << c.what;
        EXPECT_EQ(kindOf("#memory"), c.memory) << c.what;
    }
    freshReport(R"({"cpu": {"ok": true}, "compiler": {"ok": true}, "downloads": {"ok": true},
        "memory": {"ok": true}})");
    // The last row left a tools task running, which would otherwise still bear on the compiler's
    // glyph.
    app.task.reset();
    step(screens::stepBuildTools);
    for (const char* id : {"#cpu", "#compiler", "#libraries", "#memory"})
        EXPECT_EQ(kindOf(id), 1) << id;

    //- A row grows with a value that wraps; a short one is 44 high
    float shortY = 0, longY = 0;
    // Both rows start at y 0 and factRow moves y down past the row, so afterwards each value is
    // the height of its row.
    ui.frame([&] {
        screens::factRow(40, 800, shortY, "#a", screens::StepDone, "Short", "One line");
        screens::factRow(40, 800, longY, "#b", screens::StepDone, "Long",
                         std::string(300, 'x') + " " + std::string(300, 'y'));
    });
    EXPECT_EQ(shortY, 44);
    EXPECT_GT(longY, 44);
    // The line height is 14.5 * 1.4 = 20.3 rounded up to 21, so a wrapped row is 20 plus a
    // multiple of 21. One line would make 41, less than the 44 of the short row, so 44 acts as a
    // minimum.
    EXPECT_EQ(std::fmod(longY - 20, std::ceil(14.5f * 1.4f)), 0) << "its lines + 20";
}

//~ Build step

TEST_F(Steps, BuildTypeIndex) {
    // An index is the segment that the build type control selects: 0 standard, 1 quick, 2 fastest.
    struct Case {
        const char* opt;
        const char* game;
        const char* existing; // the existing build's type
        int32_t index;
    };
    // The setting wins when it is not empty: lto over an existing none gives 0. With an empty
    // setting the existing build decides, and there "none - quick" counts as none. The setting
    // must match exactly, so nona and PGO fall back to 0. pgo gives 2 for aro but 0 for tmo, which
    // has no third segment.
    const Case cases[] = {
        {"", "tmo", nullptr, 0},     {"", "tmo", "none - quick", 1}, {"", "aro", "pgo", 2},
        {"", "tmo", "pgo", 0},       {"", "aro", "ThinLTO", 0},      {"lto", "aro", "none", 0},
        {"none", "aro", nullptr, 1}, {"pgo", "aro", nullptr, 2},     {"pgo", "tmo", nullptr, 0},
        {"nona", "aro", nullptr, 0}, {"fast", "aro", nullptr, 0},    {"PGO", "aro", nullptr, 0},
    };
    for (const Case& c : cases) {
        app.opt = c.opt;
        app.gameId = c.game;
        const std::string report =
            c.existing ? std::string(R"({"build": {"info": {"opt": ")") + c.existing + "\"}}}"
                       : std::string("{}");
        // The report is held in a named string, so the pointer stays valid for the whole call.
        freshReport(report.c_str());
        EXPECT_EQ(screens::buildTypeIndex(app), c.index)
            << c.opt << " " << c.game << " " << (c.existing ? c.existing : "-");
    }

    //- Picking a segment writes the setting; the first game has two segments
    app.gameId = "tmo";
    // The loop ended on another game and setting; both are put back so the press below is what
    // changes opt.
    app.opt = "";
    freshReport("{}");
    step(screens::stepBuild);
    // The | stands for a change of line, so a match proves that no third label follows on the same
    // row. With aro the same row goes on with Fastest game.
    EXPECT_TRUE(drew("StandardQuick to build|")) << "two segments";
    // The segments live inside the control's own id scope, so the id is computed within the same
    // scope. The scope is closed again before any frame is drawn.
    ui::pushId("#opt2");
    const uint64_t quick = ui::getId("Quick to build");
    ui::popId();
    enterOn(quick, screens::stepBuild);
    // The index is not stored; picking segment 1 writes the name none, which the next frame turns
    // back into an index.
    EXPECT_EQ(app.opt, "none");
    EXPECT_TRUE(drew("Builds faster; the game runs a little slower."));
    app.gameId = "aro";
    step(screens::stepBuild);
    EXPECT_TRUE(drew("StandardQuick to buildFastest game"));
}

// Checks that the pill, the button's label and whether it can be pressed follow from the report,
// the disc and the running task, each by its own rule.
TEST_F(Steps, BuildStepPillsAndButtons) {
    struct Case {
        const char* what;
        const char* report;
        bool cached, running, discOk;
        const char* task; // kind of an unfinished task, or null
        const char* pill;
        const char* button;
        bool enabled;
    };
    const char* current = R"({"build": {"built": true, "current": true,
        "info": {"opt": "lto", "cpu": "Ryzen"}}})";
    // The reasons hold a number among the strings, so the step has to cope with an element of the
    // wrong type.
    const char* outdated = R"({"build": {"built": true, "reasons": ["The sources changed", 4]}})";
    // built must be a real true, as the string "true" still reads as never built, while current
    // alone is enough for UP TO DATE. A cached report, an unusable disc or an unfinished task
    // disables the button without changing the pill. A check running over a fresh report does not
    // disable it.
    const Case cases[] = {
        {"never built", "{}", false, false, true, nullptr, "NOT BUILT YET", "Build the game", true},
        {"built as a string", R"({"build": {"built": "true"}})", false, false, true, nullptr,
         "NOT BUILT YET", "Build the game", true},
        {"current without built", R"({"build": {"current": true}})", false, false, true, nullptr,
         "UP TO DATE", "Build again", true},
        {"current", current, false, false, true, nullptr, "UP TO DATE", "Build again", true},
        {"outdated", outdated, false, false, true, nullptr, "NEEDS AN UPDATE", "Update the build",
         true},
        {"cached report", outdated, true, false, true, nullptr, "NEEDS AN UPDATE",
         "Update the build", false},
        {"check running over a fresh report", "{}", false, true, true, nullptr, "NOT BUILT YET",
         "Build the game", true},
        {"no usable disc", "{}", false, false, false, nullptr, "NOT BUILT YET", "Build the game",
         false},
        {"another task runs", "{}", false, false, true, "tools", "NOT BUILT YET", "Build the game",
         false},
    };
    for (const Case& c : cases) {
        freshReport(c.report);
        // Set after freshReport, which resets both this flag and doctorRunning.
        app.reportFromCache = c.cached;
        app.doctorRunning = c.running;
        app.current.discSet = true;
        app.current.discCheck.ok = c.discOk;
        app.task.reset();
        if (c.task) giveTask(c.task);
        // The label and enabled state are asked of the functions first, before a frame is drawn;
        // the drawn step must then show the same label.
        EXPECT_STREQ(screens::buildButtonLabel(app), c.button) << c.what;
        EXPECT_EQ(screens::buildButtonEnabled(app), c.enabled) << c.what;
        step(screens::stepBuild);
        EXPECT_TRUE(drew(c.pill)) << c.what;
        EXPECT_TRUE(drew(c.button)) << c.what;
        EXPECT_EQ(drew("Checking..."), c.running) << c.what;
    }
    freshReport(current);
    step(screens::stepBuild);
    // lto in the build info is worded as Standard. The ? is how drawnLines writes a separator
    // glyph whose low byte is not printable ASCII.
    EXPECT_TRUE(drew("Built from this version (Standard  ?  Ryzen). Press Play."));
    freshReport(outdated);
    step(screens::stepBuild);
    // A bullet is U+2022, and drawnLines keeps the low byte 0x22, which is a double quote; so a
    // quote in the drawn text means a bullet line.
    EXPECT_TRUE(drew("\"  The sources changed|"));
    EXPECT_TRUE(drew("Updating takes minutes: only what changed is compiled again."));
    // An outdated build without reasons must still explain the update, with no list under it.
    freshReport(R"({"build": {"built": true, "reasons": []}})");
    step(screens::stepBuild);
    EXPECT_TRUE(drew("Updating takes minutes"));
    EXPECT_FALSE(drew("\"")) << "no bullet lines";

    //- The check failed, or has not answered: the Build button waits
    freshReport("null");
    app.current.checkError = "The doctor ended with code 1";
    step(screens::stepBuild);
    EXPECT_TRUE(drew("Couldn't check"));
    EXPECT_TRUE(drew("The doctor ended with code 1"));
    EXPECT_FALSE(screens::buildButtonEnabled(app));
    // The report and the error stay as they were; this flag alone turns a failed check into one
    // that has not answered yet.
    app.reportReady = false;
    step(screens::stepBuild);
    EXPECT_TRUE(drew("Checking this PC..."));
    EXPECT_FALSE(drew("Build type"));
}

} // namespace
} // namespace screenstest
