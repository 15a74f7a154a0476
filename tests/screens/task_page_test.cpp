// The task progress page frame by frame: its outcome table, texts and time line, the buttons
// of every outcome and what each click or Enter starts, the entrance and shake of a task that
// ends on screen (by serial, not address), the log target, Cancel and the details toggle; a
// failing build of the sample project end to end; PNGs of each outcome.
//
// Index: texts | the running block and the stage list | buttons and what they start |
// entrance and shake | end to end | screenshots
#include "tests/screens/drawn_text.h"
#include "tests/screens/screens_fixture.h"

#include "base/paths.h"
#include "launcher/problems.h"
#include "platform/input.h"
#include "screens/frame_root.h"
#include "screens/step_states.h"
#include "screens/task_page.h"
#include "screens/task_view.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "tests/support/fake_fonts.h"
#include "ui/cards.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/scroll.h"

#include <algorithm>
#include <cmath>

namespace screenstest {
namespace {

using launcher::Json;
using Strings = std::vector<std::string>;
const std::string dot = "  \xC2\xB7  ";

uint64_t serialBase = 0;

class TaskPage : public Screens {
  protected:
    void SetUp() override {
        Screens::SetUp();
        // Serials stay unique across the tests' Apps, as the page's memory outlives each.
        serialBase += 1000;
        app.lastTaskSerial = serialBase;
    }
    // Frames of the frame root, unclipped so the fake fonts' shifted glyphs stay readable.
    void frame() {
        ui.frame([this] { unclipped([this] { screens::drawFrame(app); }); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A task as the App holds it, with a fresh serial; started 75 s before now.
    launcher::Task& task(const std::string& kind, screens::TaskOutcome outcome,
                         int32_t exitCode = 1, const std::string& error = {}) {
        const bool finished = outcome != screens::TaskRunning;
        launcher::Task& t = giveTask(kind, finished, outcome == screens::TaskFailed ? exitCode : 0,
                                     outcome == screens::TaskFailed ? error : std::string());
        t.serial = ++app.lastTaskSerial;
        t.cancelled = outcome == screens::TaskStopped;
        t.startTime = ui.now - 75;
        t.endTime = finished ? ui.now : 0;
        return t;
    }
    // The page with its entrances done.
    void settle() { frames(40); }
    Strings buttonLabels() {
        Strings out;
        for (const screens::TaskPageButton& b : screens::taskPageButtons()) out.push_back(b.label);
        return out;
    }
    // A whole click on the page's button of that label; false when it is not drawn.
    bool click(const std::string& label) {
        for (const screens::TaskPageButton& b : screens::taskPageButtons()) {
            if (b.label != label) continue;
            ui.mouse(b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2);
            frame();
            ui.press();
            frame();
            ui.release();
            frame();
            return true;
        }
        ADD_FAILURE() << label << " is not drawn";
        return false;
    }
    void pressEnter() {
        ui.key(platform::keyEnter);
        frame();
    }
    // The report that makes Play the next step.
    void playIsNext() {
        verifiedDisc();
        app.reportReady = true;
        app.reportFromCache = false;
        app.current.report = Json::parse(R"({"next": "play", "build": {"built": true}})");
    }
    // Left edge of the failure card's warning glyph in the last frame; NAN when not drawn.
    float warningGlyphX() {
        const ui::GlyphEntry& e =
            ui::lookupGlyph(3, ui::pixelSize(18 * ui::context.scale), 0xE7BA, 0);
        for (const draw::Instance& i : testui::instances(draw::KindGlyph))
            if (i.uv[0] == float(e.u) && i.uv[1] == float(e.v)) return i.rect[0];
        return NAN;
    }
};

//~ Texts

TEST_F(TaskPage, OutcomeTableWithItsEyebrowAndCard) {
    struct Case {
        bool finished, cancelled;
        int32_t exitCode;
        const char* error;
        screens::TaskOutcome outcome;
        const char* eyebrow;
        int32_t role;
    } cases[] = {
        {false, false, 0, "", screens::TaskRunning, "IN PROGRESS", ui::role::accent},
        {false, true, 1, "disk_full", screens::TaskRunning, "IN PROGRESS", ui::role::accent},
        {true, true, 0, "", screens::TaskStopped, "STOPPED", ui::role::textSecondary},
        {true, true, 1, "disk_full", screens::TaskStopped, "STOPPED", ui::role::textSecondary},
        {true, false, 1, "", screens::TaskFailed, "DIDN'T WORK", ui::role::danger},
        {true, false, 0, "disk_full", screens::TaskFailed, "DIDN'T WORK", ui::role::danger},
        {true, false, -1, "no_such_code", screens::TaskFailed, "DIDN'T WORK", ui::role::danger},
        {true, false, 0, "", screens::TaskDone, "DONE", ui::role::success},
    };
    for (const Case& c : cases) {
        launcher::Task& t = giveTask("build", c.finished, c.exitCode, c.error);
        t.serial = ++app.lastTaskSerial;
        t.cancelled = c.cancelled;
        const std::string what = std::string(c.eyebrow) + " " + c.error;
        EXPECT_EQ(screens::taskOutcome(t), c.outcome) << what;
        settle();
        EXPECT_TRUE(drewText(c.eyebrow)) << what;
        EXPECT_EQ(textColour(c.eyebrow), ui::palette[size_t(c.role)]) << what;
        EXPECT_TRUE(drewText("Doing build")) << "the task's title";
        if (c.outcome == screens::TaskFailed) {
            // The problem's title and advice; a code the table lacks shows its fallback.
            const launcher::Problem& p = launcher::findProblem(c.error);
            EXPECT_TRUE(drewText(p.title)) << what;
            EXPECT_TRUE(drewText(p.hint)) << what;
        }
    }
    EXPECT_STREQ(launcher::findProblem("no_such_code").title, "Something went wrong");
}

TEST_F(TaskPage, DoneTextsPerKind) {
    struct Case {
        const char* kind;
        screens::TaskOutcome outcome;
        const char* result;
        const char* text;
    } cases[] = {
        {"build", screens::TaskStopped, "{}",
         "Stopped. Starting again continues where it stopped."},
        {"report", screens::TaskStopped, "{}",
         "Stopped. Starting again continues where it stopped."},
        {"report", screens::TaskDone, R"({"path": "r.zip"})",
         "The report is ready: a zip of the logs, no game files, no saves."},
        {"restore", screens::TaskDone, "{}",
         "Saves restored. The card as it was is in a backup too."},
        {"rip", screens::TaskDone, R"({"iso": "D:/tmo.iso"})", "Copied to D:/tmo.iso."},
        {"rip", screens::TaskDone, R"({"iso": 3})", "Copied to ."},
        {"tools", screens::TaskDone, R"({"message": "Visual Studio Build Tools 2022 are ready."})",
         "Visual Studio Build Tools 2022 are ready."},
        {"tools", screens::TaskDone, R"({"message": ""})", "The build tools are installed."},
        {"tools", screens::TaskDone, "null", "The build tools are installed."},
        {"update", screens::TaskDone, R"({"restart": true, "version": "0.2.1"})",
         "Updated to 0.2.1. Restart the launcher to use it, then update the build."},
        {"update", screens::TaskDone, R"({"restart": 1, "version": "0.2.0"})",
         "You already have the newest release (0.2.0)."},
        {"build", screens::TaskDone, "{}", "Done in 1m 15s. The game is ready."},
        {"backup", screens::TaskDone, "{}", "Done in 1m 15s."},
    };
    for (const Case& c : cases) {
        launcher::Task& t = task(c.kind, c.outcome);
        t.result = Json::parse(c.result);
        EXPECT_EQ(screens::taskDoneText(t, c.outcome, screens::taskElapsed(t, 0)), c.text)
            << c.kind;
        if (!screens::taskTakesOver(t)) continue; // a done backup never shows the page
        settle();
        EXPECT_TRUE(drewText(c.text)) << c.kind;
    }
}

TEST_F(TaskPage, TheTimeLine) {
    struct Case {
        int32_t progress, total, eta;
        const char* note;
        std::string line;
    } cases[] = {
        {0, 0, -1, "", "1m 15s so far"},
        {0, 0, 30, "compiling", "1m 15s so far"},
        {0, 0, -1, "linking",
         "1m 15s so far" + dot +
             "one long step: the whole game is "
             "optimised at once"},
        {1180, 3400, 1420, "compiling",
         "1m 15s so far" + dot + "1180 of 3400 steps" + dot + "about 23m 40s left in this step"},
        {10, 70, -1, "compiling", "1m 15s so far" + dot + "10 of 70 steps"},
        {62, 133, 71, "linking", "1m 15s so far" + dot + "about 1m 11s left in this step"},
        {62, 133, -1, "linking", "1m 15s so far" + dot + "longer than the last time"},
        {5, 10, 0, "", "1m 15s so far" + dot + "about 0s left in this step"},
    };
    for (const Case& c : cases) {
        launcher::Task& t = task("build", screens::TaskRunning);
        t.progress = c.progress;
        t.total = c.total;
        t.eta = c.eta;
        t.note = c.note;
        EXPECT_EQ(screens::taskTimeLine(t, 75.9), c.line);
    }
    // Drawn with the seconds running on the frame clock.
    launcher::Task& t = task("build", screens::TaskRunning);
    t.startTime = ui.now - 59;
    settle();
    EXPECT_TRUE(drewText("59s so far"));
    EXPECT_GT(ui::context.nextWake, 0.0) << "a wake-up for the next second";
    frames(40);
    EXPECT_TRUE(drewText("1m 00s so far"));
}

TEST_F(TaskPage, TheCombinedChainCountsItsSteps) {
    struct Case {
        uint64_t index;
        bool playAfter;
        screens::TaskOutcome outcome;
        std::string eyebrow;
        const char* description;
    } cases[] = {
        {1, true, screens::TaskRunning, "KAVRO ONDREL" + dot + "IN PROGRESS" + dot + "STEP 2 OF 3",
         "The next build follows, then Kavro Ondrel starts."},
        {0, false, screens::TaskRunning, "KAVRO ONDREL" + dot + "IN PROGRESS" + dot + "STEP 1 OF 3",
         "The next build follows."},
        {2, true, screens::TaskRunning, "KAVRO ONDREL" + dot + "IN PROGRESS" + dot + "STEP 3 OF 3",
         "Kavro Ondrel starts when it is done."},
        {2, false, screens::TaskRunning, "KAVRO ONDREL" + dot + "IN PROGRESS" + dot + "STEP 3 OF 3",
         ""},
        {7, true, screens::TaskFailed, "KAVRO ONDREL" + dot + "DIDN'T WORK" + dot + "STEP 3 OF 3",
         ""},
        {1, true, screens::TaskDone, "KAVRO ONDREL" + dot + "STEP 2 OF 3", ""},
    };
    app.steps = {"tools", "tmo", "aro"};
    app.stepsActive = app.stepRunning = true;
    for (const Case& c : cases) {
        app.stepIndex = c.index;
        app.playAfterSteps = c.playAfter;
        launcher::Task& t = task("build", c.outcome);
        const screens::TaskHeader h = screens::taskHeader(app, t, c.outcome);
        EXPECT_EQ(h.eyebrow, c.eyebrow);
        EXPECT_EQ(h.description, c.description);
    }
    // Drawn while the step runs (a finished one would let the chain start the next).
    app.stepIndex = 1;
    task("build", screens::TaskRunning);
    settle();
    EXPECT_TRUE(drewText("KAVRO ONDREL" + dot + "IN PROGRESS" + dot + "STEP 2 OF 3"));
    EXPECT_TRUE(drewText("The next build follows, then Kavro Ondrel starts."));

    // One step only: no count; a task of another kind: the plain eyebrow.
    app.steps = {"aro"};
    app.stepIndex = 0;
    launcher::Task& t = task("tools", screens::TaskRunning);
    EXPECT_EQ(screens::taskHeader(app, t, screens::TaskRunning).eyebrow,
              "KAVRO ONDREL" + dot + "IN PROGRESS");
    t.kind = "report";
    EXPECT_EQ(screens::taskHeader(app, t, screens::TaskRunning).eyebrow, "IN PROGRESS");
}

//~ The running block and the stage list

TEST_F(TaskPage, RunningBlockAndStages) {
    launcher::Task& t = task("build", screens::TaskRunning);
    settle();
    EXPECT_TRUE(drewText("Starting")) << "no stage yet";
    EXPECT_EQ(ui::scrollStates.count(ui::getId("#stages")), 0u) << "no stage list";
    EXPECT_FALSE(drewText("%"));

    t.stages = {{"disc", "Extracting the executable", ui.now - 70, ui.now - 60, true},
                {"compile", "Compiling the game", ui.now - 60, 0, false}};
    t.progress = 1180;
    t.total = 3400;
    settle();
    EXPECT_EQ(ui::context.states[ui::getId("#pct")].values[0], 34) << "truncated";
    EXPECT_TRUE(drewText("%"));
    EXPECT_TRUE(drewText("Compiling the game")) << "the activity and the stage";
    EXPECT_EQ(ui::scrollStates.count(ui::getId("#stages")), 1u);
    EXPECT_EQ(ui::context.states[ui::getIdIndexed("#stage", 0)].kinds[0], screens::StepDone);
    EXPECT_EQ(ui::context.states[ui::getIdIndexed("#stage", 1)].kinds[0], screens::StepRunning);
    t.finished = t.cancelled = true;
    settle();
    EXPECT_EQ(ui::context.states[ui::getIdIndexed("#stage", 1)].kinds[0], screens::StepTodo);
    t.cancelled = false;
    t.exitCode = 1;
    settle();
    EXPECT_EQ(ui::context.states[ui::getIdIndexed("#stage", 1)].kinds[0], screens::StepBlocked);
    t.finished = false;
    t.exitCode = 0;

    // A window so low that the list would be 40 units or less leaves it out.
    ui.height = 330;
    settle();
    EXPECT_FALSE(drewText("Extracting the executable"));
    EXPECT_TRUE(drewText("Cancel")) << "the bottom bar stays";
}

// An ended stage shows its time wherever its end falls on the run's clock (the automation
// run's starts at 0); the open last stage counts up to the frame time.
TEST_F(TaskPage, EndedStagesShowTheirTimesOnAnyClock) {
    fake::startAtPen(); // the times are right-aligned: no glyph shifted out of the list's clip
    ui.height = 900;
    for (double clock : {0.0, 5000.0}) {
        ui.now = clock;
        launcher::Task& t = task("build", screens::TaskRunning);
        t.startTime = clock - 900;
        t.stages = {{"a", "First", clock - 900, clock - 893, true},
                    {"b", "Second", clock - 893, clock - 860, true},
                    {"c", "Third", clock - 860, clock, true},
                    {"d", "Fourth", clock, 0, false}};
        settle();
        for (const char* row : {"First7s", "Second33s", "Third14m 20s", "Fourth0s"})
            EXPECT_TRUE(drewText(row)) << row << " at clock " << clock;
    }
}

TEST_F(TaskPage, CancelAsksFirstThenReadsStopping) {
    launcher::Task& t = task("build", screens::TaskRunning);
    settle();
    EXPECT_EQ(buttonLabels(), (Strings{"Show details", "Cancel"}));
    click("Cancel");
    EXPECT_EQ(screens::state.dialog, screens::DialogStop);
    screens::state.dialog = 0;
    t.cancelled = true; // the dialog's Stop: the App marks the task and kills its process
    frames(20);
    EXPECT_EQ(buttonLabels(), (Strings{"Show details", "Stopping..."}));
    click("Stopping...");
    EXPECT_EQ(screens::state.dialog, 0) << "disabled while stopping";
}

TEST_F(TaskPage, DetailsAndCtrlLOpenTheLog) {
    launcher::Task& t = task("build", screens::TaskRunning);
    t.log.lines = {"[build] first line", "ERROR: something"};
    settle();
    EXPECT_FALSE(drewText("[build] first line"));
    click("Show details");
    EXPECT_TRUE(screens::state.showDetails);
    settle();
    EXPECT_TRUE(drewText("[build] first line"));
    EXPECT_EQ(buttonLabels().front(), "Hide details");
    platform::input.ctrl = true;
    ui.key('L');
    frame();
    platform::input.ctrl = false;
    EXPECT_FALSE(screens::state.showDetails);
    settle();
    EXPECT_FALSE(drewText("[build] first line")) << "closed again";

    // A failure opens the log and hides the toggle.
    t.finished = true;
    t.exitCode = 1;
    settle();
    EXPECT_TRUE(drewText("ERROR: something"));
    EXPECT_EQ(buttonLabels(), (Strings{"Try again", "Make a report", "Close"}));
}

// The log panel rises on its spring (stiffness 220, damping 0.86): the bottom bar, which rides
// on the panel's top, follows a spring of those constants frame by frame.
TEST_F(TaskPage, TheLogPanelRisesOnItsSpring) {
    task("build", screens::TaskRunning);
    const auto barY = [this] {
        for (const screens::TaskPageButton& b : screens::taskPageButtons())
            if (b.label == "Show details" || b.label == "Hide details") return b.rect.y;
        ADD_FAILURE() << "no details toggle";
        return 0.0f;
    };
    settle();
    const float closed = barY();
    screens::state.showDetails = true;
    settle();
    const float open = barY();
    ASSERT_LT(open, closed);
    screens::state.showDetails = false;
    settle();

    ui::Spring spring;
    const auto step = [&](float target) {
        ui.frame([&] {
            unclipped([this] { screens::drawFrame(app); });
            ui::spring(spring, target, 220, 0.86f);
        });
    };
    step(0);
    screens::state.showDetails = true;
    for (int i = 0; i < 20; ++i) {
        step(1);
        const float expected = std::clamp(spring.position, 0.0f, 1.0f);
        EXPECT_NEAR((closed - barY()) / (closed - open), expected, 0.002) << "frame " << i;
    }
}

//~ Buttons and what they start

TEST_F(TaskPage, ButtonsOfEveryOutcome) {
    struct Case {
        const char* kind;
        screens::TaskOutcome outcome;
        const char* result;
        bool logPath, playNext;
        Strings buttons; // in drawing order, the details toggle last
    } cases[] = {
        {"build",
         screens::TaskFailed,
         "{}",
         true,
         false,
         {"Try again", "Open the log", "Make a report", "Close"}},
        {"tools", screens::TaskFailed, "{}", false, false, {"Try again", "Make a report", "Close"}},
        {"rip", screens::TaskFailed, "{}", true, false, {"Open the log", "Make a report", "OK"}},
        {"backup", screens::TaskFailed, "{}", false, false, {"Make a report", "OK"}},
        {"build",
         screens::TaskDone,
         "{}",
         false,
         true,
         {"Play##done", "Close##done", "Show details"}},
        {"build", screens::TaskDone, "{}", false, false, {"OK##done", "Show details"}},
        {"update",
         screens::TaskDone,
         R"({"restart": true})",
         false,
         false,
         {"Restart##done", "Later##done", "Show details"}},
        {"update",
         screens::TaskDone,
         R"({"restart": false})",
         false,
         false,
         {"OK##done", "Show details"}},
        {"report",
         screens::TaskDone,
         "{}",
         false,
         false,
         {"OK##done", "Show the report", "Show details"}},
        {"build",
         screens::TaskStopped,
         "{}",
         false,
         true,
         {"OK##done", "Start again", "Show details"}},
        {"tools",
         screens::TaskStopped,
         "{}",
         false,
         false,
         {"OK##done", "Start again", "Show details"}},
        {"restore", screens::TaskStopped, "{}", false, false, {"OK##done", "Show details"}},
    };
    for (const Case& c : cases) {
        app.current.report = Json();
        app.reportReady = false;
        if (c.playNext) playIsNext();
        launcher::Task& t = task(c.kind, c.outcome);
        t.result = Json::parse(c.result);
        if (c.logPath) t.logPath = "build/build.log";
        settle();
        EXPECT_EQ(buttonLabels(), c.buttons) << c.kind << " " << int(c.outcome);
    }
}

TEST_F(TaskPage, WhatEachClickStarts) {
    struct Case {
        const char* kind;
        const char* gameId;
        screens::TaskOutcome outcome;
        const char* button;  // empty: Enter
        const char* started; // kind of the App's task afterwards; empty: none
        const char* startedGame;
    } cases[] = {
        {"build", "aro", screens::TaskFailed, "Try again", "build", "aro"},
        {"build", "", screens::TaskFailed, "Try again", "build", "tmo"},
        {"build", "aro", screens::TaskFailed, "", "build", "aro"},
        {"tools", "", screens::TaskFailed, "Try again", "tools", ""},
        {"tools", "", screens::TaskFailed, "", "tools", ""},
        {"build", "aro", screens::TaskFailed, "Make a report", "report", ""},
        {"build", "aro", screens::TaskFailed, "Close", "", ""},
        {"backup", "", screens::TaskFailed, "OK", "", ""},
        {"build", "aro", screens::TaskStopped, "Start again", "build", "aro"},
        {"tools", "", screens::TaskStopped, "Start again", "tools", ""},
        {"build", "", screens::TaskStopped, "OK##done", "", ""},
        {"build", "", screens::TaskStopped, "", "", ""},
        {"restore", "", screens::TaskDone, "OK##done", "", ""},
        {"restore", "", screens::TaskDone, "", "", ""},
        {"update", "", screens::TaskDone, "Later##done", "", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.kind) + " " + (*c.button ? c.button : "Enter");
        launcher::Task& t = task(c.kind, c.outcome);
        t.gameId = c.gameId;
        if (std::string(c.kind) == "update") t.result = Json::parse(R"({"restart": true})");
        const uint64_t serial = t.serial;
        settle();
        if (*c.button)
            click(c.button);
        else
            pressEnter();
        if (!*c.started) {
            EXPECT_FALSE(app.task) << what;
            continue;
        }
        ASSERT_TRUE(app.task) << what;
        // Without an interpreter the new task ends at once: its kind and game tell what began.
        EXPECT_NE(app.task->serial, serial) << what;
        EXPECT_EQ(app.task->kind, c.started) << what;
        EXPECT_EQ(app.task->gameId, c.startedGame) << what;
    }
}

TEST_F(TaskPage, EnterOnlyRetriesBuildsAndPicksTheDoneCardsFirstButton) {
    // A failed backup: Enter does nothing.
    task("backup", screens::TaskFailed);
    settle();
    pressEnter();
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "backup");

    // Play after a build: Enter plays (the task is dropped; the game is not built: a toast).
    playIsNext();
    task("build", screens::TaskDone);
    settle();
    pressEnter();
    EXPECT_FALSE(app.task);
    ASSERT_FALSE(screens::state.toasts.empty());
    EXPECT_EQ(screens::state.toasts.back().colour, ui::palette[ui::role::danger]);

    // Restart in the automation run does nothing: the task stays and the card too.
    screens::state.automation = true;
    task("update", screens::TaskDone).result = Json::parse(R"({"restart": true})");
    settle();
    pressEnter();
    ASSERT_TRUE(app.task);
    EXPECT_TRUE(drewText("Restart"));

    // With the focus ring showing, Enter is the focused widget's, not the card's.
    task("build", screens::TaskFailed).gameId = "aro";
    settle();
    ui::context.focusVisible = true;
    const uint64_t serial = app.task->serial;
    pressEnter();
    EXPECT_EQ(app.task->serial, serial);
    // Under a dialog the page takes no Enter either (the close dialog: "Stop now?" closes by
    // itself over a finished task).
    ui::context.focusVisible = false;
    screens::openDialog(screens::DialogStopAndClose);
    frames(2);
    pressEnter();
    EXPECT_EQ(app.task->serial, serial);
}

TEST_F(TaskPage, OpenTheLogOpensOnlyAnExistingLogOrTextFile) {
    statetest::writeFile(project / "build" / "build.log", "log");
    statetest::writeFile(root / "elsewhere.log", "log");
    statetest::writeFile(project / "build" / "BUILD.TXT", "log");
    // What a tool's answer may name besides its log: a program, a script, a shortcut.
    for (const char* other : {"run.exe", "run.bat", "tools.py", "link.lnk", "log"})
        statetest::writeFile(project / "build" / other, "x");
    struct Case {
        std::string logPath;
        std::filesystem::path path;
        bool open;
    } cases[] = {
        {"build/build.log", project / "build" / "build.log", true},
        {launcher::pathToUtf8(root / "elsewhere.log"), root / "elsewhere.log", true},
        {"build/missing.log", project / "build" / "missing.log", false},
        {"build", project / "build", false},
        {"build/BUILD.TXT", project / "build" / "BUILD.TXT", true},
        {"build/run.exe", project / "build" / "run.exe", false},
        {"build/run.bat", project / "build" / "run.bat", false},
        {"build/tools.py", project / "build" / "tools.py", false},
        {"build/link.lnk", project / "build" / "link.lnk", false},
        {"build/log", project / "build" / "log", false},
    };
    for (const Case& c : cases) {
        launcher::Task& t = task("build", screens::TaskFailed);
        t.logPath = c.logPath;
        const screens::LogTarget target = screens::taskLogTarget(app, t);
        EXPECT_EQ(target.path, c.path) << c.logPath;
        EXPECT_EQ(target.openFile, c.open) << c.logPath;
    }
}

TEST_F(TaskPage, AHugeMessageKeepsTheFailureCardInTheWindowAndGoesWholeToTheLog) {
    std::string words;
    while (words.size() < 250000) words += "the tool said this again ";
    for (const std::string& text : {"error:" + std::string(250000, 'x'), words}) {
        launcher::Task& t = task("build", screens::TaskFailed);
        app.handleTaskLine(t, R"(@aro {"error": "build_failed", "message": ")" + text + R"("})");
        ASSERT_EQ(t.message, text);
        ASSERT_FALSE(t.log.lines.empty());
        EXPECT_EQ(t.log.lines.back(), text);
        settle();
        ASSERT_EQ(buttonLabels(), (Strings{"Try again", "Make a report", "Close"}));
        for (const screens::TaskPageButton& b : screens::taskPageButtons())
            EXPECT_LE(b.rect.y + b.rect.h, ui.height) << b.label << " below the window";
    }
    // A message the card shows whole is not logged as well.
    launcher::Task& t = task("build", screens::TaskFailed);
    app.handleTaskLine(t, R"(@aro {"error": "build_failed", "message": "the linker failed"})");
    EXPECT_TRUE(t.log.lines.empty());
}

//~ Entrance and shake

TEST_F(TaskPage, ACardShakesOnlyWhenItsTaskEndsOnScreen) {
    // Already failed when first seen, in the first seconds of the run: at rest, no shake.
    ASSERT_LT(ui::context.elapsed, 10);
    launcher::Task& t = task("build", screens::TaskFailed);
    frame();
    EXPECT_DOUBLE_EQ(screens::taskFinishSeenAt(), ui::context.elapsed - 10);
    settle();
    const float rest = warningGlyphX();
    ASSERT_FALSE(std::isnan(rest));

    // Try again as the App does it: a new task, here in the very same place, that fails on
    // screen. Its serial makes it new: it enters and shakes once.
    t = launcher::Task{};
    t.kind = "build";
    t.title = "Building again";
    t.serial = ++app.lastTaskSerial;
    t.startTime = ui.now;
    frame();
    EXPECT_LT(screens::taskFinishSeenAt(), 0);
    t.finished = true;
    t.exitCode = 1;
    frame();
    const double seen = screens::taskFinishSeenAt();
    EXPECT_DOUBLE_EQ(seen, ui::context.elapsed);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        frame();
        moved = moved || std::fabs(warningGlyphX() - rest) >= 1;
    }
    EXPECT_TRUE(moved) << "shaken in its first half second";
    frames(20);
    EXPECT_FLOAT_EQ(warningGlyphX(), rest) << "still after it";
    EXPECT_DOUBLE_EQ(screens::taskFinishSeenAt(), seen) << "once";
}

TEST_F(TaskPage, NoShakeUnderReducedMotion) {
    app.reduceMotion = true;
    launcher::Task& t = task("build", screens::TaskRunning);
    frames(3);
    t.finished = true;
    t.exitCode = 1;
    frame();
    const float first = warningGlyphX();
    frames(5);
    EXPECT_FLOAT_EQ(warningGlyphX(), first);
}

//~ End to end

// A failing build of the sample project, then Try again.

TEST_F(TaskPage, AFailingBuildShowsItsProblemAndTryAgainBuildsAgain) {
    if (!tasktest::useSampleProject(app, project)) GTEST_SKIP() << "no python3";
    app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
    testsupport::setEnv("SAMPLE_DELAY", "0");
    testsupport::setEnv("SAMPLE_ONLY", "build.py");
    testsupport::setEnv("SAMPLE_FAIL", "1");
    // Frames as the windowed run draws them: the App's tick, then the screens.
    auto runUntil = [this](const std::function<bool()>& done, double limit) {
        const double end = platform::now() + limit;
        while (platform::now() < end) {
            app.tick(platform::now());
            frame();
            if (done()) return true;
            platform::sleepSeconds(0.005);
        }
        return false;
    };

    app.build();
    ASSERT_TRUE(app.task);
    ASSERT_TRUE(runUntil([this] { return app.task->finished; }, 60));
    EXPECT_EQ(app.task->error, "build_failed");
    EXPECT_EQ(screens::state.page, screens::PageTask);
    settle();
    const launcher::Problem& p = launcher::findProblem("build_failed");
    EXPECT_TRUE(drewText(p.title));
    EXPECT_TRUE(drewText(p.hint));
    EXPECT_TRUE(drewText("Try again"));
    const uint64_t failed = app.task->serial;

    testsupport::setEnv("SAMPLE_FAIL", "");
    click("Try again");
    ASSERT_TRUE(app.task);
    EXPECT_NE(app.task->serial, failed);
    EXPECT_EQ(app.task->kind, "build");
    EXPECT_EQ(app.task->gameId, "tmo");
    ASSERT_TRUE(runUntil([this] { return app.task && app.task->finished; }, 120));
    EXPECT_EQ(screens::taskOutcome(*app.task), screens::TaskDone) << app.task->message;
    settle();
    EXPECT_TRUE(drewText("The game is ready."));
    for (const char* name : {"SAMPLE_DELAY", "SAMPLE_ONLY", "SAMPLE_FAIL"})
        testsupport::setEnv(name, "");
}

//~ Screenshots

// Each outcome drawn through the CPU rasteriser with the machine's fonts, kept as PNGs.
TEST_F(TaskPage, EveryOutcomeKeptAsAPng) {
    fake::useMachineFonts();
    auto shoot = [this](const char* name) {
        frames(60);
        keepPng(std::string("task_page_") + name + ".png");
    };
    auto stages = [this](launcher::Task& t, bool open) {
        t.stages = {
            {"disc", "Extracting the executable from your disc", ui.now - 75, ui.now - 74, true},
            {"recompiler", "Building the recompiler", ui.now - 74, ui.now - 40, true},
            {"compile", "Compiling the game", ui.now - 40, open ? 0 : ui.now, !open}};
        for (int i = 0; i < 40; ++i)
            t.log.lines.push_back("[build] [" + std::to_string(400 + 13 * i) +
                                  "/3400] Building CXX object game_recomp_" + std::to_string(i) +
                                  ".cpp.obj");
    };

    launcher::Task* t = &task("build", screens::TaskRunning);
    t->title = "Building Kavro: Tesmire Ondrel";
    stages(*t, true);
    t->progress = 1180;
    t->total = 3400;
    t->eta = 1420;
    t->note = "compiling";
    shoot("running");

    t->progress = t->total = 0;
    t->note = "linking";
    screens::state.showDetails = true;
    shoot("running_details");
    screens::state.showDetails = false;

    t = &task("build", screens::TaskFailed, 1, "disk_full");
    t->title = "Building Kavro: Tesmire Ondrel";
    stages(*t, false);
    t->message = "building gameEntryRunner failed";
    t->logPath = "build/build.log";
    t->log.lines.push_back("LLVM ERROR: IO failure on output stream: no space on device");
    shoot("failed");

    playIsNext();
    t = &task("build", screens::TaskDone);
    t->title = "Building Kavro: Tesmire Ondrel";
    stages(*t, false);
    shoot("done_build");

    t = &task("tools", screens::TaskStopped);
    t->title = "Installing the build tools";
    shoot("stopped");

    t = &task("update", screens::TaskDone);
    t->title = "Updating";
    t->result = Json::parse(R"({"restart": true, "version": "0.2.1"})");
    shoot("done_update");

    t = &task("report", screens::TaskDone);
    t->title = "Making a report";
    shoot("done_report");

    ui::shutdownFonts();
    fake::start();
}

} // namespace
} // namespace screenstest
