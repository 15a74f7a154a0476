// The automation run in this process with the fake screens: the printed lines and the files
// of each kind of capture, the action's effect on the exit code, and the runs that end
// without the screenshot they were asked for.
#include "tests/run/run_fixture.h"

#include "base/paths.h"
#include "base/png.h"
#include "run/capture.h"
#include "run/frame_driver.h"

#include <regex>
#include <sstream>

namespace runtest {
namespace {

using launcher::CaptureOptions;
using launcher::WindowRun;

struct Shot {
    std::string path;
    double time = 0;
};

class Automation : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (IsSkipped()) return;
        shots = root / "shots";
        std::filesystem::create_directories(shots);
    }
    // Runs the automation run with the options parsed from args (--screenshot is added).
    int capture(std::vector<std::string> args, const std::string& name = "shot.png") {
        args.insert(args.begin(), {"--screenshot", launcher::pathToUtf8(shots / name)});
        // Small frames keep the CPU renderer quick (the first --size counts: a test's own).
        args.insert(args.end(), {"--size", "160x100"});
        CaptureOptions options = launcher::captureOptionsFromArgs(args);
        WindowRun automation;
        automation.capture = &options;
        int code = run(automation);
        taken.clear();
        std::istringstream lines(out);
        std::string line;
        std::regex shotLine(R"(screenshot: (.*) \((\d+\.\d) s\))");
        while (std::getline(lines, line)) {
            std::smatch m;
            if (std::regex_match(line, m, shotLine))
                taken.push_back({m[1].str(), std::stod(m[2].str())});
            else
                others.push_back(line);
        }
        return code;
    }
    std::string shotPath(const std::string& name) const {
        return launcher::pathToUtf8(shots / name);
    }
    std::filesystem::path shots;
    std::vector<Shot> taken;
    std::vector<std::string> others;
};

TEST_F(Automation, APlainRunWritesTheFinalShotOnceTheChecksAreInAfterThreeSeconds) {
    EXPECT_EQ(capture({"--size", "200x100", "--scale", "2"}), 0) << err; // 400 x 200 pixels
    ASSERT_EQ(taken.size(), 1u) << out;
    EXPECT_EQ(taken[0].path, shotPath("shot.png"));
    EXPECT_GE(taken[0].time, 3.0);
    EXPECT_TRUE(others.empty()) << out;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(launcher::loadPng(shots / "shot.png", w, h, rgba));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(fakescreens::script.inits, 1);
    EXPECT_TRUE(fakescreens::script.options.automation);
}

TEST_F(Automation, FramesWritesConsecutiveNumberedShotsAndNoFinalOne) {
    EXPECT_EQ(capture({"--frames", "3"}), 0) << err;
    ASSERT_EQ(taken.size(), 3u) << out;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(taken[size_t(i)].path, shotPath("shot-00" + std::to_string(i) + ".png"));
    EXPECT_FALSE(std::filesystem::exists(shots / "shot.png"));
}

TEST_F(Automation, EveryWritesNumberedShotsUntilTheFinalOne) {
    EXPECT_EQ(capture({"--every", "0.5", "--wait", "1.2"}), 0) << err;
    ASSERT_GE(taken.size(), 4u) << out;
    for (size_t i = 0; i + 1 < taken.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%03d.png", int(i));
        EXPECT_EQ(taken[i].path, shotPath(name));
        EXPECT_NEAR(taken[i].time, 0.5 * double(i), 0.051) << out;
    }
    EXPECT_EQ(taken.back().path, shotPath("shot.png"));
    EXPECT_GE(taken.back().time, 1.2);
}

TEST_F(Automation, ThenAppliesTheSecondScreenAtItsTimeAndTheShotsWaitForIt) {
    EXPECT_EQ(capture({"--screen", "home", "--then", "sheet:help", "--at", "2"}), 0) << err;
    EXPECT_EQ(fakescreens::script.options.screen, "home");
    ASSERT_EQ(fakescreens::script.screensApplied, std::vector<std::string>{"sheet:help"});
    EXPECT_NEAR(fakescreens::script.screensAppliedAt[0], 2.0, 0.02);
    ASSERT_EQ(taken.size(), 1u) << out;

    // Frame shots start with the frame after the then step.
    EXPECT_EQ(capture({"--then", "gallery", "--at", "2", "--frames", "2"}, "f.png"), 0) << err;
    ASSERT_EQ(taken.size(), 2u) << out;
    EXPECT_NEAR(taken[0].time, 2.0, 0.04);
}

TEST_F(Automation, TheSettingsQueryHoldsBackTheFinalShot) {
    fakescreens::script.settingsBusy = true;
    fakescreens::script.onFrame = [](launcher::App&) {
        if (launcher::frameState.virtualNow >= 4.5) fakescreens::script.settingsBusy = false;
    };
    EXPECT_EQ(capture({}), 0) << err;
    ASSERT_EQ(taken.size(), 1u) << out;
    EXPECT_GE(taken[0].time, 4.5);
}

TEST_F(Automation, AFailedBuildEndsWithTheShotAndExitCodeOne) {
    // No disc chosen: the build script fails.
    EXPECT_EQ(capture({"--action", "build"}), 1) << err;
    ASSERT_EQ(taken.size(), 1u) << out;
    EXPECT_EQ(taken[0].path, shotPath("shot.png"));
}

TEST_F(Automation, RunsWithoutTheirScreenshotReturnOne) {
    // The final PNG cannot be written: its folder does not exist.
    EXPECT_EQ(capture({}, "missing/shot.png"), 1);
    EXPECT_EQ(err, "error: could not save " + shotPath("missing/shot.png") + "\n");

    // An action nothing answers can never become ready.
    EXPECT_EQ(capture({"--action", "dance"}), 1);
    EXPECT_EQ(err, "error: unknown action dance (build, packs, ondrelplay)\n");
    EXPECT_TRUE(taken.empty());

    // Build and play both cities outside the combined mode: never ready.
    EXPECT_EQ(capture({"--action", "ondrelplay"}), 1);
    EXPECT_TRUE(taken.empty());

    // In the combined mode without discs the chain is refused.
    EXPECT_EQ(capture({"--action", "ondrelplay", "--game", "ondrel"}), 1) << err;
    EXPECT_NE(out.find("ondrel: Build and play pressed\n"), std::string::npos) << out;
    EXPECT_EQ(fakescreens::script.buildAndPlayCalls, 1);
    EXPECT_TRUE(taken.empty());

    // The screens quit before the shot.
    fakescreens::script.onFrame = [](launcher::App&) { fakescreens::script.quit = true; };
    EXPECT_EQ(capture({}), 1);
    EXPECT_TRUE(taken.empty());
}

} // namespace
} // namespace runtest
