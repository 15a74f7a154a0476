// The sheet layer: the spring that slides the panel in and out, the scrim, the panel with its
// title, subtitle and close button, the scroll area and the dispatch to the six bodies; and
// the section, divider and paragraph helpers of the bodies. Index: the layer; Body vocabulary.
#include "screens/sheets/sheet_layer.h"

#include "launcher/app.h"
#include "screens/setup/build_folder_panel.h"
#include "screens/sheets/help.h"
#include "screens/sheets/saves.h"
#include "screens/sheets/settings.h"
#include "screens/sheets/sheet_bodies.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/scroll.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

struct SheetTexts {
    const char* title;
    const char* subtitle;
};

constexpr SheetTexts sheetTexts[] = {
    {"", ""},
    {"Saves", "Back up and restore your memory card."},
    {"Settings", "The launcher's own options. The game's are under Game settings."},
    {"Help", "When something goes wrong, the logs say why."},
    {"Build folder", "Where the game is built."},
    {"Mods", "Import, turn on and off, choose slots, settle conflicts."},
    {"Game settings", "Draw distance, resolution, frame rate, sound... before you play."},
};

const SheetTexts& textsOf(int32_t sheet) {
    return sheet >= SheetSaves && sheet <= SheetGameSettings ? sheetTexts[sheet] : sheetTexts[0];
}

// The body of the shown sheet from the column's top; the y below it.
float drawBody(int32_t sheet, ui::Rect column) {
    launcher::App* app = state.app;
    if (!app) return column.y;
    switch (sheet) {
    case SheetSaves: return savesSheet(*app, column);
    case SheetSettings: return settingsSheet(*app, column);
    case SheetHelp: return helpSheet(*app, column);
    case SheetBuildFolder: {
        float y = column.y;
        buildFolderPanel(column, y);
        return y;
    }
    case SheetMods: return modsPage(*app, column);
    case SheetGameSettings: return gameSettingsPage(*app, column);
    default: return column.y;
    }
}

} // namespace

const char* sheetTitle(int32_t sheet) {
    return textsOf(sheet).title;
}

const char* sheetSubtitle(int32_t sheet) {
    return textsOf(sheet).subtitle;
}

float sheetPanelWidth(int32_t sheet, float windowWidth) {
    const float s = ui::context.scale;
    const float wide = sheet == SheetMods || sheet == SheetGameSettings ? 640 * s : 480 * s;
    return std::min(wide, 0.9f * windowWidth);
}

void sheetLayer(ui::Rect area) {
    const float s = ui::context.scale;
    if (state.sheet != SheetNone) state.sheetShown = state.sheet;

    //- The slide: at rest from 0 on the first frame, so an already open sheet slides in too
    if (ui::widgetState(ui::getId("#sheet")).fresh) state.sheetSpring = ui::Spring{0, 0, 0, true};
    ui::spring(state.sheetSpring, state.sheet != SheetNone ? 1.0f : 0.0f, 340, 0.88f);
    const float p = state.sheetSpring.position;
    const float q = std::clamp(p, 0.0f, 1.0f);
    if (p <= 0.002f && state.sheet == SheetNone) {
        state.sheetShown = SheetNone;
        return;
    }

    const float band = std::min(area.h, 44 * s);
    const ui::Rect a{area.x, area.y + band, area.w, area.h - band};
    const int32_t previousLayer = draw::setLayer(1);
    ui::pushLayer(2, state.sheet != SheetNone);

    //- Scrim: a click closes the sheet
    draw::fillRoundRect(a, ui::scaleAlpha(ui::colour(ui::role::scrim), q), {});
    if (ui::interact(ui::getId("#scrim"), a, false, true).clicked) state.sheet = SheetNone;

    //- Panel, trailing the spring (its overshoot shows)
    const int32_t shown = state.sheetShown;
    const float w = sheetPanelWidth(shown, area.w);
    const float x = area.x + area.w - w * p;
    const ui::Rect panel{x, a.y, w, a.h};
    ui::blockHover(panel);
    draw::shadow({x - 6 * s, a.y, w, a.h}, ui::scaleAlpha(ui::colour(ui::role::shadow), 0.8f * q),
                 24 * s, 0);
    const uint32_t track = ui::colour(ui::role::track);
    draw::roundRect(panel, track, ui::mixColour(track, ui::colour(ui::role::window), 0.5f),
                    {14 * s, 0, 0, 0}, ui::scaleAlpha(ui::colour(ui::role::ink), 0.06f),
                    ui::pixelScale(), 0);

    //- Title, close button, subtitle
    const float titlePx = 24 * s;
    ui::drawText(1, titlePx, x + 32 * s, a.y + 26 * s + ui::fontMetrics(1, titlePx).ascent,
                 ui::colour(ui::role::text), sheetTitle(shown));
    if (ui::iconButton("#closesheet", ui::iconClose, {x + w - 56 * s, a.y + 24 * s, 34 * s, 34 * s},
                       "Close (Esc)", true, 12 * s))
        state.sheet = SheetNone;
    ui::drawTextInRect(0, 13 * s, {x + 32 * s, a.y + 64 * s, std::max(0.0f, w - 64 * s), 20 * s},
                       ui::colour(ui::role::textSecondary), sheetSubtitle(shown), 0);

    //- Scrolled body; the content trails the panel while it slides
    const uint64_t scrollId = ui::getIdIndexed("#sheet-scroll", shown);
    const float top = a.y + 100 * s;
    ui::beginScroll(scrollId, {x, top, w, a.y + a.h - top}, false);
    draw::pushOffset(std::round(40 * s * (1 - q)), 0);
    const float bottom =
        drawBody(shown, {x + 32 * s, a.y + 104 * s, std::max(0.0f, w - 64 * s), 0});
    draw::popOffset();
    ui::endScroll(scrollId, bottom + 24 * s);

    ui::popLayer();
    draw::setLayer(previousLayer);
}

//~ Body vocabulary

void sheetSection(float x0, float& y, std::string_view text) {
    const float s = ui::context.scale;
    ui::drawSectionLabel(x0, y, ui::colour(ui::role::muted), text, s);
    y += 24 * s;
}

void sheetDivider(float x0, float cw, float& y) {
    const float s = ui::context.scale;
    y += 10 * s;
    draw::fillRoundRect({x0, y, cw, 1}, ui::scaleAlpha(ui::colour(ui::role::ink), 0.06f), {});
    y += 22 * s;
}

void sheetParagraph(float x0, float cw, float& y, uint32_t colour, std::string_view text) {
    const float s = ui::context.scale;
    y += ui::drawParagraph(0, 14.5f * s, x0, y, cw, colour, text, 1.45f) + 8 * s;
}

} // namespace screens
