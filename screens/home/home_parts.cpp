// The home page's reusable pieces (stop button, packs line, hero rectangle, card) and the texts
// it derives from the App. Index: Shared pieces; Texts.
#include "screens/home/home.h"

#include "launcher/app.h"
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
#include <cctype>

namespace screens {

//~ Shared pieces

HomeFrame homeFrame(ui::Rect area) {
    HomeFrame f;
    f.r = area;
    f.s = ui::context.scale;
    // The margin is 7% of the width but at least 56 units: at scale 1, a width of 1000 gives 70,
    // while a width of 700 would give 49 and so gets 56.
    f.margin = std::max(0.07f * area.w, 56 * f.s);
    f.x = area.x + f.margin;
    f.bigSize = (ui::fontAvailable(5) ? 31 : 18) * f.s;
    // Off the home page the start is the current elapsed time, so any time measured from it stays
    // at zero.
    f.start = state.page == PageHome ? state.pageChangedAt : ui::context.elapsed;
    return f;
}

// Sits 12 units to the right of the row and centred on its height. The row is not narrowed for it,
// so the caller must leave at least 162 units free there.
void stopGameButton(launcher::App& app, ui::Rect row) {
    const float s = ui::context.scale;
    // Both conditions are needed: a stop time that is still set after the game has ended does not
    // count as stopping.
    const bool stopping = app.stopRequestedAt > 0 && app.gameRunning;
    const std::string_view label = stopping ? "Stopping..." : "Stop game";
    const float w = std::max(ui::buttonWidth(label, true, 0, 1) + 8 * s, 150 * s);
    const ui::Rect r{row.x + row.w + 12 * s, row.y + row.h / 2 - 20 * s, w, 40 * s};
    if (ui::button(label, r, ui::ButtonSecondary, ui::iconStop, !stopping, 0, 1)) app.stopGame();
    // Asks for another frame a quarter of a second later, so the label can follow the game's end
    // without any input.
    if (stopping) ui::requestWakeAt(ui::context.now + 0.25);
}

// Shows while a play waits for the packs or a packs task is unfinished. Otherwise it returns
// false, draws nothing and leaves the caption as the caller set it.
bool packsProgressLine(launcher::App& app, ui::Rect row, std::string& caption) {
    const bool packsTask = app.task && !app.task->finished && app.task->kind == "packs";
    if (state.playAfterPacksSlot < 0 && !packsTask) return false;
    const float s = ui::context.scale;
    ui::spinner(row.x + 14 * s, row.y + row.h / 2, 9 * s, ui::colour(ui::role::accent), 2.5f * s);
    // Takes a finished packs task too: while a play still waits, the line goes on showing that
    // task's last stage. Tasks of another kind are ignored, and the general text stands in.
    const launcher::Task* task = app.task && app.task->kind == "packs" ? app.task.get() : nullptr;
    std::string text = task && !task->stages.empty() ? task->stages.back().title
                                                     : std::string("Checking the Ondrel packs");
    // Counts the item being worked on, capped at the total: progress 2 of 5 reads "3 of 5", and
    // progress 5 still reads "5 of 5". A total of 0 leaves the count out.
    if (task && task->total > 0)
        text += "  \xC2\xB7  " + std::to_string(std::min(task->progress + 1, task->total)) +
                " of " + std::to_string(task->total);
    drawLineOnce(1, 16 * s, {row.x + 36 * s, row.y, 520 * s, row.h}, ui::colour(ui::role::text),
                 text, 0);
    caption = "From your own discs, once: Play starts as soon as they are ready.";
    ui::requestWakeAt(ui::context.now + 0.25);
    return true;
}

// Only ever widens the base rectangle, to the right, so that a long label fits. Position and
// height stay as given.
ui::Rect heroButtonRect(ui::Rect base, float px, std::string_view label, uint32_t icon) {
    const float s = ui::context.scale;
    base.w = std::max(base.w, ui::buttonWidth(label, icon != 0, px, 5) + 12 * s);
    return base;
}

// Uses the surface alphas, radius and edge strength that homeCardBody has at rest, but without its
// shadow and lift.
void homePanel(ui::Rect r) {
    const uint32_t card = ui::colour(ui::role::card);
    draw::roundRect(r, ui::withAlpha(card, homeSurfaceTop), ui::withAlpha(card, homeSurfaceBottom),
                    draw::radii(12 * ui::context.scale),
                    ui::scaleAlpha(ui::colour(ui::role::ink), 0.07f), ui::pixelScale(), 0);
}

// Draws the surface for hover amount h, from 0 to 1. The card rises by up to 2 units, and the
// raised top is returned: content and focus ring must be placed from it, not from r.y, or they
// would stay behind when the card lifts.
float homeCardBody(ui::Rect r, float h) {
    const float s = ui::context.scale;
    const float y = r.y - 2 * s * h;
    draw::shadow({r.x, y + 10 * s, r.w, r.h},
                 ui::scaleAlpha(ui::colour(ui::role::shadow), 0.45f + 0.15f * h), 20 * s, 12 * s);
    draw::roundRect(
        {r.x, y, r.w, r.h},
        ui::withAlpha(ui::mixColour(ui::colour(ui::role::card), ui::colour(ui::role::control), h),
                      homeSurfaceTop),
        ui::withAlpha(ui::colour(ui::role::card), homeSurfaceBottom), draw::radii(12 * s),
        ui::scaleAlpha(ui::colour(ui::role::ink), 0.07f + 0.05f * h), ui::pixelScale(), 0);
    return y;
}

// The ring lies 3 units outside the card, and its radius of 15 is the card's 12 plus those 3,
// which keeps the corners concentric. Pass the y that homeCardBody returned.
void homeCardFocus(ui::Rect r, float y, float f) {
    const float s = ui::context.scale;
    if (f > 0.01f)
        draw::strokeRoundRect(
            {r.x - 3 * s, y - 3 * s, std::max(0.0f, r.w + 6 * s), std::max(0.0f, r.h + 6 * s)},
            ui::colourAt(ui::role::accent, f), 2 * s, draw::radii(15 * s));
}

bool homeCard(std::string_view idLabel, ui::Rect r, uint32_t icon, uint32_t colour,
              std::string_view title, std::string_view subtitle) {
    const float s = ui::context.scale;
    // The hit area is the resting rectangle, not the lifted one, so the card's rise cannot move
    // its lower edge away from a pointer resting there.
    const ui::Interaction in = ui::interact(ui::getId(idLabel), r, true, true);
    const float h = in.state ? in.state->hover : 0;
    const float f = in.state ? in.state->focus : 0;
    const float y = homeCardBody(r, h);
    draw::circle(r.x + 34 * s, y + 36 * s, 16 * s, ui::withAlpha(colour, 0x24));
    ui::drawGlyphCentered(3, 15 * s, r.x + 34 * s, y + 36 * s, colour, icon);
    drawLineOnce(1, 14.5f * s, {r.x + 60 * s, y + 18 * s, r.w - 80 * s, 22 * s},
                 ui::colour(ui::role::text), title, 0);
    drawLineOnce(0, 13 * s, {r.x + 60 * s, y + 40 * s, r.w - 80 * s, 20 * s},
                 ui::colour(ui::role::textSecondary), subtitle, 0);
    ui::drawGlyphCentered(3, 11 * s, r.x + r.w - 22 * s, y + 36 * s,
                          ui::colourAt(ui::role::textSecondary, 0.4f + 0.6f * h),
                          ui::iconChevronRight);
    homeCardFocus(r, y, f);
    return in.clicked;
}

//~ Texts

std::string setupCardSubtitle(const launcher::App& app) {
    int32_t done = 0;
    // Only StepDone counts. With two steps done the text is "2 of 4 steps ready" followed by the
    // game's status; the status is dropped once all four are done.
    for (int32_t step = 0; step < 4; ++step)
        if (stepState(app, step) == StepDone) ++done;
    if (done == 4) return "Everything is ready";
    return std::to_string(done) + " of 4 steps ready  \xC2\xB7  " + gameStatusText(app);
}

std::string savesCardSubtitle(const launcher::App& app) {
    const size_t n = app.current.saves.size();
    const bool backup = app.current.backups.size() > 0;
    // Entry 0 is shown as the last backup, so the list has to be ordered newest first.
    const std::string name = app.current.backups.at(0).get("name").str();
    if (n > 0)
        return std::to_string(n) + (n == 1 ? " saved game" : " saved games") +
               (backup ? "  \xC2\xB7  last backup " + name : std::string());
    if (backup) return "Last backup " + name;
    return "Your memory card, backed up on demand";
}

UpdatesCard updatesCard(const launcher::App& app) {
    // An installed update is tested first because the earlier check's answer may still say that a
    // newer version exists. Swapping the two tests would then offer the download again instead of
    // the restart.
    if (!app.updatedVersion.empty())
        return {"Restart to finish", "Version " + app.updatedVersion + " is installed",
                ui::iconRefresh, ui::role::success};
    if (app.updateCheck.get("newer").isTrue())
        return {"Update available",
                "Version " + app.updateCheck.get("latest").str() + " is available",
                ui::iconDownload, ui::role::accent};
    return {"Updates", "Version " + app.versionText, ui::iconSync, ui::role::textSecondary};
}

std::string updateBuildTooltip(const launcher::App& app) {
    // The demo has its own reason; otherwise the first text among the report's build reasons is
    // used.
    std::string reason = staleDemo(app) ? std::string("the source changed since the last build")
                                        : app.current.report.get("build")
                                              .get("reasons")
                                              .elementsOf(launcher::Json::String)
                                              .at(0)
                                              .str();
    // Must come before the line below, which writes to the first character.
    if (reason.empty()) return "A newer build is ready to make.";
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason + ": updating builds the game again.";
}

// An exit code of 0 counts as a normal end. Starting the game again hides the banner even if it
// was not dismissed.
bool crashBannerShown(const launcher::App& app) {
    return app.gameEnded && app.gameExitCode != 0 && !state.crashDismissed && !app.gameRunning;
}

// Holds back until a fresh report is in, so the demo does not show on a cached one.
bool staleDemo(const launcher::App& app) {
    return state.demo == "stale" && app.reportReady && !app.reportFromCache;
}

} // namespace screens
