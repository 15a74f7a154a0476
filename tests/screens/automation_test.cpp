// The automation run's screen values and made-up content.
#include "tests/screens/screens_fixture.h"

#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "screens/scenarios.h"

namespace screenstest {
namespace {

// Each row is one screen value with the state it must leave behind. A forced page of -1 means no
// page is forced, so "home" gives 1 and "gallery" 100, while sheets and dialogs leave it at -1.
// Only "setup:tools" sets a step override.
TEST_F(Screens, ScreenValues) {
    struct Case {
        const char* value;
        int32_t forced, sheet, dialog, stepOverride;
        bool setupMode;
    };
    const Case cases[] = {
        {"home", 1, 0, 0, -1, false},
        {"setup", 0, 0, 0, -1, true},
        {"setup:tool", 0, 0, 0, -1, true},
        {"setup:tools", 0, 0, 0, 2, true},
        {"sheet:saves", -1, 1, 0, -1, false},
        {"sheet:help", -1, 3, 0, -1, false},
        {"sheet:mods", -1, 5, 0, -1, false},
        {"sheet:game:world", -1, 6, 0, -1, false},
        {"sheet:other", -1, 4, 0, -1, false},
        {"dialog:quit", -1, 0, 2, -1, false},
        {"dialog:restore", -1, 0, 1, -1, false},
        {"dialog", -1, 0, 3, -1, false},
        {"gallery", 100, 0, 0, -1, false},
        {"settings", -1, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        screens::init(app, {});
        screens::forcedPage = -1;
        // Both flags start true, so a false afterwards proves that opening the saves or mods sheet
        // cleared its own flag.
        screens::state.savesRequested = screens::state.modsRequested = true;
        screens::applyScreen(app, c.value);
        EXPECT_EQ(screens::forcedPage, c.forced) << c.value;
        EXPECT_EQ(screens::state.sheet, c.sheet) << c.value;
        EXPECT_EQ(screens::state.dialog, c.dialog) << c.value;
        EXPECT_EQ(screens::state.stepOverride, c.stepOverride) << c.value;
        EXPECT_EQ(screens::state.setupMode, c.setupMode) << c.value;
        if (c.sheet == 1) {
            EXPECT_FALSE(screens::state.savesRequested);
        }
        if (c.sheet == 5) {
            EXPECT_FALSE(screens::state.modsRequested);
        }
    }
    EXPECT_FALSE(app.task);
    screens::applyScreen(app, "dialog:restore");
    // The restore dialog names a backup in its text, so its screen value must also supply a
    // made-up name.
    EXPECT_EQ(screens::state.backupName, "2026-10-31_21-04-12");
    // The forced page is a namespace variable, not a fixture member, so the test sets it back by
    // hand.
    screens::forcedPage = -1;
}

// The second init argument picks the variant: empty gives a running build, "error" a finished task
// with an error. Both must be in place by the time init returns, as no frame runs here.
TEST_F(Screens, TheTaskScreenShowsTheDemoAppliedFirst) {
    screens::init(app, {"task", "", true, 0});
    ASSERT_TRUE(app.task);
    EXPECT_FALSE(app.task->finished) << "the made-up running build";
    EXPECT_EQ(app.task->log.lines.size(), 60u);
    EXPECT_EQ(app.task->log.lines[1],
              "[build] [413/3400] Building CXX object "
              "CMakeFiles/gameEntryRunner.dir/generated/game_recomp_1.cpp.obj");
    EXPECT_EQ(screens::state.page, 2);

    // Dropping the first task makes the next assertion prove that init created a new one.
    app.task.reset();
    screens::init(app, {"task", "error", true, 0});
    ASSERT_TRUE(app.task);
    EXPECT_TRUE(app.task->finished);
    EXPECT_EQ(app.task->error, "disk_full");
    EXPECT_EQ(app.task->log.lines.back(),
              "LLVM ERROR: IO failure on output stream: no space on device");

    // No reset here: the finished error task is still held, and the "updated" demo must take its
    // place.
    screens::init(app, {"", "updated", true, 0});
    EXPECT_EQ(app.task->kind, "update");
    EXPECT_TRUE(app.task->result.get("restart").isTrue());
    EXPECT_EQ(app.updatedVersion, "0.2.1");
    screens::forcedPage = -1;
}

} // namespace
} // namespace screenstest
