// The set-up page in the real program under Wine: the automation run's screenshot of each
// step, on a copy of the sample project with a fixture disc, kept as artefacts.
#include "base/paths.h"
#include "base/png.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"
#include "tests/launcher/sample_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SetupInTheRealProgram, EachStepsScreenshot) {
    const std::filesystem::path project =
        std::filesystem::temp_directory_path() / ("kol-setup-" + std::to_string(std::rand()));
    std::filesystem::remove_all(project);
    tasktest::copySampleProject(project);
    const std::filesystem::path exe = project / "KavroOndrelLauncher.exe";
    std::filesystem::copy_file(testsupport::launcherExe(), exe);
    const std::filesystem::path iso = testsupport::hostPath(KOL_DISC_IMAGES) / "tmo.iso";
    const std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);

    // The disc step first: the later runs leave the disc in the game's ini file.
    for (const char* step : {"disc", "folder", "tools", "game"}) {
        const std::filesystem::path shot = dir / ("setup_" + std::string(step) + "_wine.png");
        std::filesystem::remove(shot);
        std::vector<std::string> args = {launcher::pathToUtf8(exe),
                                         "--screenshot",
                                         launcher::pathToUtf8(shot),
                                         "--screen",
                                         std::string("setup:") + step,
                                         "--out",
                                         launcher::pathToUtf8(project / "shot.txt")};
        if (std::string(step) != "disc") {
            args.push_back("--iso");
            args.push_back(launcher::pathToUtf8(iso));
        }
        EXPECT_EQ(testsupport::runProgram(args), 0) << step;
        int32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(launcher::loadPng(shot, w, h, rgba)) << step;
        ASSERT_EQ(w, 1100);
        ASSERT_EQ(h, 700);
        // The step's card is lighter than the window beside it.
        auto luma = [&](int32_t x, int32_t y) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            return int(p[0]) + int(p[1]) + int(p[2]);
        };
        EXPECT_NE(luma(w / 2, h - 120), luma(60, h - 120)) << step;
    }
    std::error_code ignored;
    std::filesystem::remove_all(project, ignored);
}

} // namespace
