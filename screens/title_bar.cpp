// The title bar, left to right: the mark (cross-fading to the emblem in the combined mode),
// the game tabs, the product label on wide windows; from the right: the window buttons, a
// separator and the sheet buttons. Sizes are logical pixels times the UI scale s.
//
// Index: tables | bar state | mark | tabs | sheet buttons | product label | window buttons |
// the bar
#include "screens/title_bar.h"

#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "platform/input.h"
#include "platform/window.h"
#include "screens/actions.h"
#include "screens/backdrop/emblem.h"
#include "screens/loop_entry.h"
#include "screens/state.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace screens {

//~ Tables

namespace {

constexpr const char* ondrelTooltip =
    "Both cities in one game: Tesmire, with Sollara across the bridge and the sea";

struct SheetButton {
    const char* label;
    uint32_t icon;
    int32_t sheet;
};

// From the right end toward the left: on screen Mods, Saves, Settings, Help.
constexpr SheetButton sheetButtons[] = {
    {"Help", ui::iconHelp, SheetHelp},
    {"Settings", ui::iconSettings, SheetSettings},
    {"Saves", ui::iconSave, SheetSaves},
    {"Mods", ui::iconList, SheetMods},
};

//~ Bar state

// The record handed to the platform, rebuilt each frame (its list keeps its capacity).
struct TitleBarState {
    platform::HitRegions regions;
};

TitleBarState bar;

platform::Rect toPlatform(ui::Rect r) {
    return {r.x, r.y, r.w, r.h};
}

// The selection amount of a tab or sheet button: it snaps on a fresh state, else follows
// its target at rate 16.
float followSelection(ui::WidgetState& st, bool selected) {
    const float target = selected ? 1.0f : 0.0f;
    if (st.fresh) st.values[0] = target;
    return ui::approach(st.values[0], target, 16);
}

// The ring of a tab or sheet button around its pill.
void pillFocusRing(ui::Rect pill, float focus, float s) {
    if (focus <= 0.01f) return;
    const ui::Rect r{pill.x - 2 * s, pill.y - 2 * s, std::max(0.0f, pill.w + 4 * s),
                     std::max(0.0f, pill.h + 4 * s)};
    const float radius = 9 * s;
    draw::strokeRoundRect(r, ui::colourAt(ui::role::accent, std::min(1.0f, 0.85f * focus)), 2 * s,
                          draw::radii(radius));
}

//~ Mark

// A disc of three horizontal slices in the accent gradient, or the emblem, cross-faded by the
// combined-mode factor.
void mark(float x0, float cy, float s) {
    const float c = std::clamp(combinedFactor, 0.0f, 1.0f);
    if (c < 0.999f) {
        draw::pushOpacity(1 - c);
        const float r = 8 * s, cx = x0 + 9 * s;
        const ui::Rect disc{cx - r, cy - r, 2 * r, 2 * r};
        const float slices[3][2] = {{-1, 0.18f}, {0.30f, 0.48f}, {0.64f, 1}};
        for (const auto& slice : slices) {
            draw::pushClip({disc.x, cy + slice[0] * r, disc.w, (slice[1] - slice[0]) * r});
            draw::gradientRect(disc, ui::colour(ui::role::accentHover),
                               ui::colour(ui::role::accent), draw::radii(r), 0);
            draw::popClip();
        }
        draw::popOpacity();
    }
    if (c > 0.001f) {
        draw::pushOpacity(c);
        drawOndrelEmblem({x0, cy - 9 * s, 18 * s, 18 * s}, true);
        draw::popOpacity();
    }
}

//~ Tabs

struct Tab {
    const char* key;
    const char* label;
};

// The tabs from x; returns the right edge of the last one.
float tabs(launcher::App* app, float x, float y, float h, float barRight, float s) {
    const std::string current = !app                ? std::string()
                                : app->combinedMode ? std::string("ondrel")
                                                    : app->gameId;
    const bool taskUnfinished = app && app->task && !app->task->finished;
    const bool gameRunning = app && app->gameRunning;
    const bool enabled = !taskUnfinished && !gameRunning;
    const bool active = platform::input.active;
    const Tab list[] = {{"tmo", launcher::gameTitle("tmo")},
                        {"aro", launcher::gameTitle("aro")},
                        {"ondrel", "Kavro Ondrel"}};
    for (const Tab& tab : list) {
        const float w = std::min(std::max(0.0f, barRight - x),
                                 ui::measureText(1, 12.5f * s, tab.label) + 22 * s);
        const ui::Rect t{x, y, w, h};
        bar.regions.noDrag.push_back(toPlatform(t));
        const uint64_t id = ui::getId(tab.label);
        const ui::Interaction in = ui::interact(id, t, true, true);
        const bool isCurrent = current == tab.key;
        const float sel = followSelection(*in.state, isCurrent);
        const float hover = in.state->hover;

        const ui::Rect pill{t.x, t.y + 8 * s, t.w, h - 16 * s};
        const float tint = std::clamp(0.1f * sel + (enabled ? 0.05f * hover : 0.0f), 0.0f, 1.0f);
        const float radius = 8 * s;
        draw::fillRoundRect(pill, ui::scaleAlpha(ui::colour(ui::role::ink), tint),
                            draw::radii(radius));

        uint32_t text = ui::colour(ui::role::muted);
        if (enabled) text = ui::mixColour(text, ui::colour(ui::role::textSecondary), hover);
        text =
            ui::mixColour(text, ui::colour(active ? ui::role::text : ui::role::textSecondary), sel);
        ui::drawTextInRect(1, 12.5f * s, {t.x + 10 * s, t.y, t.w - 12 * s, h}, text, tab.label, 0);
        pillFocusRing(pill, in.state->focus, s);

        if (in.clicked && enabled && !isCurrent && app) switchGame(*app, tab.key);
        if (!enabled && !isCurrent)
            ui::setTooltip(id, t,
                           gameRunning ? "Stop the game to switch"
                                       : "Switch when the task has finished");
        else if (std::string_view(tab.key) == "ondrel" && !isCurrent)
            ui::setTooltip(id, t, ondrelTooltip);
        x += w;
    }
    return x;
}

//~ Sheet buttons

// The sheet buttons leftward from right; returns the left edge of the last one.
float sheetButtonRow(const launcher::App* app, float right, float left, float y, float h, float s) {
    const bool newer = app && app->updateCheck.get("newer").isTrue();
    for (const SheetButton& b : sheetButtons) {
        const float w =
            std::min(std::max(0.0f, right - left), ui::measureText(0, 13 * s, b.label) + 46 * s);
        const ui::Rect r{right - w, y, w, h};
        bar.regions.noDrag.push_back(toPlatform(r));
        const ui::Interaction in = ui::interact(ui::getId(b.label), r, true, true);
        const bool open = state.sheet == b.sheet;
        const float sel = followSelection(*in.state, open);
        const float hover = in.state->hover;

        const ui::Rect pill{r.x, r.y + 7 * s, r.w, h - 14 * s};
        const float radius = 8 * s;
        draw::fillRoundRect(pill,
                            ui::scaleAlpha(ui::colour(ui::role::ink),
                                           std::clamp(0.06f * hover + 0.09f * sel, 0.0f, 1.0f)),
                            draw::radii(radius));
        uint32_t text =
            ui::mixColour(ui::colour(ui::role::textSecondary), ui::colour(ui::role::text), hover);
        text = ui::mixColour(text, ui::colour(ui::role::text), sel);
        ui::drawGlyphCentered(3, 13 * s, r.x + 19 * s, r.y + h / 2, text, b.icon);
        ui::drawTextInRect(0, 13 * s, {r.x + 32 * s, r.y, r.w - 38 * s, h}, text, b.label, 0);
        if (b.sheet == SheetSettings && newer) {
            draw::circle(r.x + 25 * s, r.y + h / 2 - 6 * s, 3.5f * s, ui::colour(ui::role::window));
            draw::circle(r.x + 25 * s, r.y + h / 2 - 6 * s, 2.5f * s, ui::colour(ui::role::accent));
        }
        pillFocusRing(pill, in.state->focus, s);
        if (in.clicked) openSheet(open ? SheetNone : b.sheet);

        right = r.x;
        right -= std::min(std::max(0.0f, right - left), 4 * s);
    }
    return right;
}

//~ Product label

// The product name and version from left, as wide as the text measures; cut with an ellipsis
// only where it would reach right.
void productLabel(const launcher::App* app, float left, float right, float y, float h, float s) {
    const std::string label = std::string("Kavro Ondrel Zuzozizodi  \xC2\xB7  ") +
                              (app ? app->versionText : std::string());
    if (right <= left) return;
    const float px = 12.5f * s;
    const float w = std::min(ui::measureText(0, px, label), right - left);
    ui::drawTextInRect(0, px, {left, y, w, h}, ui::colour(ui::role::muted), label, 0);
}

} // namespace

//~ Window buttons

bool captionButton(std::string_view idLabel, uint32_t icon, ui::Rect rect, bool closeStyle) {
    const ui::Interaction in = ui::interact(ui::getId(idLabel), rect, false, true);
    const float hv = in.state->hover, pr = in.state->press;
    uint32_t glyph = 0;
    if (closeStyle) {
        const uint32_t red = 0x001C2BC4; // red 0xC4, green 0x2B, blue 0x1C
        draw::fillRoundRect(rect, ui::atAlpha(red, std::min(1.0f, hv * (1 - 0.25f * pr))), {});
        glyph = ui::mixColour(ui::colour(ui::role::textSecondary), 0xFFFFFFFF, hv);
    } else {
        draw::fillRoundRect(
            rect,
            ui::scaleAlpha(ui::colour(ui::role::ink), std::min(1.0f, 0.07f * hv + 0.05f * pr)), {});
        glyph = ui::mixColour(ui::colour(ui::role::textSecondary), ui::colour(ui::role::text), hv);
    }
    if (!platform::input.active) glyph = ui::colour(ui::role::muted);
    ui::drawGlyphCentered(3, 10 * ui::context.scale, rect.x + rect.w / 2, rect.y + rect.h / 2,
                          glyph, icon);
    return in.clicked;
}

//~ The bar

float drawTitleBar(ui::Rect area) {
    const float s = ui::context.scale;
    const float h = 44 * s;
    const float x = area.x, y = area.y, W = area.w;
    launcher::App* app = state.app;
    bar.regions.noDrag.clear();
    ui::pushLayer(2, false);

    //- Base line, mark, tabs.
    draw::fillRoundRect({x, y + h - 1, W, 1}, ui::scaleAlpha(ui::colour(ui::role::ink), 0.04f), {});
    const float x0 = x + std::min(W, 16 * s);
    mark(x0, y + h / 2, s);
    const float right = x + W;
    const float tabsStart = x0 + std::min(std::max(0.0f, right - x0), 18 * s);
    const float tabsEnd = tabs(app, tabsStart, y, h, right, s);

    //- Window buttons from the right end: close, maximise, minimise.
    float rx = right;
    auto nextButton = [&] {
        const float w = std::min(std::max(0.0f, rx - x), 46 * s);
        rx -= w;
        return ui::Rect{rx, y, w, h};
    };
    const ui::Rect close = nextButton();
    bar.regions.noDrag.push_back(toPlatform(close));
    if (captionButton("#close", ui::iconClose, close, true) && app) requestClose(*app);
    const ui::Rect max = nextButton();
    bar.regions.maxButton = toPlatform(max);
    if (captionButton("#max", platform::input.maximised ? ui::iconRestoreWindow : ui::iconMaximise,
                      max, false))
        platform::toggleMaximize();
    const ui::Rect min = nextButton();
    bar.regions.noDrag.push_back(toPlatform(min));
    if (captionButton("#min", ui::iconMinimise, min, false)) platform::minimizeWindow();

    //- Separator, then the sheet buttons toward the left.
    rx -= std::min(std::max(0.0f, rx - x), 10 * s);
    draw::fillRoundRect({rx, y + 14 * s, 1, h - 28 * s},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.08f), {});
    rx -= std::min(std::max(0.0f, rx - x), 10 * s);
    const float sheetsStart = sheetButtonRow(app, rx, x, y, h, s);

    //- The product label between the tabs and the sheet buttons, as wide as its text.
    if (W > productLabelMinWidth * s)
        productLabel(app, tabsEnd + 6 * s, sheetsStart - 6 * s, y, h, s);

    //- What the platform's hit test uses until the next frame.
    bar.regions.caption = {x, y, W, h};
    platform::setHitRegions(bar.regions);
    ui::popLayer();
    return h;
}

} // namespace screens
