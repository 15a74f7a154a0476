// Buttons, icon buttons, segmented controls, switches and radio rows.
#include "ui/buttons.h"

#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// A positive px is taken as it stands, already in pixels; only the default is multiplied by the
// scale, so at scale 1.5 it comes to 21.75.
float buttonSize(float px) {
    return px > 0 ? px : 14.5f * context.scale;
}

// The 14 * s is 7 * s of padding on each side of the text, which button() relies on when it starts
// the badge text at bx + 7 * s.
float badgeWidth(std::string_view badge) {
    const float s = context.scale;
    return std::ceil(measureText(1, 10.5f * s, badge) + 14 * s);
}

// Adds the gap between label and badge. An empty badge takes no room at all, not even the gap, so
// the row stays centred on icon and label alone.
float badgePart(std::string_view badge) {
    return badge.empty() ? 0 : badgeWidth(badge) + 10 * context.scale;
}

// A spring in slots 2..5 of a state, set straight to value on a fresh state.
float springSlot(WidgetState& st, float goal, float k, float zeta) {
    Spring sp = loadSpring(st, 2);
    // A widget seen for the first time starts at rest on its goal instead of sliding in from zero;
    // later frames move the stored spring on towards the goal.
    if (st.fresh) {
        sp.position = sp.target = goal;
        sp.velocity = 0;
        sp.initialised = true;
    }
    spring(sp, goal, k, zeta);
    storeSpring(st, 2, sp);
    return sp.position;
}

// Centres the ascent-to-descent box on cy and rounds the baseline to a whole pixel. With ascent
// 15, descent 5 and cy 50 it gives floor(50 + 5 + 0.5) = 55, so the box runs from 40 to 60.
float baselineFor(int32_t slot, float px, float cy) {
    PixelMetrics m = fontMetrics(slot, px);
    return std::floor(cy + (m.ascent - m.descent) / 2 + 0.5f);
}

} // namespace

void focusRing(Rect r, float radius, float focus) {
    if (focus <= 0.01f) return;
    const float s = context.scale;
    // The ring lies 3 * s outside the rect, and its radius grows by the same amount so that its
    // corners stay concentric with the widget's.
    draw::strokeRoundRect({r.x - 3 * s, r.y - 3 * s, r.w + 6 * s, r.h + 6 * s},
                          colourAt(role::accent, 0.85f * focus), 2 * s,
                          draw::radii(radius + 3 * s));
}

// Must add up the same parts as the row in button(), or labels no longer fit their buttons. At
// scale 1 and the default size, a 40 wide label with an icon and no badge gives ceil(40 + 36 +
// 24.5) = 101; the 36 is the padding of both sides together.
float buttonWidth(std::string_view label, bool hasIcon, float px, int32_t slot,
                  std::string_view badge) {
    const float s = context.scale;
    const float size = buttonSize(px);
    float w = measureText(slot, size, visibleLabel(label));
    float iconPart = hasIcon ? size + 10 * s : 0;
    return std::ceil(w + 36 * s + iconPart + badgePart(badge));
}

// Hit testing uses the full rect while only the drawn body moves, so the press animation cannot
// pull the button out from under the pointer. The hover, press and focus amounts come from the
// state that interact() returns.
bool button(std::string_view label, Rect rect, ButtonStyle style, uint32_t icon, bool enabled,
            float px, int32_t slot, std::string_view badge) {
    const float s = context.scale;
    Interaction in = interact(getId(label), rect, true, enabled);
    const WidgetState& st = *in.state;
    const float size = buttonSize(px);
    // Capped at half the height, so a low button becomes a pill instead of getting corners larger
    // than itself.
    const float r = std::min(rect.h / 2, 10 * s);
    const float hover = st.hover, press = st.press;

    //- the drawn body: shrunk by the press, lifted by hover
    const float k = 1 - 0.025f * press;
    Rect body;
    body.w = rect.w * k;
    body.h = rect.h * k;
    body.x = rect.x + rect.w / 2 - body.w / 2;
    // Hover lifts the body by up to one scaled pixel and press takes that back. Fully hovered and
    // held at scale 1, a 160 x 36 rect is drawn as 156 x 35.1 around its own centre, with no lift
    // left.
    body.y = rect.y + rect.h / 2 - body.h / 2 - (hover - press) * s;

    // Dims body and content together. Each path below must reach popOpacity(), or whatever is
    // drawn afterwards stays dimmed too.
    draw::pushOpacity(enabled ? 1.0f : 0.45f);
    uint32_t textColour = colour(role::text);
    switch (style) {
    case ButtonPrimary:
        draw::shadow({body.x, body.y + 6 * s, body.w, body.h},
                     colourAt(role::accent, 0.22f + 0.3f * hover), (14 + 6 * hover) * s, r);
        draw::gradientRect(body, mixClamped(colour(role::accent), white, 0.1f * hover),
                           mixClamped(colour(role::accentHover), white, 0.1f * hover),
                           draw::radii(r), 1);
        // A faint highlight over the upper half. It fades to white with zero alpha, so only the
        // opacity changes and not the hue.
        draw::gradientRect({body.x, body.y, body.w, body.h / 2}, 0x28FFFFFFu, 0x00FFFFFFu,
                           {r, r, 0, 0}, 0);
        textColour = colour(role::onAccent);
        break;
    case ButtonSecondary:
        draw::roundRect(body, mixClamped(colour(role::control), colour(role::raised), hover),
                        mixClamped(colour(role::control), colour(role::raised), 0.6f * hover),
                        draw::radii(r), scaleAlpha(colour(role::ink), 0.07f + 0.06f * hover),
                        pixelScale(), 0);
        break;
    // At rest hover and press are both 0, so the fill is fully transparent and only the content
    // shows.
    case ButtonGhost:
        draw::fillRoundRect(body, scaleAlpha(colour(role::ink), 0.07f * hover + 0.04f * press),
                            draw::radii(r));
        textColour = mixClamped(colour(role::textSecondary), colour(role::text), hover);
        break;
    case ButtonDanger: {
        uint32_t fill = mixClamped(colour(role::dangerFill), colour(role::dangerHover), hover);
        draw::roundRect(body, fill, fill, draw::radii(r), withAlpha(colour(role::danger), 0x59),
                        pixelScale(), 0);
        textColour = mixClamped(colour(role::dangerText), colour(role::text), 0.6f * hover);
        break;
    }
    default: break;
    }

    //- content: icon, label, badge, centred as one row
    std::string_view text = visibleLabel(label);
    const float tw = measureText(slot, size, text);
    const float iconPart = icon ? size + 10 * s : 0;
    const float cx = body.x + body.w / 2, cy = body.y + body.h / 2;
    // The row is centred on the body, so it moves with lift and press. At scale 1 with size 14.5,
    // an icon, a 40 wide label and cx 180, the row is 64.5 wide: x0 is floor(147.75) = 147 and the
    // label starts at 171.5.
    const float x0 = std::floor(cx - (iconPart + tw + badgePart(badge)) / 2);
    float pen = x0;
    if (icon) {
        drawGlyphCentered(3, 0.95f * size, x0 + size / 2, cy, textColour, icon);
        pen = x0 + size + 10 * s;
    }
    drawText(slot, size, pen, baselineFor(slot, size, cy), textColour, text);
    if (!badge.empty()) {
        // The 10 * s here is the gap already counted in badgePart(); change both together or the
        // row goes off centre.
        const float bx = pen + tw + 10 * s;
        const float bw = badgeWidth(badge);
        const float bh = 18 * s;
        const float by = std::round(cy - 9 * s);
        draw::shadow({bx, by + 2 * s, bw, bh}, withAlpha(colour(role::accent), 0x59), 4 * s,
                     bh / 2);
        draw::gradientRect({bx, by, bw, bh}, colour(role::accentHover), colour(role::accent),
                           draw::radii(bh / 2), 0);
        const float bpx = 10.5f * s;
        drawText(1, bpx, bx + 7 * s, baselineFor(1, bpx, by + bh / 2), colour(role::onAccent),
                 badge);
    }
    draw::popOpacity();
    // Drawn after the opacity is popped and around rect rather than body, so the ring neither
    // fades with the content nor shrinks with the press.
    focusRing(rect, r, st.focus);
    return enabled && in.clicked;
}

// The label only makes the id and is never drawn; the same id ties the tooltip to this button. The
// disabled look comes from the muted glyph colour, not from an opacity.
bool iconButton(std::string_view label, uint32_t icon, Rect rect, std::string_view tooltip,
                bool enabled, float px) {
    const float s = context.scale;
    const uint64_t id = getId(label);
    Interaction in = interact(id, rect, true, enabled);
    const WidgetState& st = *in.state;
    const float r = std::min(rect.h / 2, 8 * s);
    const float k = 1 - 0.06f * st.press;
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    // Only this backing shrinks on press; the glyph below keeps its size and stays at the centre
    // of rect.
    draw::fillRoundRect({cx - rect.w * k / 2, cy - rect.h * k / 2, rect.w * k, rect.h * k},
                        scaleAlpha(colour(role::ink), 0.08f * st.hover + 0.05f * st.press),
                        draw::radii(r));
    const uint32_t glyphColour =
        enabled ? mixClamped(colour(role::textSecondary), colour(role::text), st.hover)
                : colour(role::muted);
    drawGlyphCentered(3, px > 0 ? px : 15 * s, cx, cy, glyphColour, icon);
    focusRing(rect, r, st.focus);
    setTooltip(id, rect, tooltip);
    return enabled && in.clicked;
}

// Returns true only when a click moves the selection, so clicking the selected segment reports
// nothing. Segment ids come from the label text inside the pushed id: two controls may share
// option names, but the options within one control need to differ.
bool segmented(std::string_view label, Rect rect, const std::vector<std::string>& labels,
               int32_t& selected, bool enabled) {
    const float s = context.scale;
    pushId(label);
    WidgetState& thumbState = widgetState(getId("#track"));
    // At least one segment, so an empty list does not divide by zero; track and thumb are then
    // drawn at full width and the loop is skipped.
    const size_t n = std::max<size_t>(1, labels.size());
    const float sw = rect.w / float(n);
    // Stepped before the clicks are handled, so a new selection moves the thumb from the next
    // frame on. The position counts in segments: with three labels in a 300 wide rect at scale 1,
    // position 2 puts the thumb 203 from the left edge, 94 wide.
    const float position = springSlot(thumbState, float(selected), 420, 0.82f);

    draw::pushOpacity(enabled ? 1.0f : 0.5f);
    draw::roundRect(rect, colour(role::track), colour(role::track), draw::radii(9 * s),
                    scaleAlpha(colour(role::ink), 0.06f), pixelScale(), 0);
    Rect thumb{rect.x + position * sw + 3 * s, rect.y + 3 * s, std::max(0.0f, sw - 6 * s),
               std::max(0.0f, rect.h - 6 * s)};
    draw::shadow({thumb.x, thumb.y + 2 * s, thumb.w, thumb.h},
                 scaleAlpha(colour(role::shadow), 0.67f), 6 * s, 6 * s);
    draw::roundRect(thumb, colour(role::raised), colour(role::control), draw::radii(6 * s),
                    scaleAlpha(colour(role::ink), 0.08f), pixelScale(), 0);
    bool changed = false;
    for (size_t i = 0; i < labels.size(); ++i) {
        Rect seg{rect.x + float(i) * sw, rect.y, sw, rect.h};
        Interaction in = interact(getId(labels[i]), seg, true, enabled);
        if (in.clicked && int32_t(i) != selected) {
            selected = int32_t(i);
            changed = true;
        }
        // The labels cross-fade with the moving thumb: at position 0.25 segment 0 gets 0.75,
        // segment 1 gets 0.25 and segment 2 is clamped to 0.
        float closeness = std::clamp(1 - std::fabs(position - float(i)), 0.0f, 1.0f);
        const uint32_t labelColour = mixClamped(
            mixClamped(colour(role::muted), colour(role::textSecondary), in.state->hover),
            colour(role::text), closeness);
        drawTextInRect(1, 13 * s,
                       {seg.x + 8 * s, rect.y, std::max(0.0f, sw - 16 * s), std::max(0.0f, rect.h)},
                       labelColour, labels[i], 1);
        focusRing({seg.x + 2 * s, rect.y + 2 * s, std::max(0.0f, sw - 4 * s),
                   std::max(0.0f, rect.h - 4 * s)},
                  9 * s, in.state->focus);
    }
    draw::popOpacity();
    popId();
    return changed;
}

bool toggle(std::string_view label, Rect rect, bool& value, bool enabled) {
    const float s = context.scale;
    Interaction in = interact(getId(label), rect, true, enabled);
    // Flipped before the spring is stepped, so the knob sets off in the same frame as the click.
    // The whole rect takes clicks, though the switch is drawn only at its right end.
    if (in.clicked) value = !value;
    WidgetState& st = *in.state;
    const float position = springSlot(st, value ? 1.0f : 0.0f, 500, 0.7f);
    // Colours use the clamped value, while the knob below uses the raw position so that it can
    // overshoot.
    const float p = std::clamp(position, 0.0f, 1.0f);
    Rect track{rect.x + rect.w - 38 * s, rect.y + rect.h / 2 - 11 * s, 38 * s, 22 * s};
    draw::roundRect(track, mixClamped(colour(role::raised), colour(role::accent), p),
                    mixClamped(colour(role::raised), colour(role::accentHover), p),
                    draw::radii(11 * s), scaleAlpha(colour(role::ink), (1 - p) * 0.08f),
                    pixelScale(), 0);
    const float d = 16 * s * (1 + 0.12f * st.press);
    // The travel shrinks as the pressed knob grows, which keeps a 3 * s margin at both ends. At
    // scale 1 the centre runs from 11 to 27 in the 38 wide track; pressed, d is 17.92 and it runs
    // from 11.96 to 26.04.
    const float cx = track.x + 3 * s + d / 2 + (32 * s - d) * position;
    const float cy = track.y + 11 * s;
    draw::shadow({cx - d / 2, cy - d / 2 + s, d, d}, scaleAlpha(colour(role::shadow), 0.67f), 3 * s,
                 d / 2);
    draw::circle(cx, cy, d / 2,
                 mixClamped(colour(role::textSecondary), white, std::max(0.5f * st.hover, p)));
    focusRing(track, 11 * s, st.focus);
    return in.clicked;
}

// Only reports the click, even on a row already selected; the caller changes the selection and
// passes it back in, which starts the dot's spring.
bool radioRow(std::string_view label, Rect rect, std::string_view title, std::string_view subtitle,
              bool selected, bool enabled) {
    const float s = context.scale;
    Interaction in = interact(getId(label), rect, true, enabled);
    WidgetState& st = *in.state;
    const float position = springSlot(st, selected ? 1.0f : 0.0f, 520, 0.6f);
    const float q = std::clamp(position, 0.0f, 1.0f);
    draw::fillRoundRect(rect, scaleAlpha(colour(role::ink), 0.035f * st.hover + 0.03f * q),
                        draw::radii(10 * s));
    const float cx = rect.x + 22 * s, cy = rect.y + rect.h / 2;
    draw::strokeRoundRect({cx - 9 * s, cy - 9 * s, 18 * s, 18 * s},
                          mixClamped(colour(role::muted), colour(role::accent), q), 1.6f * s,
                          draw::radii(9 * s));
    // Uses the unclamped position so the dot can swell past its final size: at 1.1 and scale 1 its
    // radius is 4.95. Negative values count as 0, and a dot of 0.2 or less is not drawn.
    const float dot = 4.5f * s * std::max(position, 0.0f);
    if (dot > 0.2f) draw::circle(cx, cy, dot, colour(role::accent));
    const float tx = rect.x + 44 * s;
    const float tw = rect.x + rect.w - tx - 12 * s;
    if (!subtitle.empty()) {
        // The two lines meet at cy + s and span 19 * s either side of cy, so the pair is centred
        // in the row.
        drawTextInRect(1, 14.5f * s, {tx, cy - 19 * s, tw, 20 * s}, colour(role::text), title, 0);
        drawTextInRect(0, 13 * s, {tx, cy + s, tw, 18 * s}, colour(role::textSecondary), subtitle,
                       0);
    } else {
        drawTextInRect(0, 14.5f * s, {tx, rect.y, tw, rect.h}, colour(role::text), title, 0);
    }
    focusRing(rect, 10 * s, st.focus);
    return enabled && in.clicked;
}

} // namespace ui
