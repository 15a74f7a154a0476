// Scroll areas and the log view frame by frame: wheel, stick to the end, the thumb drag (also
// with a view no taller than the thumb), and a 4000-line log.
#include "platform/input.h"
#include "tests/support/ui_frame.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

namespace {

class Scroll : public testui::FramesTest {};

constexpr uint64_t kId = 321;
constexpr ui::Rect kView{100, 100, 300, 200};

std::function<void()> area(float& content, bool stick = false) {
    return [&content, stick] {
        ui::beginScroll(kId, kView, stick);
        ui::endScroll(kId, kView.y + content);
    };
}

TEST_F(Scroll, ShortContentDoesNotScrollOrShowABar) {
    float content = 150;
    f.mouse(200, 200);
    f.frame(area(content));
    f.wheel(-3);
    f.frames(5, area(content));
    EXPECT_EQ(ui::scrollStates.at(kId).target, 0);
    EXPECT_EQ(ui::scrollStates.at(kId).shown, 0);
    EXPECT_TRUE(draw::list.main.empty());
}

TEST_F(Scroll, WheelMovesTheTargetAndTheViewGlides) {
    float content = 2000;
    ui::context.scale = 1.25f;
    f.mouse(200, 200);
    f.frames(2, area(content));
    f.wheel(-3);
    f.frame(area(content));
    const ui::ScrollState& st = ui::scrollStates.at(kId);
    EXPECT_FLOAT_EQ(st.target, 216 * 1.25f);
    EXPECT_NEAR(st.shown, 270 * (1 - std::exp(-18.0f / 60)), 1e-3);
    EXPECT_EQ(draw::list.main.size(), 1u); // the bar, shown while hovered
    f.frames(60, area(content));
    EXPECT_EQ(st.shown, st.target);
    // Not hovered: the wheel goes elsewhere; the bar stays a second after the last step and
    // a wake-up is asked for to hide it.
    f.wheel(-1);
    f.frame(area(content));
    const double lastStep = st.lastScrollTime;
    f.mouse(10, 10);
    f.wheel(-1);
    f.frame(area(content));
    EXPECT_EQ(st.target, 270 + 90);
    EXPECT_EQ(ui::context.nextWake, lastStep + 1);
    f.frames(120, area(content));
    EXPECT_TRUE(draw::list.main.empty());
}

TEST_F(Scroll, StickToEndFollowsGrowthUntilScrolledUp) {
    float content = 1000;
    f.mouse(200, 200);
    f.frames(2, area(content, true));
    const ui::ScrollState& st = ui::scrollStates.at(kId);
    EXPECT_EQ(st.target, 800);
    content = 1100;
    f.frames(60, area(content, true));
    EXPECT_EQ(st.shown, 900);
    EXPECT_TRUE(ui::isScrolledToEnd(kId));
    f.wheel(1);
    f.frame(area(content, true));
    EXPECT_FALSE(ui::isScrolledToEnd(kId));
    content = 1200;
    f.frames(30, area(content, true));
    EXPECT_EQ(st.target, 828); // kept its place
    f.wheel(-5);
    f.frame(area(content, true));
    EXPECT_TRUE(ui::isScrolledToEnd(kId));
    content = 1300;
    f.frames(2, area(content, true));
    EXPECT_EQ(st.target, 1100);
    EXPECT_TRUE(ui::isScrolledToEnd(999)); // never shown
    EXPECT_EQ(ui::scrollStates.count(999), 0u);
}

TEST_F(Scroll, ThumbDragMapsTheFreeTrackOntoTheWholeRange) {
    float content = 1000; // M = 800; thumb = 40 px, free track 160
    f.frames(2, area(content));
    const float bx = kView.x + kView.w - 7;
    f.mouse(bx + 1, kView.y + 5);
    f.frame(area(content));
    f.press();
    f.frame(area(content));
    const ui::ScrollState& st = ui::scrollStates.at(kId);
    EXPECT_TRUE(st.dragging);
    f.mouse(bx + 1, kView.y + 5 + 80);
    f.frame(area(content));
    EXPECT_EQ(st.shown, 400); // no smoothing
    f.mouse(bx + 1, kView.y + 5 + 160);
    f.frame(area(content));
    EXPECT_EQ(st.shown, 800);
    f.mouse(bx + 1, kView.y + 500);
    f.frame(area(content));
    EXPECT_EQ(st.shown, 800); // clamped
    f.release();
    f.frame(area(content));
    EXPECT_FALSE(st.dragging);
}

// Unhovered, the bar shows only while asked to announce content below the view, and goes once
// the view has reached the end.
TEST_F(Scroll, ABarThatAnnouncesMoreShowsUntilTheEnd) {
    f.reducedMotion(true);
    f.leave();
    for (const bool announce : {false, true}) {
        ui::scrollStates.clear();
        auto body = [announce] {
            ui::beginScroll(kId, kView, false);
            ui::endScroll(kId, kView.y + 600, announce);
        };
        f.frames(3, body);
        const ui::ScrollState& st = ui::scrollStates.at(kId);
        EXPECT_EQ(st.barAlpha, announce ? 1.0f : 0.0f) << announce;
        EXPECT_EQ(testui::instances(draw::KindRoundRect).size(), announce ? 1u : 0u);
        ui::scrollStates[kId].target = 1e9f; // to the end (clamped at the next frame)
        f.frames(3, body);
        EXPECT_EQ(st.barAlpha, 0.0f) << announce << ": at the end";
    }
}

// A view no taller than the minimum thumb leaves no free track: no drag, no division by it.
TEST_F(Scroll, ViewNoTallerThanTheThumbDoesNotDrag) {
    for (float h : {28.0f, 20.0f}) {
        f.start();
        const ui::Rect view{100, 100, 300, h};
        auto body = [&] {
            ui::beginScroll(kId, view, false);
            ui::endScroll(kId, view.y + 500);
        };
        f.frames(2, body);
        f.mouse(view.x + view.w - 6, view.y + 2);
        f.frame(body);
        f.press();
        f.frame(body);
        f.mouse(view.x + view.w - 6, view.y + 300);
        f.frames(3, body);
        const ui::ScrollState& st = ui::scrollStates.at(kId);
        EXPECT_FALSE(st.dragging) << h;
        EXPECT_FALSE(std::isnan(st.shown)) << h;
        EXPECT_GE(st.shown, 0) << h;
        EXPECT_LE(st.shown, 500 - h) << h;
        f.release();
        f.frame(body);
    }
}

TEST_F(Scroll, LogViewFollowsItsEndAndKeepsItsPlace) {
    std::deque<std::string> lines;
    for (int i = 0; i < 4000; ++i)
        lines.push_back("[build] [" + std::to_string(i) + "/4000] compiling unit " +
                        std::to_string(i) + std::string(60, 'x'));
    const ui::Rect rect{50, 50, 700, 500};
    const uint64_t id = ui::getId("#log");
    auto body = [&] { ui::logView(id, rect, lines); };
    const float inner = 500 - 20;
    const float lh = 19;
    const size_t visible = size_t(inner / lh) + 2;
    f.mouse(300, 300);
    f.frames(3, body); // the end is known from the second frame
    const ui::ScrollState& st = ui::scrollStates.at(id);
    const float end = 4000 * lh - inner;
    EXPECT_EQ(st.target, end);
    f.frames(60, body);
    EXPECT_EQ(st.shown, end); // lands exactly, even 1 ulp away at this magnitude
    f.frame(body);
    EXPECT_FALSE(ui::context.animating);
    EXPECT_LE(testui::instances(draw::KindGlyph).size(), visible * 140);
    // A new line while at the end: followed.
    lines.push_back("[build] one more");
    f.frames(2, body); // the new height is known after the first
    EXPECT_EQ(st.target, end + lh);
    // Scrolled up: a new line does not move the view.
    f.wheel(2);
    f.frames(60, body);
    const float kept = st.shown;
    EXPECT_EQ(kept, end + lh - 144);
    lines.push_back("[build] and another");
    lines.pop_front(); // the task's log keeps 4000 lines
    f.frames(5, body);
    EXPECT_EQ(st.shown, kept);
    // The thumb drags it to the top.
    const float th = std::max(inner * inner / (lines.size() * lh), 28.0f);
    const float ty = 60 + (inner - th) * st.shown / (st.contentHeight - inner);
    f.mouse(rect.x + rect.w - 14 - 7 + 1, ty + 2);
    f.frame(body);
    f.press();
    f.frame(body);
    f.mouse(rect.x + rect.w - 14 - 7 + 1, ty + 2 - 1000);
    f.frame(body);
    EXPECT_EQ(st.shown, 0);
    f.release();
    f.frame(body);
    // At the top only the first lines are drawn.
    std::vector<draw::Instance> glyphs = testui::instances(draw::KindGlyph);
    ASSERT_FALSE(glyphs.empty());
    float lowest = 0;
    for (const draw::Instance& g : glyphs) lowest = std::max(lowest, g.rect[1]);
    EXPECT_LT(lowest, 60 + float(visible) * lh);
}

TEST_F(Scroll, LogLinesAreColouredByTheirWords) {
    std::deque<std::string> lines{"a FAILED step", "an error here", "Error only",
                                  "[tag] x",       "plain",         "ERROR"};
    f.frame([&] { ui::logView(1, {0, 0, 600, 400}, lines); });
    const uint32_t expect[] = {ui::palette[ui::role::danger], ui::palette[ui::role::danger],
                               ui::palette[ui::role::muted],  ui::palette[ui::role::textSecondary],
                               ui::palette[ui::role::muted],  ui::palette[ui::role::danger]};
    std::vector<draw::Instance> glyphs = testui::instances(draw::KindGlyph);
    for (size_t i = 0; i < lines.size(); ++i) {
        float baselineTop = 10 + float(i) * 19;
        bool found = false;
        for (const draw::Instance& g : glyphs) {
            if (g.rect[3] < baselineTop || g.rect[1] > baselineTop + 19) continue;
            EXPECT_EQ(g.color0, expect[i]) << lines[i];
            found = true;
            break;
        }
        EXPECT_TRUE(found) << lines[i];
    }
}

} // namespace
