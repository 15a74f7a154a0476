// A first start on a copy of the sample project, end to end through the frame root: the
// folder step (its path holds a OneDrive folder, which the doctor warns about), the disc found
// by "Search again" in a stand-in Downloads folder, the build tools installed and the game
// built by the project's own scripts, and the home page at the end.
#include "tests/screens/setup_support.h"

#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "ui/buttons.h"

#include <algorithm>
#include <cstdlib>

namespace screenstest {
namespace {

class Walk : public Setup {
  protected:
    void SetUp() override {
        Setup::SetUp();
        if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the scripts";
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        testsupport::setEnv("HOME", launcher::pathToUtf8(root / "home"));
        testsupport::setEnv("SAMPLE_DELAY", "0");
        testsupport::setEnv("SAMPLE_NO_COMPILER", "1");
        sample = root / "OneDrive" / "project";
        tasktest::copySampleProject(sample);
    }
    void TearDown() override {
        testsupport::setEnv("SAMPLE_NO_COMPILER", "");
        testsupport::setEnv("SAMPLE_DELAY", "");
        testsupport::setEnv("HOME", savedHome);
        Setup::TearDown();
    }
    // Frames of the whole window on the real clock for the App, until done() or the limit.
    bool runUntil(const std::function<bool()>& done, double limit = 60) {
        return framesUntil(done, limit, 0.002);
    }
    // Enough frames for entrances and slides to settle.
    void settle() {
        for (int i = 0; i < 45; ++i) {
            app.tick(platform::now());
            frame();
        }
    }
    bool checked() { return !app.doctorRunning && app.reportReady && app.report.isObject(); }
    void clickOn(ui::Rect r) {
        ui.clickOn(r, [this] { screens::drawFrame(app); });
    }
    std::string savedHome;
    std::filesystem::path sample;
};

TEST_F(Walk, AFirstStartGoesFromTheFolderToTheHomePage) {
    app.scriptsMissing.clear();
    std::string error;
    ASSERT_TRUE(app.initFrom(sample / "tools", error)) << error;
    screens::init(app, {});
    ASSERT_TRUE(runUntil([this] { return checked(); })) << app.checkError;

    //- Folder: the warning keeps the wizard here until "Looks good"
    settle();
    EXPECT_EQ(screens::state.page, screens::PageSetup);
    ASSERT_EQ(screens::state.shownStep, 0) << app.report.get("folder").get("warnings").size();
    EXPECT_TRUE(drew("Where it's built"));
    EXPECT_TRUE(drew("thing to look at"));
    clickOn(footerRight("Looks good", true));
    EXPECT_TRUE(screens::state.buildFolderConfirmed);
    settle();
    ASSERT_EQ(screens::state.shownStep, 1);
    EXPECT_TRUE(drew("Drop your .iso onto this window"));

    //- Disc: found by "Search again" in Downloads, then held a moment before the tools
    placeImage("tmo", root / "home" / "Downloads" / "Tesmire.iso", 600u << 20);
    const float copyW = ui::buttonWidth("Copy from a DVD drive", true);
    clickOn(footerLeft("Search again", true, copyW + 8));
    ASSERT_TRUE(app.discCheck.ok) << app.discCheck.message;
    EXPECT_TRUE(app.discFoundAutomatically);
    settle();
    EXPECT_TRUE(drew("VERIFIED"));
    ASSERT_TRUE(runUntil([this] { return checked() && screens::state.shownStep == 2; }));
    settle();
    EXPECT_TRUE(drew("Needs installing"));

    //- Build tools: the install task takes the screen, then the check runs again
    clickOn(footerRight("Install build tools", true));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "tools");
    ASSERT_TRUE(runUntil([this] { return app.task->finished; }));
    EXPECT_EQ(app.task->exitCode, 0) << app.task->message;
    EXPECT_EQ(screens::state.page, screens::PageTask);
    app.dropFinishedTask(); // the task page's "Done"
    ASSERT_TRUE(runUntil([this] { return checked(); })) << app.checkError;
    settle();
    EXPECT_EQ(screens::state.page, screens::PageSetup);
    // The tools step, shown again with the old report, is held a moment once it is done.
    ASSERT_TRUE(runUntil([] { return screens::state.shownStep == 3; }, 10));
    settle();
    EXPECT_TRUE(drew("NOT BUILT YET"));

    //- Build: build.py with its stages and progress, then the home page
    clickOn(footerRight("Build the game", true));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "build");
    int32_t mostProgress = 0, total = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            mostProgress = std::max(mostProgress, app.task->progress);
            total = std::max(total, app.task->total);
            return app.task->finished;
        },
        120));
    const launcher::Task& t = *app.task;
    EXPECT_EQ(t.exitCode, 0) << t.message;
    EXPECT_EQ(t.error, "");
    EXPECT_GE(t.stages.size(), 2u);
    EXPECT_GT(mostProgress, 0) << "the build reported its progress";
    EXPECT_GT(total, 0);
    EXPECT_EQ(screens::state.page, screens::PageTask);
    app.dropFinishedTask();
    ASSERT_TRUE(runUntil([this] { return checked(); })) << app.checkError;
    settle();
    EXPECT_TRUE(app.report.get("build").get("current").isTrue());
    EXPECT_EQ(screens::state.page, screens::PageHome);
}

} // namespace
} // namespace screenstest
