// The POSIX renderer beyond the shared contract: it draws off-screen only, on the CPU.
#include "platform/renderer.h"
#include "ui/draw.h"
#include "platform/glyph_atlas.h"

#include <gtest/gtest.h>

namespace {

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

TEST_F(PosixRenderer, IsTheCpuRasteriserAndRefusesAWindow) {
    EXPECT_EQ(platform::rendererInfo.backend, "CPU");
    std::string error;
    int fakeWindow = 0;
    EXPECT_FALSE(platform::initRenderer(&fakeWindow, 10, 10, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
