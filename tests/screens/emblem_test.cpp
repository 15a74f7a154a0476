// The emblem: its background colours from the stop tables, its record counts with and without
// detail, minimum line widths, the centred square, and colours sampled from a CPU rendering.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "screens/backdrop/emblem.h"
#include "tests/support/test_paths.h"
#include "ui/context.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 0xAARRGGBB to the toolkit's colour word.
uint32_t word(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

std::vector<draw::Instance> emblemRecords(ui::Rect r, float scale = 1, bool rounded = true) {
    ui::context.scale = scale;
    draw::beginFrame(400, 400);
    screens::drawOndrelEmblem(r, rounded);
    draw::endFrame();
    return draw::list.main;
}

TEST(Emblem, BackgroundColoursFollowTheStopTables) {
    EXPECT_EQ(screens::emblemColourAt(0, 0), word(0xFF391733));
    EXPECT_EQ(screens::emblemColourAt(0, 35.04f), word(0xFFB02620));
    EXPECT_EQ(screens::emblemColourAt(72, 72), word(0xFF201039));
    // Right of x = 46 the right-hand tables alone; at the horizon the sea's first stops.
    EXPECT_EQ(screens::emblemColourAt(60, 50), word(0xFF4A1A56));
    EXPECT_EQ(screens::emblemColourAt(10, 50), word(0xFF7A2222));
    // t is clamped, and a stop's own position gives its colour.
    const std::array<screens::EmblemStop, 3> sea = {
        {{0.0f, 0x000010}, {0.25f, 0x0000FF}, {1.0f, 0xFF0000}}};
    EXPECT_EQ(screens::sampleSeaGradient(sea, -3), 0xFF100000u);
    EXPECT_EQ(screens::sampleSeaGradient(sea, 0.25f), 0xFFFF0000u);
    EXPECT_EQ(screens::sampleSeaGradient(sea, 7), 0xFF0000FFu);
    EXPECT_EQ(screens::sampleSeaGradient(sea, 0.625f), 0xFF800080u);
}

TEST(Emblem, DetailFollowsTheSizeAndTheScale) {
    // The same pixels with and without detail: 6 stars, 24 wave segments, 8 suspenders, the
    // warning light, 2 coconuts, and the palm's curves at 10 and 8 segments instead of 4. A
    // wave segment or a suspender wholly outside the box is left out (how many depends on the
    // size: at most the wave's last two segments and the suspender left of the box).
    const size_t detailOut = 6 + 24 + 8 + 1 + 2 + 6 + 6 * 4;
    auto detailDrawn = [&](size_t withDetail, size_t without) {
        EXPECT_LE(withDetail - without, detailOut);
        EXPECT_GE(withDetail - without, detailOut - 3);
    };
    const size_t full = emblemRecords({100, 100, 78, 78}).size();
    detailDrawn(full, emblemRecords({100, 100, 78, 78}, 2).size());
    EXPECT_NEAR(double(full), 225, 25);
    // The title bar's size at scale 1 has no detail.
    const size_t small = emblemRecords({100, 100, 18, 18}).size();
    detailDrawn(emblemRecords({100, 100, 18, 18}, 0.45f).size(), small);
    EXPECT_NEAR(double(small), 150, 15);
    // The threshold is 40 pixels per unit of scale.
    detailDrawn(emblemRecords({100, 100, 40, 40}).size(),
                emblemRecords({100, 100, 40, 40}, 1.001f).size());
    EXPECT_EQ(emblemRecords({100, 100, 0, 78}).size(), 0u);
}

TEST(Emblem, LinesAndDotsKeepTheirMinimumSizes) {
    const uint32_t star = word(0xB3F4E8E0), light = word(0xE6FF3B2B);
    for (float side : {8.0f, 18.0f, 40.0f, 78.0f}) {
        size_t stars = 0, lights = 0;
        // A scale that keeps the detail at every side.
        for (const draw::Instance& i : emblemRecords({50, 50, side, side}, side / 40)) {
            if (i.kind == draw::KindLine) {
                EXPECT_GE(i.params[2], 1.0f) << side;
            }
            if (i.kind != draw::KindRoundRect) continue;
            if (i.color0 == star) {
                ++stars;
                EXPECT_GE(i.radii[0], 0.6f) << side;
            }
            if (i.color0 == light) {
                ++lights;
                EXPECT_GE(i.radii[0], 0.8f) << side;
            }
        }
        EXPECT_EQ(stars, 6u) << side;
        EXPECT_EQ(lights, 1u) << side;
    }
}

TEST(Emblem, UsesTheCentredSquareOfTheShorterSide) {
    auto wide = emblemRecords({10, 20, 200, 72});
    ASSERT_FALSE(wide.empty());
    EXPECT_FLOAT_EQ(wide[0].rect[0], 10 + 64); // the first band column's left edge
    EXPECT_FLOAT_EQ(wide[0].rect[1], 20);
    auto tall = emblemRecords({10, 20, 72, 200});
    EXPECT_FLOAT_EQ(tall[0].rect[0], 10);
    EXPECT_FLOAT_EQ(tall[0].rect[1], 20 + 64);
    // Rounded corners only on the outer corners: the top band's first column, top left.
    EXPECT_FLOAT_EQ(wide[0].radii[0], 13.68f);
    EXPECT_FLOAT_EQ(wide[0].radii[3], 0);
    EXPECT_FLOAT_EQ(emblemRecords({10, 20, 72, 72}, 1, false)[0].radii[0], 0);
}

bool sameRecords(const std::vector<draw::Instance>& a, const std::vector<draw::Instance>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(draw::Instance)) == 0;
}

// A placement drawn again is copied from the kept records: the same records as when it was
// first drawn, after others pushed it out, and none of them under another opacity or clip.
TEST(Emblem, KeptPlacementsDrawWhatAFreshOneDraws) {
    const ui::Rect box{100, 100, 78, 78};
    const std::vector<draw::Instance> first = emblemRecords(box);
    EXPECT_TRUE(sameRecords(emblemRecords(box), first));
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f}) emblemRecords({x, 0, 50, 50});
    EXPECT_TRUE(sameRecords(emblemRecords(box), first)); // drawn afresh
    EXPECT_TRUE(sameRecords(emblemRecords(box, 1, false), emblemRecords(box, 1, false)));
    EXPECT_FALSE(sameRecords(emblemRecords(box, 1, false), first));
    EXPECT_NE(emblemRecords(box, 2).size(), first.size()); // the detail follows the scale

    ui::context.scale = 1;
    draw::beginFrame(400, 400);
    draw::pushOpacity(0.5f);
    screens::drawOndrelEmblem(box, true);
    draw::popOpacity();
    draw::pushClip({100, 100, 30, 30});
    screens::drawOndrelEmblem(box, true);
    draw::popClip();
    draw::endFrame();
    const std::vector<draw::Instance> both = draw::list.main;
    ASSERT_GT(both.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_LT(both[i].color0 >> 24, (first[i].color0 >> 24) + 1) << i;
    EXPECT_NE(both[0].color0 >> 24, first[0].color0 >> 24);
    EXPECT_LT(both.size() - first.size(), first.size()); // clipped: fewer records
    EXPECT_EQ(both.back().clip[2], 130.0f);
}

TEST(Emblem, RenderedColoursAtKnownPoints) {
    const float side = 144, u = side / 72;
    ui::context.scale = 1;
    draw::beginFrame(side, side);
    screens::drawOndrelEmblem({0, 0, side, side}, true);
    draw::endFrame();
    platform::CpuTarget t;
    platform::cpuClear(t, int32_t(side), int32_t(side), 0xFF000000);
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(), nullptr, 0);
    const std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(launcher::writePng(dir / "emblem_144.png", t.width, t.height, t.rgba.data()));

    auto near = [&](float bx, float by, uint32_t expected, int tolerance) {
        int x = int(bx * u), y = int(by * u);
        const uint8_t* p = t.rgba.data() + (size_t(y) * size_t(t.width) + size_t(x)) * 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(p[c]) - int((expected >> (8 * c)) & 0xFF)), tolerance)
                << "at " << bx << "," << by << " channel " << c;
    };
    // Open sky in the last column: the band's gradient between its sampled ends.
    const float fy = (5 + 0.5f / u) / 35.04f;
    const uint32_t top = screens::emblemColourAt(72, 0),
                   bottom = screens::emblemColourAt(72, 35.04f);
    uint32_t sky = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        float a = float((top >> (8 * c)) & 0xFF), b = float((bottom >> (8 * c)) & 0xFF);
        sky |= uint32_t(a + (b - a) * fy + 0.5f) << (8 * c);
    }
    near(66, 5, sky, 3);
    near(6, 30, word(0xFF07061A), 1);         // the bridge's pillar
    near(62.25f, 52.1f, word(0xFF0C0820), 2); // the palm's trunk
    near(23, 19, word(0xFFF8B253), 4);        // the golden sun's middle
    near(52, 36, word(0xFFFFA88C), 4);        // the pink sun above its stripes
}

// Drawn once over black and once over white: inside the rounded box (more than a pixel from
// its edge) the two pictures agree within 3 %, so no band or column lets the background
// through (bands that met edge to edge let a quarter through where they met); outside
// it (more than a pixel away) each shows its background, so nothing is drawn beyond the box.
TEST(Emblem, TheBackgroundIsWholeAndNothingLeavesTheRoundedBox) {
    for (const float side : {18.0f, 78.0f, 117.0f}) {
        // The corners as drawn: the outer columns, 26 units wide, hold a radius of 13 units, the
        // bottom band, 13.7 units high, one of 6.85.
        const float margin = 20, u = side / 72;
        ui::context.scale = 1;
        draw::beginFrame(side + 2 * margin, side + 2 * margin);
        screens::drawOndrelEmblem({margin, margin, side, side}, true);
        draw::endFrame();
        platform::CpuTarget dark, light;
        const int32_t n = int32_t(side + 2 * margin);
        platform::cpuClear(dark, n, n, 0xFF000000u);
        platform::cpuClear(light, n, n, 0xFFFFFFFFu);
        for (platform::CpuTarget* t : {&dark, &light})
            platform::cpuDrawInstances(*t, draw::list.main.data(), draw::list.main.size(), nullptr,
                                       0);
        int leaks = 0, strays = 0;
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                // Signed distance of the pixel's centre from the rounded box.
                const float cx = float(x) + 0.5f - (margin + side / 2);
                const float cy = float(y) + 0.5f - (margin + side / 2);
                const float radius = (cy < 0 ? 13 : 6.85f) * u;
                const float qx = std::abs(cx) - side / 2 + radius;
                const float qy = std::abs(cy) - side / 2 + radius;
                const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                std::min(std::max(qx, qy), 0.0f) - radius;
                const size_t at = (size_t(y) * size_t(n) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c) {
                    const int a = dark.rgba[at + size_t(c)], b = light.rgba[at + size_t(c)];
                    if (d < -1 && b - a > 8 && leaks++ < 5)
                        ADD_FAILURE() << side << ": the background shows at " << x << "," << y;
                    if (d > 1 && (a > 2 || b < 253) && strays++ < 5)
                        ADD_FAILURE() << side << ": drawn outside the box at " << x << "," << y;
                }
            }
        EXPECT_EQ(leaks, 0) << side;
        EXPECT_EQ(strays, 0) << side;
    }
}

} // namespace
