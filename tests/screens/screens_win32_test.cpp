// The frame root in the real program under Wine: the hidden run draws it in the real window,
// and the automation run's screenshot of each dialog is kept as an artefact.
#include "base/paths.h"
#include "base/png.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"
#include "tests/launcher/sample_copy.h"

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
    const std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    for (const char* dialog : {"restore", "quit", "cancel"}) {
        const std::filesystem::path shot = dir / ("screens_dialog_" + std::string(dialog) + ".png");
        std::filesystem::remove(shot);
        EXPECT_EQ(run({"--screenshot", launcher::pathToUtf8(shot), "--screen",
                       std::string("dialog:") + dialog, "--out",
                       launcher::pathToUtf8(project / "shot.txt")}),
                  0)
            << dialog;
        int32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(launcher::loadPng(shot, w, h, rgba)) << dialog;
        ASSERT_EQ(w, 1100);
        ASSERT_EQ(h, 700);
        // The card in the middle is lighter than the scrim in the corner.
        auto luma = [&](int32_t x, int32_t y) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            return int(p[0]) + int(p[1]) + int(p[2]);
        };
        EXPECT_GT(luma(w / 2, h / 2 - 40), luma(5, h - 5) + 20) << dialog;
    }
}

} // namespace
