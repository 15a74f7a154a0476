// The batch the renderers draw: runs of one pixel shader in painter's order, and the parts of
// records that later opaque shapes hide cut away without changing a pixel (the CPU rasteriser
// draws the batch and the list record by record, and the pictures must be the same bytes).
#include "platform/cpu_renderer.h"
#include "platform/render_batch.h"
#include "tests/support/test_frame.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

draw::Instance record(uint32_t kind, float x0, float y0, float x1, float y1, uint32_t colour) {
    draw::Instance i{};
    i.kind = kind;
    i.rect[0] = x0, i.rect[1] = y0, i.rect[2] = x1, i.rect[3] = y1;
    i.clip[2] = i.clip[3] = 4096;
    i.color0 = i.color1 = colour;
    return i;
}

std::vector<uint8_t> drawList(const std::vector<draw::Instance>& list, int32_t w, int32_t h,
                              const std::vector<uint8_t>& atlas, int32_t atlasSize) {
    platform::CpuTarget t;
    platform::cpuClear(t, w, h, 0xFF302010);
    platform::cpuDrawInstances(t, list.data(), list.size(), atlas.data(), atlasSize);
    return t.rgba;
}

std::vector<uint8_t> drawBatch(const platform::RenderBatch& batch, int32_t w, int32_t h,
                               const std::vector<uint8_t>& atlas, int32_t atlasSize) {
    platform::CpuTarget t;
    platform::cpuClear(t, w, h, 0xFF302010);
    for (const platform::DrawRun& run : batch.runs)
        platform::cpuDrawInstances(t, batch.instances.data() + run.first, run.count, atlas.data(),
                                   atlasSize);
    return t.rgba;
}

// Pixels the batch shades, summed over its records' quads.
int64_t shadedPixels(const platform::RenderBatch& batch, int32_t w, int32_t h) {
    int64_t n = 0;
    for (const draw::Instance& i : batch.instances) {
        platform::PixelBox b = platform::quadPixels(i, w, h);
        n += int64_t(b.x1 - b.x0) * int64_t(b.y1 - b.y0);
    }
    return n;
}

TEST(RenderBatch, RunsFollowTheShaderOfEachRecordInOrder) {
    draw::Instance blurred = record(draw::KindGlyph, 0, 0, 4, 4, ~0u);
    blurred.params[1] = 2;
    const std::vector<draw::Instance> list = {record(0, 0, 0, 4, 4, ~0u),
                                              record(9, 0, 0, 4, 4, ~0u), // unknown kinds draw as 0
                                              record(draw::KindGlyph, 0, 0, 4, 4, ~0u),
                                              blurred,
                                              record(draw::KindGlyph, 0, 0, 4, 4, ~0u),
                                              record(draw::KindShadow, 0, 0, 4, 4, ~0u),
                                              record(draw::KindShadow, 0, 0, 4, 4, ~0u),
                                              record(0, 0, 0, 4, 4, 0x80FFFFFF)};
    platform::RenderBatch batch;
    platform::buildBatch(list.data(), list.size(), 64, 64, batch);
    const struct {
        platform::PixelShader shader;
        uint32_t first, count;
    } expected[] = {{platform::ShaderRoundRect, 0, 2}, {platform::ShaderGlyph, 2, 1},
                    {platform::ShaderGlyphBlur, 3, 1}, {platform::ShaderGlyph, 4, 1},
                    {platform::ShaderShadow, 5, 2},    {platform::ShaderRoundRect, 7, 1}};
    ASSERT_EQ(batch.runs.size(), std::size(expected));
    for (size_t i = 0; i < batch.runs.size(); ++i) {
        EXPECT_EQ(batch.runs[i].shader, expected[i].shader) << i;
        EXPECT_EQ(batch.runs[i].first, expected[i].first) << i;
        EXPECT_EQ(batch.runs[i].count, expected[i].count) << i;
    }
    // Nothing hides anything here (the opaque ones come first): every record is drawn as it is.
    ASSERT_EQ(batch.instances.size(), list.size());
    EXPECT_EQ(std::memcmp(batch.instances.data(), list.data(), sizeof(draw::Instance) * 8), 0);

    platform::buildBatch(nullptr, 0, 64, 64, batch);
    EXPECT_TRUE(batch.instances.empty());
    EXPECT_TRUE(batch.runs.empty());
}

TEST(RenderBatch, OpaquePixelsAreTheFillsCoreClearOfEveryRamp) {
    const struct {
        const char* what;
        draw::Instance i;
        platform::PixelBox expected;
    } cases[] = {
        {"square box: the centres half a pixel inside",
         record(0, 10, 10, 30, 20, ~0u),
         {10, 10, 30, 20}},
        {"fractional edges", record(0, 10.25f, 10, 30.75f, 20, ~0u), {11, 10, 30, 20}},
        {"translucent fill", record(0, 10, 10, 30, 20, 0xFEFFFFFF), {}},
        {"not a round rectangle", record(draw::KindShadow, 10, 10, 30, 20, ~0u), {}},
        {"empty", record(0, 10, 10, 10, 20, ~0u), {}},
    };
    for (const auto& c : cases) {
        platform::PixelBox b = platform::opaquePixels(c.i, 64, 64);
        EXPECT_EQ(b.x0, c.expected.x0) << c.what;
        EXPECT_EQ(b.y0, c.expected.y0) << c.what;
        EXPECT_EQ(b.x1, c.expected.x1) << c.what;
        EXPECT_EQ(b.y1, c.expected.y1) << c.what;
    }
    // A translucent border keeps its ring out; a rounded corner its arc; a clip its ramp.
    draw::Instance bordered = record(0, 10, 10, 40, 40, ~0u);
    bordered.params[0] = 3;
    bordered.color2 = 0x40FFFFFF;
    EXPECT_EQ(platform::opaquePixels(bordered, 64, 64).x0, 13);
    bordered.color2 = 0xFF000000; // an opaque border is opaque too
    EXPECT_EQ(platform::opaquePixels(bordered, 64, 64).x0, 10);
    draw::Instance round = record(0, 10, 10, 40, 40, ~0u);
    round.radii[0] = 10;
    EXPECT_EQ(platform::opaquePixels(round, 64, 64).x0, 13);
    draw::Instance clipped = record(0, 10, 10, 40, 40, ~0u);
    clipped.clip[0] = 20.5f;
    EXPECT_EQ(platform::opaquePixels(clipped, 64, 64).x0, 21);
}

TEST(RenderBatch, HiddenPartsAreLeftOutWithoutChangingAPixel) {
    const int32_t w = 96, h = 64;
    std::vector<uint8_t> atlas;
    // A card's shadow, a translucent wash and a line under an opaque card; a glyph wholly
    // under it; a translucent shape over it, which hides nothing.
    draw::Instance shadowRecord = record(draw::KindShadow, 20, 16, 76, 48, 0x80000000);
    shadowRecord.params[1] = 6;
    shadowRecord.radii[0] = shadowRecord.radii[1] = shadowRecord.radii[2] = shadowRecord.radii[3] =
        8;
    draw::Instance wash = record(0, 0, 0, 96, 64, 0x60FF8040);
    wash.color1 = 0x2040FF80; // a gradient
    draw::Instance line = record(draw::KindLine, 4, 4, 92, 60, 0xFFFFFFFF);
    line.uv[0] = 5, line.uv[1] = 5, line.uv[2] = 91, line.uv[3] = 59, line.params[2] = 2;
    draw::Instance glyph = record(draw::KindGlyph, 40, 24, 48, 32, 0xFFFFFFFF);
    draw::Instance card = record(0, 20, 16, 76, 48, 0xFF203040);
    card.radii[0] = card.radii[1] = card.radii[2] = card.radii[3] = 8;
    card.color1 = 0xFF405060;
    card.params[0] = 1, card.color2 = 0x30FFFFFF;
    card.clip[1] = 15.5f;
    draw::Instance glass = record(0, 30, 20, 60, 40, 0x80FFFFFF);
    const std::vector<draw::Instance> list = {wash, shadowRecord, line, glyph, card, glass};

    platform::RenderBatch batch;
    platform::buildBatch(list.data(), list.size(), w, h, batch);
    EXPECT_EQ(drawBatch(batch, w, h, atlas, 0), drawList(list, w, h, atlas, 0));
    // The glyph is gone; the wash, the shadow and the line lose the card's core.
    for (const draw::Instance& i : batch.instances) EXPECT_NE(i.kind, draw::KindGlyph);
    platform::RenderBatch whole;
    whole.instances = list;
    EXPECT_LT(shadedPixels(batch, w, h), shadedPixels(whole, w, h) - 3 * 40 * 20);
}

TEST(RenderBatch, RandomFramesDrawTheSameBytesAsTheirLists) {
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const int32_t w = 80, h = 60;
    std::vector<uint8_t> atlas(64 * 64);
    for (size_t i = 0; i < atlas.size(); ++i) atlas[i] = uint8_t(i * 37);
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<draw::Instance> list;
        for (int n = 0; n < 30; ++n) {
            const uint32_t kind = uint32_t(random() % 6);
            float x = uniform(-10, 80), y = uniform(-10, 60);
            draw::Instance i = record(kind, x, y, x + uniform(0, 50), y + uniform(0, 40), 0);
            // Opaque often, so that much is hidden.
            i.color0 = uint32_t(random()) | (random() % 2 ? 0xFF000000u : 0u);
            i.color1 = random() % 3 ? i.color0 : uint32_t(random()) | 0xFF000000u;
            i.color2 = uint32_t(random());
            for (float& r : i.radii) r = random() % 2 ? uniform(0, 12) : 0;
            i.params[0] = random() % 3 ? 0 : uniform(0, 3);
            i.params[1] = kind == draw::KindShadow ? uniform(0, 6) : 0;
            i.params[2] = uniform(0.5f, 4);
            i.params[3] = float(random() % 2);
            i.uv[0] = uniform(0, 80), i.uv[1] = uniform(0, 60);
            i.uv[2] = uniform(0, 80), i.uv[3] = uniform(0, 60);
            if (kind == draw::KindArc) i.uv[1] = uniform(0, 7), i.uv[2] = uniform(2, 20);
            if (kind == draw::KindGlyph) i.uv[0] = 2, i.uv[1] = 2, i.uv[2] = 40, i.uv[3] = 30;
            if (random() % 2) {
                i.clip[0] = uniform(-5, 40), i.clip[1] = uniform(-5, 30);
                i.clip[2] = i.clip[0] + uniform(0, 60), i.clip[3] = i.clip[1] + uniform(0, 50);
            }
            list.push_back(i);
        }
        platform::RenderBatch batch;
        platform::buildBatch(list.data(), list.size(), w, h, batch);
        ASSERT_EQ(drawBatch(batch, w, h, atlas, 64), drawList(list, w, h, atlas, 64)) << frame;
    }
}

// A wide, faint glow is drawn as squares of a grid fixed to the window, each interpolating the
// glow's value between its corners: within one step of the glow drawn whole, every pixel
// shaded by one square at most, the squares that would store nothing left out, and the same
// bytes however the glow is cut (by an opaque card over it, or into two halves by its clip).
TEST(RenderBatch, AWideFaintGlowIsDrawnAsSquaresWithinAStepOfItsOwnPixels) {
    const int32_t w = 200, h = 150;
    std::vector<uint8_t> atlas;
    draw::Instance glow = record(draw::KindShadow, -30, 20, 120, 110, 0x20FFD0A0);
    glow.params[1] = 30;
    glow.radii[0] = 40;
    draw::Instance card = record(0, 60, 40, 150, 90, 0xFF203040);
    draw::Instance narrow = glow, opaque = glow;
    narrow.params[1] = 12;      // too sharp for squares
    opaque.color0 = 0xF0FFD0A0; // too strong for squares of at least 12 pixels
    EXPECT_GE(platform::shadowCellSide(glow), 12);
    EXPECT_EQ(platform::shadowCellSide(narrow), 0);
    EXPECT_EQ(platform::shadowCellSide(opaque), 0);

    const std::vector<draw::Instance> list = {glow, card};
    platform::RenderBatch batch;
    platform::buildBatch(list.data(), list.size(), w, h, batch);
    std::vector<int> shadedBy(size_t(w) * size_t(h), 0);
    size_t cells = 0;
    for (const draw::Instance& i : batch.instances) {
        if (i.kind != draw::KindShadowCell) continue;
        ++cells;
        const platform::PixelBox b = platform::quadPixels(i, w, h);
        for (int32_t y = b.y0; y < b.y1; ++y)
            for (int32_t x = b.x0; x < b.x1; ++x) ++shadedBy[size_t(y) * size_t(w) + size_t(x)];
    }
    EXPECT_GT(cells, 4u);
    EXPECT_EQ(*std::max_element(shadedBy.begin(), shadedBy.end()), 1);
    // The faint rim stores nothing and is left out.
    platform::RenderBatch whole;
    whole.instances = {glow};
    EXPECT_LT(shadedPixels(batch, w, h), shadedPixels(whole, w, h));

    const std::vector<uint8_t> drawn = drawBatch(batch, w, h, atlas, 0);
    const std::vector<uint8_t> exact = drawList(list, w, h, atlas, 0);
    int most = 0;
    for (size_t i = 0; i < drawn.size(); ++i) most = std::max(most, std::abs(drawn[i] - exact[i]));
    EXPECT_LE(most, 1);

    draw::Instance left = glow, right = glow;
    left.clip[2] = 47, right.clip[0] = 47;
    const std::vector<draw::Instance> halves = {left, right, card};
    platform::RenderBatch cut;
    platform::buildBatch(halves.data(), halves.size(), w, h, cut);
    EXPECT_EQ(drawBatch(cut, w, h, atlas, 0), drawn);
}

// The still start: what has stood still over the last frames is drawn into the picture once,
// then serves while the list starts with it; any change of clear, size or atlas starts again.
// A picture of the whole list serves frames where little moves: the tiles where the list
// differs from it are drawn anew, until what moved stands still (a new picture) or too much
// of the frame moves (the still start again).
TEST(RenderBatch, TheStillStartIsWhatStoodStillAndServesWhileItLasts) {
    // Five records in the first tile of a 64 x 64 frame (16 tiles of 16 pixels), and a wash
    // over the whole frame.
    std::vector<draw::Instance> list;
    for (int i = 0; i < 5; ++i) list.push_back(record(0, float(i), 0, 10, 10, ~0u));
    auto moved = [&](size_t from, float by) {
        std::vector<draw::Instance> l = list;
        for (size_t i = from; i < l.size(); ++i) l[i].rect[3] += by;
        return l;
    };
    auto washed = [&](uint32_t alpha) {
        std::vector<draw::Instance> l = list;
        l.push_back(record(0, 0, 0, 64, 64, alpha << 24 | 0xFFFFFF));
        return l;
    };
    auto edited = [&] { // the second record dropped, one added in the bottom row of tiles
        std::vector<draw::Instance> l = list;
        l.erase(l.begin() + 1);
        l.push_back(record(0, 40, 50, 44, 54, ~0u));
        return l;
    };
    const size_t settle = platform::StillStart::settleFrames;
    const std::vector<std::vector<draw::Instance>> twinkles = {moved(3, 1), moved(3, 2)};
    std::vector<std::vector<draw::Instance>> twinkling;
    for (size_t f = 0; f < settle; ++f) twinkling.push_back(twinkles[f % 2]);
    auto repeated = [](size_t n, const std::vector<draw::Instance>& l) {
        return std::vector<std::vector<draw::Instance>>(n, l);
    };
    const int64_t tile = platform::StillStart::tile * platform::StillStart::tile;
    const struct {
        const char* what;
        std::vector<std::vector<draw::Instance>> frames; // the plan is the last one's
        uint32_t clear;
        bool atlas;
        size_t count;
        bool redraw;    // drawn anew in one of the frames
        int64_t damage; // the area drawn anew over the picture (0: the frame draws the rest)
    } steps[] = {
        {"first frame: nothing stood still yet", {list}, 1, false, 0, false, 0},
        {"standing still, not yet long enough", repeated(settle - 1, list), 1, false, 0, false, 0},
        {"long enough: all of it, drawn once", {list}, 1, false, 5, true, 0},
        {"again: the picture alone", {list}, 1, false, 5, false, 0},
        {"the last two move: their tile over the picture", {moved(3, 1)}, 1, false, 5, false, tile},
        {"they move on, now and then standing still", twinkling, 1, false, 5, false, tile},
        {"a record dropped and one added: their tiles", {edited()}, 1, false, 5, false, 2 * tile},
        {"what moved stands still: a new picture of it", repeated(settle + 1, moved(3, 9)), 1,
         false, 5, true, 0},
        {"again: the picture alone", {moved(3, 9)}, 1, false, 5, false, 0},
        {"a wash over all of it changes: the still start under it",
         {washed(10), washed(20)},
         1,
         false,
         3,
         true,
         0},
        {"the wash keeps changing: the five under it",
         [&] {
             std::vector<std::vector<draw::Instance>> f;
             for (size_t i = 0; i < settle; ++i) f.push_back(washed(uint32_t(30 + i)));
             return f;
         }(),
         1, false, 5, true, 0},
        {"another clear colour: none", {moved(3, 4)}, 2, false, 0, false, 0},
        {"standing still long enough under it", repeated(settle, moved(3, 4)), 2, false, 5, true,
         0},
        {"the atlas changed: none", {moved(3, 4)}, 2, true, 0, false, 0},
    };
    platform::StillStart still;
    for (const auto& s : steps) {
        platform::StillPlan plan;
        bool redrawn = false;
        for (size_t f = 0; f < s.frames.size(); ++f) {
            const bool atlas = s.atlas && f == 0;
            plan = platform::planStillStart(still, s.frames[f].data(), s.frames[f].size(), s.clear,
                                            64, 64, atlas);
            redrawn = redrawn || plan.redraw;
        }
        EXPECT_EQ(plan.count, s.count) << s.what;
        EXPECT_EQ(redrawn, s.redraw) << s.what;
        int64_t damage = 0;
        if (plan.damaged)
            for (const platform::PixelBox& b : still.damage)
                damage += int64_t(b.x1 - b.x0) * (b.y1 - b.y0);
        EXPECT_EQ(damage, s.damage) << s.what;
    }
}

TEST(RenderBatch, TheTestFrameDrawsTheSameBytes) {
    ui::GlyphAtlas atlas;
    const uint32_t clear = testsupport::buildTestFrame(atlas);
    (void)clear;
    const int32_t w = testsupport::kTestFrameWidth, h = testsupport::kTestFrameHeight;
    const std::vector<draw::Instance>& list = draw::list.main;
    platform::RenderBatch batch;
    platform::buildBatch(list.data(), list.size(), w, h, batch);
    EXPECT_EQ(drawBatch(batch, w, h, atlas.pixels, atlas.size),
              drawList(list, w, h, atlas.pixels, atlas.size));
    platform::RenderBatch whole;
    whole.instances = list;
    EXPECT_LT(shadedPixels(batch, w, h), shadedPixels(whole, w, h));
}

} // namespace
