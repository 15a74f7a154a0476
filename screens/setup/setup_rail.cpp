// The wizard's rail: four step labels on a line with the done part filled in green, a
// skewed accent highlight that slides under the shown step, hover tints and focus rings.
#include "launcher/app.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace screens {

namespace {

// Corner offsets of each step's highlight, logical pixels: top-left, top-right,
// bottom-right, bottom-left.
constexpr draw::Vec2 highlightOffsets[4][4] = {
    {{-6, 3}, {8, -4}, {4, 5}, {-9, -2}},
    {{7, -5}, {-5, 3}, {9, -3}, {-3, 6}},
    {{-8, -3}, {5, 6}, {-4, -4}, {8, 3}},
    {{4, 5}, {-9, -2}, {6, 4}, {-5, -5}},
};

// Corners run clockwise from the top-left, the order of highlightOffsets, so two shapes can be
// blended corner by corner without twisting.
struct Quad {
    draw::Vec2 p[4];
};

// Pushes each corner of the box out or in by the step's own offsets. The box is already in scaled
// pixels, so just the offsets are multiplied by s: at s = 1.5 step 0's top-left corner moves by
// (-9, 4.5). step indexes the table and must be 0 to 3.
Quad highlightShape(ui::Rect box, int32_t step, float s) {
    const draw::Vec2 corners[4] = {{box.x, box.y},
                                   {box.x + box.w, box.y},
                                   {box.x + box.w, box.y + box.h},
                                   {box.x, box.y + box.h}};
    Quad q;
    for (int32_t i = 0; i < 4; ++i)
        q.p[i] = {corners[i].x + highlightOffsets[step][i].x * s,
                  corners[i].y + highlightOffsets[step][i].y * s};
    return q;
}

// Each channel 20 % of the way to 255.
uint32_t lightened(uint32_t c) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const float v = float((c >> shift) & 0xFF);
        // Adding 0.5 before truncating rounds to the nearest whole value: 100 gives 131 and 0
        // gives 51. 255 stays 255, so an opaque alpha stays opaque and no channel spills into the
        // next.
        out |= uint32_t(std::trunc(v + (255 - v) * 0.2f + 0.5f)) << shift;
    }
    return out;
}

} // namespace

void drawRail(launcher::App& app, float colX, float colW, float y0) {
    const float s = ui::context.scale;
    // 40 logical pixels stay free at either end and the rest is split into three gaps between four
    // nodes. A 680 wide column at scale 1 gives 200, with nodes at 40, 240, 440 and 640 from colX.
    const float seg = (colW - 80 * s) / 3;
    const float lineY = y0 + 19 * s;
    float nodeX[4], labelW[4];
    ui::Rect hit[4];
    Quad shapes[4];
    StepState states[4];
    std::string statusTexts[4];

    //- Fonts and the per-step geometry
    const bool brand = ui::fontAvailable(5);
    // The slot and size chosen here serve both measuring and drawing the titles; if they differed,
    // the hit boxes and track gaps would no longer fit the text.
    const int32_t titleSlot = brand ? 5 : 1;
    const float titlePx = (brand ? 23 : 15.5f) * s;
    const float statusPx = 12 * s;
    for (int32_t i = 0; i < 4; ++i) {
        nodeX[i] = colX + 40 * s + float(i) * seg;
        states[i] = stepState(app, i);
        statusTexts[i] = stepStatusText(app, i);
        // Title and status are centred on the same node, so the wider of the two sets the label's
        // width for the hit box and for the gap in the track.
        labelW[i] = std::max(ui::measureText(titleSlot, titlePx, stepTitle(i)),
                             ui::measureText(0, statusPx, statusTexts[i]));
        // The cap of 90 % of a segment keeps neighbouring boxes apart: with segments of 200 a box
        // is at most 180 wide, leaving 20 between two of them.
        const float bw = std::min(0.9f * seg, labelW[i] + 44 * s);
        hit[i] = {nodeX[i] - bw / 2, y0 - 6 * s, bw, 66 * s};
        shapes[i] = highlightShape(hit[i], i, s);
    }

    //- Track and its done fill
    ui::WidgetState& fillState = ui::widgetState(ui::getId("#rail"));
    // The spring lives in the widget state between frames: load it, step it, store it. Without the
    // store the fill would start from the same old position every frame.
    ui::Spring fill = ui::loadSpring(fillState, 0);
    ui::spring(fill, float(railFillTarget(app)), 120, 0.9f);
    ui::storeSpring(fillState, 0, fill);
    // The spring's position counts steps, not pixels: 1.5 lies midway between the second and third
    // node.
    const float fillEnd = colX + 40 * s + fill.position * seg;
    const uint32_t success = ui::colour(ui::role::success);
    for (int32_t i = 0; i < 3; ++i) {
        const float a = nodeX[i] + labelW[i] / 2 + 18 * s;
        const float b = nodeX[i + 1] - labelW[i + 1] / 2 - 18 * s;
        // Wide labels can leave no room between them; a piece with zero or negative width is left
        // out.
        if (b <= a) continue;
        const ui::Rect track{a, lineY - s, b - a, 2 * s};
        draw::fillRoundRect(track, ui::scaleAlpha(ui::colour(ui::role::ink), 0.08f),
                            draw::radii(s));
        if (states[0] == StepDone && fillEnd > a) {
            // Each piece is cut at its own end, so the fill passes behind a label unseen and goes
            // on in the next piece once fillEnd is beyond that piece's start.
            const float end = std::min(fillEnd, b);
            draw::gradientRect({a, lineY - s, end - a, 2 * s}, success, lightened(success),
                               draw::radii(s), 1);
        }
    }

    //- The highlight under the shown step
    ui::WidgetState& boxState = ui::widgetState(ui::getId("#railbox"));
    ui::Spring box = ui::loadSpring(boxState, 0);
    const int32_t target = std::clamp(state.shownStep, 0, 3);
    ui::spring(box, float(target), 600, 1);
    ui::storeSpring(boxState, 0, box);
    // A spring can swing past its target, and there is no shape before step 0 or after step 3 to
    // blend with.
    const float q = std::clamp(box.position, 0.0f, 3.0f);
    // Capped at 2 so that k + 1 stays a valid index. At q = 3 this gives k = 2 and f = 1, which is
    // exactly the last shape; at q = 1.25 it gives k = 1 and f = 0.25.
    const int32_t k = std::min(int32_t(q), 2);
    const float f = q - float(k);
    Quad moving;
    float cx = 0;
    for (int32_t c = 0; c < 4; ++c) {
        moving.p[c] = {shapes[k].p[c].x + (shapes[k + 1].p[c].x - shapes[k].p[c].x) * f,
                       shapes[k].p[c].y + (shapes[k + 1].p[c].y - shapes[k].p[c].y) * f};
        cx += moving.p[c].x / 4;
    }
    draw::quad(moving.p[0], moving.p[1], moving.p[2], moving.p[3], ui::colour(ui::role::accent));

    //- Labels: clickable, tinted by hover and by the highlight's nearness
    const uint32_t onAccent = ui::colour(ui::role::onAccent);
    for (int32_t i = 0; i < 4; ++i) {
        // 1 with the highlight's centre on the node, falling to 0 half a segment away: with
        // segments of 200, a distance of 50 gives 0.5. At rest it stays a little under 1, as the
        // corner offsets shift the centre by up to 2 logical pixels.
        const float near = std::clamp(1 - std::fabs(cx - nodeX[i]) / (seg / 2), 0.0f, 1.0f);
        const ui::Interaction in =
            ui::interact(ui::getIdIndexed("#railstep", i), hit[i], true, true);
        if (in.clicked) {
            // The highlight has already been drawn for this frame, so it starts towards the
            // clicked step on a later one.
            state.stepOverride = i;
            if (i == 0) state.buildFolderConfirmed = true;
        }
        const float hover = in.state->hover;
        // The shown step has the highlight and needs no tint. On the others the tint is at most 5
        // % ink and gives way as the highlight comes near, since it is drawn on top of it.
        if (i != target && hover > 0.01f) {
            const Quad& h = shapes[i];
            draw::quad(h.p[0], h.p[1], h.p[2], h.p[3],
                       ui::scaleAlpha(ui::colour(ui::role::ink),
                                      std::min(1.0f, hover * 0.05f * (1 - near))));
        }
        // Hover is mixed in first and nearness last, so on the highlight the title takes the
        // accent's text colour whatever the hover.
        const uint32_t titleColour = ui::mixClamped(
            ui::mixClamped(ui::colour(ui::role::textSecondary), ui::colour(ui::role::text), hover),
            onAccent, near);
        ui::drawTextInRect(titleSlot, titlePx, {nodeX[i] - seg / 2, y0 + 6 * s, seg, 26 * s},
                           titleColour, stepTitle(i), 1);
        const uint32_t statusColour = ui::mixClamped(
            ui::colour(states[i] == StepAttention ? ui::role::warning : ui::role::muted),
            ui::withAlpha(onAccent, 0xE0), near);
        ui::drawTextInRect(0, statusPx, {nodeX[i] - seg / 2, y0 + 34 * s, seg, 18 * s},
                           statusColour, statusTexts[i], 1);
        const float focus = in.state->focus;
        if (focus > 0.01f) {
            // The ring stands 4 logical pixels outside the hit box on each side, hence 8 more in
            // width and height. A column narrower than the two end margins makes the segments
            // negative, and the lower bound keeps the ring's size from following.
            const ui::Rect ring{hit[i].x - 4 * s, hit[i].y - 4 * s,
                                std::max(0.0f, hit[i].w + 8 * s), std::max(0.0f, hit[i].h + 8 * s)};
            const float r = 6 * s;
            draw::strokeRoundRect(ring, ui::colourAt(ui::role::text, std::min(1.0f, focus)), 2 * s,
                                  draw::radii(r));
        }
    }
}

} // namespace screens
