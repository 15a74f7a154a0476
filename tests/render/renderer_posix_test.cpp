// The POSIX renderer: always off-screen, frame counters, atlas uploads and the read-back.
#include "platform/renderer.h"
#include "ui/draw.h"
#include "platform/glyph_atlas.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a windowless 32 x 16 renderer and a blank 64 x 64 atlas, and ends with the
// renderer shut down. The tests then render frames and check the counters in rendererInfo or the
// pixels read back.
class PosixRenderer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::initRenderer(nullptr, 32, 16, error)) << error;
        // The atlas is a global, so without this the size and generation set by one test would
        // carry over into the next.
        ui::glyphAtlas = ui::GlyphAtlas{};
        ui::glyphAtlas.size = 64;
        ui::glyphAtlas.pixels.assign(64 * 64, 0);
        // A minimum corner at the atlas size marks the dirty rectangle as empty, the same state a
        // finished upload leaves behind.
        ui::glyphAtlas.dirtyX0 = ui::glyphAtlas.dirtyY0 = 64;
    }
    void TearDown() override { platform::shutdownRenderer(); }
};

TEST_F(PosixRenderer, DrawsOffScreenForTheStandInWindow) {
    std::string error;
    int standInWindow = 0;
    // Initialises again over the fixture's renderer, with no shutdown between; the read-back must
    // show the new size.
    ASSERT_TRUE(platform::initRenderer(&standInWindow, 10, 6, error)) << error;
    platform::renderFrame(0xFF000000u, 10, 6);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
}

TEST_F(PosixRenderer, EmptyFrameClearsAndCountsNothing) {
    EXPECT_EQ(platform::rendererInfo.backend, "CPU");
    draw::beginFrame(32, 16);
    draw::endFrame();
    platform::renderFrame(0x80112233, 32, 16);
    EXPECT_EQ(platform::rendererInfo.instances, 0);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // Red is the lowest byte of the packed colour: 0x80112233 reads back as 0x33 first and 0x11
    // third.
    EXPECT_EQ(rgba[0], 0x33);
    EXPECT_EQ(rgba[2], 0x11);
    EXPECT_EQ(rgba[3], 255); // the read-back is opaque
}

TEST_F(PosixRenderer, UploadsTheDirtyRectangleThenTheWholeAtlasAfterAReset) {
    draw::beginFrame(32, 16);
    draw::fillRoundRect({0, 0, 8, 8}, 0xFFFFFFFF, {});
    draw::endFrame();
    platform::renderFrame(0, 32, 16); // first frame: new texture, whole atlas
    // One byte per atlas pixel, 4096, plus 96 that recur in every frame here because the same
    // single rectangle is drawn again.
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 64u * 64 + 96);
    EXPECT_EQ(platform::rendererInfo.instances, 1);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    EXPECT_EQ(ui::glyphAtlas.dirtyX0, 64);
    EXPECT_EQ(ui::glyphAtlas.dirtyX1, 0);

    ui::glyphAtlas.dirtyX0 = 4, ui::glyphAtlas.dirtyY0 = 2;
    // The far edges are exclusive: columns 4 to 9 and rows 2 to 4 give 6 x 3 = 18 bytes.
    ui::glyphAtlas.dirtyX1 = 10, ui::glyphAtlas.dirtyY1 = 5;
    platform::renderFrame(0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 6u * 3 + 96);

    platform::renderFrame(0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 96u); // clean atlas

    // The dirty rectangle is empty by now, so only the reset can cause the full upload below.
    platform::requestDeviceReset();
    platform::present(true);
    platform::renderFrame(0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 64u * 64 + 96);

    ui::glyphAtlas.size = 128; // growth: new generation and size
    ui::glyphAtlas.generation++;
    ui::glyphAtlas.pixels.assign(128 * 128, 0);
    platform::renderFrame(0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 128u * 128 + 96);
}

TEST_F(PosixRenderer, MinimisedFrameKeepsTheOldTarget) {
    draw::beginFrame(32, 16);
    draw::endFrame();
    platform::renderFrame(0xFF0000FF, 32, 16);
    // Had this zero-sized frame cleared to green, the red byte checked below would be 0.
    platform::renderFrame(0xFF00FF00, 0, 0);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(rgba[0], 255);
    platform::renderFrame(0xFF00FF00, 8, 4);
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    EXPECT_EQ(w * h, 32);
    EXPECT_EQ(rgba[1], 255);
    // TearDown shuts down once more, so a repeated shutdown has to be harmless.
    platform::shutdownRenderer();
    EXPECT_FALSE(platform::readFramePixels(rgba, w, h));
}

} // namespace
