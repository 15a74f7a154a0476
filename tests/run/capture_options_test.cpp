// The automation run's options from the command line and the numbered screenshot paths.
#include "run/capture.h"

#include <gtest/gtest.h>

namespace {

using launcher::CaptureOptions;
using launcher::captureOptionsFromArgs;

// The first parse passes only --screenshot, so the other values checked on d are defaults.
TEST(CaptureOptions, DefaultsAndEveryOption) {
    CaptureOptions d = captureOptionsFromArgs({"--screenshot", "a.png"});
    EXPECT_EQ(d.screenshot, "a.png");
    EXPECT_EQ(d.wait, 3);
    EXPECT_EQ(d.at, 1);
    EXPECT_EQ(d.playFor, 20);
    EXPECT_EQ(d.every, 0);
    EXPECT_EQ(d.frames, 0);
    EXPECT_EQ(d.width, 1100);
    EXPECT_EQ(d.height, 700);
    EXPECT_EQ(d.scale, 1.0f);

    // The numbers here differ from the defaults checked above, for example a wait of 4.5 against
    // 3, so an option that was ignored would fail its check.
    CaptureOptions o = captureOptionsFromArgs(
        {"--screenshot",     "b.png",   "--screen",   "home",  "--demo",   "build",
         "--then",           "task",    "--action",   "packs", "--iso",    "d.iso",
         "--pick-build-dir", "out",     "--theme",    "light", "--game",   "aro",
         "--wait",           "4.5",     "--every",    "0.5",   "--at",     "2",
         "--clock",          "7",       "--play-for", "9",     "--frames", "3",
         "--size",           "800x600", "--scale",    "2"});
    EXPECT_EQ(o.screen, "home");
    EXPECT_EQ(o.demo, "build");
    EXPECT_EQ(o.then, "task");
    EXPECT_EQ(o.action, "packs");
    EXPECT_EQ(o.iso, "d.iso");
    EXPECT_EQ(o.pickBuildDir, "out");
    EXPECT_EQ(o.theme, "light");
    EXPECT_EQ(o.game, "aro");
    EXPECT_EQ(o.wait, 4.5);
    EXPECT_EQ(o.every, 0.5);
    EXPECT_EQ(o.at, 2);
    EXPECT_EQ(o.clock, 7);
    EXPECT_EQ(o.playFor, 9);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.scale, 2.0f);
}

TEST(CaptureOptions, StepScaleAndSizeEdges) {
    struct Case {
        std::vector<std::string> args;
        std::string screen;
        float scale;
        int32_t width, height;
    };
    // A known step replaces --screen: step 4 gives sheet:saves even though home follows it, while
    // steps 9 and -1 leave home in place. A step that is not a number still picks a screen,
    // setup:folder. Scales of 0.25 and "big" both end at 0.5. A size of "640" changes the width
    // and keeps the height of 700, but "x480" leaves both defaults.
    const Case cases[] = {
        {{"--step", "4", "--screen", "home"}, "sheet:saves", 1, 1100, 700},
        {{"--screen", "home", "--step", "9"}, "home", 1, 1100, 700},
        {{"--screen", "home", "--step", "-1"}, "home", 1, 1100, 700},
        {{"--step", "soon"}, "setup:folder", 1, 1100, 700},
        {{"--step", "6"}, "sheet:help", 1, 1100, 700},
        {{"--scale", "0.25"}, "", 0.5f, 1100, 700},
        {{"--scale", "big"}, "", 0.5f, 1100, 700},
        {{"--size", "640"}, "", 1, 640, 700},
        {{"--size", "x480"}, "", 1, 1100, 700},
        {{"--size", ""}, "", 1, 1100, 700},
    };
    for (const Case& c : cases) {
        CaptureOptions o = captureOptionsFromArgs(c.args);
        // The label reads two arguments, so each row needs at least two.
        EXPECT_EQ(o.screen, c.screen) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(o.scale, c.scale) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(o.width, c.width) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(o.height, c.height) << c.args[0] << " " << c.args[1];
    }
}

TEST(CaptureOptions, NumberedPathsPutTheNumberBeforeTheFileNamesExtension) {
    struct Case {
        const char* path;
        int32_t number;
        const char* expected;
    };
    // The number is padded to at least three digits, so 7 becomes 007 and 9000 stays whole. It
    // goes before the last dot of the file name, as in shot.v2-001.png. A dot in a folder name
    // does not count, after either kind of slash: out.d/shot becomes out.d/shot-007.
    const Case cases[] = {
        {"out/shot.png", 7, "out/shot-007.png"},
        {"shot.png", 9000, "shot-9000.png"},
        {"shot", 0, "shot-000"},
        {"out.d/shot", 7, "out.d/shot-007"},
        {"out.d\\shot", 12, "out.d\\shot-012"},
        {"out.d/shot.v2.png", 1, "out.d/shot.v2-001.png"},
    };
    for (const Case& c : cases) {
        CaptureOptions o;
        o.screenshot = c.path;
        EXPECT_EQ(o.numberedShotPath(c.number), c.expected) << c.path;
    }
}

} // namespace
