// The frame driver on its own: the time step after an idle wait and after a stall, redraw
// requests, the virtual clock, the hot keys and the statistics overlay.
#include "tests/run/fake_screens.h"

#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/system.h"
#include "run/capture.h"
#include "run/frame_driver.h"
#include "run/run_window.h"
#include "tests/support/fake_fonts.h"
#include "tests/support/ui_frame.h"
#include "ui/context.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using launcher::frameState;

class FrameDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::input = platform::InputState{};
        platform::input.width = 1100;
        platform::input.height = 700;
        ui::context = ui::Context{};
        frameState = launcher::FrameState{};
        frameState.app = &app;
        fake::start();
        std::string error;
        ASSERT_TRUE(platform::initRenderer(nullptr, 1100, 700, error)) << error;
        fakescreens::install();
        fakescreens::script.onFrame = [this](launcher::App&) { dts.push_back(ui::context.dt); };
    }
    void TearDown() override {
        fakescreens::uninstall();
        platform::shutdownRenderer();
        fake::stop();
        frameState = launcher::FrameState{};
    }
    launcher::App app;
    std::vector<float> dts;
};

TEST_F(FrameDriver, AnIdleWaitAnimatesByOneRefreshAndAStallByAtMostATenth) {
    platform::input.refreshHz = 50;
    frameState.lastFrameTime = platform::now() - 30; // the wait lasted 30 s
    launcher::drawFrame();
    EXPECT_FLOAT_EQ(dts.back(), 1.0f / 50);
    EXPECT_GT(frameState.gapMs, 29000);

    frameState.lastFrameTime = platform::now() - 2; // clock running: a 2 s stall
    launcher::drawFrame();
    EXPECT_FLOAT_EQ(dts.back(), 0.1f);
    EXPECT_EQ(frameState.framesDrawn, 2u);
    EXPECT_FALSE(frameState.redrawAfterWait);
}

// Each child the loop must follow keeps its wait bounded, so the child's end is ticked.
TEST_F(FrameDriver, EveryKindOfChildKeepsTheWaitBounded) {
    EXPECT_FALSE(launcher::childRunning());
    const std::vector<std::function<void(launcher::App&)>> children = {
        [](launcher::App& a) { a.doctorRunning = true; },
        [](launcher::App& a) { a.otherDoctorRunning = true; }, // the combined mode's second
        [](launcher::App& a) { a.task = std::make_unique<launcher::Task>(); },
        [](launcher::App& a) { a.gameRunning = true; },
    };
    for (size_t i = 0; i < children.size(); ++i) {
        launcher::App other;
        children[i](other);
        frameState.app = &other;
        EXPECT_TRUE(launcher::childRunning()) << i;
        if (other.task) {
            other.task->finished = true;
            EXPECT_FALSE(launcher::childRunning()) << "a finished task";
        }
    }
    frameState.app = &app;
}

TEST_F(FrameDriver, ARedrawRequestOwesExactlyOneFrame) {
    platform::input.needsRedraw = true;
    launcher::drawFrame();
    EXPECT_FALSE(platform::input.needsRedraw);
    EXPECT_EQ(frameState.pendingFrames, 1);
    launcher::drawFrame();
    EXPECT_EQ(frameState.pendingFrames, 0);
    launcher::drawFrame();
    EXPECT_EQ(frameState.pendingFrames, 0);
}

TEST_F(FrameDriver, TheVirtualClockIsExactAndFollowsTheRealOneOnlyWithAnAction) {
    launcher::CaptureOptions options;
    frameState.capture = &options;
    platform::input.width = 16; // thousands of frames: keep them small
    platform::input.height = 16;
    for (int i = 0; i < 180; ++i) launcher::drawFrame();
    EXPECT_EQ(frameState.virtualNow, 3.0) << "base plus frames / 60, not a sum of sixtieths";
    for (int i = 0; i < 180 * 20; ++i) launcher::drawFrame();
    EXPECT_EQ(frameState.virtualNow, 63.0);
    EXPECT_FLOAT_EQ(dts.back(), 1.0f / 60);

    options.action = "build";
    frameState.virtualNow = frameState.virtualBase = 0;
    frameState.virtualFrames = 0;
    platform::sleepSeconds(0.05);
    double before = platform::now();
    launcher::drawFrame();
    EXPECT_GE(frameState.virtualNow, before) << "never behind the real clock";
    double caught = frameState.virtualNow;
    launcher::drawFrame();
    EXPECT_GE(frameState.virtualNow, caught + 1.0 / 60 - 1e-12);
}

TEST_F(FrameDriver, HotKeysToggleTheOverlayInTheTopRightCorner) {
    ui::context.scale = 1;
    platform::input.ctrl = platform::input.shift = true;
    platform::input.keyPressed[launcher::overlayKey] = true;
    launcher::drawFrame();
    EXPECT_TRUE(frameState.statsOverlay);
    EXPECT_FALSE(platform::input.keyPressed[launcher::overlayKey]) << "cleared after the frame";

    launcher::drawFrame();
    std::vector<draw::Instance> all = testui::instances();
    ASSERT_FALSE(all.empty());
    // The overlay's panel: at least 220 x 92, 16 px from the right edge, 52 px from the top.
    bool panel = false;
    for (const draw::Instance& i : all)
        if (i.color0 == 0xBE000000u && i.rect[2] - i.rect[0] >= 220 &&
            std::abs(i.rect[2] - (1100 - 16)) < 2 && std::abs(i.rect[1] - 52) < 2 &&
            std::abs(i.rect[3] - i.rect[1] - 92) < 2)
            panel = true;
    EXPECT_TRUE(panel);
    launcher::OverlayLines lines = launcher::overlayLines();
    EXPECT_EQ(std::string(lines.line[2]).rfind("atlas ", 0), 0u) << lines.line[2];
    EXPECT_EQ(std::string(lines.line[3]), "60 Hz, scale 1.00");

    platform::input.keyPressed[launcher::overlayKey] = true;
    launcher::drawFrame();
    EXPECT_FALSE(frameState.statsOverlay);
}

// Its four lines (the first about 40 characters of monospaced text) lie inside the panel at
// every scale, with the panel still 16 px from the window's right edge.
TEST_F(FrameDriver, OverlayTextFitsInsideItsPanelAtEveryScale) {
    fake::startAtPen(); // each glyph's bitmap at its pen position, as real fonts draw
    frameState.statsOverlay = true;
    for (float scale : {0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f}) {
        ui::context.scale = scale;
        launcher::drawFrame();
        launcher::drawFrame(); // the lines now hold the last frame's figures
        const std::vector<draw::Instance> all = testui::instances();
        size_t panel = all.size();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].color0 == 0xBE000000u) panel = i;
        ASSERT_LT(panel, all.size()) << scale;
        const float* box = all[panel].rect;
        EXPECT_NEAR(box[2], 1100 - 16 * scale, 1) << scale;
        int glyphs = 0;
        for (size_t i = panel + 1; i < all.size(); ++i) {
            if (all[i].kind != draw::KindGlyph) continue;
            ++glyphs;
            const float* g = all[i].rect;
            EXPECT_GE(g[0], box[0]) << scale;
            EXPECT_LE(g[2], box[2]) << scale << ": a glyph at " << g[0] << " past " << box[2];
            EXPECT_GE(g[1], box[1]) << scale;
            EXPECT_LE(g[3], box[3]) << scale;
        }
        EXPECT_GT(glyphs, 60) << scale;
    }
}

} // namespace
