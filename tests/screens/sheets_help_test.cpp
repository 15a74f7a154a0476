// The help sheet: each file button follows whether its file exists as a regular file, the
// report waits for the task, and the key caps are as wide as their keys.
#include "tests/screens/sheets_fixture.h"

#include "screens/sheets/help.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <cmath>

namespace screenstest {
namespace {

TEST_F(Sheets, HelpFileButtonsFollowTheFilesAsRegularFiles) {
    const std::filesystem::path gameBuild = app.gameBuildDir();
    const std::vector<screens::HelpFile> files = screens::helpFiles(app);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_STREQ(files[0].label, "The game's last log");
    EXPECT_EQ(files[0].path, gameBuild / "run" / "launcher_game.log");
    EXPECT_STREQ(files[1].label, "Build log");
    EXPECT_EQ(files[1].path, gameBuild / "build.log");
    EXPECT_STREQ(files[2].label, "README");
    EXPECT_EQ(files[2].path, project / "README.md");

    openAndSettle(screens::SheetHelp);
    for (const screens::HelpFile& f : files) {
        EXPECT_TRUE(drawn(ui::getId(f.label))) << f.label;
        EXPECT_FALSE(enabled(ui::getId(f.label))) << "before the file exists: " << f.label;
    }
    // A folder by the file's name is not the file.
    std::filesystem::create_directories(files[1].path);
    frame();
    EXPECT_FALSE(enabled(ui::getId(files[1].label)));
    std::filesystem::remove(files[1].path);
    // Each button acts from the first frame in which its file is there.
    for (size_t i = 0; i < files.size(); ++i) {
        statetest::writeFile(files[i].path, "log\n");
        frame();
        for (size_t j = 0; j < files.size(); ++j)
            EXPECT_EQ(enabled(ui::getId(files[j].label)), j <= i) << i << " " << files[j].label;
    }
}

TEST_F(Sheets, HelpReportWaitsForTheTaskAndClosesTheSheet) {
    openAndSettle(screens::SheetHelp);
    const uint64_t report = ui::getId("Make a report");
    EXPECT_TRUE(enabled(report));
    giveTask("backup");
    frame();
    EXPECT_FALSE(enabled(report)) << "not while a task runs";
    app.task->finished = true;
    app.task->exitCode = 1; // also after a failed one
    frame();
    EXPECT_TRUE(enabled(report));
    app.task.reset();
    frame();
    activate(report);
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
    ASSERT_TRUE(app.task) << "the report task has the screen now";
    EXPECT_EQ(app.task->kind, "report");

    openAndSettle(screens::SheetHelp);
    activate(ui::getId("Game settings"));
    EXPECT_EQ(screens::state.sheet, screens::SheetGameSettings);
}

TEST_F(Sheets, HelpKeyCapsAreAsWideAsTheirKeys) {
    ui.height = 1600; // the whole body in view
    openAndSettle(screens::SheetHelp);
    // The caps the caps: control-coloured, 22 pixels high.
    const float s = ui::context.scale;
    std::vector<float> widths;
    for (const draw::Instance& i : testui::instances(0))
        if (std::fabs(i.rect[3] - i.rect[1] - 22 * s) < 0.01f && i.color0 == i.color1 &&
            i.color0 == ui::palette[ui::role::control])
            widths.push_back(i.rect[2] - i.rect[0]);
    ASSERT_EQ(widths.size(), 11u) << "five keyboard keys and six of the game";
    const float alt = ui::measureText(1, 12 * s, "Alt+Enter") + 16 * s;
    const float f2 = ui::measureText(1, 12 * s, "F2") + 16 * s;
    EXPECT_GT(alt, f2);
    for (float expected : {ui::measureText(1, 12 * s, "Enter") + 16 * s,
                           ui::measureText(1, 12 * s, "Ctrl+L") + 16 * s}) {
        bool found = false;
        for (float w : widths) found = found || std::fabs(w - expected) < 0.01f;
        EXPECT_TRUE(found) << expected;
    }
}

} // namespace
} // namespace screenstest
