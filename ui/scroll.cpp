// Scroll areas and the log view.
#include "ui/scroll.h"

#include "platform/input.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Keeps one entry per area id and splits each frame's work between two calls around the content.
// beginScroll applies wheel, end-following and easing to the offset, then pushes the clip and the
// offset; endScroll pops them, measures the content and handles the bar. The height measured there
// limits the offset in the next frame's beginScroll, so growth takes effect one frame late.
// logView wraps its rows in this pair and uses the returned offset to pick the ones to draw.
std::unordered_map<uint64_t, ScrollState> scrollStates;

namespace {

constexpr uint64_t thumbIdMask = 0x5C5C5C5Cull;
const bool scrollStatesSized = (scrollStates.max_load_factor(1.0f), true);

float maxOffset(const ScrollState& st) {
    return std::max(st.contentHeight - st.view.h, 0.0f);
}

bool contains(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && line.find(word) != std::string_view::npos;
}

uint32_t lineColour(std::string_view line) {
    if (contains(line, "error") || contains(line, "ERROR") || contains(line, "FAILED"))
        return colour(role::danger);
    if (!line.empty() && line[0] == '[') return colour(role::textSecondary);
    return colour(role::muted);
}

} // namespace

float beginScroll(uint64_t id, Rect rect, bool stick) {
    const Context& c = context;
    const float s = c.scale;
    const float wheel = platform::input.wheel;
    ScrollState& st = scrollStates[id];
    // A gap of a whole frame resets the entry. With the height back at 0 this frame stays at the
    // top, and following the end can begin on the next.
    if (st.lastFrame + 1 < c.frame) {
        st = ScrollState{};
        st.lastScrollTime = -10;
        st.stuckToEnd = true;
    }
    st.lastFrame = c.frame;
    st.view = rect;
    float m = st.contentHeight - rect.h;
    if (wheel != 0 && isHovered(rect) && m > 0) {
        st.target += -72 * s * wheel;
        st.lastScrollTime = c.now;
    }
    float maxOff = std::max(m, 0.0f);
    // A wheel step or a drag holds off following for this frame; otherwise the new target would be
    // overwritten before it could leave the end.
    if (stick && st.stuckToEnd && !st.dragging && wheel == 0) st.target = maxOff;
    st.target = std::clamp(st.target, 0.0f, maxOff);
    if (c.motion > 0)
        approach(st.shown, st.target, 18);
    else
        st.shown = st.target;
    // Scrolling back to within 2 scaled pixels of the end resumes following.
    st.stuckToEnd = stick && st.target >= maxOff - 2 * s;
    draw::pushClip(rect);
    draw::pushOffset(0, -std::round(st.shown));
    return st.shown;
}

void endScroll(uint64_t id, float contentBottom, bool barWhileMore) {
    const Context& c = context;
    const platform::InputState& in = platform::input;
    const float s = c.scale;
    ScrollState& st = scrollStates[id];
    draw::popOffset();
    draw::popClip();
    const Rect v = st.view;
    st.contentHeight = contentBottom - v.y;
    const float maxOff = maxOffset(st);
    if (maxOff <= 0) {
        st.dragging = false;
        return;
    }
    // A 400 pixel view of 1600 pixels gets a 100 pixel thumb; at shown 600 of 1200 it stands 150
    // down its 300 pixel track.
    const float th = std::max(v.h * v.h / st.contentHeight, 28 * s);
    const float ty = v.y + (v.h - th) * st.shown / maxOff;
    const float bx = v.x + v.w - 7 * s;
    Interaction thumb = interact(id ^ thumbIdMask, {bx - 4 * s, ty, 12 * s, th}, false, true);
    // A view no taller than the thumb leaves no free track: such a thumb does not drag.
    const float track = v.h - th;
    if (thumb.pressed && track > 0) {
        st.dragging = true;
        st.dragStartY = in.mouseY;
        st.dragStartTarget = st.target;
    }
    if (in.down[0] && st.dragging && track > 0) {
        // The move since the press is scaled from track to content: 30 pixels on a 300 pixel track
        // with maxOff 1200 scroll 120. Setting shown as well makes the content follow the pointer
        // without easing.
        st.target = st.shown = std::clamp(
            st.dragStartTarget + (in.mouseY - st.dragStartY) * maxOff / track, 0.0f, maxOff);
        st.lastScrollTime = c.now;
    }
    if (!in.down[0] || track <= 0) st.dragging = false;
    bool recent = c.now < st.lastScrollTime + 1;
    const bool more = barWhileMore && st.shown < maxOff - 2 * s;
    bool wanted = isHovered(v) || st.dragging || recent || more;
    // Wakes when the second is over, so the bar can start to fade without further input.
    if (recent) requestWakeAt(st.lastScrollTime + 1);
    approach(st.barAlpha, wanted ? 1.0f : 0.0f, wanted ? 16.0f : 5.0f);
    if (st.barAlpha > 0.01f) {
        float hv = thumb.state->hover;
        float r = (2 + hv) * s;
        draw::fillRoundRect({bx - hv * s, ty, 4 * s + 2 * hv * s, th},
                            scaleAlpha(colour(role::ink), st.barAlpha * (0.16f + 0.14f * hv)),
                            draw::radii(r));
    }
}

bool isScrolledToEnd(uint64_t id) {
    auto it = scrollStates.find(id);
    return it == scrollStates.end() || it->second.stuckToEnd;
}

void logView(uint64_t id, Rect rect, const std::deque<std::string>& lines) {
    const float s = context.scale;
    const float r = 10 * s;
    draw::roundRect(rect, colour(role::logBackground), colour(role::logBackground), draw::radii(r),
                    scaleAlpha(colour(role::ink), 0.05f), pixelScale(), 0);
    const float px = 12.5f * s;
    const float lh = std::ceil(19 * s);
    const Rect inner{rect.x + 14 * s, rect.y + 10 * s, std::max(0.0f, rect.w - 28 * s),
                     std::max(0.0f, rect.h - 20 * s)};
    const float off = beginScroll(id, inner, true);
    const PixelMetrics m = fontMetrics(4, px);
    const size_t count = lines.size();
    const size_t first = size_t(std::max(0.0f, std::floor(off / lh)));
    // The 2 extra rows cover a partly visible one at each edge: height 100, row 19 and offset 30
    // give rows 1 to 7. If the log has shrunk to fewer rows than first, the loop draws nothing.
    const size_t last = std::min(first + size_t(inner.h / lh) + 2, count);
    const float charWidth = std::max(1.0f, measureText(4, px, "M"));
    const size_t budget = 2 * size_t(inner.w / charWidth) + 4;
    const float baselineShift = std::floor((m.ascent + lh - m.descent) / 2);
    for (size_t i = first; i < last; ++i) {
        std::string_view line = lines[i];
        // Taken from the whole line before the cut below, so an error word past the budget still
        // colours it.
        uint32_t colour = lineColour(line);
        if (line.size() > budget) line = line.substr(0, budget);
        drawText(4, px, inner.x, inner.y + float(i) * lh + baselineShift, colour, line, 0);
    }
    endScroll(id, inner.y + float(count) * lh);
}

} // namespace ui
