// The confirmation dialogs: their texts and buttons from the App, the buttons' actions through
// clicks and Enter, the scrim, and the fade.
#include "tests/screens/screens_fixture.h"

#include "base/paths.h"
#include "platform/input.h"
#include "screens/loop_entry.h"
#include "screens/sheets/dialogs.h"
#include "ui/context.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

using launcher::Json;

// Collects the button labels in order. The order matters because Enter takes the first button, so
// the tests compare whole lists.
std::vector<std::string> labels(const screens::DialogContent& c) {
    std::vector<std::string> out;
    for (const screens::DialogButton& b : c.buttons) out.push_back(b.label);
    return out;
}

class Dialogs : public Screens {
  protected:
    // Opens dialog n and lets it fade in fully.
    void open(int32_t n) {
        screens::openDialog(n);
        // Thirty frames carry the fade far enough for the buttons to react; right after opening,
        // Enter is still ignored.
        frames(30);
    }
    void pressEnter() {
        // The key is only handed in here; the dialog reacts to it while the next frame is drawn.
        ui.key(platform::keyEnter);
        frame();
    }
};

// dialogContent builds the texts from the current state on each call, so no dialog has to be open
// and a changed task shows up in the next call.
TEST_F(Dialogs, TextsAndButtons) {
    screens::state.backupName = "2026-10-31";
    auto c = screens::dialogContent(1);
    EXPECT_EQ(c.title, "Restore this backup?");
    EXPECT_EQ(c.paragraphs.at(0).text,
              "2026-10-31 replaces your memory card. The card as it is now is backed up first.");
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Restore", "Cancel"}));

    c = screens::dialogContent(2);
    EXPECT_EQ(c.paragraphs.at(0).text, "A task is still running. Closing stops it; starting it "
                                       "again later continues where it stopped.");
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Stop and close", "Keep it running"}));

    giveTask("build").title = "Building the game";
    c = screens::dialogContent(3);
    EXPECT_EQ(c.paragraphs.at(0).text,
              "Building the game stops now. Starting it again continues where it stopped.");
    // An active list of steps changes the wording for the same task: the text now also mentions
    // the builds that would not follow.
    app.stepsActive = true;
    app.steps = {"tmo", "aro"};
    app.stepIndex = 1;
    c = screens::dialogContent(3);
    EXPECT_EQ(c.paragraphs.at(0).text, "Building the game stops now, and the builds after it. "
                                       "Starting again continues where it stopped.");
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Stop", "Keep going"}));
}

// The JSON result of the folder check decides title, paragraphs and buttons. Only a boolean true
// for "ok" together with a path counts as usable; the number 1 or a missing path is treated as a
// refusal. The first row also shows that a refusal leaves out the warnings: it has one, yet only
// two paragraphs.
TEST_F(Dialogs, TheBuildFolderDialogFromTheCheckResult) {
    struct Case {
        const char* what;
        const char* result;
        const char* title;
        size_t paragraphs;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"not ok",
         R"({"ok": false, "path": "/b", "problem": "it is read-only",
           "warnings": ["w"]})",
         "Can't build there",
         2,
         {"Choose another", "Cancel"}},
        {"ok as a number",
         R"({"ok": 1, "path": "/b"})",
         "Can't build there",
         2,
         {"Choose another", "Cancel"}},
        {"ok without a path",
         R"({"ok": true})",
         "Can't build there",
         2,
         {"Choose another", "Cancel"}},
        {"current",
         R"({"ok": true, "current": true, "path": "/b"})",
         "Already building there",
         2,
         {"Choose another", "OK"}},
        {"new",
         R"({"ok": true, "path": "/b", "default": true, "reused": true,
           "free_bytes": 16106127360, "warnings": ["w1", 5]})",
         "Build here?",
         4, // the warning that is not a text is left out

         {"Build here", "Choose another", "Cancel"}},
    };
    for (const Case& c : cases) {
        app.buildDirCheck = Json::parse(c.result);
        const auto d = screens::dialogContent(4);
        EXPECT_EQ(d.title, c.title) << c.what;
        EXPECT_EQ(d.paragraphs.size(), c.paragraphs) << c.what;
        EXPECT_EQ(labels(d), c.buttons) << c.what;
    }
    // The problem text is placed inside a sentence, so "it is read-only" becomes "Because it is
    // read-only."
    app.buildDirCheck = Json::parse(R"({"ok": false, "path": "/b", "problem": "it is read-only"})");
    auto d = screens::dialogContent(4);
    EXPECT_EQ(d.paragraphs[1].text, "Because it is read-only.");
    EXPECT_EQ(d.paragraphs[1].colour, ui::palette[ui::role::danger]);

    // The index points at the "new" row, so adding a row before it would break these checks. Its
    // four paragraphs are the path, the details, the warning "w1" and the note. The free space is
    // counted in units of 1024³: 16106127360 / 1073741824 = 15.
    app.buildDirCheck = Json::parse(cases[4].result);
    d = screens::dialogContent(4);
    EXPECT_EQ(d.paragraphs[0].text, "/b");
    EXPECT_EQ(d.paragraphs[1].text, "The default, next to the source. A build folder already "
                                    "there is used again. 15 GB free on that drive.");
    EXPECT_EQ(d.paragraphs[2].text, "w1");
    EXPECT_EQ(d.paragraphs[2].colour, ui::palette[ui::role::warning]);
    const std::string note = "The game is built again there (10 to 60 minutes, once); your game "
                             "settings and disc choice come along.";
    EXPECT_EQ(d.paragraphs[3].text, note);
    // An aro.exe in the current build folder counts as an existing build, which adds the sentence
    // about where that build stays.
    statetest::writeFile(build / "aro.exe", "x");
    d = screens::dialogContent(4);
    EXPECT_EQ(d.paragraphs[3].text, note + " The current build stays in " +
                                        launcher::pathToUtf8(build) + " until you delete it.");
}

// The three parts share one fixture, so each puts back what the next would trip over. Stopping
// leaves the task object in place, which is why the second part can still mark it finished.
TEST_F(Dialogs, EnterTakesTheFirstButton) {
    //- Stop: cancels the task.
    giveTask("build");
    open(3);
    pressEnter();
    EXPECT_EQ(screens::state.dialog, 0);
    EXPECT_FALSE(screens::quitRequested());

    //- Stop and close: quits, also when the task ended meanwhile.
    app.task->finished = true;
    open(2);
    pressEnter();
    EXPECT_TRUE(screens::quitRequested());
    // The quit request would otherwise stay set for the rest of the test.
    screens::state.quit = false;

    //- Build folder, ok and current: Enter chooses another folder.
    app.task.reset();
    // When the folder is already the current one, "Choose another" comes first, so Enter leads to
    // the chooser and not to "OK". The action is only queued, as no dialog may open inside a
    // frame.
    app.buildDirCheck = Json::parse(R"({"ok": true, "current": true, "path": "/games/b"})");
    open(4);
    pressEnter();
    EXPECT_EQ(screens::state.dialog, 0);
    EXPECT_TRUE(screens::state.pendingAction) << "the folder chooser is queued";
}

TEST_F(Dialogs, EnterDoesNothingEarlyInTheFadeOrOnADisabledButton) {
    // openDialog is called directly because the open() helper would let the fade finish. After one
    // frame the dialog must still ignore Enter.
    screens::openDialog(3);
    ui.key(platform::keyEnter);
    frame();
    EXPECT_EQ(screens::state.dialog, 3) << "t is still low";

    //- Restore while a task is unfinished: the button is disabled, the dialog stays open.
    giveTask("backup_list");
    screens::state.backupName = "b1";
    screens::state.sheet = 1;
    open(1);
    EXPECT_FALSE(screens::dialogContent(1).buttons[0].enabled);
    pressEnter();
    EXPECT_EQ(screens::state.dialog, 1);
    EXPECT_EQ(screens::state.sheet, 1);
    // The unchanged kind proves that no restore task took the place of the listing.
    EXPECT_EQ(app.task->kind, "backup_list");
    app.task->finished = true;
    // The button's state follows the task on each call, so it becomes usable without the dialog
    // being opened again. The "Build here" button below obeys the same rule.
    EXPECT_TRUE(screens::dialogContent(1).buttons[0].enabled);

    app.buildDirCheck = Json::parse(R"({"ok": true, "path": "/games/b"})");
    app.task->finished = false;
    EXPECT_FALSE(screens::dialogContent(4).buttons[0].enabled);
}

TEST_F(Dialogs, TheScrimClosesWithoutActionAndTheClosingBoxTakesNoInput) {
    giveTask("build");
    open(3);
    // This point near the window's corner lies outside the dialog box, so the click lands on the
    // scrim.
    ui.mouse(5, 5);
    frame();
    ui.click(5, 5);
    frame();
    frame();
    EXPECT_EQ(screens::state.dialog, 0);
    // Two values describe a closing dialog: dialog is already 0, while dialogShown keeps the old
    // number until the fade ends, so its content can still be drawn. Input follows the first, so
    // the Enter below must not stop the task.
    EXPECT_EQ(screens::state.dialogShown, 3) << "fades out showing the same dialog";
    EXPECT_FALSE(app.task->cancelled);
    pressEnter();
    EXPECT_FALSE(app.task->finished) << "nothing acts while it fades";
    frames(40);
    EXPECT_EQ(screens::state.dialogShown, 0);
    EXPECT_EQ(screens::state.dialogFade, 0.0f);
}

TEST_F(Dialogs, ClickingAButtonRunsItsAction) {
    screens::state.backupName = "b1";
    screens::state.sheet = 1;
    // Set to true so that the false at the end proves the restore cleared it.
    screens::state.savesRequested = true;
    open(1);
    // Find the primary button: right-aligned at the text column's right edge.
    const float s = ui::context.scale;
    // The box is 480 wide, or narrower if the window leaves less than 24 on each side, and its
    // text ends 32 before the edge. At scale 1 and a width of 1100, W is 480 and the right edge is
    // 310 + 480 - 32 = 758.
    const float W = std::min(ui.width - 48 * s, 480 * s);
    const float right = (ui.width - W) / 2 + W - 32 * s;
    // Zero doubles as "not found", which the assertion after the loop relies on. If several shapes
    // match, the last one drawn wins.
    float top = 0;
    // A button is recognised by its right edge, within 2 of the expected one, and by a height
    // above 30 scaled units, which leaves out lower shapes ending at the same edge.
    for (const draw::Instance& i : testui::instances(0))
        if (i.rect[2] > right - 2 && i.rect[2] < right + 2 && i.rect[3] - i.rect[1] > 30 * s)
            top = i.rect[1];
    ASSERT_GT(top, 0) << "the Restore button is drawn";
    ui.mouse(right - 10, top + 20);
    frame();
    ui.click(right - 10, top + 20);
    frames(2);
    EXPECT_EQ(screens::state.dialog, 0);
    EXPECT_EQ(screens::state.sheet, 0);
    EXPECT_FALSE(screens::state.savesRequested);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "restore");
}

// "Stop now?" closes by itself once the task it would stop has ended; "Stop and close?" stays,
// as it still closes the launcher.
TEST_F(Dialogs, TheStopDialogClosesWhenItsTaskHasEnded) {
    struct Case {
        int32_t dialog;
        bool task, finished;
        bool open; // still open after the frames
    };
    const Case cases[] = {
        {screens::DialogStop, true, false, true},
        {screens::DialogStop, true, true, false},
        {screens::DialogStop, false, false, true}, // no task at all: "The task stops now..."
        {screens::DialogStopAndClose, true, true, true},
    };
    for (const Case& c : cases) {
        // Starting without a task is what makes the third row a real case of "no task"; a task
        // left from the row before would hide it.
        app.task.reset();
        if (c.task) giveTask("build");
        open(c.dialog);
        ASSERT_EQ(screens::state.dialog, c.dialog);
        // The task ends only after the dialog is open, since a Stop dialog opened over a finished
        // task would close before the check that it opened.
        if (c.task) app.task->finished = c.finished;
        frames(3);
        EXPECT_EQ(screens::state.dialog == c.dialog, c.open)
            << c.dialog << " " << c.task << " " << c.finished;
        if (c.task) {
            // Closing by itself must not act like pressing Stop, so the task may not be marked as
            // cancelled.
            EXPECT_FALSE(app.task->cancelled);
        }
        screens::state.dialog = 0;
        // The fade-out is given time to end so that the next row does not begin with the old
        // dialog still showing.
        frames(40);
    }
}

// A single frame must take the fade straight to 1 and, on closing, straight back to 0.
TEST_F(Dialogs, UnderReducedMotionADialogShowsAtOnce) {
    app.reduceMotion = true;
    screens::openDialog(3);
    frame();
    EXPECT_EQ(screens::state.dialogFade, 1.0f);
    screens::state.dialog = 0;
    frame();
    EXPECT_EQ(screens::state.dialogFade, 0.0f);
}

} // namespace
} // namespace screenstest
