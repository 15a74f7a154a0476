// The Disc step: the drop zone that shows the chosen disc, the footer's choose, copy and
// search buttons, and the optical drives panel with the copy to an .iso.
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/input.h"
#include "screens/choosers.h"
#include "screens/page_helpers.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

const char* const discLockedReason = "Quit the game to change the disc.";

namespace {

bool verified(const launcher::App& app) {
    return app.current.discSet && app.current.discCheck.ok;
}

float paragraph(float x, float w, float y, uint32_t c, std::string_view text) {
    const float s = ui::context.scale;
    return y + ui::drawParagraph(0, 14.5f * s, x, y, std::min(640 * s, w), c, text, 1.45f) + 6 * s;
}

//- The footer: the main choice from the right, copy and search from the left
void discFooter(launcher::App& app, ui::Rect& row) {
    const bool changeable = discChangeable(app);
    if (verified(app)) {
        if (footerButton(row, "Continue", ui::ButtonPrimary, ui::iconChevronRight, true, true))
            state.stepOverride = -1;
        if (footerButton(row, "Choose another", ui::ButtonSecondary, 0, changeable, true))
            chooseIso();
    } else if (footerButton(row, "Choose your .iso", ui::ButtonPrimary, ui::iconOpenFile,
                            changeable, true)) {
        chooseIso();
    }
    if (footerButton(row, "Copy from a DVD drive", ui::ButtonGhost, ui::iconDisc,
                     noUnfinishedTask(app) && changeable, false)) {
        app.drives = launcher::Json{};
        app.listDiscDrives();
        state.drivesOpen = true;
    }
    if (footerButton(row, "Search again", ui::ButtonGhost, ui::iconRefresh, changeable, false)) {
        app.tryFoundDiscs();
        if (!verified(app))
            toast(std::string("No ") + app.gameTitle() +
                      " .iso in Downloads, Desktop, Documents or this folder.",
                  ui::colour(ui::role::warning));
    }
}

//- The drop zone: grows and glows while a file is dragged over the window
void dropZone(launcher::App& app, ui::Rect zone) {
    const float s = ui::context.scale;
    const bool changeable = discChangeable(app);
    const uint64_t id = ui::getId("#dropzone");
    const ui::Interaction in = ui::interact(id, zone, true, changeable);
    float& drag = in.state->values[0];
    const bool dragging = platform::input.dragOver && changeable;
    ui::approach(drag, dragging ? 1.0f : 0.0f, 14);
    const float d = drag;
    float pulse = 0;
    if (dragging) {
        pulse = float(std::sin(5 * ui::context.elapsed) * 0.5 + 0.5) * 0.08f;
        ui::requestFrame();
    }
    const float k = 1 + 0.012f * d;
    const ui::Rect z{zone.x + zone.w * (1 - k) / 2, zone.y + zone.h * (1 - k) / 2, zone.w * k,
                     zone.h * k};
    const bool ok = verified(app);
    const float dc = std::clamp(d, 0.0f, 1.0f);
    if (d > 0.01f)
        draw::shadow(z, ui::colourAt(ui::role::accent, std::clamp(0.2f * d + pulse, 0.0f, 1.0f)),
                     18 * s, 14 * s);
    const uint32_t border =
        d < 0.5f && ok
            ? ui::withAlpha(ui::colour(ui::role::success), 0x59)
            : ui::mixClamped(ui::scaleAlpha(ui::colour(ui::role::ink),
                                            std::clamp(0.1f + 0.06f * in.state->hover, 0.0f, 1.0f)),
                             ui::colour(ui::role::accent), dc);
    const float r = 14 * s;
    draw::roundRect(
        z, ui::mixClamped(ui::colour(ui::role::dropTop), ui::colour(ui::role::dropTopActive), dc),
        ui::mixClamped(ui::colour(ui::role::dropBottom), ui::colour(ui::role::dropBottomActive),
                       dc),
        draw::radii(r), border, (1.5f + 0.5f * d) * s, 0);

    //- The disc icon, coloured by what the zone holds
    const int32_t iconRole = d > 0.5f              ? ui::role::accent
                             : ok                  ? ui::role::success
                             : app.current.discSet ? ui::role::danger
                                                   : ui::role::textSecondary;
    const uint32_t ic = ui::colour(iconRole);
    const float icx = z.x + 64 * s, icy = z.y + z.h / 2;
    draw::circle(icx, icy, 34 * s, ui::withAlpha(ic, 0x1A));
    ui::drawGlyphCentered(3, 30 * s, icx, icy, ic, ui::iconDisc);

    //- The text column
    const float tx = z.x + 120 * s, tw = z.w - 144 * s;
    const uint32_t text = ui::colour(ui::role::text);
    if (d > 0.5f) {
        ui::drawTextInRect(1, 18 * s, {tx, z.y, tw, z.h}, text, "Drop it to use it", 0);
    } else if (!app.current.discSet) {
        ui::drawTextInRect(1, 17 * s, {tx, z.y + 36 * s, tw, 26 * s}, text,
                           "Drop your .iso onto this window", 0);
        ui::drawTextInRect(0, 14.5f * s, {tx, z.y + 66 * s, tw, 22 * s},
                           ui::colour(ui::role::textSecondary),
                           "Or choose it, or copy it from a disc in a DVD drive.", 0);
    } else {
        const char* pillText = discPillText(app);
        const float pw = ui::pillWidth(pillText);
        ui::drawTextInRect(1, 16 * s, {tx, z.y + 30 * s, tw - pw - 12 * s, 24 * s}, text,
                           launcher::pathToUtf8(app.current.disc.filename()), 0);
        ui::pill({z.x + z.w - pw - 22 * s, z.y + 31 * s, pw, 22 * s}, pillText,
                 ui::colour(ok ? ui::role::success : ui::role::danger));
        ui::drawTextInRect(0, 13 * s, {tx, z.y + 56 * s, tw, 20 * s}, ui::colour(ui::role::muted),
                           launcher::pathToUtf8(app.current.disc.parent_path()), 0);
        std::string message = app.current.discCheck.message;
        if (ok && app.current.discFoundAutomatically) message += "  -  found automatically";
        ui::drawParagraph(0, 13 * s, tx, z.y + 80 * s, tw,
                          ui::colour(ok ? ui::role::textSecondary : ui::role::danger), message,
                          1.45f);
    }

    if (in.clicked) chooseIso();
    ui::setTooltip(id, zone, "Choose a disc image");
}

//- The drives panel: one radio row per drive and the copy's buttons
float drivesPanel(launcher::App& app, float x, float w, float y) {
    const float s = ui::context.scale;
    const bool changeable = discChangeable(app);
    ui::drawTextInRect(1, 15.5f * s, {x, y, w, 24 * s}, ui::colour(ui::role::text),
                       "Copy from a DVD drive", 0);
    y += 28 * s;
    y = paragraph(x, w, y, ui::colour(ui::role::textSecondary),
                  "Put the disc in a DVD drive of this PC. It is copied to an .iso (about 3.9 "
                  "GB, a few minutes) and used from then on.");
    const launcher::Task* task = app.task.get();
    const std::vector<DriveRow> rows = driveRows(app.drives);
    if (task && !task->finished && task->kind == "rip_list") {
        y = checkingLine(x, w, y);
    } else if (rows.empty()) {
        y = paragraph(x, w, y, ui::colour(ui::role::warning), "No DVD drive found on this PC.");
    } else {
        for (const DriveRow& row : rows) {
            if (ui::radioRow("drive" + row.name, {x, y, w, 54 * s}, row.name, row.subtitle,
                             state.opticalDrive == row.name, row.usable))
                state.opticalDrive = row.name;
            y += 58 * s;
        }
    }
    const bool idle = noUnfinishedTask(app);
    const float h = 38 * s;
    float bx = x;
    float bw = ui::buttonWidth("Copy to an .iso...");
    if (ui::button("Copy to an .iso...", {bx, y, bw, h}, ui::ButtonSecondary, 0,
                   !state.opticalDrive.empty() && idle && changeable))
        chooseRipTarget();
    bx += bw + 8 * s;
    bw = ui::buttonWidth("Look again");
    if (ui::button("Look again", {bx, y, bw, h}, ui::ButtonGhost, 0, idle)) app.listDiscDrives();
    bx += bw + 8 * s;
    bw = ui::buttonWidth("Close");
    if (ui::button("Close##drives", {bx, y, bw, h}, ui::ButtonGhost)) state.drivesOpen = false;
    return y + 52 * s;
}

} // namespace

const char* discPillText(const launcher::App& app) {
    if (app.current.discCheck.ok) return "VERIFIED";
    if (app.current.discCheck.code == "not_found") return "NOT FOUND";
    if (app.current.discCheck.code == "not_iso") return "NOT AN ISO";
    return "NOT SUPPORTED";
}

bool discChangeable(const launcher::App& app) {
    return !app.gameRunning;
}

std::vector<DriveRow> driveRows(const launcher::Json& drives) {
    std::vector<DriveRow> rows;
    const launcher::Json named = drives.objectsWith("drive", launcher::Json::String);
    for (size_t i = 0; i < named.size(); ++i) {
        const launcher::Json& d = named.at(i);
        DriveRow row;
        row.name = d.get("drive").str();
        row.usable = d.get("ok").isTrue();
        row.subtitle = d.get("message").str();
        if (row.usable) row.subtitle += "  (" + d.get("boot").str() + ")";
        rows.push_back(std::move(row));
    }
    return rows;
}

float stepDisc(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass) {
    if (footerPass) {
        discFooter(app, footer);
        return 0;
    }
    const float s = ui::context.scale;
    const float x = body.x, w = body.w;
    const char* description =
        app.gameId == "tmo"
            ? "Your own copy of Kavro: Tesmire Ondrel for the PS2 (USA, SLUS-29104) as a disc "
              "image. The game is recompiled from it and reads its files from it while you "
              "play. A Sollara Ondrel disc works too: the launcher switches to that game."
            : "Your own copy of Kavro: Sollara Ondrel for the PS2 (USA, SLUS-29217) as a disc "
              "image. The game is recompiled from it and reads its files from it while you "
              "play. A Tesmire Ondrel disc works too: the launcher switches to that game.";
    float y =
        pageTitle(body, "STEP 2 OF 4", ui::colour(ui::role::accent), "Your disc", description);
    dropZone(app, {x, y, w, 132 * s});
    y += (132 + 18) * s;
    if (!discChangeable(app))
        y = paragraph(x, w, y, ui::colour(ui::role::warning), discLockedReason);
    if (state.drivesOpen) y = drivesPanel(app, x, w, y);
    return y;
}

} // namespace screens
