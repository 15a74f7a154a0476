// The set-up page in the real program under Wine: the automation run's screenshot of each
// step, on a copy of the sample project with a fixture disc, kept as artefacts.
#include "base/paths.h"
#include "tests/launcher/sample_copy.h"
#include "tests/support/frame_png.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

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
    const std::filesystem::path dir = testsupport::artifactsDir();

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
        testsupport::Picture p;
        ASSERT_TRUE(testsupport::loadPicture(shot, p)) << step;
        ASSERT_EQ(p.width, 1100);
        ASSERT_EQ(p.height, 700);
        // The step's card is lighter than the window beside it.
        EXPECT_NE(p.brightness(p.width / 2, p.height - 120), p.brightness(60, p.height - 120))
            << step;
    }
    std::error_code ignored;
    std::filesystem::remove_all(project, ignored);
}

} // namespace
