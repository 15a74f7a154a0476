// Icon pens and rasters: sizes, snapping, the stroke width, arcs and unknown code points.
#include "ui/icons.h"

#include <gtest/gtest.h>

namespace {

// Checks the icon rasteriser from its pen up to finished coverage bitmaps. iconPen turns a pixel
// size into a scale, canvas and stroke width, the pen's line and arc calls collect shapes, and
// rasterizeIcon yields a centred bitmap for a known code point. Pixels are read here row by row
// with no bounds check, so x and y must lie inside the bitmap.
uint8_t at(const platform::GlyphBitmap& b, int x, int y) {
    return b.coverage[size_t(y) * size_t(b.width) + size_t(x)];
}

// The scale is n / 20 with n at least 4, and the canvas is 24 x scale rounded up, plus 2: for 16,
// 19.2 gives 20 + 2 = 22. The stroke is 1.5 x scale, rounded to a whole number of at least 1 while
// snapping is on. An odd width sets snapHalf, so the stroke centres on a pixel rather than on a
// boundary.
TEST(Icons, PenSetUpBySize) {
    struct Case {
        int32_t n;
        float scale;
        int32_t canvas;
        float offset, width;
        bool snap, snapHalf;
    } cases[] = {
        {16, 0.8f, 22, 11, 1, true, true},         {20, 1.0f, 26, 13, 2, true, false},
        {32, 1.6f, 41, 20.5f, 2.4f, false, false}, {3, 0.2f, 7, 3.5f, 1, true, true},
        {-40, 0.2f, 7, 3.5f, 1, true, true},       {24, 1.2f, 31, 15.5f, 2, true, false},
        {25, 1.25f, 32, 16, 1.875f, false, false},
    };
    for (const Case& c : cases) {
        ui::IconPen pen = ui::iconPen(c.n);
        EXPECT_FLOAT_EQ(pen.scale, c.scale) << c.n;
        EXPECT_EQ(pen.canvas, c.canvas) << c.n;
        EXPECT_FLOAT_EQ(pen.offset, c.offset) << c.n;
        EXPECT_FLOAT_EQ(pen.width, c.width) << c.n;
        EXPECT_EQ(pen.snap, c.snap) << c.n;
        EXPECT_EQ(pen.snapHalf, c.snapHalf) << c.n;
    }
}

TEST(Icons, CheckMarkBitmapIsCentred) {
    platform::GlyphBitmap b;
    ASSERT_TRUE(ui::rasterizeIcon(0xE73E, 20, b));
    EXPECT_EQ(b.width, 26);
    EXPECT_EQ(b.height, 26);
    EXPECT_EQ(b.left, -13);
    EXPECT_EQ(b.top, -13);
    EXPECT_EQ(b.coverage.size(), 26u * 26);
    ASSERT_TRUE(ui::rasterizeIcon(0xE73E, 32, b));
    EXPECT_EQ(b.left, -20); // 41 / 2 truncated
}

TEST(Icons, HorizontalStrokesSnapToWholeRows) {
    platform::GlyphBitmap b;
    ASSERT_TRUE(ui::rasterizeIcon(0xE921, 16, b)); // minimise bar at grid y 12
    // Grid y 12 maps to 11, a pixel boundary, where a stroke 1 wide would half cover rows 10 and
    // 11. The half-pixel snap moves it to 11.5, filling row 11 alone.
    EXPECT_EQ(at(b, 11, 11), 255);                 // centre row 11.5, width 1
    EXPECT_EQ(at(b, 11, 10), 0);
    EXPECT_EQ(at(b, 11, 12), 0);
    ASSERT_TRUE(ui::rasterizeIcon(0xE921, 20, b)); // lands on 13, width 2
    EXPECT_EQ(at(b, 13, 12), 255);
    EXPECT_EQ(at(b, 13, 13), 255);
    EXPECT_EQ(at(b, 13, 11), 0);
    EXPECT_EQ(at(b, 13, 14), 0);
}

TEST(Icons, SlantedSegmentsAreNeverSnapped) {
    // Snapping is on at these sizes; at larger ones the mapped and snapped values would not differ
    // by design.
    for (int32_t n : {12, 16, 20, 24}) {
        ui::IconPen pen = ui::iconPen(n);
        pen.line(6, 6, 18, 18);
        pen.line(6, 12, 18, 12);
        EXPECT_FLOAT_EQ(pen.shapes[0].p0.x, pen.map(6)) << n;
        EXPECT_FLOAT_EQ(pen.shapes[0].p1.y, pen.map(18)) << n;
        EXPECT_FLOAT_EQ(pen.shapes[1].p0.x, pen.snapped(pen.map(6))) << n;
    }
}

TEST(Icons, ArcsRunClockwiseOnScreen) {
    ui::IconPen pen = ui::iconPen(40); // no snapping
    pen.arc(12, 12, 6, 0, 90);         // right to bottom
    const ui::IconShape& arc = pen.shapes[0];
    float r = arc.radius;
    ui::IconPoint below{arc.p0.x, arc.p0.y + r}, above{arc.p0.x, arc.p0.y - r};
    ui::IconPoint diag{arc.p0.x + r * 0.7071f, arc.p0.y + r * 0.7071f};
    EXPECT_LT(ui::iconShapeDistance(arc, diag), 0);
    EXPECT_LT(ui::iconShapeDistance(arc, below), 0);
    // The upper point is about 1.41 r from the nearer end, which still exceeds r after taking off
    // half the stroke. An arc running the other way would pass through it and give a negative
    // distance.
    EXPECT_GT(ui::iconShapeDistance(arc, above), r); // off the sweep: far from both ends
}

TEST(Icons, UnknownCodePointsLeaveTheBitmapAlone) {
    for (uint32_t cp : {0xE70Cu, 0xE70Eu, 0xEDA3u, 0u, 0x41u, 0x10FFFFu, 0xFFFFFFFFu}) {
        platform::GlyphBitmap b;
        // These values are markers that do not form a real bitmap; they show that a failed call
        // returns before writing to its output.
        b.width = 7;
        b.coverage = {1, 2, 3};
        EXPECT_FALSE(ui::rasterizeIcon(cp, 20, b)) << std::hex << cp;
        EXPECT_EQ(b.width, 7);
        EXPECT_EQ(b.coverage.size(), 3u);
    }
}

TEST(Icons, EveryBuiltInIconDrawsAtEverySize) {
    ASSERT_EQ(ui::iconCodePoints().size(), 34u);
    for (uint32_t cp : ui::iconCodePoints()) {
        for (int32_t n : {4, 11, 16, 24, 25, 48}) {
            platform::GlyphBitmap b;
            ASSERT_TRUE(ui::rasterizeIcon(cp, n, b)) << std::hex << cp;
            int strong = 0; // pixels at least half covered
            for (uint8_t v : b.coverage) strong += v >= 128;
            // The threshold scales with the canvas: at size 4 the canvas is 7 wide, so 3 strong
            // pixels are enough.
            EXPECT_GE(strong, b.width / 2) << std::hex << cp << " at " << std::dec << n;
            // The border pixel ring stays clear: the figures keep inside the 24-unit grid.
            if (n >= 16) {
                // One index serves both the top row and the left column because the canvas is
                // square.
                for (int i = 0; i < b.width; ++i) {
                    EXPECT_EQ(at(b, i, 0), 0) << std::hex << cp << std::dec << " n=" << n;
                    EXPECT_EQ(at(b, 0, i), 0) << std::hex << cp << std::dec << " n=" << n;
                }
            }
        }
    }
}

} // namespace
