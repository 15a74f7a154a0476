// Index: buttons; controls; status; progress; card and log; the page.
#include "screens/gallery.h"

#include "screens/step_states.h"
#include "ui/context.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/widgets.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace screens {

namespace {

// Created when the page is first drawn, released at process exit.
std::unique_ptr<GalleryValues> gallery;

// The array order is the drawing order of the strip under the buttons. The size is part of the
// type, so a new icon needs the 27 raised. A size larger than the list would leave zero entries,
// and those would be drawn as glyph 0.
constexpr std::array<uint32_t, 27> stripIcons = {
    ui::iconPlay,    ui::iconSettings, ui::iconHelp,         ui::iconSave,     ui::iconFolder,
    ui::iconDisc,    ui::iconDownload, ui::iconRefresh,      ui::iconCheck,    ui::iconCross,
    ui::iconWarning, ui::iconInfo,     ui::iconChevronRight, ui::iconDocument, ui::iconWrench,
    ui::iconChip,    ui::iconClock,    ui::iconSync,         ui::iconLink,     ui::iconUndo,
    ui::iconBug,     ui::iconDrive,    ui::iconOpenOutside,  ui::iconList,     ui::iconGamepad,
    ui::iconStop,    ui::iconOpenFile,
};

//- Buttons

void buttonsSection(float c, float y0, float s) {
    // An icon of 0 stands for no icon: buttonsSection passes icon != 0 to buttonWidth, so the
    // width leaves out the icon's room.
    struct Sample {
        const char* label;
        ui::ButtonStyle style;
        uint32_t icon;
        bool enabled;
    };
    static constexpr Sample samples[] = {
        {"Play", ui::ButtonPrimary, ui::iconPlay, true},
        {"Secondary", ui::ButtonSecondary, ui::iconFolder, true},
        {"Ghost", ui::ButtonGhost, ui::iconRefresh, true},
        {"Danger", ui::ButtonDanger, ui::iconStop, true},
        {"Disabled", ui::ButtonPrimary, 0, false},
    };
    ui::drawSectionLabel(c, y0, ui::colour(ui::role::muted), "BUTTONS", s);
    // componentGallery works out the same y1 (y0 plus 24 units) for itself and starts the controls
    // 114 units below it, so a change of height here has to be made there too.
    const float y1 = y0 + 24 * s;
    float x = c;
    for (const Sample& b : samples) {
        const float w = ui::buttonWidth(b.label, b.icon != 0, 0, 1, {});
        ui::button(b.label, {x, y1, w, 40 * s}, b.style, b.icon, b.enabled, 0, 1, {});
        // Each button is as wide as its own label needs, so the next one starts from the measured
        // width plus a gap of 10 units, not from a fixed column.
        x += w + 10 * s;
    }
    // The 34-unit square stands 3 units down, which centres it on the 40-unit buttons (3 + 34 +
    // 3).
    ui::iconButton("#g-icon", ui::iconSettings, {x, y1 + 3 * s, 34 * s, 34 * s}, "An icon button",
                   true, 0);
    // Icon i is centred 8 + 24 * i units from the left, so the last one (i = 26) stands at 632
    // units.
    for (size_t i = 0; i < stripIcons.size(); ++i)
        ui::drawGlyphCentered(3, 15 * s, c + (8 + 24 * float(i)) * s, y1 + 72 * s,
                              ui::colour(ui::role::textSecondary), stripIcons[i]);
}

//- Controls

// Returns y3, the top of the option rows.
float controlsSection(GalleryValues& g, float c, float y2, float s) {
    // Static, so the labels are built once and not in every frame. g.segment is an index into this
    // list, 0 to 2.
    static const std::vector<std::string> segments = {"Standard", "Quick to build", "Fastest game"};
    ui::drawSectionLabel(c, y2, ui::colour(ui::role::muted), "CONTROLS", s);
    ui::segmented("#g-seg", {c, y2 + 24 * s, 420 * s, 40 * s}, segments, g.segment, true);
    ui::toggle("#g-on", {c + 450 * s, y2 + 29 * s, 44 * s, 30 * s}, g.switchOne, true);
    ui::toggle("#g-off", {c + 510 * s, y2 + 29 * s, 44 * s, 30 * s}, g.switchTwo, true);
    // 24 units of label, 40 of control and 16 of gap. The caller adds 128 to this value: the two
    // rows below take 58 + 54 = 112, which leaves 16 before the next section.
    const float y3 = y2 + 80 * s;
    // Both rows share one bool, so exactly one of them is the chosen one. Each row stores its own
    // fixed value and doesn't flip the bool, so a click on the row already chosen changes nothing.
    if (ui::radioRow("#g-c0", {c - 10 * s, y3, 440 * s, 54 * s}, "Minimize the launcher",
                     "It comes back when the game ends", !g.closeChoice, true))
        g.closeChoice = false;
    if (ui::radioRow("#g-c1", {c - 10 * s, y3 + 58 * s, 440 * s, 54 * s}, "Close the launcher", {},
                     g.closeChoice, true))
        g.closeChoice = true;
    return y3;
}

//- Status

void statusSection(float c, float y4, float s) {
    struct Badge {
        int32_t kind;
        const char* caption;
    };
    static constexpr Badge badges[] = {
        {StepChecking, "Checking"}, {StepRunning, "Running"}, {StepDone, "Good"},
        {StepAttention, "Warning"}, {StepTodo, "Missing"},    {StepBlocked, "Failed"},
    };
    ui::drawSectionLabel(c, y4, ui::colour(ui::role::muted), "STATUS", s);
    const float ys = y4 + 24 * s;
    // The bound is written out and must follow the length of badges. j also makes the glyph's id,
    // so each badge has an id of its own.
    for (int32_t j = 0; j < 6; ++j) {
        // The centres stand 96 units apart (24, 120, up to 504). A caption is 88 wide around its
        // centre, which leaves 8 units between neighbours.
        const float cx = c + (24 + 96 * float(j)) * s;
        ui::statusGlyph(ui::getIdIndexed("#g-badge", j), cx, ys + 18 * s, 14 * s, badges[j].kind,
                        3);
        ui::drawTextInRect(0, 12 * s, {cx - 44 * s, ys + 40 * s, 88 * s, 18 * s},
                           ui::colour(ui::role::textSecondary), badges[j].caption, 1);
    }
    struct Pill {
        const char* text;
        int32_t role;
        float dx, dy;
    };
    // dx and dy are unscaled units from c and ys. The columns start at 600 because the last
    // badge's caption ends at 504 + 44 = 548.
    static constexpr Pill pills[] = {
        {"VERIFIED", ui::role::success, 600, 0},
        {"NEEDS AN UPDATE", ui::role::warning, 750, 0},
        {"CHOSEN", ui::role::accent, 600, 30},
        {"NOT FOUND", ui::role::danger, 750, 30},
    };
    for (const Pill& p : pills)
        ui::pill({c + p.dx * s, ys + p.dy * s, ui::pillWidth(p.text), 22 * s}, p.text,
                 ui::colour(p.role));
}

//- Progress

void progressSection(float c, float y5, float s) {
    ui::drawSectionLabel(c, y5, ui::colour(ui::role::muted), "PROGRESS", s);
    // componentGallery repeats these two steps (24 and 26 units) to find where the card section
    // starts, so they must change together.
    const float yb = y5 + 24 * s, yn = yb + 26 * s;
    const uint32_t fill = ui::colour(ui::role::accent), end = ui::colour(ui::role::accentHover);
    ui::progressBar(ui::getId("#g-bar"), {c, yb, 420 * s, 8 * s}, 0.62f, fill, end);
    ui::progressBar(ui::getId("#g-bar2"), {c + 460 * s, yb, 300 * s, 8 * s}, -1, fill, end);
    // Cut to a whole number first, because % works on integers, then wrapped at 100: an elapsed
    // value of 10 gives 70, and 15 gives 105 and so 5. The number keeps changing without any
    // input.
    const int32_t value = int32_t(int64_t(ui::context.elapsed * 7) % 100);
    ui::rollingNumber(ui::getId("#g-num"), 2, 48 * s, c, yn + 44 * s, ui::colour(ui::role::text),
                      value);
    ui::spinner(c + 160 * s, yn + 28 * s, 12 * s, fill, 2.4f * s);
}

//- Card and log

void cardAndLogSection(GalleryValues& g, ui::Rect r, float c, float y7, float s) {
    ui::drawSectionLabel(c, y7, ui::colour(ui::role::muted), "CARD AND LOG", s);
    const float yc = y7 + 24 * s;
    ui::card({c, yc, 360 * s, 120 * s}, 0, 0);
    ui::drawTextInRect(1, 14.5f * s, {c + 24 * s, yc + 20 * s, 300 * s, 22 * s},
                       ui::colour(ui::role::text), "A card", 0);
    ui::drawParagraph(0, 13 * s, c + 24 * s, yc + 48 * s, 310 * s,
                      ui::colour(ui::role::textSecondary),
                      "Raised from the background by a soft shadow, with a hairline edge catching "
                      "the light.",
                      1.45f);
    // Filled once, as the log lives in GalleryValues and is no longer empty in the next frame.
    // Line k counts in steps of 40, so k = 5 reads [200/3400] and the last line, k = 79, reads
    // [3160/3400].
    if (g.sampleLog.empty()) {
        for (int32_t k = 0; k < 80; ++k)
            g.sampleLog.push_back("[build] [" + std::to_string(40 * k) +
                                  "/3400] Building CXX object generated/game_recomp_" +
                                  std::to_string(k) + ".cpp.obj");
    }
    // The log takes what the card leaves: the page without its two 40-unit margins, less the 390
    // units up to the log's left edge, but at least 200. At scale 1 a page 1000 wide gives 530,
    // and one 600 wide gives 200 instead of 130.
    const float width = std::max(std::max(0.0f, r.w - 80 * s) - 390 * s, 200 * s);
    ui::logView(ui::getId("#g-log"), {c + 390 * s, yc, width, 120 * s}, g.sampleLog);
}

} // namespace

//- The page

void componentGallery(ui::Rect r) {
    if (!gallery) gallery = std::make_unique<GalleryValues>();
    GalleryValues& g = *gallery;
    const float s = ui::context.scale;
    // The sections stand at fixed distances, worked out here from the heights the section
    // functions use. The card section starts 570 units below y0 and ends 144 units later, whatever
    // the height of r.
    const float c = r.x + 40 * s, y0 = r.y + 28 * s;
    const float y1 = y0 + 24 * s;
    buttonsSection(c, y0, s);
    const float y2 = y1 + 114 * s;
    const float y3 = controlsSection(g, c, y2, s);
    const float y4 = y3 + 128 * s;
    statusSection(c, y4, s);
    const float ys = y4 + 24 * s;
    const float y5 = ys + 78 * s;
    progressSection(c, y5, s);
    const float yn = y5 + 24 * s + 26 * s;
    cardAndLogSection(g, r, c, yn + 72 * s, s);
}

// The pointer stays owned by this file and is the same object in every later call, so a caller
// must not delete it.
const GalleryValues* galleryValues() {
    return gallery.get();
}

} // namespace screens
