// The batch the renderers draw: runs of one pixel shader in painter's order, the same pixels as
// the list (the CPU rasteriser draws the batch and the list record by record, and the pictures
// must be the same bytes).
#include "platform/cpu_renderer.h"
#include "platform/render_batch.h"
#include "tests/support/test_frame.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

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
    // Every record is drawn as it is.
    ASSERT_EQ(batch.instances.size(), list.size());
    EXPECT_EQ(std::memcmp(batch.instances.data(), list.data(), sizeof(draw::Instance) * 8), 0);

    platform::buildBatch(nullptr, 0, 64, 64, batch);
    EXPECT_TRUE(batch.instances.empty());
    EXPECT_TRUE(batch.runs.empty());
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
}

} // namespace
