// The portable rasteriser: fill rule, clip, blending and quantisation of whole frames.
#include "platform/cpu_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const uint8_t* pixel(const platform::CpuTarget& t, int x, int y) {
    return t.rgba.data() + (size_t(y) * size_t(t.width) + size_t(x)) * 4;
}

draw::Instance box(float x0, float y0, float x1, float y1, uint32_t colour) {
    draw::Instance i{};
    i.rect[0] = x0, i.rect[1] = y0, i.rect[2] = x1, i.rect[3] = y1;
    i.clip[2] = i.clip[3] = 1000;
    i.color0 = i.color1 = colour;
    return i;
}

TEST(CpuRenderer, ClearsThenBlendsPremultipliedOver) {
    platform::CpuTarget t;
    platform::cpuClear(t, 8, 4, 0xFF102030);
    ASSERT_EQ(t.rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(pixel(t, 7, 3)[0], 0x30);
    EXPECT_EQ(pixel(t, 7, 3)[2], 0x10);

    draw::Instance half = box(0, 0, 4, 4, 0x80FFFFFF); // white at alpha 128
    platform::cpuDrawInstances(t, &half, 1, nullptr, 0);
    // 1 x 128/255 + 0x30/255 x (1 - 128/255), in 8 bits.
    const uint8_t* p = pixel(t, 1, 1);
    EXPECT_EQ(p[0], 152);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(pixel(t, 5, 1)[0], 0x30); // outside the box and its one-pixel margin
}

TEST(CpuRenderer, ClipCutsAndOrdersLaterOnTop) {
    platform::CpuTarget t;
    platform::cpuClear(t, 16, 16, 0xFF000000);
    draw::Instance a = box(0, 0, 16, 16, 0xFF0000FF);
    a.clip[0] = 4.25f, a.clip[2] = 12;
    draw::Instance b = box(8, 0, 16, 16, 0xFF00FF00);
    draw::Instance list[2] = {a, b};
    platform::cpuDrawInstances(t, list, 2, nullptr, 0);
    EXPECT_EQ(pixel(t, 3, 8)[0], 0);   // left of the clip
    EXPECT_EQ(pixel(t, 4, 8)[0], 191); // 75 % of the column at 4.5
    EXPECT_EQ(pixel(t, 6, 8)[0], 255);
    EXPECT_EQ(pixel(t, 10, 8)[0], 0); // covered by the later green box
    EXPECT_EQ(pixel(t, 10, 8)[1], 255);
    EXPECT_EQ(pixel(t, 13, 8)[1], 255);
}

TEST(CpuRenderer, DegenerateRecordsDrawNothingAndDoNotCrash) {
    platform::CpuTarget t;
    platform::cpuClear(t, 4, 4, 0);
    draw::Instance odd[3] = {box(-1e30f, -1e30f, 1e30f, 1e30f, 0), box(5, 5, 1, 1, ~0u),
                             box(2, 2, 3, 3, ~0u)};
    odd[2].clip[2] = -5; // clip entirely left of the target
    float nan = std::nanf("");
    odd[1].rect[0] = nan;
    platform::cpuDrawInstances(t, odd, 3, nullptr, 0);
    for (uint8_t v : t.rgba) EXPECT_EQ(v, 0);
    platform::cpuClear(t, -3, 2, 0);
    EXPECT_TRUE(t.rgba.empty());
}

} // namespace
