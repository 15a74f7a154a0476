// The clickable widgets frame by frame: one table of every kind for mouse, keyboard and
// disabled behaviour, then what each kind does of its own.
#include "platform/input.h"
#include "tests/support/ui_frame.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

class Widgets : public testui::FramesTest {};

constexpr ui::Rect kR{100, 100, 160, 36};

struct Kind {
    const char* name;
    // Draws the widget at kR; returns what the widget reports as a click.
    std::function<bool(bool enabled)> draw;
};

std::vector<Kind> kinds() {
    static bool flag = false;
    static int32_t selected = 0;
    static const std::vector<std::string> one{"Only"};
    return {
        {"primary", [](bool e) { return ui::button("Go", kR, ui::ButtonPrimary, 0, e); }},
        {"secondary", [](bool e) { return ui::button("Go", kR, ui::ButtonSecondary, 0, e); }},
        {"ghost", [](bool e) { return ui::button("Go", kR, ui::ButtonGhost, 0, e); }},
        {"danger", [](bool e) { return ui::button("Go", kR, ui::ButtonDanger, 0xE768, e); }},
        {"icon", [](bool e) { return ui::iconButton("#x", 0xE8BB, kR, "Close", e); }},
        {"toggle", [](bool e) { return ui::toggle("#t", kR, flag, e); }},
        {"radio", [](bool e) { return ui::radioRow("#r", kR, "Title", "Sub", false, e); }},
        // A single option: a click on the selected one is no change.
        {"segmented",
         [](bool e) {
             selected = 1;
             bool changed = ui::segmented("#s", kR, one, selected, e);
             return changed;
         }},
    };
}

TEST_F(Widgets, EveryKindClicksByMouseAndKeyboardAndNotWhenDisabled) {
    for (const Kind& k : kinds()) {
        for (bool enabled : {true, false}) {
            f.start();
            bool clicked = false;
            auto body = [&] { clicked = k.draw(enabled); };
            const bool expect = enabled;
            // Mouse: hover first (claimed one frame late), then press and release.
            f.mouse(kR.x + kR.w - 20, kR.y + kR.h / 2);
            f.frames(2, body);
            EXPECT_EQ(ui::context.hotPrev != 0, enabled) << k.name;
            f.click(kR.x + kR.w - 20, kR.y + kR.h / 2);
            f.frame(body);
            EXPECT_FALSE(clicked) << k.name; // no click on the press
            f.frame(body);
            EXPECT_EQ(clicked, expect) << k.name << " mouse, enabled " << enabled;
            // Keyboard: Tab shows the ring, Enter and Space activate.
            f.leave();
            f.key(platform::keyTab);
            f.frame(body);
            EXPECT_EQ(ui::context.focusVisible, enabled) << k.name;
            EXPECT_EQ(ui::context.focusOrder.size(), enabled ? 1u : 0u) << k.name;
            for (int vk : {13, 32}) {
                f.key(vk);
                f.frame(body);
                EXPECT_EQ(clicked, expect) << k.name << " key " << vk;
            }
        }
    }
}

// The segmented control reports a change, not a click: a table of its own.
TEST_F(Widgets, SegmentedStoresTheNewIndexAndSlidesFromTheNextFrame) {
    const std::vector<std::string> labels{"One", "Two", "Three"};
    int32_t selected = 0;
    bool changed = false;
    auto body = [&] { changed = ui::segmented("#seg", {0, 0, 300, 36}, labels, selected, true); };
    f.frame(body);
    ui::pushId("#seg");
    const uint64_t track = ui::getId("#track");
    ui::popId();
    struct Step {
        float x;
        int32_t selected;
        bool changed;
    };
    for (Step s : {Step{50, 0, false}, Step{250, 2, true}, Step{150, 1, true}}) {
        f.clickOn({s.x - 5, 8, 10, 20}, body);
        EXPECT_EQ(changed, s.changed) << s.x;
        EXPECT_EQ(selected, s.selected) << s.x;
        f.frame(body); // the thumb heads for the new selection from the next frame
        ui::Spring thumb = ui::loadSpring(ui::context.states.at(track), 2);
        if (s.changed) {
            EXPECT_EQ(thumb.target, float(s.selected));
            EXPECT_NE(thumb.position, float(s.selected)); // still sliding
        }
        f.frames(120, body);
        EXPECT_EQ(ui::loadSpring(ui::context.states.at(track), 2).position, float(s.selected));
    }
    // No labels: track and thumb only, never a change.
    const std::vector<std::string> none;
    int32_t zero = 0;
    f.frame([&] { EXPECT_FALSE(ui::segmented("#none", {0, 100, 300, 36}, none, zero, true)); });
}

TEST_F(Widgets, ToggleAndRadioShowANewValueAtOnceAndAnimateChanges) {
    bool on = true;
    f.frame([&] { ui::toggle("#t", kR, on, true); });
    const uint64_t id = ui::getId("#t");
    EXPECT_EQ(ui::loadSpring(ui::context.states.at(id), 2).position, 1); // no slide in
    on = false;
    f.frame([&] { ui::toggle("#t", kR, on, true); });
    float p = ui::loadSpring(ui::context.states.at(id), 2).position;
    EXPECT_GT(p, 0);
    EXPECT_LT(p, 1);
    // The radio dot overshoots on its way in.
    bool selected = false;
    auto radio = [&] { ui::radioRow("#r", kR, "T", "", selected, true); };
    f.frame(radio);
    const uint64_t rid = ui::getId("#r");
    selected = true;
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        f.frame(radio);
        peak = std::max(peak, ui::loadSpring(ui::context.states.at(rid), 2).position);
    }
    EXPECT_GT(peak, 1);
    EXPECT_EQ(ui::loadSpring(ui::context.states.at(rid), 2).position, 1);
    // Reduced motion: a change lands in one frame.
    f.reducedMotion(true);
    on = true;
    f.frame([&] { ui::toggle("#t", kR, on, true); });
    EXPECT_EQ(ui::loadSpring(ui::context.states.at(id), 2).position, 1);
    EXPECT_FALSE(ui::context.animating);
}

TEST_F(Widgets, ButtonWidthMatchesWhatTheButtonDraws) {
    ui::context.scale = 1.5f;
    struct Case {
        const char* label;
        uint32_t icon;
        const char* badge;
        const char* shown;
    };
    for (Case c : {Case{"Open##build", 0, "", "Open"}, Case{"##hidden", 0, "", ""},
                   Case{"#", 0, "", "#"}, Case{"Build##x", 0xE90F, "12", "Build"}}) {
        float size = 14.5f * 1.5f;
        float iconPart = c.icon ? size + 15 : 0;
        float badgePart =
            *c.badge ? std::ceil(ui::measureText(1, 10.5f * 1.5f, c.badge) + 21) + 15 : 0;
        float content = ui::measureText(1, size, c.shown) + iconPart + badgePart;
        EXPECT_EQ(ui::buttonWidth(c.label, c.icon != 0, 0, 1, c.badge),
                  std::ceil(content + 36 * 1.5f))
            << c.label;
        // The drawn glyph run of the label starts where the content is centred.
        float w = ui::buttonWidth(c.label, c.icon != 0, 0, 1, c.badge);
        f.frame([&] {
            ui::button(c.label, {0, 0, w, 40}, ui::ButtonGhost, c.icon, true, 0, 1, c.badge);
        });
        size_t glyphs = testui::instances(draw::KindGlyph).size();
        size_t expect =
            std::string_view(c.shown).size() + (c.icon ? 1 : 0) + std::string_view(c.badge).size();
        EXPECT_EQ(glyphs, expect) << c.label;
    }
}

TEST_F(Widgets, DisabledButtonIsDrawnFaintAndHeldButtonShrinks) {
    f.frame([] { ui::button("Go", kR, ui::ButtonSecondary, 0, false); });
    ASSERT_FALSE(draw::list.main.empty());
    uint32_t body = draw::list.main[0].color0;
    f.frame([] { ui::button("Go", kR, ui::ButtonSecondary, 0, true); });
    uint32_t bodyEnabled = draw::list.main[0].color0;
    EXPECT_EQ(body >> 24, uint32_t(float(bodyEnabled >> 24) * 0.45f + 0.5f));
    // Held: the body is 97.5 % of the rect and lower than hovered.
    auto body2 = [] { ui::button("Go", kR, ui::ButtonSecondary, 0, true); };
    f.mouse(150, 110);
    f.frames(30, body2);
    float hoveredTop = draw::list.main[0].rect[1];
    EXPECT_NEAR(hoveredTop, kR.y - 1, 0.01f);
    f.press();
    f.frames(30, body2);
    const draw::Instance& held = draw::list.main[0];
    EXPECT_NEAR(held.rect[2] - held.rect[0], kR.w * 0.975f, 0.01f);
    EXPECT_GT(held.rect[1], hoveredTop);
}

} // namespace
