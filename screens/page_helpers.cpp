// The pages' entrance, title block, label/value rows and the joining of a tool's sentence with
// the launcher's own.
#include "screens/page_helpers.h"

#include "launcher/app.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

bool reduceMotion(const launcher::App& app) {
    return app.reduceMotion;
}

// Item 3 starts 0.12 s after the start time and has arrived at 0.57 s. Both pushes happen even
// without motion, so endEntrance must follow in every case.
void beginEntrance(double start, int32_t index, float distance) {
    float p = 1;
    if (ui::context.motion > 0) {
        double t = (ui::context.elapsed - start - 0.04 * index) / 0.45;
        // Keeps frames coming until this item has arrived, including the time it still waits for
        // its turn.
        if (t < 1) ui::requestFrame();
        t = std::clamp(t, 0.0, 1.0);
        // Eases out: halfway through, at t = 0.5, p is already 0.875, and a distance of 16 at
        // scale 1 leaves an offset of 2 pixels.
        p = float(1 - (1 - t) * (1 - t) * (1 - t));
    }
    draw::pushOpacity(p);
    draw::pushOffset(0, std::round(distance * ui::context.scale * (1 - p)));
}

void endEntrance() {
    // Pops in the reverse order of the pushes in beginEntrance.
    draw::popOffset();
    draw::popOpacity();
}

// Each part moves y by its own height, so a missing eyebrow or description leaves no gap.
float pageTitle(ui::Rect area, std::string_view eyebrow, uint32_t eyebrowColour,
                std::string_view title, std::string_view description) {
    const float s = ui::context.scale;
    float y = area.y;
    if (!eyebrow.empty()) {
        ui::drawSectionLabel(area.x, y, eyebrowColour, eyebrow, s);
        y += 22 * s;
    }
    const ui::PixelMetrics m = ui::fontMetrics(1, 30 * s);
    ui::drawText(1, 30 * s, area.x - s, y + m.ascent, ui::colour(ui::role::text), title);
    y += m.ascent + m.descent + 8 * s;
    if (!description.empty()) {
        const float h = ui::drawParagraph(0, 14.5f * s, area.x, y, std::min(620 * s, area.w),
                                          ui::colour(ui::role::textSecondary), description, 1.45f);
        y += 4 * s + h;
    }
    return y + 18 * s;
}

float infoRow(ui::Rect area, std::string_view label, std::string_view value, uint32_t valueColour) {
    const float s = ui::context.scale;
    const float labelWidth = 130 * s;
    ui::drawTextInRect(0, 13 * s, {area.x, area.y, labelWidth, 24 * s}, ui::colour(ui::role::muted),
                       label, 0);
    // 0 stands for the ordinary text colour.
    const uint32_t colour = valueColour != 0 ? valueColour : ui::colour(ui::role::text);
    const float w = area.w - labelWidth;
    const float h = ui::measureParagraph(0, 14.5f * s, w, value, 1.4f);
    ui::drawParagraph(0, 14.5f * s, area.x + labelWidth, area.y + s, w, colour, value, 1.4f);
    // The row is never shorter than the label's 24 units, even when the value is empty or a single
    // line.
    return std::max(h, 24 * s) + 6 * s;
}

// Trailing white space is cut first so the real last character decides: "Failed " and "Try again"
// give "Failed. Try again", while "Failed!" gets only a space. If nothing is left of the first
// text, the next one stands alone.
std::string joinSentences(std::string_view first, std::string_view next) {
    while (!first.empty() && (first.back() == ' ' || first.back() == '\n' || first.back() == '\r' ||
                              first.back() == '\t'))
        first.remove_suffix(1);
    std::string joined(first);
    if (!joined.empty()) {
        const char last = joined.back();
        joined += last == '.' || last == '!' || last == '?' ? " " : ". ";
    }
    joined += next;
    return joined;
}

} // namespace screens
