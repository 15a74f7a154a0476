// The per-pixel maths of the instance kinds, checked at chosen pixels of single records.
#include "platform/shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform::shading;

// Builds single instance records and shades them at chosen points, so each expected value can be
// worked out by hand. The record helper gives a white shape in a clip wide enough to cut nothing;
// a test then sets the fields its kind reads. The alpha helper turns the record into pixel input
// and returns the shaded alpha, while tests that need colours, the clip or the quad call those
// functions directly. Pixel centres lie at half coordinates, and y grows downward.
draw::Instance record(uint32_t kind, float x0, float y0, float x1, float y1) {
    draw::Instance i{};
    i.kind = kind;
    i.rect[0] = x0, i.rect[1] = y0, i.rect[2] = x1, i.rect[3] = y1;
    i.clip[0] = -1000, i.clip[1] = -1000, i.clip[2] = 1000, i.clip[3] = 1000;
    i.color0 = i.color1 = 0xFFFFFFFF;
    return i;
}

float alphaAt(const draw::Instance& i, float x, float y, const AtlasView& atlas = {}) {
    PixelIn in = pixelInput(i);
    Float2 p{x, y};
    if (i.kind == draw::KindGlyph)
        in.texcoord = texcoordAt(in, p, atlas.size ? 1.0f / float(atlas.size) : 1.0f);
    return shadePixel(p, in, atlas).w;
}

TEST(Shading, RoundRectRadiiAreLimitedToAPill) {
    draw::Instance i = record(draw::KindRoundRect, 0, 0, 100, 20);
    // 50 is more than half the 20 px height, so the radius is cut to 10 and the left cap is
    // centred at (10, 10).
    for (float& r : i.radii) r = 50;
    EXPECT_FLOAT_EQ(alphaAt(i, 50, 10), 1);
    EXPECT_FLOAT_EQ(alphaAt(i, 10.5f, 10.5f), 1); // inside the 10 px end cap
    // 8.5 px from the cap's centre on both axes is about 12.0 px away, beyond the radius of 10.
    EXPECT_EQ(alphaAt(i, 1.5f, 1.5f), 0);         // outside the cap's curve
    EXPECT_EQ(alphaAt(i, 100.5f, 10), 0);
}

TEST(Shading, BorderAndTransparentFill) {
    draw::Instance i = record(draw::KindRoundRect, 0, 0, 40, 40);
    i.color0 = i.color1 = 0xFF0000FF; // red fill
    i.color2 = 0xFFFF0000;            // blue border
    PixelIn in = pixelInput(i);
    Float4 edge = shadePixel({0.5f, 20.5f}, in, {});
    EXPECT_FLOAT_EQ(edge.x, 1); // no border width: fill only
    EXPECT_EQ(edge.z, 0);
    // The pixel input was made from the old record, so it has to be made again after these
    // changes.
    i.params[0] = 2;
    i.color0 = i.color1 = 0;
    in = pixelInput(i);
    Float4 rim = shadePixel({0.5f, 20.5f}, in, {});
    EXPECT_FLOAT_EQ(rim.z, 1);
    EXPECT_FLOAT_EQ(rim.w, 1);
    EXPECT_EQ(shadePixel({20.5f, 20.5f}, in, {}).w, 0); // an outline only
}

TEST(Shading, GradientDitherOnlyWhenColoursDiffer) {
    draw::Instance flat = record(draw::KindRoundRect, 0, 0, 64, 64);
    flat.color0 = flat.color1 = 0xFF808080;
    draw::Instance ramp = flat;
    ramp.color1 = 0xFF808081; // differs in red only by one step
    float worst = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Float2 p{x + 0.5f, y + 0.5f};
            EXPECT_FLOAT_EQ(shadePixel(p, pixelInput(flat), {}).y, 128.0f / 255.0f);
            float g = shadePixel(p, pixelInput(ramp), {}).y; // green: only the dither moves it
            worst = std::max(worst, std::fabs(g - 128.0f / 255.0f));
        }
    }
    // The lower bound proves that the dither acts at all; the upper one keeps it within half a
    // colour step, with 1e-6 for float rounding.
    EXPECT_GT(worst, 0.1f / 255.0f);
    EXPECT_LE(worst, 0.5f / 255.0f + 1e-6f);
}

TEST(Shading, LinesArcsAndQuads) {
    draw::Instance dot = record(draw::KindLine, 0, 0, 20, 20);
    // Both ends at the same point make a line of no length, which draws as a round dot of diameter
    // 6.
    dot.uv[0] = dot.uv[2] = 10, dot.uv[1] = dot.uv[3] = 10;
    dot.params[2] = 6;
    EXPECT_FLOAT_EQ(alphaAt(dot, 10.5f, 10.5f), 1);
    EXPECT_FLOAT_EQ(alphaAt(dot, 12, 10), 1); // 2 px from the centre, radius 3
    EXPECT_EQ(alphaAt(dot, 13.5f, 12.5f), 0); // sqrt(3.5^2 + 2.5^2) > 3.5

    draw::Instance ring = record(draw::KindArc, 0, 0, 40, 40); // centre (20, 20)
    // A full turn from angle 0 at radius 10 and width 2, so it covers distances 9 to 11 from the
    // centre.
    ring.uv[1] = 6.2831855f, ring.uv[2] = 10, ring.uv[3] = 2;
    draw::Instance half = ring;
    // With y downward, angles 0 to pi are the lower half: (20, 30) is drawn and (20, 10) is not.
    // (10.5, 21) lies just inside the far end.
    half.uv[1] = 3.14159265f;
    struct Case {
        float x, y;
        float ring, half;
    } cases[] = {{30, 20, 1, 1}, {20, 30, 1, 1}, {20, 10, 1, 0}, {10.5f, 21, 1, 1}, {20, 20, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(alphaAt(ring, c.x, c.y), c.ring, 0.01) << c.x << "," << c.y;
        EXPECT_NEAR(alphaAt(half, c.x, c.y), c.half, 0.01) << c.x << "," << c.y;
    }

    draw::Instance cw = record(draw::KindQuad, 0, 0, 20, 20);
    float pts[8] = {2, 2, 18, 4, 16, 18, 3, 15};
    std::copy(pts, pts + 4, cw.uv);
    // A quad keeps its first two corners in uv and the last two in radii. The reversed copy must
    // shade the same, so the winding does not matter.
    std::copy(pts + 4, pts + 8, cw.radii);
    draw::Instance ccw = cw;
    float rev[8] = {3, 15, 16, 18, 18, 4, 2, 2};
    std::copy(rev, rev + 4, ccw.uv);
    std::copy(rev + 4, rev + 8, ccw.radii);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_NEAR(alphaAt(cw, x + 0.5f, y + 0.5f), alphaAt(ccw, x + 0.5f, y + 0.5f), 1e-5);
    EXPECT_FLOAT_EQ(alphaAt(cw, 10, 10), 1);
    EXPECT_EQ(alphaAt(cw, 1, 19), 0);
}

TEST(Shading, ClipCoversPartialColumns) {
    // This pixel spans x 10 to 11: a clip starting at 10.25 leaves 0.75 of it, one ending there
    // 0.25.
    EXPECT_FLOAT_EQ(clipCoverage({10.5f, 5}, {10.25f, 0, 100, 100}), 0.75f);
    EXPECT_FLOAT_EQ(clipCoverage({10.5f, 5}, {0, 0, 10.25f, 100}), 0.25f);
}

TEST(Shading, QuadMarginsAndGlyphSampling) {
    draw::Instance g = record(draw::KindGlyph, 10, 10, 20, 20);
    g.params[1] = 4;
    Float4 q = instanceQuad(g);
    // Blur 4 widens the quad by 5 on each side, 10 - 5 and 20 + 5; without blur there is no
    // margin.
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.z, 25);
    g.params[1] = 0;
    EXPECT_EQ(instanceQuad(g).x, 10);
    g.clip[0] = 12.4f; // the quad is cut to the clip rounded outward
    EXPECT_EQ(instanceQuad(g).x, 12);
    g.clip[2] = 3; // empty: zero size at its near corner
    q = instanceQuad(g);
    EXPECT_EQ(q.z, q.x);

    // A 4x4 atlas whose cell (0, 0)-(2, 2) is fully covered: the glyph's centre samples 1.
    std::vector<uint8_t> atlas(16, 0);
    atlas[0] = atlas[1] = atlas[4] = atlas[5] = 255;
    draw::Instance glyph = record(draw::KindGlyph, 0, 0, 2, 2);
    // The cell is 2 x 2 texels on a 2 x 2 px rectangle, one texel for each pixel.
    glyph.uv[2] = glyph.uv[3] = 2;
    AtlasView view{atlas.data(), 4};
    EXPECT_FLOAT_EQ(alphaAt(glyph, 0.5f, 0.5f, view), 1);
    EXPECT_NEAR(alphaAt(glyph, 1.5f, 1.5f, view), 1, 1e-6);
    glyph.params[1] = 2; // blurred: taps outside the cell weigh in as 0
    float blurred = alphaAt(glyph, 1.5f, 1.5f, view);
    EXPECT_GT(blurred, 0.05f);
    EXPECT_LT(blurred, 0.9f);
}

TEST(Shading, ShadowIsASoftBox) {
    draw::Instance s = record(draw::KindShadow, 0, 0, 40, 40);
    s.params[1] = 4;
    s.color0 = 0xFF000000;
    // The centre is 20 px from each edge, 5 sigma at sigma 4, so the blur hardly lowers it.
    EXPECT_NEAR(alphaAt(s, 20, 20), 1, 0.01);
    EXPECT_NEAR(alphaAt(s, 0, 20), 0.5f, 0.03); // the edge is half covered
    EXPECT_LT(alphaAt(s, -13.5f, 20), 0.01f);   // faded out 3 sigma beyond
}

} // namespace
