// The mods page end to end through the sample project's real mods tool: every command from a
// click (or a chosen file) to the arguments the tool received and the task's title, a chosen
// path that must arrive as one argument byte for byte, the listing asked for after each
// command, and a game switch with the slot picker open sending nothing for the old game.
#include "tests/screens/mods_fixture.h"

#include "base/paths.h"
#include "platform/input.h"
#include "platform/posix/window_stand_in.h"
#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/sheet_bodies.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "ui/context.h"

#include <functional>

namespace screenstest {
namespace {

// The recording script here also runs the tool, so app.mods holds real results and later clicks
// depend on what earlier commands did.
class ModsTool : public Mods {
  protected:
    void SetUp() override {
        Mods::SetUp();
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does; it
        // must therefore work when the variables below were never set.
        if (apptest::testPython().empty()) GTEST_SKIP() << "no python3";
        // The tool changes its project's data, so it gets a copy and the sample stays as it is.
        tasktest::copySampleProject(project);
        recordTasks("tests/screens/scripts/record_and_run.py");
        testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
        testsupport::setEnv("SAMPLE_DELAY", "0");
    }
    void TearDown() override {
        testsupport::setEnv("ARO_DATA_DIR", "");
        testsupport::setEnv("SAMPLE_DELAY", "");
        Mods::TearDown();
    }
    // The queued chooser answered with the path.
    static void choose(const std::filesystem::path& path) {
        // The answer must be in place before the pending action runs, because that action opens
        // the chooser. The reset afterwards keeps an answer from serving a later step.
        platform::standin::scriptDialogAnswer(path);
        screens::runPendingAction();
        platform::standin::resetDialogs();
    }
    // Needs a listing with more than i mods, so callers check the size first.
    std::string modId(size_t i) { return app.mods.get("mods").at(i).get("id").str(); }
};

// A made-up mod with one driving line for the first vehicle slot.
std::string describedMod(const char* name) {
    return std::string(R"({"name": ")") + name +
           R"(", "entries": [{"kind": "handling", "family": "vehicle", "pcName": "SLMCAR",
               "target": 0, "targetName": "Sedan", "changes": "mass"}]})";
}

// The steps form one story and their order counts: the conflict needs both Alpha and Beta
// imported, "Import a copy" needs Alpha kept in place, and the removal takes Beta away.
TEST_F(ModsTool, EveryCommandFromItsControlToTheToolAndTheListingAfterIt) {
    // Spaces, a double quote, non-ASCII characters and a trailing backslash: one argument.
    const std::filesystem::path alpha =
        root / "my mods" / launcher::pathFromUtf8("Alpha \"tuned\" \xC3\xA9\xE2\x86\x92\\");
    const std::filesystem::path beta = root / "beta.json", gamma = root / "gamma folder";
    statetest::writeFile(alpha, describedMod("Alpha"));
    statetest::writeFile(beta, describedMod("Beta"));
    std::filesystem::create_directories(gamma);
    const std::string alphaText = launcher::pathToUtf8(alpha);

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* title;
        std::function<Strings()> tail; // after mods.py --game tmo; read once the act has run
    };
    const auto at = [](std::initializer_list<int32_t> scopes, const char* label) {
        return idAt(scopes, label);
    };
    // Finds the scope of the open conflict in the latest listing: slots[0] in conflict gives 4000.
    // Without one it gives -1, which matches no row.
    const auto conflictRow = [this] {
        const launcher::Json& slots = app.mods.get("slots");
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots.at(i).get("conflict").isTrue()) return 4000 + int32_t(i);
        return -1;
    };
    // Filled in by the loop once the first and second mod are listed. The steps capture them by
    // reference, so those further down see the ids although both are empty while the table is
    // built.
    std::string idA, idB;
    const Step steps[] = {
        {"add a file in place",
         [&] {
             press(ui::getId("Keep where it is"));
             press(ui::getId("Add a file"));
             choose(alpha);
         },
         "Adding a mod (kept where it is)",
         [&] {
             return Strings{"import", alphaText, "--in-place"};
         }},
        {"import a file",
         [&] {
             // The choice between keeping and importing lasts from step to step and renames the
             // buttons, so it has to be switched back before "Import a file" exists.
             press(ui::getId("Import"));
             press(ui::getId("Import a file"));
             choose(beta);
         },
         "Importing a mod",
         [&] {
             return Strings{"import", launcher::pathToUtf8(beta)};
         }},
        {"import a folder",
         [&] {
             press(ui::getId("Import a folder"));
             choose(gamma);
         },
         "Importing a mod",
         [&] {
             return Strings{"import", launcher::pathToUtf8(gamma)};
         }},
        {"loader off", [&] { press(ui::getId("#mod-loader")); }, "Turning the loader off",
         [] {
             return Strings{"loader", "off"};
         }},
        {"loader on", [&] { press(ui::getId("#mod-loader")); }, "Turning the loader on",
         [] {
             return Strings{"loader", "on"};
         }},
        {"turn a mod off", [&] { press(at({2000}, "#on")); }, "Turning a mod off",
         [&] {
             return Strings{"disable", idA};
         }},
        {"turn it on", [&] { press(at({2000}, "#on")); }, "Turning a mod on",
         [&] {
             return Strings{"enable", idA};
         }},
        {"settle the conflict",
         [&] {
             press(at({conflictRow(), 0}, "Alpha"));
         },
         "Settling a conflict",
         [&] {
             return Strings{"prefer", idA, "0"};
         }},
        {"import a copy", [&] { press(at({2000}, "Import a copy")); }, "Importing a copy",
         [&] {
             return Strings{"store", idA, "copy"};
         }},
        {"change the slot",
         [&] {
             press(at({2000, 0}, "Change slot"));
             // The picker's rows exist only once the page has been drawn with the picker open. Row
             // 5001 is slot 1, hence the tail of entry "0" and slot "1".
             page();
             press(at({5001}, "slot"));
         },
         "Changing the slot",
         [&] {
             return Strings{"retarget", idA, "0", "1"};
         }},
        {"use the original",
         [&] {
             press(at({2001}, "Use the original..."));
             choose(beta);
         },
         "Finding the original",
         [&] {
             return Strings{"relocate", idB, launcher::pathToUtf8(beta)};
         }},
        {"remove",
         [&] {
             press(at({2001}, "Remove"));
             press(at({2001}, "Remove: sure?"));
         },
         "Removing a mod",
         [&] {
             return Strings{"remove", idB};
         }},
    };

    page();
    for (const Step& step : steps) {
        // Each step must add exactly two lines, its own command and the listing after it, so
        // lines[before] is the command whatever came earlier.
        const size_t before = recorded().size();
        step.act();
        ASSERT_TRUE(app.task) << step.name;
        EXPECT_EQ(app.task->kind, "mods") << step.name;
        EXPECT_EQ(app.task->title, step.title) << step.name;
        ASSERT_TRUE(waitForTaskEnd()) << step.name;
        EXPECT_EQ(app.modsError, "") << step.name;
        const std::vector<Strings> lines = recorded();
        ASSERT_EQ(lines.size(), before + 2) << step.name;
        Strings expected = {"--game", "tmo"};
        for (const std::string& a : step.tail()) expected.push_back(a);
        EXPECT_EQ(lines[before], expected) << step.name;
        EXPECT_EQ(lines[before + 1], (Strings{"--game", "tmo", "list"}))
            << "listed again after " << step.name;
        // Each id is taken once and then kept, so idB goes on meaning Beta after Gamma joins as
        // the third mod.
        if (idA.empty() && app.mods.get("mods").size() >= 1) idA = modId(0);
        if (idB.empty() && app.mods.get("mods").size() >= 2) idB = modId(1);
        // The next step presses controls that may exist only with the new listing, so the page is
        // drawn with it first.
        page();
    }
    // What the tool did shows in the last listing.
    const launcher::Json& mods = app.mods.get("mods");
    // Three mods were added and Beta removed, which moves Gamma from third place to second.
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_EQ(mods.at(0).get("source").str(), alphaText);
    EXPECT_EQ(mods.at(0).get("storage").str(), "copy");
    EXPECT_EQ(mods.at(0).get("entries").at(0).get("target").int32(), 1);
    EXPECT_EQ(mods.at(1).get("source").str(), launcher::pathToUtf8(gamma));
    EXPECT_TRUE(app.mods.get("loader").isTrue());
}

TEST_F(ModsTool, AGameSwitchWithThePickerOpenSendsNothingForTheOldGame) {
    const std::filesystem::path alpha = root / "alpha.json";
    statetest::writeFile(alpha, describedMod("Alpha"));
    page();
    press(ui::getId("Import a file"));
    choose(alpha);
    ASSERT_TRUE(waitForTaskEnd());
    page();
    press(idAt({2000, 0}, "Change slot"));
    ASSERT_FALSE(screens::modsState.pickerMod.empty());
    page();
    const size_t before = recorded().size();

    ASSERT_TRUE(app.switchGame("aro"));
    screens::state.modsRequested = false; // as the frame root does on a game change
    // The id of a row in the old game's picker. Had the picker survived the switch, this row would
    // be drawn and could take the key.
    const uint64_t slot = idAt({5000}, "slot");
    // Focus is set by hand so that Enter arrives in the first page frame after the switch, the
    // moment when stale picker state could still send a retarget.
    ui::requestFocus(slot);
    ui::context.focusVisible = true;
    ui.pressKey(platform::keyEnter, [this] { screens::modsPage(app, area); });
    EXPECT_EQ(screens::modsState.pickerMod, "");
    ASSERT_TRUE(waitForTaskEnd());
    const std::vector<Strings> lines = recorded();
    // The switch's own check of the new game aside, only the new game's listing was asked for.
    std::vector<Strings> mods;
    // Counting from before leaves out the import and listing of the old game; any retarget sent
    // after the switch would remain in mods and fail the comparison.
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].size() > 2 && lines[i][0] == "--game") mods.push_back(lines[i]);
    EXPECT_EQ(mods, (std::vector<Strings>{{"--game", "aro", "list"}}))
        << testing::PrintToString(lines);
    EXPECT_EQ(app.mods.get("game").str(), "aro");
}

} // namespace
} // namespace screenstest
