// The home page: header, action area with its caption, the game settings row, the crash banner
// or the check's error card, and the three cards. Index:
//   Layout        the values of one call and the Enter shortcut
//   Header        section label, title with its glow, tagline
//   Action area   the row in each of its cases and the caption
//   Below         the game settings row, the crash banner, the check's error card
//   Cards         Setup, Saves and Updates, left out of a short window
//   Page          the case choice and the page
#include "screens/home/home.h"

#include "launcher/app.h"
#include "platform/system.h"
#include "screens/actions.h"
#include "screens/formatting.h"
#include "screens/home/combined_home.h"
#include "screens/page_helpers.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

//~ Layout

// The layout of one call, from the page rectangle: the shared frame, the column's width and
// the header's top.
struct Layout : HomeFrame {
    float w = 0, y0 = 0;
};

Layout layoutFor(ui::Rect r) {
    Layout l{homeFrame(r), 0, 0};
    l.w = std::min(0.55f * r.w, 560 * l.s);
    l.y0 = r.y + std::max(0.17f * r.h, 40 * l.s);
    return l;
}

//~ Header

// Returns the y of the action row's top.
float drawHeader(const launcher::App& app, const Layout& l, double start) {
    const float s = l.s;
    beginEntrance(start, 0, 14);
    ui::drawSectionLabel(l.x, l.y0, ui::colour(ui::role::accent), "KAVRODROME", s);
    endEntrance();

    beginEntrance(start, 1, 14);
    const float y1 = l.y0 + 24 * s;
    const float px = (ui::fontAvailable(5) ? 66 : 58) * s;
    const ui::PixelMetrics m = ui::fontMetrics(5, px);
    const char* title = app.gameTitle();
    const float tw = ui::measureText(5, px, title);
    draw::shadow({l.x, y1 + 0.35f * m.ascent, tw, 0.6f * m.ascent},
                 ui::withAlpha(ui::colour(ui::role::accent), 0x29), 26 * s, 10 * s);
    ui::drawText(5, px, l.x - 2 * s, y1 + m.ascent, ui::colour(ui::role::text), title);
    endEntrance();

    beginEntrance(start, 2, 14);
    const float y2 = y1 + m.ascent + m.descent + 4 * s;
    const char* tagline =
        "The PS2 classic, recompiled for this PC  \xC2\xB7  Kavro Ondrel Zuzozizodi";
    // A soft wash of the window colour behind it: near the sun the backdrop is too bright (in
    // the dark theme, too lit) for body text standing on it.
    const float tagW = std::min(ui::measureText(0, 16 * s, tagline), l.w);
    draw::shadow({l.x - 8 * s, y2 + 2 * s, tagW + 16 * s, 22 * s},
                 ui::withAlpha(ui::colour(ui::role::window), 0xb3), 12 * s, 11 * s);
    drawLineOnce(0, 16 * s, {l.x, y2, l.w, 26 * s}, ui::colour(ui::role::textSecondary), tagline,
                 0);
    endEntrance();
    return y2 + 48 * s;
}

//~ Action area

void drawRunningRow(launcher::App& app, ui::Rect row, float s) {
    const uint32_t accent = ui::colour(ui::role::accent);
    const ui::Rect panel{row.x, row.y, 300 * s, 56 * s};
    draw::roundRect(panel, ui::withAlpha(accent, 0x1f), ui::withAlpha(accent, 0x14),
                    draw::radii(14 * s), ui::withAlpha(accent, 0x59), ui::pixelScale(), 0);
    const float cx = row.x + 28 * s, cy = row.y + 28 * s;
    draw::shadow({cx - 5 * s, cy - 5 * s, 10 * s, 10 * s}, ui::withAlpha(accent, 0x99), 4 * s,
                 5 * s);
    draw::circle(cx, cy, 5 * s, accent);
    drawLineOnce(1, 17 * s, {row.x + 48 * s, row.y, 244 * s, 56 * s}, ui::colour(ui::role::text),
                 "Playing  \xC2\xB7  " + formatDuration(ui::context.now - app.gameStart), 0);
    stopGameButton(app, panel);
}

// The action row and its caption; returns the y below them.
float drawActionArea(launcher::App& app, const Layout& l, float y3) {
    const float s = l.s;
    const ui::Rect row{l.x, y3, 232 * s, 56 * s};
    std::string caption;
    // Body text in the colours that reach 4.5:1 on the caption's panel in both themes.
    uint32_t captionColour = ui::colour(ui::role::textSecondary);
    float rowsBottom = y3 + 56 * s;
    const bool enter = ui::enterTakesDefault();
    auto hero = [&](std::string_view label, uint32_t icon, bool enabled) {
        return ui::button(label, heroButtonRect(row, l.bigSize, label, icon), ui::ButtonPrimary,
                          icon, enabled, l.bigSize, 5);
    };

    switch (homeAction(app)) {
    case HomeRunning:
        drawRunningRow(app, row, s);
        caption = "The launcher comes back when the game ends.";
        break;
    case HomePacks: packsProgressLine(app, row, caption); break;
    case HomeChecking: {
        const ui::Rect b = heroButtonRect(row, l.bigSize, "Play", ui::iconPlay);
        ui::button("Play", b, ui::ButtonPrimary, ui::iconPlay, false, l.bigSize, 5);
        ui::spinner(b.x + b.w + 26 * s, y3 + 28 * s, 8 * s, ui::colour(ui::role::textSecondary),
                    2 * s);
        drawLineOnce(0, 14.5f * s, {b.x + b.w + 44 * s, y3, 200 * s, 56 * s},
                     ui::colour(ui::role::textSecondary), "Checking", 0);
        if (app.reportFromCache) caption = buildInfoLine(app);
        break;
    }
    case HomeCheckAgain:
        if (hero("Check again", ui::iconRefresh, !app.doctorRunning) || enter) app.runDoctor();
        caption = "The check of this PC gave no answer.";
        captionColour = ui::colour(ui::role::dangerText);
        break;
    case HomePlayOrUpdate: {
        if (hero("Play", ui::iconPlay, true) || enter) play(app, 0);
        const float bw = ui::buttonWidth("Update the build", true, 0, 1, "NEW");
        const ui::Rect u{l.x, y3 + 56 * s + 14 * s, bw, 40 * s};
        const bool idle = !app.task || app.task->finished;
        if (ui::button("Update the build", u, ui::ButtonSecondary, ui::iconWrench, idle, 0, 1,
                       "NEW"))
            app.build();
        ui::setTooltip(ui::getId("Update the build"), u, updateBuildTooltip(app));
        caption = buildInfoLine(app);
        rowsBottom = u.y + u.h;
        break;
    }
    case HomePlay:
        if (hero("Play", ui::iconPlay, true) || enter) play(app, 0);
        caption = buildInfoLine(app);
        if (!app.packsNotice.empty()) {
            caption = app.packsNotice;
            captionColour = ui::colour(ui::role::warning);
        }
        break;
    case HomeContinueSetup:
        if (hero("Continue setup", ui::iconChevronRight, true)) openSetupStep(-1);
        break;
    }

    const float top = rowsBottom + 16 * s;
    if (!caption.empty()) {
        // On a panel, as on the combined page: the backdrop behind it is never calm enough.
        const float tw = std::min(ui::measureText(0, 13 * s, caption) + 4 * s, l.w);
        homePanel({l.x - 12 * s, top - 8 * s, tw + 24 * s, 36 * s});
        drawLineOnce(0, 13 * s, {l.x, top, l.w, 20 * s}, captionColour, caption, 0);
    }
    return top + 40 * s;
}

//~ Below

void drawGameSettingsRow(const Layout& l, float& y) {
    const float s = l.s;
    const char* hint = "In game:  F2 settings  \xC2\xB7  F5 trainer  \xC2\xB7  F6 free camera";
    const float gw = ui::buttonWidth("Game settings", true, 0, 1);
    const float hw = ui::measureText(0, 13 * s, hint);
    homePanel({l.x, y - 8 * s, gw + hw + 30 * s, 42 * s});
    const ui::Rect b{l.x + 4 * s, y - 4 * s, gw, 34 * s};
    if (ui::button("Game settings", b, ui::ButtonGhost, ui::iconSettings, true, 0, 1))
        openSheet(SheetGameSettings);
    ui::setTooltip(ui::getId("Game settings"), b,
                   "Draw distance, resolution, frame rate, sound, controls: before the game "
                   "starts");
    drawLineOnce(0, 13 * s, {b.x + gw + 8 * s, y - 4 * s, hw + 26 * s, 34 * s},
                 ui::colour(ui::role::textSecondary), hint, 0);
    y += 40 * s;
}

// Returns the banner's bottom.
float drawCrashBanner(launcher::App& app, const Layout& l, float y) {
    const float s = l.s;
    const std::string text = app.gameExitMessage();
    const float h = ui::measureParagraph(0, 14.5f * s, l.w - 40 * s, text, 1.45f) + 70 * s;
    ui::card({l.x, y, l.w, h}, ui::colour(ui::role::accentTint), ui::colour(ui::role::danger));
    ui::drawParagraph(0, 14.5f * s, l.x + 22 * s, y + 16 * s, l.w - 40 * s,
                      ui::colour(ui::role::text), text, 1.45f);
    const float by = y + h - 44 * s;
    const float ow = ui::buttonWidth("Open the log", true, 0, 1);
    if (ui::button("Open the log", {l.x + 16 * s, by, ow, 34 * s}, ui::ButtonGhost,
                   ui::iconDocument, true, 0, 1))
        platform::openPath(app.gameLog);
    const float dw = ui::buttonWidth("Dismiss", false, 0, 1);
    if (ui::button("Dismiss", {l.x + 16 * s + ow + 6 * s, by, dw, 34 * s}, ui::ButtonGhost, 0, true,
                   0, 1))
        state.crashDismissed = true;
    return y + h;
}

// Returns the card's bottom.
float drawCheckErrorCard(const launcher::App& app, const Layout& l, float y) {
    const float s = l.s;
    const float tw = l.w - 40 * s;
    const float h = std::min(
        ui::measureParagraph(4, 12 * s, tw, app.current.checkError, 1.4f) + 32 * s, 160 * s);
    ui::card({l.x, y, l.w, h}, ui::colour(ui::role::accentTint), ui::colour(ui::role::danger));
    draw::pushClip(
        {l.x + 4 * s, y + 4 * s, std::max(0.0f, l.w - 8 * s), std::max(0.0f, h - 8 * s)});
    ui::drawParagraph(4, 12 * s, l.x + 22 * s, y + 16 * s, tw, ui::colour(ui::role::textSecondary),
                      app.current.checkError, 1.4f);
    draw::popClip();
    return y + h;
}

//~ Cards

// y: the bottom of what stands above the cards, the crash banner or the error card included.
void drawCards(const launcher::App& app, const Layout& l, float y, double start) {
    const float s = l.s;
    const float top = l.r.y + l.r.h - 36 * s - 74 * s;
    if (y + 12 * s > top) return;
    const float cw = (l.r.x + l.r.w - l.x - l.margin - 32 * s) / 3;

    beginEntrance(start, 5, 20);
    const uint32_t setupColour =
        ui::colour(gameStepState(app) == StepDone ? ui::role::success : ui::role::warning);
    if (homeCard("#card-setup", {l.x, top, cw, 74 * s}, ui::iconWrench, setupColour, "Setup",
                 setupCardSubtitle(app)))
        openSetupStep(-1);
    endEntrance();

    beginEntrance(start, 6, 20);
    if (homeCard("#card-saves", {l.x + cw + 16 * s, top, cw, 74 * s}, ui::iconSave,
                 ui::colour(ui::role::accent), "Saves", savesCardSubtitle(app)))
        openSheet(SheetSaves);
    endEntrance();

    beginEntrance(start, 7, 20);
    const UpdatesCard u = updatesCard(app);
    if (homeCard("#card-updates", {l.x + 2 * (cw + 16 * s), top, cw, 74 * s}, u.icon,
                 ui::colour(u.colourRole), u.title, u.subtitle))
        openSheet(SheetSettings);
    endEntrance();
}

} // namespace

//~ Page

HomeAction homeAction(const launcher::App& app) {
    if (app.gameRunning) return HomeRunning;
    if (state.playAfterPacksSlot >= 0 ||
        (app.task && !app.task->finished && app.task->kind == "packs"))
        return HomePacks;
    if (!app.reportReady || app.reportFromCache) return HomeChecking;
    if (!app.doctorRunning && !app.current.report.isObject()) return HomeCheckAgain;
    const std::string next = staleDemo(app) ? std::string("build") : app.nextStep();
    if (next == "build") return HomePlayOrUpdate;
    if (next == "play") return HomePlay;
    return HomeContinueSetup;
}

void homePage(ui::Rect area) {
    launcher::App& app = *state.app;
    if (app.combinedMode) {
        ondrelHomePage(area);
        return;
    }
    const Layout l = layoutFor(area);
    const double start = l.start;

    const float y3 = drawHeader(app, l, start);
    beginEntrance(start, 3, 14);
    float y = drawActionArea(app, l, y3);
    endEntrance();

    beginEntrance(start, 4, 14);
    if (app.current.discCheck.ok) drawGameSettingsRow(l, y);
    // The banner and the error card do not move what follows, but the cards give way to them.
    float above = y;
    if (crashBannerShown(app))
        above = drawCrashBanner(app, l, y);
    else if (app.reportReady && !app.doctorRunning && !app.current.report.isObject() &&
             !app.current.checkError.empty())
        above = drawCheckErrorCard(app, l, y);
    endEntrance();

    drawCards(app, l, above, start);
    if (app.gameRunning) ui::requestWakeAt(std::floor(ui::context.now) + 1);
}

} // namespace screens
