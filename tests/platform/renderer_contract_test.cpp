// What every renderer promises, run against the one this build has (the CPU rasteriser
// off-screen natively, Direct3D 11 under Wine + Xvfb): the clear and its opaque read-back,
// frame counters, atlas uploads by dirty rectangle, generation and reset, and the minimised
// frame that keeps the old target.
#include "platform/glyph_atlas.h"
#include "platform/render_batch.h"
#include "platform/renderer.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kAtlas = 64;

class RendererContract : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::initRenderer(nullptr, 32, 16, error)) << error;
        ui::glyphAtlas = ui::GlyphAtlas{};
        ui::glyphAtlas.size = kAtlas;
        ui::glyphAtlas.pixels.assign(kAtlas * kAtlas, 0);
        ui::markAtlasDirty(ui::glyphAtlas);
    }
    void TearDown() override {
        platform::shutdownRenderer();
        draw::beginFrame(1, 1);
        draw::endFrame();
        ui::glyphAtlas = ui::GlyphAtlas{};
    }
    static bool readBack(std::vector<uint8_t>& rgba, int32_t& w, int32_t& h) {
        return platform::readFramePixels(rgba, w, h);
    }
};

TEST_F(RendererContract, EmptyFrameClearsOpaqueAndCountsNothing) {
    draw::beginFrame(32, 16);
    draw::endFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0x80336699, 32, 16);
    EXPECT_EQ(platform::rendererInfo.instances, 0);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    platform::present(true); // off-screen: only flushes
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(readBack(rgba, w, h));
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 16);
    ASSERT_EQ(rgba.size(), 32u * 16u * 4u);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 0x99);
        ASSERT_EQ(rgba[i + 1], 0x66);
        ASSERT_EQ(rgba[i + 2], 0x33);
        ASSERT_EQ(rgba[i + 3], 255); // the read-back is opaque whatever the clear's alpha
    }
}

TEST_F(RendererContract, UploadsTheDirtyRectangleAndTheWholeAtlasWhenItIsNew) {
    ui::GlyphAtlas& a = ui::glyphAtlas;
    draw::beginFrame(32, 16);
    draw::fillRoundRect({0, 0, 8, 8}, 0xFFFFFFFF, {});
    draw::endFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32,
                          16); // first frame: a new texture, the whole atlas
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, uint64_t(kAtlas) * kAtlas + 96);
    EXPECT_EQ(platform::rendererInfo.instances, 1);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    EXPECT_EQ(a.dirtyX0, kAtlas); // marked clean
    EXPECT_EQ(a.dirtyY0, kAtlas);
    EXPECT_EQ(a.dirtyX1, 0);
    EXPECT_EQ(a.dirtyY1, 0);

    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 96u); // clean atlas: the instance only

    a.dirtyX0 = 4, a.dirtyY0 = 2, a.dirtyX1 = 10, a.dirtyY1 = 5;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 6u * 3 + 96);

    platform::requestDeviceReset();
    platform::present(true);
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, uint64_t(kAtlas) * kAtlas + 96);

    // Growth: a new size and generation, clean but a new texture.
    a.size = 2 * kAtlas;
    a.generation++;
    a.pixels.assign(size_t(a.size) * a.size, 7);
    a.dirtyX0 = a.dirtyY0 = a.size, a.dirtyX1 = a.dirtyY1 = 0;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, uint64_t(a.size) * a.size + 96);
    EXPECT_EQ(a.dirtyX0, a.size);

    // A cleared atlas of the same size is a new generation too.
    a.generation++;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 32, 16);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, uint64_t(a.size) * a.size + 96);
}

TEST_F(RendererContract, MinimisedFrameDrawsNothingAndKeepsTheOldTarget) {
    draw::beginFrame(32, 16);
    draw::fillRoundRect({0, 0, 8, 8}, 0xFFFFFFFF, {});
    draw::endFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF0000FF, 32, 16);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF00FF00, 0, 0);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    EXPECT_EQ(platform::rendererInfo.instances, 0);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(readBack(rgba, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(rgba[size_t(w) * 4 * (h - 1)], 255); // the red clear, below the square

    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF00FF00, 40,
                          20); // restored at a new size
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    ASSERT_TRUE(readBack(rgba, w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(rgba[size_t(w) * 4 * (h - 1) + 1], 255);

    platform::shutdownRenderer();
    EXPECT_FALSE(readBack(rgba, w, h));
}

// A frame that begins with the picture of the list's still start shows the same pixels as the
// same list drawn anew, whatever changed since: the end, the middle, the start, the clear, the
// size, the atlas. Each step's frames run from a reset renderer; drawn anew is one frame alone.
TEST_F(RendererContract, TheStillStartsPictureGivesTheSamePixelsAsDrawingAnew) {
    ui::GlyphAtlas& a = ui::glyphAtlas;
    for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = uint8_t(i * 7);
    struct Frame {
        int variant; // which records change
        uint32_t clear = 0xFF204060;
        int32_t w = 48, h = 32;
        bool atlas = false; // the atlas changes before this frame
    };
    auto build = [](const Frame& f) {
        draw::beginFrame(float(f.w), float(f.h));
        draw::gradientRect({0, 0, 48, 32}, 0xFF102030, 0xFF304050, {}, 0);
        draw::shadow({6 + (f.variant == 3 ? 1.0f : 0.0f), 6, 20, 12}, 0x80000000, 4, 3);
        draw::fillRoundRect({8, 8, 16, 8}, 0xC0FFFFFF, {3, 3, 3, 3});
        draw::glyphQuad({20, 4, 10, 10}, 2, 2, 12, 12, f.variant == 2 ? 0xFF00FF00 : 0xFFFFFFFF, 0);
        draw::line(2, 30, 46, 2 + float(f.variant), 2, 0xFF8080FF);
        if (f.variant == 4) draw::circle(40, 24, 5, 0xFFFF0000);
        draw::endFrame();
    };
    const std::vector<Frame> frames = {{0},
                                       {0},
                                       {1},
                                       {1},
                                       {2},
                                       {0},
                                       {3},
                                       {4},
                                       {4},
                                       {4, 0xFF000000},
                                       {4, 0xFF000000, 40, 30},
                                       {4, 0xFF000000, 40, 30, true},
                                       {4, 0xFF000000, 40, 30}};
    auto render = [&](const Frame& f) {
        if (f.atlas) {
            a.pixels[2 * kAtlas + 5] ^= 0xFF;
            a.dirtyX0 = 5, a.dirtyY0 = 2, a.dirtyX1 = 6, a.dirtyY1 = 3;
        }
        build(f);
        platform::renderFrame(draw::list.main, ui::glyphAtlas, f.clear, f.w, f.h);
    };
    auto reset = [] {
        platform::requestDeviceReset();
        platform::present(true);
    };
    // Each variant's first frame and its last (the picture's first use and a later one).
    for (size_t k = 0; k < frames.size(); ++k) {
        const bool last = k + 1 == frames.size() || frames[k + 1].atlas ||
                          frames[k + 1].variant != frames[k].variant ||
                          frames[k + 1].clear != frames[k].clear || frames[k + 1].w != frames[k].w;
        if (!last && k % (platform::StillStart::settleFrames + 2) != 0) continue;
        reset();
        for (size_t i = 0; i <= k; ++i) render(frames[i]);
        std::vector<uint8_t> got, fresh;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(readBack(got, w, h));
        reset();
        Frame alone = frames[k];
        alone.atlas = false; // the atlas as it stands
        render(alone);
        ASSERT_TRUE(readBack(fresh, w, h));
        EXPECT_EQ(got, fresh) << "frame " << k;
    }
    // A list that stands still: drawn into the picture once it has stood long enough, then the
    // picture alone.
    reset();
    for (size_t i = 0; i < platform::StillStart::settleFrames + 2; ++i) render(frames[0]);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    EXPECT_EQ(platform::rendererInfo.instances, int32_t(draw::list.main.size()));
}

// Where little moves, a frame is the whole list's picture with the tiles where the list
// differs drawn anew: the same pixels as the list drawn anew, with a wide glow under it all
// (drawn as squares, the same wherever the damage cuts it), a twinkle, a shape that
// slides under a translucent wash, a record now there and now not, and a card that changes
// once and then stands still (a new picture). Each checked frame runs from a reset renderer.
TEST_F(RendererContract, TheDamageDrawnOverThePictureGivesTheSamePixelsAsDrawingAnew) {
    ui::GlyphAtlas& a = ui::glyphAtlas;
    for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = uint8_t(i * 13);
    const int32_t w = 96, h = 64;
    auto render = [&](int f) {
        draw::beginFrame(float(w), float(h));
        draw::gradientRect({0, 0, 96, 64}, 0xFF102030, 0xFF403020, {}, 0);
        draw::shadow({-20, -10, 70, 50}, 0x18FFE0C0, 24, 16); // wide and faint: drawn as squares
        draw::shadow({30, 20, 36, 24}, 0x90000000, 6, 4);
        draw::fillRoundRect({30, 20, 36, 24}, f < 14 ? 0xFF506070 : 0xFF705060, {4, 4, 4, 4});
        draw::circle(86, 8, 3, uint32_t(0x40 + (f % 5) * 0x20) << 24 | 0xFFFFFF);
        draw::line(float(f % 20), 58, float(f % 20) + 9, 58, 2, 0xFF80C0FF);
        if (f % 3 == 0) draw::glyphQuad({6, 30, 10, 10}, 2, 2, 12, 12, 0xFFFFFFFF, 0);
        draw::gradientRect({0, 0, 96, 64}, 0x30FFFFFF, 0x10FF8000, {}, 1);
        draw::endFrame();
        platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000, w, h);
    };
    auto reset = [] {
        platform::requestDeviceReset();
        platform::present(true);
    };
    const size_t settle = platform::StillStart::settleFrames;
    for (int k : {int(settle) + 1, int(settle) + 2, 13, 14, 15, 20, 24, 30}) {
        reset();
        for (int f = 0; f <= k; ++f) render(f);
        std::vector<uint8_t> got, fresh;
        int32_t gw = 0, gh = 0;
        ASSERT_TRUE(readBack(got, gw, gh));
        reset();
        render(k);
        ASSERT_TRUE(readBack(fresh, gw, gh));
        EXPECT_EQ(got, fresh) << "frame " << k;
    }
}

} // namespace
