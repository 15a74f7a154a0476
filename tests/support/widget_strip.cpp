#include "tests/support/widget_strip.h"

#include "platform/glyph_atlas.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/widgets.h"

#include <deque>
#include <string>

namespace testsupport {

namespace {

struct Strip {
    bool on = true, off = false;
    int32_t segment = 1;
    std::deque<std::string> log;
};

void drawStrip(Strip& s) {
    using namespace ui;
    const ButtonStyle styles[4] = {ButtonPrimary, ButtonSecondary, ButtonGhost, ButtonDanger};
    const char* names[4] = {"Primary", "Secondary", "Ghost", "Danger"};
    // Row 1: the four styles at rest, then disabled, one with an icon and a badge.
    for (int i = 0; i < 4; ++i) {
        button(names[i], {20 + float(i) * 130, 20, 120, 36}, styles[i], 0, true);
        button(std::string(names[i]) + "##off", {20 + float(i) * 130, 66, 120, 36}, styles[i], 0,
               false);
    }
    button("Build##icon", {560, 20, buttonWidth("Build", true, 0, 1, "3"), 36}, ButtonPrimary,
           0xE768, true, 0, 1, "3");
    // Row 1, right: hovered and held, and focused with its ring.
    button("Held", {760, 20, 120, 36}, ButtonPrimary, 0, true);
    button("Focused", {900, 20, 120, 36}, ButtonSecondary, 0, true);
    // Row 2: icon buttons, segmented, toggles.
    iconButton("#play", 0xE768, {560, 66, 36, 36}, "Play", true);
    iconButton("#play-off", 0xE768, {604, 66, 36, 36}, "Play", false);
    segmented("#seg", {660, 66, 300, 36}, {"One", "Two", "Three"}, s.segment, true);
    toggle("#on", {970, 66, 60, 36}, s.on, true);
    toggle("#off", {1030, 66, 60, 36}, s.off, true);
    // Row 3: radio rows, cards and pills.
    radioRow("#r1", {20, 120, 300, 56}, "Selected", "With a subtitle", true, true);
    radioRow("#r2", {20, 184, 300, 40}, "Not selected", "", false, true);
    radioRow("#r3", {20, 232, 300, 40}, "Disabled", "", false, false);
    card({340, 120, 220, 150}, 0, palette[role::accent]);
    card({580, 120, 220, 150}, palette[role::raised], 0);
    pill({360, 140, pillWidth("Ready"), 22}, "Ready", palette[role::success]);
    pill({360, 170, pillWidth("Failed"), 22}, "Failed", palette[role::danger]);
    // Row 4: status glyphs, spinner, marks.
    for (int32_t k = 0; k < 6; ++k)
        statusGlyph(getIdIndexed("#glyph", k), 840 + float(k) * 40, 140, 12, k, k + 1);
    spinner(840, 190, 12, palette[role::accent], 2.5f);
    drawCheckMark(880, 190, 20, palette[role::success], 2, 1);
    drawCheckMark(920, 190, 20, palette[role::success], 2, 0.5f);
    drawCrossMark(960, 190, 20, palette[role::danger], 2, 1);
    drawCrossMark(1000, 190, 20, palette[role::danger], 2, 0.5f);
    // Row 5: progress bars and the rolling number.
    const uint32_t a = palette[role::accent], b = palette[role::accentHover];
    progressBar(getId("#p0"), {340, 290, 460, 8}, 0, a, b);
    progressBar(getId("#p1"), {340, 310, 460, 8}, 0.4f, a, b);
    progressBar(getId("#p2"), {340, 330, 460, 8}, 1, a, b);
    progressBar(getId("#p3"), {340, 350, 460, 8}, -1, a, b);
    float w = rollingNumber(getId("#pct"), 2, 60, 840, 350, palette[role::text], 42);
    drawText(2, 60, 840 + w, 350, palette[role::text], "%");
    // Bottom: the log view, scrolled to its end, under the mouse (its bar shows).
    logView(getId("#log"), {20, 390, 1060, 290}, s.log);
}

} // namespace

uint32_t buildWidgetStrip(testui::Frames& f) {
    f.width = float(kStripWidth);
    f.height = float(kStripHeight);
    f.start();
    Strip s;
    for (int i = 0; i < 200; ++i)
        s.log.push_back((i % 17 == 0 ? "error: step " : "[build] step ") + std::to_string(i) +
                        " of the strip's log");
    f.frame([&] { drawStrip(s); });
    // The focus ring on "Focused" (shown as after a Tab), the mouse held on "Held".
    f.mouse(820, 38);
    f.frames(2, [&] { drawStrip(s); });
    f.press();
    f.frame([&] { drawStrip(s); });
    ui::requestFocus(ui::getId("Focused"));
    ui::context.focusVisible = true;
    f.frames(40, [&] { drawStrip(s); });
    markAtlasDirty(ui::glyphAtlas);
    return ui::palette[ui::role::window];
}

} // namespace testsupport
