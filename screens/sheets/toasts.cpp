// The toasts: aged out after 6 s, stacked upward from the bottom centre, newest lowest, above
// the page's footer when it has one.
#include "screens/sheets/toasts.h"

#include "screens/state.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>

namespace screens {

namespace {
// Draws the toast list and removes what has expired, working only from each toast's shownAt and
// the frame clock. Toasts without a time are stamped first, then old ones are erased, then the
// rest are placed from the newest up, each moving the baseline for the next. It asks for its own
// frames, so the easing and the removal go on without input.
constexpr double lifetime = 6, easeTime = 0.35;
} // namespace

void drawToasts(ui::Rect area) {
    const double now = ui::context.now;
    for (Toast& t : state.toasts)
        if (t.shownAt < 0) t.shownAt = now; // added outside a frame
    // Must follow the stamping: a shownAt of -1 would count as an age of now + 1.
    std::erase_if(state.toasts, [now](const Toast& t) { return now - t.shownAt > lifetime; });
    if (state.toasts.empty()) return;

    const float s = ui::context.scale;
    const int32_t previousLayer = draw::setLayer(1);
    float bottom = area.y + area.h - 28 * s;
    if (state.footerTop > 0) bottom = std::min(bottom, state.footerTop - 12 * s);
    for (auto it = state.toasts.rbegin(); it != state.toasts.rend(); ++it) {
        const Toast& toast = *it;
        const float age = float(now - toast.shownAt);
        float e = 1, o = 1;
        if (ui::context.motion > 0) {
            const float p = std::clamp(age / float(easeTime), 0.0f, 1.0f);
            const float u = p - 1;
            // Eases out with an overshoot: e is 0 at p = 0, peaks near 1.07 at about p = 0.61 and
            // ends at 1, so the toast rises from 24 units below and slightly passes its place.
            e = 1 + 2.4f * u * u * u + 1.4f * u * u;
            o = std::clamp((float(lifetime) - age) / float(easeTime), 0.0f, 1.0f);
        }
        if (age < easeTime || lifetime - age < easeTime) ui::requestFrame();
        // Between the two easing phases no frame is requested; this wake-up starts the fade-out on
        // time.
        ui::requestWakeAt(toast.shownAt + lifetime - easeTime);

        const float maxWidth = std::min(area.w - 120 * s, 640 * s);
        const std::string text = ui::ellipsize(0, 14.5f * s, toast.text, maxWidth);
        const float tw = ui::measureText(0, 14.5f * s, text);
        const float w = tw + 62 * s, h = 42 * s;
        const ui::Rect box{area.x + (area.w - w) / 2,
                           bottom - h + 24 * s * (1 - e) - 8 * s * (1 - o), w, h};
        const float r = 21 * s;

        // The overshoot takes e above 1, which is no valid opacity.
        draw::pushOpacity(std::clamp(e, 0.0f, 1.0f) * o);
        draw::shadow({box.x, box.y + 8 * s, box.w, box.h},
                     ui::scaleAlpha(ui::colour(ui::role::shadow), 0.9f), 16 * s, r);
        draw::roundRect(box, ui::colour(ui::role::raised), ui::colour(ui::role::control),
                        draw::radii(r), ui::scaleAlpha(ui::colour(ui::role::ink), 0.09f),
                        ui::pixelScale(), 0);
        draw::circle(box.x + 22 * s, box.y + h / 2, 4 * s, toast.colour);
        ui::drawText(0, 14.5f * s, box.x + 38 * s, box.y + h / 2 + 5 * s,
                     ui::colour(ui::role::text), text);
        draw::popOpacity();

        // The space taken shrinks with the fade, so toasts above slide down instead of jumping
        // when this one is erased.
        bottom -= (h + 10 * s) * o;
    }
    draw::setLayer(previousLayer);
}

} // namespace screens
