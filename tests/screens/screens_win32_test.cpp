// The frame root in the real program under Wine: the hidden run draws it in the real window,
// and the automation run's screenshot of each dialog is kept as an artefact.
#include "base/paths.h"
#include "tests/launcher/sample_copy.h"
#include "tests/support/frame_png.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class RealProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        project =
            std::filesystem::temp_directory_path() / ("kol-screens-" + std::to_string(std::rand()));
        std::filesystem::remove_all(project);
        tasktest::copySampleProject(project);
        exe = project / "KavroOndrelLauncher.exe";
        std::filesystem::copy_file(testsupport::launcherExe(), exe);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(project, ignored);
    }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), launcher::pathToUtf8(exe));
        return testsupport::runProgram(args);
    }
    std::filesystem::path project, exe;
};

TEST_F(RealProgram, TheHiddenRunDrawsTheFrameRootInTheRealWindow) {
    EXPECT_EQ(run({"--hidden", "--quit-after", "2", "--out",
                   launcher::pathToUtf8(project / "hidden.txt")}),
              0);
}

TEST_F(RealProgram, EachDialogsScreenshotIsKept) {
    const std::filesystem::path dir = testsupport::artifactsDir();
    for (const char* dialog : {"restore", "quit", "cancel"}) {
        const std::filesystem::path shot = dir / ("screens_dialog_" + std::string(dialog) + ".png");
        std::filesystem::remove(shot);
        EXPECT_EQ(run({"--screenshot", launcher::pathToUtf8(shot), "--screen",
                       std::string("dialog:") + dialog, "--out",
                       launcher::pathToUtf8(project / "shot.txt")}),
                  0)
            << dialog;
        testsupport::Picture p;
        ASSERT_TRUE(testsupport::loadPicture(shot, p)) << dialog;
        ASSERT_EQ(p.width, 1100);
        ASSERT_EQ(p.height, 700);
        // The card in the middle is lighter than the scrim in the corner.
        EXPECT_GT(p.brightness(p.width / 2, p.height / 2 - 40), p.brightness(5, p.height - 5) + 20)
            << dialog;
    }
}

} // namespace
