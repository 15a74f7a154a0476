// Cards, pills, status glyphs, the progress bar and the rolling number, frame by frame.
#include "platform/cpu_renderer.h"
#include "tests/support/ui_frame.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/progress.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class Cards : public testui::FramesTest {};

TEST_F(Cards, CardStripeAndPill) {
    // The rectangle is already in pixels; the scale affects the card's own sizes, so the corner
    // radius is 24 and the stripe 6 px wide.
    ui::context.scale = 2;
    f.frame([] { ui::card({10, 10, 200, 100}, 0, 0xFF0000FFu); });
    std::vector<draw::Instance> rects = testui::instances(draw::KindRoundRect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].color1, ui::palette[ui::role::card]); // fill 0: the card role
    // The stripe is the card's left edge with its rounded corners, cut to 3 s.
    const draw::Instance& stripe = rects[1];
    EXPECT_FLOAT_EQ(stripe.radii[0], 24);
    EXPECT_FLOAT_EQ(stripe.radii[1], 0);
    EXPECT_FLOAT_EQ(stripe.radii[2], 0);
    EXPECT_FLOAT_EQ(stripe.radii[3], 24);
    // The clip runs from 10 to 10 + 3 x 2 = 16 and down to 10 + 100 = 110.
    EXPECT_FLOAT_EQ(stripe.clip[0], 10);
    EXPECT_FLOAT_EQ(stripe.clip[2], 16);
    EXPECT_FLOAT_EQ(stripe.clip[3], 110);
    // Empty text leaves the padding alone, 36 px at scale 2; other text adds its width, rounded
    // up.
    EXPECT_EQ(ui::pillWidth(""), 36);
    EXPECT_EQ(ui::pillWidth("OK"), std::ceil(ui::measureText(1, 23, "OK") + 36));
}

TEST_F(Cards, TheStripeStaysInsideTheCardsRoundedCorners) {
    // Rendered with and without the stripe: every pixel the stripe changes lies inside the
    // card's rounded shape (radius 24 at scale 2), and the stripe shows along the edge.
    ui::context.scale = 2;
    // The 240 x 140 target leaves 20 px around the card, so a stripe spilling over a side would
    // show.
    const ui::Rect card{20, 20, 200, 100};
    auto render = [&](uint32_t stripe) {
        f.frame([&] { ui::card(card, 0, stripe); });
        platform::CpuTarget t;
        platform::cpuClear(t, 240, 140, 0xFF808080u);
        platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(), nullptr, 0);
        return t;
    };
    const platform::CpuTarget plain = render(0), striped = render(0xFF0000FFu);
    const float r = 24;
    int changed = 0;
    for (int32_t y = 0; y < plain.height; ++y)
        for (int32_t x = 0; x < plain.width; ++x) {
            const size_t at = (size_t(y) * size_t(plain.width) + size_t(x)) * 4;
            if (std::equal(&plain.rgba[at], &plain.rgba[at] + 3, &striped.rgba[at])) continue;
            ++changed;
            // Distance of the pixel's centre outside the rounded card (negative inside).
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // qx and qy measure from the nearest corner's centre. Pixel (20, 70) gives 23.5 and
            // -25.5, so outside is 23.5 - 24 = -0.5, just within the edge; pixel (20, 20) gives
            // 23.5 twice, so outside is 33.2 - 24 = 9.2, well beyond the round corner.
            const float qx = std::abs(px - (card.x + card.w / 2)) - card.w / 2 + r;
            const float qy = std::abs(py - (card.y + card.h / 2)) - card.h / 2 + r;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                  std::min(std::max(qx, qy), 0.0f) - r;
            // The slack lets through antialiased pixels whose centre is just beyond the edge.
            EXPECT_LE(outside, 0.75f) << "the stripe at " << x << "," << y;
        }
    // Without this, a stripe that draws nothing would pass the loop above.
    EXPECT_GT(changed, 150);
}

TEST_F(Cards, StatusGlyphShowsAFirstKindAtOnceAndAnimatesChanges) {
    int32_t kind = screens::StepDone;
    auto body = [&] { ui::statusGlyph(77, 50, 50, 10, kind); };
    f.frame(body);
    // values[0] is the progress of the change, kinds[0] the kind shown and kinds[1] the one it
    // replaces, -1 for none. The reference is read again after later frames.
    const ui::WidgetState& st = ui::context.states.at(77);
    EXPECT_EQ(st.values[0], 1);
    EXPECT_EQ(st.kinds[0], 1);
    EXPECT_EQ(st.kinds[1], -1);
    EXPECT_EQ(testui::instances(draw::KindLine).size(), 2u); // the whole check
    // This change is still running when the next one comes, so done restarts from 0 with checking
    // as the old kind.
    kind = screens::StepChecking;
    f.frame(body);
    kind = screens::StepDone;
    f.frame(body); // checking -> done
    EXPECT_EQ(st.kinds[0], 1);
    EXPECT_EQ(st.kinds[1], 0);
    // One 1/60 s step of a 0.45 s change is about 0.037.
    EXPECT_NEAR(st.values[0], 1.0f / 60 / 0.45f, 1e-5);
    EXPECT_EQ(testui::instances(draw::KindArc).size(), 2u); // the old ring and spinner
    // With the frame above, 13 steps make t = 0.48, past 0.45.
    f.frames(12, body);                                     // t > 1 / 2.2: the old glyph is gone
    EXPECT_EQ(testui::instances(draw::KindArc).size(), 0u);
    f.frames(20, body);
    EXPECT_EQ(st.values[0], 1);
    f.frame(body);
    EXPECT_FALSE(ui::context.animating);
    // Reduced motion: a change lands at once, no previous glyph.
    f.reducedMotion(true);
    kind = screens::StepBlocked;
    f.frame(body);
    EXPECT_EQ(st.values[0], 1);
    EXPECT_EQ(testui::instances(draw::KindLine).size(), 2u); // the whole cross
}

TEST_F(Cards, StatusGlyphKindsDrawTheirParts) {
    struct Case {
        int32_t kind;
        int32_t number;
        size_t arcs, lines, glyphs;
    };
    // Each case lists kind, number, then the arcs, lines and glyphs expected. Kind 3 prints its
    // number with the ring only when it is not 0, and kind 6 draws nothing.
    for (Case c :
         {Case{0, 0, 2, 0, 0}, Case{1, 0, 0, 2, 0}, Case{2, 0, 0, 1, 0}, Case{3, 2, 1, 0, 1},
          Case{3, 0, 1, 0, 0}, Case{4, 0, 0, 2, 0}, Case{5, 0, 1, 0, 0}, Case{6, 0, 0, 0, 0}}) {
        f.frame([&] { ui::drawStatusGlyph(c.kind, 50, 50, 12, 1, c.number); });
        EXPECT_EQ(testui::instances(draw::KindArc).size(), c.arcs) << c.kind;
        EXPECT_EQ(testui::instances(draw::KindLine).size(), c.lines) << c.kind;
        EXPECT_EQ(testui::instances(draw::KindGlyph).size(), c.glyphs) << c.kind;
    }
    // So early in its progress the check has no stroke yet, and nothing at all is recorded.
    f.frame([] { ui::drawStatusGlyph(1, 50, 50, 12, 0.01f, 0); });
    EXPECT_TRUE(draw::list.main.empty());
}

TEST_F(Cards, SpinnerSweepStaysInItsRangeAndWraps) {
    for (double clock : {0.0, 0.3, 1.7, 999.9, 1000.2}) {
        // The frame adds f.dt before the body runs, so the spinner is drawn at clock itself.
        ui::context.elapsed = clock - f.dt;
        f.frame([] { ui::spinner(50, 50, 10, 0xFFFFFFFFu, 2); });
        EXPECT_TRUE(ui::context.animating);
        ASSERT_EQ(draw::list.main.size(), 1u);
        const float sweep = draw::list.main[0].uv[1];
        // Pi is rounded down here and up in the next check, which leaves room for float rounding
        // at both limits.
        EXPECT_GE(sweep, 0.35f * 3.14159f) << clock;
        EXPECT_LE(sweep, 0.9f * 3.14160f) << clock;
    }
    // The phase wraps at 1000 s: the arc at 1000.2 equals the one at 0.2.
    ui::context.elapsed = 0.2 - f.dt;
    f.frame([] { ui::spinner(50, 50, 10, 0xFFFFFFFFu, 2); });
    draw::Instance early = draw::list.main[0];
    ui::context.elapsed = 1000.2 - f.dt;
    f.frame([] { ui::spinner(50, 50, 10, 0xFFFFFFFFu, 2); });
    draw::Instance late = draw::list.main[0];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(early.params[i], late.params[i], 2e-3f) << i;
        EXPECT_NEAR(early.uv[i], late.uv[i], 2e-3f) << i;
    }
}

TEST_F(Cards, ProgressBarFillsFromItsStateAndSweepsWhenUnknown) {
    float fraction = 0.5f;
    const ui::Rect r{0, 0, 400, 8};
    auto body = [&] { ui::progressBar(5, r, fraction, 0xFF00FF00u, 0xFF0000FFu); };
    f.frame(body); // fresh: shown at once
    EXPECT_EQ(ui::context.states.at(5).values[0], 0.5f);
    // A negative fraction means unknown: the bar sweeps and its stored value drops to 0, from
    // where the next known fraction fills.
    fraction = -1;
    f.frame(body);
    EXPECT_EQ(ui::context.states.at(5).values[0], 0);
    EXPECT_TRUE(ui::context.animating);
    fraction = 0.8f;
    f.frame(body); // fills from 0 at rate 6
    EXPECT_NEAR(ui::context.states.at(5).values[0], 0.8f * (1 - std::exp(-6.0f / 60)), 1e-5);
    struct Case {
        float fraction;
        size_t rects; // track and fill (the sheen's halves when in view)
        float fillWidth;
    };
    // On 400 px, 0.0004 is 0.16 px and gets no fill; 0.001 is 0.4 px and is widened to the bar's
    // height, 8; 2 is clamped to the full width.
    for (Case c : {Case{0, 1, 0}, Case{0.0004f, 1, 0}, Case{0.001f, 2, 8}, Case{2, 2, 400}}) {
        // Starting over makes the state fresh, so the fraction shows at once instead of filling
        // from the previous case.
        f.start();
        fraction = c.fraction;
        f.frame(body);
        std::vector<draw::Instance> rects = testui::instances(draw::KindRoundRect);
        EXPECT_EQ(std::min<size_t>(rects.size(), 2), c.rects) << c.fraction;
        if (rects.size() > 1) {
            EXPECT_FLOAT_EQ(rects[1].rect[2] - rects[1].rect[0], c.fillWidth) << c.fraction;
        }
    }
}

TEST_F(Cards, RollingNumberGrowsItsDigitsAndRolls) {
    int32_t value = 99;
    float width = 0;
    auto body = [&] { width = ui::rollingNumber(9, 1, 40, 10, 100, 0xFFFFFFFFu, value); };
    f.frame(body);
    float dw = ui::measureText(1, 40, "0");
    EXPECT_EQ(width, 2 * dw);
    EXPECT_EQ(testui::instances(draw::KindGlyph).size(), 2u); // still digits
    value = 100;
    f.frame(body);
    EXPECT_EQ(width, 3 * dw);                                 // at once
    // Each of the three places draws its old and its new digit while rolling.
    EXPECT_EQ(testui::instances(draw::KindGlyph).size(), 6u); // every place rolls
    // The bound keeps a roll that never settles from hanging the test; the extra frame then draws
    // only the resting digits.
    for (int i = 0; i < 300 && ui::context.animating; ++i) f.frame(body);
    f.frame(body);
    EXPECT_EQ(testui::instances(draw::KindGlyph).size(), 3u);
    // Reduced motion: a jump, still digits.
    f.reducedMotion(true);
    value = 5;
    f.frame(body);
    EXPECT_EQ(width, dw);
    EXPECT_EQ(testui::instances(draw::KindGlyph).size(), 1u);
    value = -7;
    f.frame(body);
    EXPECT_EQ(width, dw); // shown as 0
}

} // namespace
