// Setting rows: the grouping and text rules, the slider's maths, the change operation, and the
// row with its three controls. The slider keeps its drag (a flag and the pending value) in its
// widget state, so a drag cut short by the row vanishing is dropped with it.
//
// Index: rules | slider maths | change | controls | row
#include "screens/sheets/setting_rows.h"

#include "launcher/app.h"
#include "platform/input.h"
#include "screens/sheets/game_settings.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

// Both constants are 0 because they index different arrays of the widget state: the flag lives in
// values[0] and the pending value in kinds[0], so neither overwrites the other.
constexpr int32_t sliderDragging = 0; // widget state slot of the dragging flag
constexpr int32_t sliderPending = 0;  // widget state int of the pending value

// A text shorter than the prefix is no match: substr cuts at the end of the text, and the shorter
// piece compares unequal. An empty prefix matches every text.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A negative amount shrinks the rectangle, and the size stops at zero instead of turning negative.
// Growing {5, 5, 10, 10} by 3 gives {2, 2, 16, 16}.
ui::Rect grown(ui::Rect r, float by) {
    return {r.x - by, r.y - by, std::max(0.0f, r.w + 2 * by), std::max(0.0f, r.h + 2 * by)};
}

// The ring sits 3 units outside the control, so callers pass the radius of the ring itself, not of
// the control. Full focus draws it at 0.85 opacity; at 0.01 or less nothing is drawn.
void drawFocusRing(ui::Rect r, float focus, float radius) {
    const float s = ui::context.scale;
    if (focus <= 0.01f) return;
    draw::strokeRoundRect(grown(r, 3 * s),
                          ui::colourAt(ui::role::accent, std::min(1.0f, focus * 0.85f)), 2 * s,
                          draw::radii(radius));
}

} // namespace

//~ Rules

int32_t settingGroupOf(const launcher::Json& item) {
    const std::string type = item.get("type").str();
    const std::string page = item.get("page").str();
    const std::string section = item.get("section").str();
    // The order of the tests decides the tab, because the first match wins. What must not be shown
    // is sorted out before any page or section is looked at.
    if (type == "key" || type == "action") return -1;
    if (item.get("hidden").isTrue() || item.get("otherGame").isTrue()) return -1;
    // This comes before the page test, so a "World" item on the "Graphics" page goes to tab 1 and
    // not to tab 0.
    if (section == "World") return 1;
    if (page == "Graphics" || page == "Display" || section == "Effects") return 0;
    if (page == "Audio") return 2;
    // The condition groups as (Buttons or Shortcuts...) ? -1 : 3, so the button and shortcut
    // sections of the gamepad page are left out and the rest of that page joins the keyboard pages
    // in tab 3.
    if (page == "Gamepad") return section == "Buttons" || startsWith(section, "Shortcuts") ? -1 : 3;
    if (startsWith(page, "Keyboard")) return 3;
    return 4;
}

std::string formatSettingValue(const launcher::Json& item, int32_t value) {
    const launcher::Json& member = item.get("format");
    // Only a string member counts as a format; an empty string is still a format and gives an
    // empty text.
    const std::string format = member.kind == launcher::Json::String ? member.text : "%d";
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // With "%d%%" and 50, the first pair appends "50" and the second appends "%", giving
        // "50%". The extra ++i in each branch steps over the second character of the pair. A
        // percent sign at the very end has no partner and is copied.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                out += std::to_string(value);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string firstSentence(std::string_view help) {
    // Counted in code points rather than bytes, so accented letters do not bring the limit closer.
    // It starts at 0, so a stop counts only with at least 13 code points before it: the one in
    // "Yes. More" is passed over.
    size_t codePoint = 0;
    for (size_t i = 0; i < help.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(help[i]);
        if ((c & 0xC0) == 0x80) continue; // inside a code point
        // The space test keeps a number such as 3.5 in one piece. A stop that ends the text has
        // nothing after it, so the loop runs out and the whole text is returned, which is the same
        // result.
        if (c == '.' && codePoint >= 13 && i + 1 < help.size() && help[i + 1] == ' ')
            return std::string(help.substr(0, i + 1));
        ++codePoint;
    }
    return std::string(help);
}

//~ Slider maths

int32_t sliderStep(int32_t lo, int32_t hi) {
    // Widened before the subtraction, since hi - lo can overflow 32 bits when lo is far below
    // zero. A range of 99 steps by 1, 100 by 5 and 500 by 10.
    const int64_t range = int64_t(hi) - lo;
    return range >= 500 ? 10 : range >= 100 ? 5 : 1;
}

namespace {
// Never below 1, so sliderFraction does not divide by zero when lo equals hi.
int64_t sliderSpan(int32_t lo, int32_t hi) {
    return std::max<int64_t>(int64_t(hi) - lo, 1);
}
} // namespace

// Steps are counted from lo, not from zero: 3..110 has a range of 107 and a step of 5, so it
// offers 3, 8, 13 and so on. For 0..100 at t = 0.52, along is 52, 52 / 5 rounds to 10, and the
// value is 50.
int32_t sliderValueAt(int32_t lo, int32_t hi, float t) {
    const double step = sliderStep(lo, hi);
    const double along = double(sliderSpan(lo, hi)) * std::clamp(double(t), 0.0, 1.0);
    const int64_t value = int64_t(std::round(along / step) * step) + lo;
    // Rounding up can pass the end: 0..104 at t = 1 gives 21 steps of 5, which is 105, and is cut
    // to 104. The cap also covers lo == hi, where the span of 1 would give lo + 1.
    return int32_t(std::min<int64_t>(value, hi));
}

// A value outside the range lands on the nearer end of the track. The subtraction is done in 64
// bits so that it cannot overflow.
float sliderFraction(int32_t lo, int32_t hi, int32_t value) {
    const double f = double(int64_t(value) - lo) / double(sliderSpan(lo, hi));
    return float(std::clamp(f, 0.0, 1.0));
}

// The step is added to the value as it is, without snapping to the grid that dragging uses: in
// 0..100, right takes 52 to 57 and 98 to 100. The sum is 64-bit, so a value near the int32 limit
// does not wrap before it is capped.
int32_t sliderNudge(int32_t lo, int32_t hi, int32_t value, bool right) {
    const int64_t step = sliderStep(lo, hi);
    if (right) return int32_t(std::min<int64_t>(hi, int64_t(value) + step));
    return int32_t(std::max<int64_t>(lo, int64_t(value) - step));
}

//~ Change

void applyGameSetting(launcher::App& app, const std::string& key, int32_t value,
                      const std::string& label, const std::string& valueText) {
    // Filled in by the model when it refuses the value, and then shown alone on the status line.
    // The caller hands in valueText ready-made because the wording depends on the control: "on" or
    // "off", a choice's label, or the formatted number.
    std::string error;
    if (app.gameSettings.set(key, value, error)) {
        setGameSettingsStatus(label + ": " + valueText + ". Applies when " + app.gameTitle() +
                                  " starts next.",
                              ui::colour(ui::role::success));
    } else {
        setGameSettingsStatus(error, ui::colour(ui::role::danger));
    }
}

//~ Controls

namespace {

// What settingRow works out once and hands to the controls. The value is a snapshot from before
// any change made in this frame, and it is the locked value when the item is locked. A row is
// active only when it is neither disabled, locked nor overridden.
struct RowFacts {
    std::string key, label;
    int32_t value = 0;
    bool active = true;
};

// The slider under the name from y; returns the y below it.
float slider(launcher::App& app, const launcher::Json& item, const RowFacts& row, float x, float y,
             float w) {
    const float s = ui::context.scale;
    const int32_t lo = item.get("min").int32(), hi = item.get("max").int32();
    // The area that takes the pointer is 28 high around a track only 4 high. Both are centred on y
    // + 20, so the thin track can be grabbed from above or below.
    const ui::Rect area{x, y + 6 * s, w, 28 * s};
    // The inset of 8 on each side is half the resting knob, so at either end the knob's edge lines
    // up with the row's edge.
    const float trackLeft = x + 8 * s, trackLength = w - 16 * s, trackTop = y + 18 * s;
    ui::Interaction in = ui::interact(ui::getId(row.key + "#slider"), area, true, row.active);
    ui::WidgetState& st = *in.state;

    // A hold that the row did not see begin (it was gone for a frame) drags nothing.
    const bool drag = in.held && (in.pressed || st.values[sliderDragging] != 0);
    // Three exclusive cases: a running drag only records the pending value, the first frame after
    // it hands that value to the model, and otherwise the arrow keys may act. The model is thus
    // set once per drag, not for each movement of the mouse.
    if (drag) {
        // Taking off the draw list's offset brings the pointer into the coordinates that trackLeft
        // is given in. Without it the knob would be out by that offset.
        const float pointer = platform::input.mouseX - draw::list.offset.x;
        const float t = trackLength > 0 ? (pointer - trackLeft) / trackLength : 0;
        st.kinds[sliderPending] = sliderValueAt(lo, hi, std::clamp(t, 0.0f, 1.0f));
        st.values[sliderDragging] = 1;
    } else if (st.values[sliderDragging] != 0) {
        // Cleared before the change is applied, so a release is handled once, and so the choice of
        // the shown value below goes back to the model.
        st.values[sliderDragging] = 0;
        // A row that went inactive under the drag (the game started) takes no change.
        const int32_t pending = st.kinds[sliderPending];
        // Letting go at the value the drag began with sets nothing and leaves the status line
        // alone.
        if (row.active && pending != row.value)
            applyGameSetting(app, row.key, pending, row.label, formatSettingValue(item, pending));
    } else if (in.focused && row.active && !in.held) {
        const platform::InputState& input = platform::input;
        int32_t next = row.value;
        if (input.keyPressed[platform::keyRight])
            next = sliderNudge(lo, hi, row.value, true);
        else if (input.keyPressed[platform::keyLeft])
            next = sliderNudge(lo, hi, row.value, false);
        // At the end of the range the nudge returns the same value, so a further key press there
        // reports nothing.
        if (next != row.value)
            applyGameSetting(app, row.key, next, row.label, formatSettingValue(item, next));
    }
    // After a release or a key the model's value, the new one when it was accepted.
    const bool locked = item.get("locked").isTrue();
    // row.value is not used for an unlocked row because it predates a change made just above and
    // would put the knob back for one frame. A refused value makes the knob return to the model's.
    const int32_t shown = st.values[sliderDragging] != 0 ? st.kinds[sliderPending]
                          : locked                       ? row.value
                                                         : app.gameSettings.value(row.key);
    const float f = sliderFraction(lo, hi, shown);

    // Covers the track, the default mark and the knob, and must be paired with the popOpacity
    // below. The focus ring and the end labels come after it and keep their full strength.
    draw::pushOpacity(row.active ? 1.0f : 0.5f);
    const ui::Rect track{trackLeft, trackTop, trackLength, 4 * s};
    draw::fillRoundRect(track, ui::scaleAlpha(ui::colour(ui::role::ink), 0.1f), draw::radii(2 * s));
    // The filled part is never narrower than its height of 4, so its round ends keep their shape
    // at the low end.
    draw::gradientRect({trackLeft, trackTop, std::max(f * trackLength, 4 * s), 4 * s},
                       ui::colour(ui::role::accent), ui::colour(ui::role::accentHover),
                       draw::radii(2 * s), 1);
    const float d = sliderFraction(lo, hi, item.get("default").int32());
    // Rounded to a whole pixel so that the thin mark for the default value stays sharp. It reaches
    // 5 above and 5 below the track.
    const float xd = std::round(trackLeft + d * trackLength);
    draw::fillRoundRect({xd - s, trackTop - 5 * s, 2 * s, 14 * s},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.22f), draw::radii(s));
    const float k = 16 * s * (1 + 0.12f * st.press);
    const float cx = trackLeft + f * trackLength, cy = trackTop + 2 * s;
    const ui::Rect knob{cx - k / 2, cy - k / 2, k, k};
    draw::shadow({knob.x, knob.y + s, k, k}, ui::scaleAlpha(ui::colour(ui::role::shadow), 0.67f),
                 3 * s, k / 2);
    draw::circle(cx, cy, k / 2,
                 ui::mixColour(ui::colour(ui::role::raised), 0xFFFFFFFFu, 0.6f + 0.4f * st.hover));
    draw::strokeRoundRect(knob, ui::withAlpha(ui::colour(ui::role::accent), 0x99), 1.5f * s,
                          draw::radii(k / 2));
    draw::popOpacity();

    drawFocusRing(area, st.focus, 8 * s);
    const uint32_t muted = ui::colour(ui::role::muted);
    // The two label boxes reach 4 past the track at either end and are aligned outwards, the low
    // value to the left and the high value to the right.
    ui::drawTextInRect(0, 11.5f * s, {trackLeft - 4 * s, y + 32 * s, 80 * s, 16 * s}, muted,
                       formatSettingValue(item, lo), 0);
    ui::drawTextInRect(0, 11.5f * s, {trackLeft + trackLength - 76 * s, y + 32 * s, 80 * s, 16 * s},
                       muted, formatSettingValue(item, hi), 2);
    return y + 50 * s;
}

// The choice segments from y, flowing onto new lines; returns the y below them.
float choices(launcher::App& app, const launcher::Json& item, const RowFacts& row, float x, float y,
              float w) {
    const float s = ui::context.scale;
    const launcher::Json& list = item.get("choices");
    const float firstTop = y + 8 * s;
    float sx = x, sy = firstTop;
    const uint32_t accent = ui::colour(ui::role::accent), ink = ui::colour(ui::role::ink);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string label = list.at(i).get("label").str();
        const int32_t value = list.at(i).get("value").int32();
        // The text plus 11 on each side, rounded up, and never wider than the row.
        const float width = std::min(std::ceil(ui::measureText(1, 13 * s, label) + 22 * s), w);
        // With a width of 300, a segment 100 wide that would begin at 220 ends at 320 and moves to
        // the next line, 34 lower: 28 for the segment and a gap of 6. The sx > x test keeps a
        // segment that already starts a line where it is, since wrapping it would only leave an
        // empty line.
        if (sx > x && sx + width > x + w) {
            sx = x;
            sy += 34 * s;
        }
        const ui::Rect seg{sx, sy, width, 28 * s};
        // The index is part of the id, so two choices with the same label keep separate hover and
        // focus states.
        ui::Interaction in =
            ui::interact(ui::getIdIndexed(label, int32_t(i)), seg, true, row.active);
        const float h = std::clamp(in.state->hover, 0.0f, 1.0f);
        // When the current value is not among the choices, no segment is highlighted.
        const bool selected = value == row.value;
        draw::pushOpacity(row.active ? 1.0f : 0.5f);
        uint32_t text;
        if (selected) {
            draw::roundRect(seg, ui::withAlpha(accent, 41), ui::withAlpha(accent, 31),
                            draw::radii(14 * s), ui::withAlpha(accent, 140), ui::pixelScale(), 0);
            text = accent;
        } else {
            draw::roundRect(seg, ui::scaleAlpha(ink, 0.035f + 0.05f * h),
                            ui::scaleAlpha(ink, 0.025f + 0.05f * h), draw::radii(14 * s),
                            ui::scaleAlpha(ink, 0.08f), ui::pixelScale(), 0);
            text =
                ui::mixClamped(ui::colour(ui::role::textSecondary), ui::colour(ui::role::text), h);
        }
        ui::drawTextInRect(1, 13 * s, seg, text, label, 1);
        draw::popOpacity();
        drawFocusRing(seg, in.state->focus, 17 * s);
        // A click on the segment already selected sets nothing. The highlight follows in the next
        // frame, when row.value is read again.
        if (in.clicked && row.active && value != row.value)
            applyGameSetting(app, row.key, value, row.label, label);
        sx += width + 6 * s;
    }
    // Two lines give y + 8 + 34 + 28 = y + 70. An empty list still takes the height of one line.
    return y + 8 * s + (sy - firstTop) + 28 * s;
}

} // namespace

//~ Row

float settingRow(launcher::App& app, const launcher::Json& item, ui::Rect rect, bool disabled) {
    const float s = ui::context.scale;
    const float x = rect.x, y = rect.y, w = rect.w;
    RowFacts row;
    row.key = item.get("key").str();
    row.label = item.get("label").str();
    const std::string type = item.get("type").str();
    const std::string help = item.get("help").str();
    const bool locked = item.get("locked").isTrue();
    const bool overridden = item.get("overridden").isTrue();
    // A locked item shows the value it is locked to, whatever the model holds.
    row.value = locked ? item.get("lockedValue").int32() : app.gameSettings.value(row.key);
    // A locked item never gets the dot, even where its locked value differs from the default.
    const bool changed = !locked && row.value != item.get("default").int32();
    row.active = !disabled && !locked && !overridden;

    // Keeps "#title", "#toggle" and the choice labels of one row apart from those of the others.
    // It must be matched by the popId at the end, so an early return in between would upset the
    // ids of whatever is drawn next.
    ui::pushId(row.key);
    // Width kept free at the right of the name: 44 for the switch and a gap of 8, or 110 for the
    // slider's number. Choices need none because they are laid out underneath.
    const float control = type == "toggle" ? 52 * s : type == "integer" ? 110 * s : 0;
    const ui::Rect nameBox{x, y, w - control, 24 * s};
    const uint64_t titleId = ui::getId("#title");
    ui::interact(titleId, nameBox, false, true);
    // The tooltip carries the whole help text, of which the row prints only the first sentence.
    ui::setTooltip(titleId, nameBox, help);

    if (changed) draw::circle(x - 11 * s, y + 12 * s, 3 * s, ui::colour(ui::role::accent));
    const bool quiet = (locked || overridden) && !disabled;
    ui::drawTextInRect(1, 14.5f * s, nameBox,
                       ui::colour(quiet ? ui::role::textSecondary : ui::role::text), row.label, 0);

    if (type == "toggle") {
        // Any value but 0 counts as on, while a flip writes only 1 or 0.
        bool on = row.value != 0;
        draw::pushOpacity(row.active ? 1.0f : 0.5f);
        const bool flipped =
            ui::toggle("#toggle", {x + w - 44 * s, y - 3 * s, 44 * s, 30 * s}, on, row.active);
        draw::popOpacity();
        if (flipped) applyGameSetting(app, row.key, on ? 1 : 0, row.label, on ? "on" : "off");
    } else if (type == "integer") {
        ui::drawTextInRect(1, 14.5f * s, {x + w - 110 * s, y, 110 * s, 24 * s},
                           ui::colour(ui::role::accent), formatSettingValue(item, row.value), 2);
    }

    float below = y + 26 * s;
    below += ui::drawParagraph(0, 13 * s, x, below, w - control, ui::colour(ui::role::muted),
                               firstSentence(help), 1.35f);
    const uint32_t warning = ui::colour(ui::role::warning);
    const std::string lockedNote = item.get("lockedNote").str();
    if (locked && !lockedNote.empty())
        below +=
            2 * s + ui::drawParagraph(0, 13 * s, x, below + 2 * s, w, warning, lockedNote, 1.35f);
    // A setting can be locked and overridden at once, and then both notes appear, one below the
    // other. Each adds its gap of 2 to the height as well as to its own position.
    if (overridden)
        below += 2 * s + ui::drawParagraph(0, 13 * s, x, below + 2 * s, w, warning,
                                           "Set by " + item.get("env").str() +
                                               " in the launcher's environment.",
                                           1.35f);

    // A switch was already drawn beside the name, so a toggle adds nothing here.
    if (type == "integer")
        below = slider(app, item, row, x, below, w);
    else if (type == "choice")
        below = choices(app, item, row, x, below, w);
    ui::popId();
    // A height, not a position, with a gap of 20 before the next row included.
    return below - y + 20 * s;
}

} // namespace screens
