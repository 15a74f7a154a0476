// The POSIX renderer beyond the shared contract: it draws off-screen only, on the CPU, also for
// the stand-in window.
#include "platform/glyph_atlas.h"
#include "platform/renderer.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

namespace {

// The fixture starts the renderer with no window at 32 x 16 and gives it a blank 64 x 64 atlas.
// The test starts it again at 10 x 6 with a pointer to a plain int for a window, draws one frame
// and reads it back, so the size it checks can only come from the second start.
class PosixRenderer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::initRenderer(nullptr, 32, 16, error)) << error;
        ui::glyphAtlas = ui::GlyphAtlas{};
        ui::glyphAtlas.size = 64;
        ui::glyphAtlas.pixels.assign(64 * 64, 0);
        ui::glyphAtlas.dirtyX0 = ui::glyphAtlas.dirtyY0 = 64;
    }
    void TearDown() override { platform::shutdownRenderer(); }
};

TEST_F(PosixRenderer, IsTheCpuRasteriserAndDrawsOffScreenForTheStandInWindow) {
    EXPECT_EQ(platform::rendererInfo.backend, "CPU");
    std::string error;
    int standInWindow = 0;
    ASSERT_TRUE(platform::initRenderer(&standInWindow, 10, 6, error)) << error;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000u, 10, 6);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
}

} // namespace
