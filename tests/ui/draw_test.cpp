// The draw list: culling margins, stacks, opacity rounding, offsets and the overlay layer.
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Drives the draw list through its shared state, draw::list, and checks the records it collects.
// The fixture starts a 200 by 100 frame before each test, so stacks, layer and records begin
// reset. A test then pushes a clip, opacity or offset, calls makers and reads main(), a live
// reference that later calls can change or reallocate. Makers apply the current offset and
// opacity, cull against the current clip and append to the current layer; endFrame then joins the
// overlay to main.
class DrawList : public ::testing::Test {
  protected:
    void SetUp() override { draw::beginFrame(200, 100); }
    const std::vector<draw::Instance>& main() { return draw::list.main; }
};

// A shape is dropped once its edge is a full margin outside the clip, equality included. With a
// margin of 1 and clip x from 50 to 150, a rect ending at 39 + 10 = 49 goes, one ending at 50
// stays, and one starting at 151 goes.
TEST_F(DrawList, CullsAgainstTheClipWithTheKindsMargin) {
    draw::pushClip({50, 0, 100, 100}); // clip x0 = 50
    struct Case {
        const char* what;
        void (*make)();
        size_t appended;
    } cases[] = {
        {"rect ending at clip x0 - margin",
         [] {
             draw::fillRoundRect({39, 10, 10, 10}, 0xFFFFFFFF, {});
         },
         0},
        {"rect one unit further",
         [] {
             draw::fillRoundRect({40, 10, 10, 10}, 0xFFFFFFFF, {});
         },
         1},
        {"shadow 12 px left, blur 4",
         [] {
             // A shadow's margin grows with its blur. At blur 4 a shadow ending at 38, 12 px short
             // of the clip, is kept, and one ending at 37, 13 px short, is culled.
             draw::shadow({28, 10, 10, 10}, 0xFF000000, 4, 0);
         },
         1},
        {"shadow 13 px left, blur 4",
         [] {
             draw::shadow({27, 10, 10, 10}, 0xFF000000, 4, 0);
         },
         0},
        {"rect starting at clip x1 + margin",
         [] {
             draw::fillRoundRect({151, 10, 10, 10}, 0xFFFFFFFF, {});
         },
         0},
        {"line fully left (margin 0)", [] { draw::line(0, 50, 10, 50, 2, 0xFFFFFFFF); }, 0},
        {"glyph left by its blur margin",
         [] {
             // Blur widens a glyph's margin too: at blur 2 a quad ending at 47 is culled, while
             // one ending at 48 still counts as reaching the clip.
             draw::glyphQuad({37, 0, 10, 10}, 0, 0, 1, 1, ~0u, 2);
         },
         0},
        {"glyph with blur reaching in",
         [] {
             draw::glyphQuad({38, 0, 10, 10}, 0, 0, 1, 1, ~0u, 2);
         },
         1},
    };
    for (const Case& c : cases) {
        draw::beginFrame(200, 100);
        // beginFrame has just dropped the clip along with the previous case's records, so the clip
        // is pushed again for each case.
        draw::pushClip({50, 0, 100, 100});
        c.make();
        EXPECT_EQ(main().size(), c.appended) << c.what;
    }
}

// Factors multiply down the stack, the result is held to 0..1, and the scaled alpha rounds to
// nearest. 0.5 x 255 = 127.5 gives 0x80, 0.25 x 0x29 = 10.25 gives 0x0A, and 0.5 x 0.5 x 255 =
// 63.75 gives 0x40. The colour bytes stay as they are.
TEST_F(DrawList, OpacityStackScalesAlphaOnly) {
    struct Case {
        float factors[2];
        uint32_t colour;
        uint32_t stored; // 0 = nothing appended
    } cases[] = {
        {{0.5f, 1}, 0xFF112233, 0x80112233},
        {{0.25f, 1}, 0x29112233, 0x0A112233},
        {{0.5f, 0.5f}, 0xFFABCDEF, 0x40ABCDEF},
        {{2, 1}, 0xFF000001, 0xFF000001},
        {{-1, 1}, 0xFF000001, 0},
        {{0, 1}, 0xFF000001, 0},
    };
    for (const Case& c : cases) {
        draw::beginFrame(200, 100);
        draw::pushOpacity(c.factors[0]);
        draw::pushOpacity(c.factors[1]);
        draw::fillRoundRect({0, 0, 10, 10}, c.colour, {});
        if (c.stored == 0) {
            EXPECT_TRUE(main().empty());
            continue;
        }
        ASSERT_EQ(main().size(), 1u);
        EXPECT_EQ(main()[0].color0, c.stored);
        EXPECT_EQ(main()[0].color1, c.stored);
    }
    draw::beginFrame(200, 100);
    // Opacity 0 drops the first circle entirely; the pop restores full opacity, so only the second
    // is recorded.
    draw::pushOpacity(0);
    draw::circle(5, 5, 5, 0xFFFFFFFF);
    draw::popOpacity();
    draw::circle(5, 5, 5, 0xFFFFFFFF);
    EXPECT_EQ(main().size(), 1u);
}

TEST_F(DrawList, EmptyClipReportsZeroSizeAndCullsEverything) {
    draw::pushClip({10, 10, 20, 20});
    draw::pushClip({50, 50, 10, 10});
    // Two disjoint clips leave an inverted range, x0 = 50 and x1 = 30, which is stored as it is;
    // only clipRect turns it into a zero size. Culling relies on the inversion: the first rect
    // below ends left of 50 and the second starts right of 30, so both fail.
    EXPECT_GT(draw::list.clip.x0, draw::list.clip.x1);
    ui::Rect r = draw::clipRect();
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
    draw::fillRoundRect({0, 0, 25, 25}, ~0u, {});
    draw::fillRoundRect({55, 55, 10, 10}, ~0u, {});
    EXPECT_TRUE(main().empty());
    draw::popClip();
    EXPECT_EQ(draw::list.clip.x1, 30);
}

TEST_F(DrawList, LineInsideOffsetStoresWindowCoordinates) {
    draw::pushOffset(10, 20);
    draw::line(0, 0, 5, 0, 2, 0xFF0000FF);
    ASSERT_EQ(main().size(), 1u);
    const draw::Instance& i = main()[0];
    // The uv field holds the two end points after the offset. The rect is their bounds grown by 2
    // on every side, half the thickness plus 1, so the line needs no further culling margin.
    float uv[4] = {10, 20, 15, 20}, rect[4] = {8, 18, 17, 22};
    EXPECT_EQ(std::memcmp(i.uv, uv, 16), 0);
    EXPECT_EQ(std::memcmp(i.rect, rect, 16), 0);
    EXPECT_EQ(i.kind, draw::KindLine);
    EXPECT_EQ(i.params[2], 2);
    draw::line(3, 3, 3, 3, 4, ~0u); // zero length is still made
    EXPECT_EQ(main().size(), 2u);
}

TEST_F(DrawList, ClipReplaceIgnoresOffsetClipAppliesIt) {
    draw::pushOffset(5, 7);
    draw::pushClip({0, 0, 50, 50});
    EXPECT_EQ(draw::list.clip.x0, 5);
    EXPECT_EQ(draw::list.clip.y0, 7);
    EXPECT_EQ(draw::list.clip.x1, 55);
    // clipRect takes the offset off again, so a caller inside the offset gets back the rect it
    // pushed.
    ui::Rect local = draw::clipRect();
    EXPECT_EQ(local.x, 0);
    EXPECT_EQ(local.w, 50);
    draw::pushClipReplace({100, 60, 300, 300});
    EXPECT_EQ(draw::list.clip.x0, 100);
    EXPECT_EQ(draw::list.clip.x1, 400); // not intersected with the viewport
    // The replacing clip leaves the offset in force for shapes: x 150 is stored as 155, while the
    // record's clip still begins at 100.
    draw::fillRoundRect({150, 60, 10, 10}, ~0u, {});
    ASSERT_EQ(main().size(), 1u);
    EXPECT_EQ(main()[0].clip[0], 100);
    EXPECT_EQ(main()[0].rect[0], 155);
}

TEST_F(DrawList, MakersFillTheirKindsFields) {
    // The sweep is capped at one full turn, so 7 is stored as 2 pi, and a sweep of 0 makes no
    // record. The rect reaches 13 from the centre: radius 10, half the thickness 2, plus 1.
    draw::arc(50, 50, 10, 4, 1, 7, 0xFF00FF00);
    draw::arc(50, 50, 10, 4, 1, 0, 0xFF00FF00);
    ASSERT_EQ(main().size(), 1u);
    EXPECT_EQ(main()[0].uv[1], 6.2831855f);
    float arcRect[4] = {37, 37, 63, 63};
    EXPECT_EQ(std::memcmp(main()[0].rect, arcRect, 16), 0);

    // Unlike a fill or stroke, a shadow of zero size is still recorded.
    draw::shadow({20, 20, 0, 0}, 0x80000000, 3, 6);
    ASSERT_EQ(main().size(), 2u);
    EXPECT_EQ(main()[1].kind, draw::KindShadow);
    EXPECT_EQ(main()[1].radii[3], 6);
    EXPECT_EQ(main()[1].params[1], 3);

    draw::fillRoundRect({0, 0, 0, 10}, ~0u, {});
    draw::strokeRoundRect({0, 0, 10, -1}, ~0u, 1, {});
    EXPECT_EQ(main().size(), 2u);

    draw::strokeRoundRect({1, 2, 3, 4}, 0xFF0000FF, 1.5f, {1, 2, 3, 4});
    draw::gradientRect({1, 2, 3, 4}, 1, 2, {}, 1);
    draw::roundRect({1, 2, 3, 4}, 1, 2, {}, 3, 1, 2); // horizontal only when exactly 1
    draw::pushOffset(1, 1);
    draw::quad({10, 10}, {20, 12}, {18, 30}, {8, 25}, 0xFF123456);
    draw::glyphQuad({5, 5, 8, 9}, 10, 11, 13, 15, ~0u, -2);
    // References into main are taken only after the last append, because a growing vector would
    // leave earlier ones dangling.
    const draw::Instance& s = main()[2];
    EXPECT_EQ(s.color0, 0u);
    EXPECT_EQ(s.color2, 0xFF0000FFu);
    EXPECT_EQ(s.params[0], 1.5f);
    EXPECT_EQ(s.radii[2], 3);
    EXPECT_EQ(main()[3].params[3], 1.0f);
    EXPECT_EQ(main()[4].params[3], 0.0f);
    const draw::Instance& q = main()[5];
    // With the offset of 1 the corners become (11,11), (21,13), (19,31) and (9,26). The first two
    // go in uv, the last two in radii, and rect is their plain bounding box.
    float qRect[4] = {9, 11, 21, 31}, qUv[4] = {11, 11, 21, 13}, qRadii[4] = {19, 31, 9, 26};
    EXPECT_EQ(std::memcmp(q.rect, qRect, 16), 0);
    EXPECT_EQ(std::memcmp(q.uv, qUv, 16), 0);
    EXPECT_EQ(std::memcmp(q.radii, qRadii, 16), 0);
    const draw::Instance& g = main()[6];
    EXPECT_EQ(g.kind, draw::KindGlyph);
    EXPECT_EQ(g.uv[3], 15);
    // A negative blur is stored as 0.
    EXPECT_EQ(g.params[1], 0);
    // Fields a kind does not use stay zero.
    draw::Instance zero{};
    EXPECT_EQ(std::memcmp(g.radii, zero.radii, 16), 0);
    EXPECT_EQ(g.color1 | g.color2, 0u);
}

TEST_F(DrawList, OverlayComesAfterMainWhateverTheOrder) {
    EXPECT_EQ(draw::setLayer(1), 0);
    // The colours 1, 2 and 3 have alpha 0 and are still recorded: a zero opacity skips a shape, a
    // transparent colour does not. They serve as tags for checking the order.
    draw::fillRoundRect({0, 0, 5, 5}, 1, {});
    EXPECT_EQ(draw::setLayer(0), 1);
    draw::fillRoundRect({0, 0, 5, 5}, 2, {});
    draw::setLayer(7); // any other value is the main layer
    draw::fillRoundRect({0, 0, 5, 5}, 3, {});
    EXPECT_EQ(draw::list.overlay.size(), 1u);
    draw::endFrame();
    ASSERT_EQ(main().size(), 3u);
    EXPECT_EQ(main()[0].color0, 2u);
    EXPECT_EQ(main()[1].color0, 3u);
    EXPECT_EQ(main()[2].color0, 1u);
    EXPECT_TRUE(draw::list.overlay.empty());
}

TEST_F(DrawList, PopsOnEmptyStacksChangeNothingAndBeginFrameResets) {
    draw::popClip();
    draw::popOpacity();
    draw::popOffset();
    EXPECT_EQ(draw::list.clip.x1, 200);
    EXPECT_EQ(draw::list.opacity, 1);
    EXPECT_EQ(draw::list.offset.x, 0);
    // Every stack and the layer are left dirty, without matching pops, so the checks below fail if
    // beginFrame misses one.
    draw::pushOffset(3, 3);
    draw::pushOpacity(0.5f);
    draw::pushClip({0, 0, 1, 1});
    draw::setLayer(1);
    draw::beginFrame(320, 240);
    EXPECT_TRUE(draw::list.clipStack.empty() && draw::list.opacityStack.empty() &&
                draw::list.offsetStack.empty());
    EXPECT_EQ(draw::list.layer, 0);
    EXPECT_EQ(draw::list.clip.x1, 320);
    EXPECT_EQ(draw::list.viewportHeight, 240);
    EXPECT_EQ(draw::list.opacity, 1);
    EXPECT_EQ(draw::list.offset.y, 0);
}

// The bulk paths make the records of the single calls: fillRects those of square
// fillRoundRect calls (culled, empty and NaN sizes skipped, opacity and offset applied),
// shadows those of shadow calls (culled beyond the blur's margin), and appendInstances copies
// records back as they are, into the current layer.
TEST_F(DrawList, BulkRectsAndAppendsMatchTheSingleCalls) {
    const float nan = std::nanf("");
    const draw::FilledRect rects[] = {
        {{10, 10, 20, 5}, 0xFF112233u},  {{-50, 0, 40, 5}, 0x80FFFFFFu}, // culled left
        {{60, 95, 10, 10}, 0x40000000u}, {{5, 5, 0, 5}, 0xFFFFFFFFu},    // empty
        {{5, 5, 4, -1}, 0xFFFFFFFFu},    {{nan, 5, 4, 4}, 0xFFFFFFFFu},
        {{150, 20, 8, 8}, 0xC0ABCDEFu},  {{-9.5f, 40, 10, 3}, 0xFF0000FFu}, // touches the edge
    };
    // In window coordinates the clip becomes x 4 to 164 and y 0 to 88. The rect at y 95 moves to
    // 93 and is culled below; the one at x -9.5 ends at 4.5 and is kept. Three of the eight
    // remain.
    draw::pushOffset(4, -2);
    draw::pushClip({0, 0, 160, 90});
    draw::pushOpacity(0.6f);
    for (const auto& r : rects) draw::fillRoundRect(r.rect, r.colour, {});
    const std::vector<draw::Instance> single = main();
    // Only the records are cleared. beginFrame would also reset the offset, clip and opacity that
    // both paths must share.
    draw::list.main.clear();
    draw::fillRects(rects, std::size(rects));
    ASSERT_EQ(main().size(), single.size());
    EXPECT_EQ(std::memcmp(main().data(), single.data(), single.size() * sizeof(draw::Instance)), 0);

    const draw::Shadow shadows[] = {
        {{10, 10, 20, 5}, 0xFF112233u, 2, 3}, {{-30, 0, 20, 5}, 0x80FFFFFFu, 4, 1}, // within 13
        {{-30, 0, 20, 5}, 0x80FFFFFFu, 1, 1}, {{150, 95, 8, 8}, 0xC0ABCDEFu, 0, 4}, // culled
        {{5, 5, 0, 0}, 0xFFFFFFFFu, 0.5f, 0}, {{nan, 5, 4, 4}, 0xFFFFFFFFu, 1, 1},
    };
    draw::list.main.clear();
    for (const auto& r : shadows) draw::shadow(r.rect, r.colour, r.blur, r.radius);
    const std::vector<draw::Instance> singleShadows = main();
    // The blur 1 shadow and the one below the clip are culled. The zero-size and NaN ones stay, as
    // shadows have no size test and the NaN one is not culled.
    EXPECT_EQ(singleShadows.size(), 4u);
    draw::list.main.clear();
    draw::shadows(shadows, std::size(shadows));
    ASSERT_EQ(main().size(), singleShadows.size());
    // Comparing bytes also suits the NaN record, since a NaN float never compares equal to itself.
    EXPECT_EQ(std::memcmp(main().data(), singleShadows.data(),
                          singleShadows.size() * sizeof(draw::Instance)),
              0);

    draw::list.main.clear();
    draw::setLayer(1);
    // The offset, clip and opacity are still pushed here, so applying any of them a second time
    // would change the bytes.
    draw::appendInstances(single.data(), single.size());
    EXPECT_TRUE(main().empty());
    ASSERT_EQ(draw::layerRecords().size(), single.size());
    EXPECT_EQ(&draw::layerRecords(), &draw::list.overlay);
    EXPECT_EQ(std::memcmp(draw::list.overlay.data(), single.data(),
                          single.size() * sizeof(draw::Instance)),
              0);
}

} // namespace
