// The UI context frame by frame: ids, hover one frame late, press and click, focus and Tab,
// layers, disabled scopes, the tooltip, state freshness and the sweep, and the animations.
#include "platform/input.h"
#include "tests/support/ui_frame.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Context : public testui::FramesTest {};

// The shared part is x 140 to 180, y 110 to 130, so (150, 115) is in both and (105, 105) in kA
// alone.
constexpr ui::Rect kA{100, 100, 80, 30}, kB{140, 110, 80, 30}; // overlapping

TEST_F(Context, IdsFollowTheHashAndStackRules) {
    // Pinning exact values makes a changed hash fail even while ids stay distinct.
    EXPECT_EQ(ui::getId(""), 0x55c5e55dfb685f30ull);
    EXPECT_EQ(ui::getId("#tooltip"), 0x827f7d35b54d9564ull);
    // The part after ## is not shown but is hashed, so two buttons with the same caption keep
    // separate ids.
    EXPECT_NE(ui::getId("Close##setup"), ui::getId("Close##drives"));
    EXPECT_NE(ui::getIdIndexed("Row", 0), ui::getId("Row"));
    EXPECT_NE(ui::getIdIndexed("Row", 0), ui::getIdIndexed("Row", 1));
    EXPECT_NE(ui::getIdIndexed("Row", -1), ui::getIdIndexed("Row", 1));
    uint64_t plain = ui::getId("OK");
    ui::pushId("a");
    uint64_t underA = ui::getId("OK");
    ui::popId();
    ui::pushId("b");
    uint64_t underB = ui::getId("OK");
    ui::pushIndexId(3);
    uint64_t indexed = ui::getId("OK");
    ui::popId();
    ui::popId();
    ui::popId(); // empty: nothing
    EXPECT_EQ(ui::getId("OK"), plain);
    EXPECT_NE(underA, underB);
    EXPECT_NE(underA, plain);
    EXPECT_NE(indexed, underB);
}

// Each widget under the pointer claims the hover as it is declared, a later claim replaces an
// earlier one, and the winner is used in the next frame.
TEST_F(Context, LaterOverlappingWidgetIsHoveredFromTheNextFrame) {
    ui::Interaction a, b;
    auto body = [&] {
        a = ui::interact(1001, kA, true, true);
        b = ui::interact(1002, kB, true, true);
    };
    f.mouse(150, 115); // in both
    f.frame(body);
    EXPECT_FALSE(a.hovered);
    EXPECT_FALSE(b.hovered);
    f.frame(body);
    EXPECT_FALSE(a.hovered);
    EXPECT_TRUE(b.hovered);
    EXPECT_EQ(ui::context.cursor, 1);
    f.mouse(105, 105); // only in a
    // The winner is still b from the last frame, but the pointer has left it, so for this frame
    // neither is hovered.
    f.frame(body);
    EXPECT_FALSE(a.hovered);
    EXPECT_FALSE(b.hovered);
    f.frame(body);
    EXPECT_TRUE(a.hovered);
    // A hover blocker drawn later takes the claim.
    f.frame([&] {
        // The widget claims first and the blocker after it, so a loses the hover in the next
        // frame, in which the blocker is not even declared.
        body();
        ui::blockHover({0, 0, 400, 400});
    });
    f.frame(body);
    EXPECT_FALSE(a.hovered);
    // Outside the window nothing is hovered.
    f.leave();
    f.frames(2, body);
    EXPECT_FALSE(a.hovered);
}

TEST_F(Context, PressDraggedOffIsNoClickAndBackIsOne) {
    ui::Interaction a;
    auto body = [&] { a = ui::interact(1001, kA, true, true); };
    struct Step {
        float x;
        bool back; // return over the widget before the release
        bool clicked;
    };
    for (Step step : {Step{400, false, false}, Step{400, true, true}}) {
        f.mouse(110, 110);
        // The press only lands on a widget already hovered, so one frame of hover comes first.
        f.frame(body);
        f.press();
        f.frame(body);
        EXPECT_TRUE(a.pressed);
        EXPECT_TRUE(a.held);
        EXPECT_EQ(ui::context.active, 1001u);
        f.mouse(step.x, 110);
        f.frames(2, body);
        EXPECT_TRUE(a.held); // still held while dragged off
        if (step.back) {
            f.mouse(110, 110);
            f.frame(body);
        }
        f.release();
        // The release clears active in both cases; it is a click only if the widget is hovered
        // then.
        f.frame(body);
        EXPECT_EQ(a.clicked, step.clicked) << step.back;
        EXPECT_EQ(ui::context.active, 0u);
        EXPECT_FALSE(a.held);
    }
}

TEST_F(Context, TabWalksThePreviousOrderAndWraps) {
    const uint64_t ids[3] = {11, 12, 13};
    auto body = [&] {
        // The order of the calls is the Tab order; the three calls after the loop must stay out of
        // it.
        for (int i = 0; i < 3; ++i) ui::interact(ids[i], {0, float(i) * 40, 50, 30}, true, true);
        ui::interact(99, {0, 200, 50, 30}, false, true); // not focusable
        ui::interact(98, {0, 240, 50, 30}, true, false); // disabled
        ui::beginDisabled();
        ui::interact(97, {0, 280, 50, 30}, true, true); // in a disabled scope
        ui::endDisabled();
    };
    // No previous order: Tab does nothing.
    f.key(platform::keyTab);
    f.frame(body);
    EXPECT_EQ(ui::context.focus, 0u);
    EXPECT_FALSE(ui::context.focusVisible);
    struct Step {
        bool shift;
        uint64_t expect;
    };
    for (Step s : {Step{false, 11}, Step{false, 12}, Step{false, 13}, Step{false, 11},
                   Step{true, 13}, Step{true, 12}}) {
        f.pressKey(platform::keyTab, body, s.shift);
        EXPECT_EQ(ui::context.focus, s.expect) << s.shift;
        EXPECT_TRUE(ui::context.focusVisible);
    }
    // A vanished focus: Shift+Tab goes to the last entry, Tab to the first.
    ui::context.focus = 555;
    f.shift(true);
    f.key(platform::keyTab);
    f.frame(body);
    EXPECT_EQ(ui::context.focus, 13u);
    f.shift(false);
    ui::context.focus = 555;
    f.key(platform::keyTab);
    f.frame(body);
    EXPECT_EQ(ui::context.focus, 11u);
    // Repeats within one frame are one press: one step.
    f.key(platform::keyTab);
    f.key(platform::keyTab);
    f.frame(body);
    EXPECT_EQ(ui::context.focus, 12u);
    EXPECT_EQ(ui::context.focusOrderPrev.size(), 3u);
}

TEST_F(Context, EnterAndSpaceActivateOnlyWithTheRing) {
    ui::Interaction a;
    auto body = [&] { a = ui::interact(1001, kA, true, true); };
    f.mouse(110, 110);
    f.frame(body);
    // The press lands in the next frame and the release in the one after, which is why a second
    // frame follows. The mouse gives the focus but not the ring.
    f.click(110, 110);
    f.frame(body);
    EXPECT_EQ(ui::context.focus, 1001u);
    EXPECT_FALSE(ui::context.focusVisible);
    f.frame(body);
    // With the pointer gone, a click below can only come from the key.
    f.leave();
    for (int vk : {13, 32}) {
        f.key(vk);
        f.frame(body);
        EXPECT_FALSE(a.clicked) << vk;
    }
    f.key(platform::keyTab); // the only entry: the ring shows and the focus stays
    f.frame(body);
    EXPECT_TRUE(ui::context.focusVisible);
    for (int vk : {13, 32}) {
        f.key(vk);
        f.frame(body);
        EXPECT_TRUE(a.clicked) << vk;
        float press = a.state->press; // set to 1, then fading in the same call
        EXPECT_GT(press, 0.7f);
        f.frame(body);
        EXPECT_LT(a.state->press, press);
    }
    f.press(); // any left press hides the ring
    f.frame(body);
    EXPECT_FALSE(ui::context.focusVisible);
}

TEST_F(Context, DisabledWidgetIsNotHoveredAndCannotKeepActive) {
    bool enabled = true;
    ui::Interaction a;
    auto body = [&] { a = ui::interact(1001, kA, true, enabled); };
    f.mouse(110, 110);
    f.frame(body);
    f.press();
    f.frame(body);
    EXPECT_EQ(ui::context.active, 1001u);
    // The widget is disabled while the button is down on it: active is cleared in that frame, so
    // the release below finds nothing to click.
    enabled = false;
    f.frame(body);
    EXPECT_EQ(ui::context.active, 0u);
    EXPECT_FALSE(a.hovered);
    EXPECT_FALSE(a.focused);
    f.release();
    f.frame(body);
    EXPECT_FALSE(a.clicked);
    EXPECT_TRUE(ui::context.focusOrder.empty());
}

TEST_F(Context, ModalLayerBlocksLowerLayersFromTheNextFrame) {
    bool modalOpen = false;
    ui::Interaction low, high;
    bool lowEnabled = true;
    auto body = [&] {
        low = ui::interact(1001, kA, true, true);
        lowEnabled = ui::inputEnabled();
        // The first argument is the layer, the second says whether it blocks those below. Since
        // the upper widget lies away from the pointer, the lower one loses its hover to the block
        // and not to overlap.
        ui::pushLayer(3, modalOpen);
        high = ui::interact(2001, {0, 0, 50, 50}, true, true);
        ui::popLayer();
        ui::popLayer(); // unbalanced: nothing
        EXPECT_EQ(ui::context.layer, 0);
    };
    f.mouse(110, 110);
    f.frames(2, body);
    EXPECT_TRUE(low.hovered);
    modalOpen = true;
    f.frame(body); // declared this frame: the lower layer still has input
    EXPECT_TRUE(low.hovered);
    EXPECT_TRUE(lowEnabled);
    f.frame(body);
    EXPECT_FALSE(low.hovered);
    EXPECT_FALSE(lowEnabled);
    EXPECT_EQ(ui::context.focusOrder.size(), 1u);
    modalOpen = false;
    f.frame(body); // still blocked by the previous frame's modal
    EXPECT_FALSE(lowEnabled);
    // Input returns in the first of these frames; the second allows for the hover's own frame of
    // delay.
    f.frames(2, body);
    EXPECT_TRUE(lowEnabled);
    EXPECT_TRUE(low.hovered);
}

// The tooltip's box: the one record filled with the raised role.
ui::Rect tooltipBox() {
    // The record holds edges, the result a size. With no tooltip on screen the loop finds nothing,
    // and the empty rectangle's width of 0 says so.
    for (const draw::Instance& i : draw::list.main) {
        if (i.kind == draw::KindRoundRect && i.color0 == ui::palette[ui::role::raised])
            return {i.rect[0], i.rect[1], i.rect[2] - i.rect[0], i.rect[3] - i.rect[1]};
    }
    return {};
}

TEST_F(Context, TooltipWaitsItsDelayAndStaysInsideTheViewport) {
    struct Case {
        ui::Rect anchor;
        float x;    // expected left of the box
        bool above; // expected above the anchor
    };
    const float w = ui::measureText(0, 13, "Tip") + 20;
    // The box is centred on the anchor and kept 6 px from the window's sides. Normally it goes 8
    // px below, so an anchor at 300 with height 20 puts its top at 328. For the last case the top
    // would be 670 + 20 + 8 = 698 and the bottom 726, beyond 700, so it goes above, at 634.
    for (Case c : {Case{{500, 300, 40, 20}, std::floor(520 - w / 2 + 0.5f), false},
                   Case{{0, 300, 20, 20}, 6, false},
                   Case{{1090, 300, 10, 20}, std::floor(1100 - w - 6 + 0.5f), false},
                   Case{{500, 670, 40, 20}, std::floor(520 - w / 2 + 0.5f), true}}) {
        f.start();
        f.reducedMotion(true); // the box lands at once
        uint64_t id = 7;
        auto body = [&] {
            ui::interact(id, c.anchor, true, true);
            ui::setTooltip(id, c.anchor, "Tip");
        };
        f.mouse(c.anchor.x + 2, c.anchor.y + 2);
        f.frame(body);
        EXPECT_EQ(ui::context.tooltipOwner, 0u); // not hovered yet
        f.frame(body);
        EXPECT_EQ(ui::context.tooltipOwner, id);
        EXPECT_DOUBLE_EQ(ui::context.nextWake, ui::context.tooltipSince + 0.55);
        EXPECT_EQ(tooltipBox().w, 0);
        // 33 frames make 0.55 s, right on the limit; one more is clearly past it.
        f.frames(34, body); // 0.5667 s
        ui::Rect box = tooltipBox();
        ASSERT_GT(box.w, 0) << c.anchor.x;
        EXPECT_FLOAT_EQ(box.x, c.x) << c.anchor.x;
        EXPECT_FLOAT_EQ(box.h, 28);
        if (c.above)
            EXPECT_FLOAT_EQ(box.y, std::floor(c.anchor.y - 28 - 8 + 0.5f));
        else
            EXPECT_FLOAT_EQ(box.y, std::floor(c.anchor.y + c.anchor.h + 8 + 0.5f));
        // Leaving removes it.
        f.mouse(5, 5);
        f.frames(2, body);
        EXPECT_EQ(ui::context.tooltipOwner, 0u);
        EXPECT_EQ(tooltipBox().w, 0);
    }
}

TEST_F(Context, StatesComeBackFreshAndOldOnesAreSwept) {
    bool show = true;
    auto body = [&] {
        if (show) ui::widgetState(42).values[0] += 1;
    };
    f.frame(body);
    EXPECT_TRUE(ui::context.states.at(42).fresh);
    f.frame(body);
    EXPECT_FALSE(ui::context.states.at(42).fresh);
    EXPECT_EQ(ui::context.states.at(42).values[0], 2);
    show = false;
    // One frame without a use is enough: the next use starts from cleared values and kinds of -1.
    f.frame(body);
    show = true;
    f.frame(body);
    EXPECT_TRUE(ui::context.states.at(42).fresh);
    EXPECT_EQ(ui::context.states.at(42).values[0], 1);
    EXPECT_EQ(ui::context.states.at(42).kinds[0], -1);
    uint64_t last = ui::context.frame; // 4
    show = false;
    // Erased at the first multiple of 120 after last + 600.
    while (ui::context.frame < 600) f.frame(body);
    // 600 is a multiple of 120, but the state's last use was 596 frames ago, so that sweep keeps
    // it.
    EXPECT_EQ(ui::context.states.count(42), 1u);
    while (ui::context.frame < last + 600) f.frame(body);
    EXPECT_EQ(ui::context.frame, 604u);
    while (ui::context.frame < 719) f.frame(body);
    // It is old enough from 604 on, yet waits for the next sweep, at 720.
    EXPECT_EQ(ui::context.states.count(42), 1u);
    f.frame(body);
    EXPECT_EQ(ui::context.states.count(42), 0u);
}

TEST_F(Context, ReducedMotionLandsEveryAnimationInOneFrame) {
    ui::Spring s;
    float v = 0;
    ui::Interaction a;
    auto body = [&] {
        ui::spring(s, 10, 500, 0.7f);
        ui::approach(v, 5, 3);
        a = ui::interact(1001, kA, true, true);
    };
    f.mouse(110, 110);
    f.frames(2, body);
    EXPECT_TRUE(ui::context.animating);
    EXPECT_GT(a.state->hover, 0);
    EXPECT_LT(a.state->hover, 1);
    f.reducedMotion(true);
    f.frame(body);
    EXPECT_EQ(ui::context.motion, 0);
    EXPECT_EQ(s.position, 10);
    EXPECT_EQ(s.velocity, 0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(a.state->hover, 1);
    EXPECT_FALSE(ui::context.animating);
}

TEST_F(Context, SpringAndApproachSettleAndStop) {
    ui::Spring s;
    float v = 0;
    auto body = [&] {
        // The first call sees an uninitialised spring and passes 0, to which it jumps; later calls
        // aim at 1, so there is a distance to travel.
        ui::spring(s, s.initialised ? 1.0f : 0.0f, 500, 0.7f);
        ui::approach(v, 1, 10);
    };
    f.frame(body); // uninitialised: jumps to 0
    EXPECT_EQ(s.position, 0);
    EXPECT_FALSE(s.velocity != 0);
    float peak = 0;
    int n = 0;
    // The loop ends when both have come to rest; n reaching 300, or 5 s, means they did not. The
    // exact comparisons below hold because both end on their target, not just near it.
    for (; n < 300; ++n) {
        f.frame(body);
        peak = std::max(peak, s.position);
        if (!ui::context.animating) break;
    }
    EXPECT_LT(n, 300);
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(v, 1);
    EXPECT_GT(peak, 1.0f); // underdamped: overshoots
    // A spring kept in widget state slots round-trips with its flag.
    ui::WidgetState st;
    ui::storeSpring(st, 2, s);
    ui::Spring back = ui::loadSpring(st, 2);
    EXPECT_TRUE(back.initialised);
    EXPECT_EQ(back.position, 1);
    // Untouched slots read as uninitialised, so a spring loaded from fresh state jumps to its
    // target instead of starting at 0.
    EXPECT_FALSE(ui::loadSpring(ui::WidgetState{}, 2).initialised);
}

TEST_F(Context, WakeRequestsKeepTheEarliestAndSnapRoundsEdges) {
    f.frame([] {
        // The earliest time is asked for second, so keeping either the first or the last request
        // would fail.
        ui::requestWakeAt(105);
        ui::requestWakeAt(103);
        ui::requestWakeAt(104);
    });
    EXPECT_EQ(ui::context.nextWake, 103);
    // Edges are rounded, not sizes: the right edge 30.6 becomes 31, giving 31 - 10 = 21, and the
    // bottom 16.1 becomes 16, giving 16 - 11 = 5. Rounding the sizes would give 20 and 6.
    ui::Rect r = ui::snapRect({10.4f, 10.6f, 20.2f, 5.5f});
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 11);
    EXPECT_EQ(r.w, 21);
    EXPECT_EQ(r.h, 5);
    ui::context.scale = 2.5f;
    EXPECT_EQ(ui::pixelScale(), 2);
    ui::context.scale = 0.5f;
    EXPECT_EQ(ui::pixelScale(), 1);
}

} // namespace
