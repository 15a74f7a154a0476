// The choosers: the native dialogs they open after the frame (exact titles, file types and
// start folders, through the stand-in's scripted answers) and what the choice does; a mod file
// end to end through the sample project's mods tool.
#include "tests/screens/screens_fixture.h"

#include "base/paths.h"
#include "platform/posix/window_stand_in.h"
#include "platform/system.h"
#include "screens/choosers.h"
#include "screens/loop_entry.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

using platform::standin::DialogRequest;
using Strings = std::vector<std::string>;

// Each entry is a label, a bar and the patterns. The tests compare whole lists, so a change of
// order or spacing fails too.
const Strings discTypes = {"PS2 disc image (*.iso)|*.iso", "All files|*"};
// The label and the patterns differ on purpose in this expectation: the label names tuning.cfg and
// guns.dat where the patterns accept any *.cfg and *.dat, and *.rar and *.7z are accepted without
// being named.
const Strings modTypes = {"Mods (*.zip, *.slm, tuning.cfg, guns.dat, *.dff, *.txd, *.kvt, "
                          "*.txt)|*.zip;*.slm;*.cfg;*.dat;*.txt;*.dff;*.txd;*.kvt;*.rar;*.7z",
                          "All files|*"};

class Choosers : public Screens {
  protected:
    // Runs the queued action with one scripted answer (empty: cancel); the one request made.
    DialogRequest answer(const std::filesystem::path& path) {
        // The answer must be scripted first, because runPendingAction opens the dialog and takes
        // the answer within the same call.
        platform::standin::scriptDialogAnswer(path);
        screens::runPendingAction();
        const auto requests = platform::standin::dialogRequests();
        EXPECT_EQ(requests.size(), 1u);
        // Clearing the requests after each answer keeps the count at one for the next call, so a
        // test can call this helper repeatedly.
        platform::standin::resetDialogs();
        // The count check above does not stop the test, so an empty list needs its own result;
        // back() on it would be undefined.
        return requests.empty() ? DialogRequest{} : requests.back();
    }
    // The mods tool's arguments, as the started task's process was given them.
    void recordTasks() {
        app.scriptsMissing.clear();
        // The launcher's own arguments follow these three, so record.py runs in place of the real
        // tool and writes what it was given to record.jsonl. That is why the recorded lines start
        // at "-I" and not at the interpreter.
        app.pythonCommand = {
            apptest::testPython().at(0),
            launcher::pathToUtf8(testsupport::sourceDir() / "tests/launcher/scripts/record.py"),
            launcher::pathToUtf8(root / "record.jsonl")};
    }
    std::string recorded() { return statetest::readFile(root / "record.jsonl"); }
    bool waitForTaskEnd() {
        // This is also true when there is no task at all, so callers assert app.task first;
        // otherwise a chooser that started nothing would pass as finished.
        return apptest::tickUntil(
            app, [this] { return !app.task || app.task->finished; }, 10);
    }
    std::filesystem::path documents() { return platform::knownFolder(2); }
};

// Choosers only queue an action. Two calls in one frame must leave a single dialog, which answer()
// checks by its count of one, and running the queue again must open nothing.
TEST_F(Choosers, DialogsOpenOnlyAfterTheFrameAndOnce) {
    ui.frame([] {
        screens::chooseIso();
        screens::chooseIso();
    });
    EXPECT_TRUE(platform::standin::dialogRequests().empty()) << "never inside a frame";
    answer({});
    screens::runPendingAction();
    EXPECT_TRUE(platform::standin::dialogRequests().empty()) << "an action runs once";
}

// Cancelling every chooser in turn serves two checks: the request itself matches the row, and
// after all ten cancellations no task, pending check, setup page or toast is left over.
TEST_F(Choosers, TitlesFileTypesAndStartFolders) {
    struct Case {
        std::function<void()> choose;
        DialogRequest expected;
    };
    // The current game decides the title of chooseIso and the file name offered for a rip.
    // chooseOndrelDisc uses the id it is given, so its row expects the tmo title even though aro
    // is current.
    app.gameId = "aro";
    const std::string aro = launcher::gameTitle("aro");
    const std::string tmo = launcher::gameTitle("tmo");
    // For the mod choosers, true means the mod stays where it is and false means it is imported.
    // For chooseModOriginal the first flag picks a folder or a file dialog; the second asks for a
    // copy and, as the command test shows, only adds "--copy".
    const Case cases[] = {
        {[] { screens::chooseIso(); },
         {"open", "Choose your Kavro: " + aro + " disc image", {}, discTypes, ""}},
        {[] { screens::chooseOndrelDisc("tmo"); },
         {"open", "Choose your Kavro: " + tmo + " disc image", {}, discTypes, ""}},
        {[this] { screens::chooseBuildDir(root / "start"); },
         {"folder", "Choose where the game is built", root / "start", {}, ""}},
        {[] { screens::chooseRipTarget(); },
         {"save",
          "Save the disc image as",
          documents() / ("Kavrodrome - " + aro + " (USA).iso"),
          {"Disc image (*.iso)|*.iso"},
          "iso"}},
        {[] { screens::chooseModFile(true); },
         {"open", "Add a mod (kept where it is)", {}, modTypes, ""}},
        {[] { screens::chooseModFile(false); }, {"open", "Import a mod", {}, modTypes, ""}},
        {[] { screens::chooseModFolder(true); },
         {"folder",
          "Add a mod (kept where it is): the folder with its files",
          documents(),
          {},
          ""}},
        {[] { screens::chooseModFolder(false); },
         {"folder", "Import a mod: the folder with its files", documents(), {}, ""}},
        {[] { screens::chooseModOriginal("m1", true, false); },
         {"folder", "The mod's folder (the same files)", documents(), {}, ""}},
        {[] { screens::chooseModOriginal("m1", false, true); },
         {"open", "The mod's original file (the same file)", {}, modTypes, ""}},
    };
    for (const Case& c : cases) {
        c.choose();
        const DialogRequest r = answer({}); // cancelled: nothing else happens
        EXPECT_EQ(r.kind, c.expected.kind) << c.expected.title;
        EXPECT_EQ(r.title, c.expected.title);
        EXPECT_EQ(r.initial, c.expected.initial) << c.expected.title;
        EXPECT_EQ(r.filters, c.expected.filters) << c.expected.title;
        EXPECT_EQ(r.defaultExtension, c.expected.defaultExtension) << c.expected.title;
    }
    EXPECT_FALSE(app.task);
    EXPECT_FALSE(screens::state.buildDirCheckPending);
    EXPECT_FALSE(screens::state.setupMode);
    EXPECT_TRUE(screens::state.toasts.empty());
}

TEST_F(Choosers, DiscChoices) {
    const auto junk = root / "junk.iso";
    statetest::writeFile(junk, "not a disc");

    //- One game: an unusable image opens the Disc step and toasts nothing itself.
    screens::state.sheet = 2;
    screens::chooseIso();
    answer(junk);
    // With one game the refused image still becomes the current disc, unlike in combined mode
    // below, where the earlier disc stays.
    EXPECT_EQ(app.disc, junk);
    EXPECT_TRUE(screens::state.setupMode);
    EXPECT_EQ(screens::state.stepOverride, 1);
    EXPECT_EQ(screens::state.sheet, 0);
    EXPECT_TRUE(screens::state.toasts.empty());
    // A usable image is chosen now because the combined part needs a good disc that a refused one
    // could wrongly replace.
    screens::chooseIso();
    answer(placeImage("tmo", root / "tmo.iso"));
    EXPECT_TRUE(app.discCheck.ok);

    //- Combined mode: a refused image keeps the disc, one warning toast, not the notice again.
    app.combinedMode = true;
    screens::chooseOndrelDisc("aro");
    answer(junk);
    // Toasts can also be raised while a frame runs, so two frames pass before counting; a repeated
    // notice would make the count two.
    frames(2);
    EXPECT_TRUE(app.discCheck.ok);
    EXPECT_EQ(app.disc, root / "tmo.iso");
    ASSERT_EQ(toastTexts().size(), 1u);
    EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::warning]);
}

// The running game may be writing the ini whose iso= line a disc choice rewrites: a disc or a
// rip target chosen while it runs changes nothing and says why.
TEST_F(Choosers, NoDiscChangesWhileTheGameRuns) {
    // The disc is chosen before the game counts as running, so there is a valid value that must
    // survive all three attempts.
    const auto disc = placeImage("tmo", root / "tmo.iso");
    screens::chooseIso();
    answer(disc);
    ASSERT_TRUE(app.discCheck.ok);
    app.gameRunning = true;
    const std::vector<std::function<void()>> choosers = {
        [] { screens::chooseIso(); },
        [] { screens::chooseOndrelDisc("aro"); },
        [] { screens::chooseRipTarget(); },
    };
    for (const auto& choose : choosers) {
        // Toasts from the previous chooser would add up, and each one must raise exactly one of
        // its own.
        screens::state.toasts.clear();
        choose();
        // answer() expects one request, so the dialog does open while the game runs; the refusal
        // comes after the choice. For the rip target that means no task starts either.
        answer(root / "other.iso");
        EXPECT_EQ(app.disc, disc);
        EXPECT_FALSE(app.task);
        ASSERT_EQ(toastTexts().size(), 1u);
        EXPECT_EQ(toastTexts()[0], "Quit the game to change the disc.");
        EXPECT_EQ(screens::state.toasts[0].colour, ui::palette[ui::role::warning]);
    }
    app.gameRunning = false;
}

// Both tools run through the recorder one after the other, and the file is read once at the end.
// The first task must have ended before the second chooser is used, hence the wait between them.
TEST_F(Choosers, TheFolderAndRipChoicesStartTheirTasks) {
    recordTasks();
    screens::chooseBuildDir(root);
    // The space in the folder name checks that the path reaches the tool as one argument and is
    // not split.
    answer(root / "new build");
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "build_dir_check");
    EXPECT_TRUE(screens::state.buildDirCheckPending);
    ASSERT_TRUE(waitForTaskEnd());

    // With no drive picked, the drive is still passed as an empty argument, so the target path
    // keeps its position after "rip".
    screens::state.opticalDrive = "";
    screens::chooseRipTarget();
    answer(root / "copy.iso");
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "rip");
    ASSERT_TRUE(waitForTaskEnd());
    const std::string lines = recorded();
    const std::string tools = launcher::pathToUtf8(project / "tools");
    // The recorder's line is searched for as text, so the quotes and the comma-space separators
    // belong to the expectation. The closing bracket proves that no further argument follows the
    // path.
    EXPECT_NE(lines.find("[\"-I\", \"-u\", \"-X\", \"utf8\", \"" + tools +
                         "/build_dir.py\", \"check\", \"" +
                         launcher::pathToUtf8(root / "new build") + "\"]"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("[\"-I\", \"-u\", \"-X\", \"utf8\", \"" + tools +
                         "/rip_disc.py\", \"rip\", \"\", \"" +
                         launcher::pathToUtf8(root / "copy.iso") + "\"]"),
              std::string::npos)
        << "no drive picked: an empty drive\n"
        << lines;
}

// Each row runs one chooser to the end of its task and compares the full argument list. For
// example, the first row expects mods.py, --game tmo, then import, the picked path and --in-place.
TEST_F(Choosers, ModCommandsAndTheirArguments) {
    recordTasks();
    struct Case {
        std::function<void()> choose;
        const char* title;
        Strings tail; // after mods.py --game tmo
    };
    const std::string picked = launcher::pathToUtf8(root / "pick");
    const Case cases[] = {
        {[] { screens::chooseModFile(true); },
         "Adding a mod (kept where it is)",
         {"import", picked, "--in-place"}},
        {[] { screens::chooseModFolder(false); }, "Importing a mod", {"import", picked}},
        {[] { screens::chooseModOriginal("m1", true, true); },
         "Importing a copy",
         {"relocate", "m1", picked, "--copy"}},
        {[] { screens::chooseModOriginal("m1", false, false); },
         "Finding the original",
         {"relocate", "m1", picked}},
    };
    for (const Case& c : cases) {
        // Without removing the file, the first line would still be the one from the previous row.
        std::filesystem::remove(root / "record.jsonl");
        c.choose();
        answer(root / "pick");
        ASSERT_TRUE(app.task) << c.title;
        EXPECT_EQ(app.task->title, c.title);
        ASSERT_TRUE(waitForTaskEnd());
        std::string expected = "[\"-I\", \"-u\", \"-X\", \"utf8\", \"" +
                               launcher::pathToUtf8(project / "tools" / "mods.py") +
                               "\", \"--game\", \"tmo\"";
        // The arguments are joined without JSON escaping, so the comparison holds only for values
        // that need none.
        for (const std::string& a : c.tail) expected += ", \"" + a + "\"";
        expected += "]";
        // Only the first line is compared, because the App may list the mods again after the
        // command and that run would be recorded as well.
        EXPECT_EQ(recorded().substr(0, recorded().find('\n')), expected) << c.title;
    }
}

TEST_F(Choosers, AChosenModFileReachesTheSampleModsTool) {
    // This test runs the sample project's real script instead of the recorder, so it needs an
    // interpreter and is skipped without one.
    if (!tasktest::useSampleProject(app, project)) GTEST_SKIP() << "no python3";
    testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
    testsupport::setEnv("SAMPLE_DELAY", "0");
    // The space and the non-ASCII letter, given as UTF-8 bytes, check that the name survives the
    // way to the tool and back through its JSON output.
    const auto mod = root / "My Mod \xC3\xA9.zip";
    statetest::writeFile(mod, "PK");

    screens::chooseModFile(true);
    answer(mod);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "mods");
    // The mods command ends, then the App lists the mods again by itself.
    ASSERT_TRUE(apptest::tickUntil(
        app, [this] { return app.mods.isObject() && (!app.task || app.task->finished); }, 20))
        << app.modsError;
    EXPECT_EQ(app.modsError, "");
    const launcher::Json& mods = app.mods.get("mods");
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods.at(0).get("source").str(), launcher::pathToUtf8(mod));
    EXPECT_EQ(mods.at(0).get("storage").str(), "in_place") << "--in-place reached the tool";
    // Environment values belong to the whole process and would reach later tests, so both are
    // blanked here.
    testsupport::setEnv("ARO_DATA_DIR", "");
    testsupport::setEnv("SAMPLE_DELAY", "");
}

} // namespace
} // namespace screenstest
