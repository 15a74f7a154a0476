// The progress bar (determinate with a sheen, indeterminate sweep) and the rolling number.
#include "ui/progress.h"

#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Draws two read-outs that ease toward the caller's number, each holding its shown value in
// values[0] of the widget state for its id, so the two must not share an id. progressBar draws the
// track, then a looping sweep for a negative fraction or else a fill with a sheen. The sweep
// zeroes the shown value, so a fraction known afterwards grows from empty. rollingNumber splits
// its shown value into decimal places and draws up to two digits for each, the leaving and the
// arriving one.
void progressBar(uint64_t id, Rect rect, float fraction, uint32_t a, uint32_t b) {
    const float s = context.scale;
    WidgetState& st = widgetState(id);
    float& shownFraction = st.values[0];
    const float r = rect.h / 2;
    const draw::Radii round = draw::radii(r);
    draw::fillRoundRect(rect, scaleAlpha(colour(role::ink), 0.06f), round);
    const float c = float(context.elapsed);

    if (fraction < 0) {
        //- indeterminate: one eased sweep every 1.5 s
        double cycle = std::fmod(context.elapsed / 1.5, 1.0);
        float t = std::clamp(float(cycle), 0.0f, 1.0f);
        float p = t < 0.5f ? 4 * t * t * t : 1 - 0.5f * std::pow(2 - 2 * t, 3.0f);
        float sw = 0.32f * rect.w;
        float left = rect.x - sw + (rect.w + sw) * p;
        draw::pushClip(rect);
        draw::gradientRect({left, rect.y, sw / 2, rect.h}, withAlpha(a, 0), a, round, 1);
        draw::gradientRect({left + sw / 2, rect.y, sw / 2, rect.h}, a, b, round, 1);
        draw::popClip();
        requestFrame();
        shownFraction = 0;
        return;
    }

    //- known fraction: the fill approaches it; a sheen crosses the fill
    const float goal = std::min(1.0f, fraction);
    if (st.fresh) shownFraction = goal;
    approach(shownFraction, goal, 6);
    const float f = shownFraction;
    if (f <= 0.0005f) return;
    // Never narrower than the bar is high, so the rounded ends keep their shape: 1% of a 200 by 8
    // bar fills 8 pixels, not 2.
    const float fw = std::max(f * rect.w, rect.h);
    Rect fill{rect.x, rect.y, fw, rect.h};
    draw::shadow({rect.x, rect.y + s, fw, rect.h}, withAlpha(a, 0x59), 6 * s, r);
    draw::gradientRect(fill, a, b, round, 1);
    // q runs from 0 to 1.33 in 2 s and passes 1 at 1.5 s, where the band has left the fill; the
    // last half second is a pause.
    const float q = float(std::fmod(double(c), 2.0) / 2.4) * 1.6f;
    const float sh = std::max(0.25f * fw, 60 * s);
    const float left = rect.x - sh + (fw + sh) * q;
    draw::pushClip(fill);
    draw::gradientRect({left, rect.y, sh / 2, rect.h}, 0x00FFFFFFu, 0x46FFFFFFu, {}, 1);
    draw::gradientRect({left + sh / 2, rect.y, sh / 2, rect.h}, 0x46FFFFFFu, 0x00FFFFFFu, {}, 1);
    draw::popClip();
    requestFrame();
}

float rollingNumber(uint64_t id, int32_t slot, float px, float x, float baseline, uint32_t colour,
                    int32_t value) {
    const float s = context.scale;
    WidgetState& st = widgetState(id);
    float& shown = st.values[0];
    if (st.fresh) shown = float(value);
    approach(shown, float(value), 4.5f);
    const float v = std::max(shown, 0.0f);

    //- digit count and cell metrics
    int64_t widest = std::max<int64_t>(value, int64_t(std::ceil(v)));
    // Counted from the larger of goal and shown value: going from 9 to 10 takes the second cell at
    // once, going back gives it up only when the shown value is down to 9.
    int32_t n = 1;
    for (int64_t w = widest; w >= 10; w /= 10) ++n;
    const PixelMetrics m = fontMetrics(slot, px);
    const float hd = m.capHeight > 0 ? m.capHeight : 0.7f * m.ascent;
    const float rs = std::ceil(1.35f * hd);
    const float pad = 0.16f * hd;
    static const char* const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    float digitWidths[10];
    float dw = 0;
    for (int d = 0; d < 10; ++d) {
        digitWidths[d] = measureText(slot, px, digits[d]);
        dw = std::max(dw, digitWidths[d]);
    }

    draw::pushClip(
        {x - pad - 2 * s, baseline - 1.5f * hd, float(n) * dw + 2 * pad + 4 * s, 2.4f * hd});
    // atAlpha replaces the alpha byte, so the caller's own alpha is taken out here and multiplied
    // into each glyph's.
    const float alpha = float(colour >> 24) / 255.0f;
    auto glyph = [&](int32_t d, float cellLeft, float y, float a, float blur) {
        drawText(slot, px, cellLeft + (dw - digitWidths[d]) / 2, y, atAlpha(colour, a), digits[d],
                 blur);
    };
    for (int32_t i = 0; i < n; ++i) {
        //- odometer: a place rolls while every lower place goes from 9 to 0
        const float place = std::pow(10.0f, float(n - 1 - i));
        // At v = 19.4 the tens have whole 1 and lower 9.4, so roll is 0.4 and the 1 moves toward
        // 2, in step with the units going from 9 to 0. At 18.4 roll is 0 and the tens rest.
        const float q = v / place;
        const float whole = std::floor(q);
        const int32_t d = int32_t(std::fmod(whole, 10.0f));
        const float lower = v - place * whole;
        const float roll = std::max(0.0f, lower - (place - 1));
        const float e = float(d) + roll;
        const float d0 = std::floor(e);
        const float f = e - d0;
        const int32_t out = int32_t(d0) % 10, in = (int32_t(d0) + 1) % 10;
        // A leading place above v fades in with q: on the way to 10, v = 7 shows its zero at 0.7.
        // The units are exempt, so a value of 0 stays visible.
        const float weight = i < n - 1 && place > v ? std::clamp(q, 0.0f, 1.0f) : 1.0f;
        const float smooth = (3 - 2 * f) * f * f;
        const float cellLeft = x + float(i) * dw;
        glyph(out, cellLeft, baseline - f * rs, (1 - smooth) * (1 - smooth) * weight * alpha,
              std::sqrt(f) * pad);
        if (f > 0.001f)
            glyph(in, cellLeft, baseline + (1 - f) * rs, smooth * weight * alpha,
                  std::sqrt(1 - f) * pad);
    }
    draw::popClip();
    return float(n) * dw;
}

} // namespace ui
