// Cards, pills, the spinner, check and cross marks and the status glyphs.
#include "ui/cards.h"

#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

// Draws passive decoration straight into the draw list in call order, so what is issued later lies
// on top. Everything except statusGlyph keeps nothing between calls and takes its size and
// progress from the caller. statusGlyph stores a transition in the widget state of its id,
// advances it and passes the resulting amounts to drawStatusGlyph, which builds each kind from
// arcs, circles and the mark functions. Moving parts ask for the next frame themselves.
constexpr float pi = std::numbers::pi_v<float>;

// Each channel c + (255 - c) x 0.025, rounded.
uint32_t lighten(uint32_t c) {
    // The top byte goes through the same formula as the other three. 128 becomes 131, 0 becomes 6
    // and 255 stays 255, so no channel can carry into its neighbour.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float v = float((c >> shift) & 0xFF);
        out |= uint32_t(v + (255 - v) * 0.025f + 0.5f) << shift;
    }
    return out;
}

void spinnerArc(float cx, float cy, float radius, uint32_t colour, float thickness) {
    // Wrapping the clock keeps the float precise however long the program runs. v swings between
    // -1 and 1, so the sweep breathes between 0.35 pi and 0.9 pi while the start angle turns.
    float c = float(std::fmod(context.elapsed, 1000.0));
    float v = std::sin(2.6f * c);
    float sweep = ((0.5f * v + 0.5f) * 0.55f + 0.35f) * pi;
    float start = 5.2f * c + 0.6f * v;
    draw::arc(cx, cy, radius, thickness, start, sweep, colour);
    requestFrame();
}

void partialLine(float x0, float y0, float x1, float y1, float t, float width, uint32_t colour) {
    draw::line(x0, y0, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, colour);
}

} // namespace

void card(Rect rect, uint32_t fill, uint32_t stripe) {
    const float s = context.scale;
    const float r = 12 * s;
    draw::shadow({rect.x, rect.y + 8 * s, rect.w, rect.h}, scaleAlpha(colour(role::shadow), 0.55f),
                 18 * s, r);
    // Resolved before lighten, which would turn the 0 into a non-zero colour.
    if (fill == 0) fill = colour(role::card);
    draw::roundRect(rect, lighten(fill), fill, draw::radii(r), scaleAlpha(colour(role::ink), 0.06f),
                    pixelScale(), 0);
    if (stripe != 0) {
        // The card's own left edge, corners included, cut to the stripe's width.
        draw::pushClip({rect.x, rect.y, std::min(3 * s, rect.w), rect.h});
        // The shape is up to two radii wide, not 3 units, so that the 12-unit corners have room to
        // form.
        draw::fillRoundRect({rect.x, rect.y, std::min(rect.w, 2 * r), rect.h}, stripe,
                            {r, 0, 0, r});
        draw::popClip();
    }
}

float pillWidth(std::string_view text) {
    const float s = context.scale;
    // Font and size must match what pill draws with; the 18 units are the padding of both sides
    // together.
    return std::ceil(measureText(1, 11.5f * s, text) + 18 * s);
}

void pill(Rect rect, std::string_view text, uint32_t colour) {
    // Half the height makes the ends semicircles. The parameter hides the palette function
    // colour() in this body, so callers pass a resolved colour.
    const float r = rect.h / 2;
    draw::fillRoundRect(rect, withAlpha(colour, 0x29), draw::radii(r));
    drawTextInRect(1, 11.5f * context.scale, rect, colour, text, 1);
}

void spinner(float cx, float cy, float radius, uint32_t colour, float thickness) {
    spinnerArc(cx, cy, radius, colour, thickness);
}

void drawCheckMark(float cx, float cy, float size, uint32_t colour, float width, float progress) {
    const float x1 = cx - 0.42f * size, y1 = cy + 0.02f * size;
    const float x2 = cx - 0.12f * size, y2 = cy + 0.3f * size;
    const float x3 = cx + 0.44f * size, y3 = cy - 0.3f * size;
    const float l1 = std::hypot(x2 - x1, y2 - y1), l2 = std::hypot(x3 - x2, y3 - y2);
    // Progress is shared out by stroke length, so the pen moves at an even speed. At size 1 the
    // strokes are about 0.41 and 0.82 long; progress 0.5 finishes the first and draws a quarter of
    // the second.
    const float d = (l1 + l2) * std::clamp(progress, 0.0f, 1.0f);
    // Also catches size 0, where l1 and l2 would be zero divisors.
    if (d <= 0) return;
    partialLine(x1, y1, x2, y2, std::min(1.0f, d / l1), width, colour);
    if (d > l1) partialLine(x2, y2, x3, y3, std::min(1.0f, (d - l1) / l2), width, colour);
}

void drawCrossMark(float cx, float cy, float size, uint32_t colour, float width, float progress) {
    const float h = 0.32f * size;
    // Each stroke takes half of the progress: at 0.75 the first is complete and the second is half
    // drawn.
    const float a = std::clamp(2 * progress, 0.0f, 1.0f);
    const float b = std::clamp(2 * progress - 1, 0.0f, 1.0f);
    draw::line(cx - h, cy - h, cx - h + 2 * h * a, cy - h + 2 * h * a, width, colour);
    if (b > 0) draw::line(cx + h, cy - h, cx + h - 2 * h * b, cy - h + 2 * h * b, width, colour);
}

void drawStatusGlyph(int32_t kind, float cx, float cy, float size, float appear, int32_t number) {
    if (appear <= 0.01f || kind < 0 || kind > 5) return;
    const float s = context.scale;
    const float u = std::min(1.0f, appear) - 1;
    // Eases from 0 to 1 with a slight overshoot: appear 0.5 gives 1.05, so the radius is 1.02 of
    // size before it settles at exactly size.
    const float e = 1 + 2.4f * u * u * u + 1.4f * u * u;
    const float radius = (0.6f + 0.4f * e) * size;
    const float markProgress = std::clamp((appear - 0.15f) / 0.85f, 0.0f, 1.0f);
    // Full opacity is reached at appear 0.625. Each case must leave by break, since a return would
    // skip the matching popOpacity.
    draw::pushOpacity(std::min(1.0f, 1.6f * appear));
    switch (kind) {
    case GlyphChecking:
        draw::arc(cx, cy, radius - s, 1.5f * s, 0, 2 * pi, withAlpha(colour(role::muted), 0x59));
        spinnerArc(cx, cy, radius - s, colour(role::textSecondary), 1.8f * s);
        break;
    case GlyphDone:
        draw::circle(cx, cy, radius, withAlpha(colour(role::success), 0x29));
        drawCheckMark(cx, cy, 1.15f * radius, colour(role::success), 2 * s, markProgress);
        break;
    case GlyphAttention: {
        uint32_t warning = colour(role::warning);
        draw::circle(cx, cy, radius, withAlpha(warning, 0x29));
        draw::line(cx, cy - 0.42f * radius, cx, cy + 0.08f * radius, 2.2f * s, warning);
        draw::circle(cx, cy + 0.4f * radius, 1.4f * s, warning);
        break;
    }
    case GlyphTodo:
        draw::arc(cx, cy, radius - s, 1.5f * s, 0, 2 * pi, colour(role::muted));
        if (number > 0) {
            char digits[16];
            auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
            // to_chars writes no terminator, so the length comes from its end pointer.
            std::string_view text(digits, size_t(end - digits));
            const float px = 0.95f * size;
            const PixelMetrics m = fontMetrics(1, px);
            drawText(1, px, cx - measureText(1, px, text) / 2,
                     std::floor(cy + (m.ascent - m.descent) / 2), colour(role::textSecondary),
                     text);
        }
        break;
    case GlyphBlocked:
        draw::circle(cx, cy, radius, withAlpha(colour(role::danger), 0x29));
        drawCrossMark(cx, cy, 1.2f * radius, colour(role::danger), 2 * s, markProgress);
        break;
    case GlyphRunning:
        draw::circle(cx, cy, radius, withAlpha(colour(role::accent), 0x24));
        spinnerArc(cx, cy, radius - s, colour(role::accent), 2 * s);
        break;
    default: break;
    }
    draw::popOpacity();
}

void statusGlyph(uint64_t id, float cx, float cy, float size, int32_t kind, int32_t number) {
    WidgetState& st = widgetState(id);
    float& t = st.values[0];
    int32_t& current = st.kinds[0];
    int32_t& previous = st.kinds[1];
    bool advance = false;
    // A glyph that is new, or was absent last frame, appears settled instead of animating in.
    if (st.fresh || current < 0) {
        current = kind;
        previous = -1;
        t = 1;
    } else if (kind != current) {
        // A change during a transition restarts from the kind that was coming in; the older one is
        // dropped at once.
        previous = current;
        current = kind;
        t = 0;
        advance = true;
    } else {
        advance = t < 1;
    }
    if (advance) {
        // Without motion the change completes in this call, and previous is no longer drawn.
        t = context.motion > 0 ? std::min(1.0f, t + context.dt / 0.45f) : 1.0f;
        requestFrame();
    }
    // The old kind shrinks away 2.2 times as fast as the new one grows: it is at 0.56 when t is
    // 0.2 and gone by about 0.45.
    if (previous >= 0 && t < 1)
        drawStatusGlyph(previous, cx, cy, size, 1 - std::min(1.0f, 2.2f * t), number);
    drawStatusGlyph(current, cx, cy, size, previous >= 0 ? t : 1.0f, number);
}

} // namespace ui
