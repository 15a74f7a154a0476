// The saves sheet: the lists asked for once per opening, the card header, the saved games with
// their thumbnails and Play, and the backups with Restore.
//
// Index: helpers | saved games | backups | body
#include "screens/sheets/saves.h"

#include "base/paths.h"
#include "base/tool_numbers.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/actions.h"
#include "screens/page_helpers.h"
#include "screens/sheets/sheet_layer.h"
#include "screens/sheets/thumbnails.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace screens {

namespace {

//~ Helpers

bool taskIdle(const launcher::App& app) {
    // A finished task may still be held by the app, so a non-null pointer alone does not mean
    // busy.
    return !app.task || app.task->finished;
}

bool taskRunning(const launcher::App& app, const char* kind) {
    // taskUnfinished is tested first, so the kind is read only when there is a task.
    return app.taskUnfinished() && app.task->kind == kind;
}

void hoverFill(ui::Rect r) {
    // The rows call this before they draw their contents, so the tint lies behind the picture and
    // the texts.
    if (ui::isHovered(r))
        draw::fillRoundRect(r, ui::scaleAlpha(ui::colour(ui::role::ink), 0.035f),
                            draw::Radii{10 * ui::context.scale, 10 * ui::context.scale,
                                        10 * ui::context.scale, 10 * ui::context.scale});
}

//~ Saved games

// cached: the slot's thumbnail may be looked up (false for a second row of the same slot,
// which would otherwise replace the first one's picture and decode both every frame).
void picture(ui::Rect p, int32_t slot, const launcher::Json& save, bool cached) {
    const float s = ui::context.scale;
    // When the lookup is not allowed the pointer stays null, and the row falls through to the
    // numbered placeholder.
    const SaveThumbnail* t =
        cached ? thumbnailFor(slot, save.get("shot").str(), save.get("shot_time").num()) : nullptr;
    // A picture that was found but is not ready yet also uses the placeholder, so the row keeps
    // its layout while waiting.
    if (t && t->ready) {
        drawThumbnail(p, t->pixels);
        draw::strokeRoundRect(p, ui::scaleAlpha(ui::colour(ui::role::ink), 0.12f), 1, {});
        return;
    }
    // The placeholder fills the same rectangle as the picture would, with the slot's number on a
    // disc in its middle.
    draw::fillRoundRect(p, ui::scaleAlpha(ui::colour(ui::role::ink), 0.05f), draw::radii(6 * s));
    const float cx = p.x + p.w / 2, cy = p.y + p.h / 2;
    draw::circle(cx, cy, 13 * s, ui::withAlpha(ui::colour(ui::role::accent), 0x24));
    ui::drawTextInRect(1, 13 * s, {cx - 13 * s, p.y, 26 * s, p.h}, ui::colour(ui::role::accent),
                       std::to_string(slot), 1);
}

void saveRow(launcher::App& app, const launcher::Json& save, int32_t i, bool firstOfSlot, float x0,
             float cw, float& y) {
    const float s = ui::context.scale;
    const int32_t slot = save.get("slot").int32();
    const ui::Rect r{x0 - 10 * s, y, cw + 20 * s, 66 * s};
    // Saved games use ids from 1000 and backups their plain index, so the two lists stay apart
    // below 1000 backups.
    ui::pushIndexId(i + 1000);
    hoverFill(r);
    picture({x0, y + 6 * s, 96 * s, 54 * s}, slot, save, firstOfSlot);

    // The text starts 14 units after the 96 wide picture. Of the 210 units taken off the width,
    // 110 are that left part and 100 are left free for the Play button.
    const float tx = x0 + 110 * s, tw = cw - 210 * s;
    std::string title = save.get("name").str();
    // A save without a name is still recognisable: slot 3 is titled "Slot 3".
    if (title.empty()) title = "Slot " + std::to_string(slot);
    ui::drawTextInRect(1, 14.5f * s, {tx, y + 12 * s, tw, 22 * s}, ui::colour(ui::role::text),
                       title, 0);
    ui::drawTextInRect(0, 13 * s, {tx, y + 35 * s, tw, 20 * s}, ui::colour(ui::role::muted),
                       saveDetailLine(slot, save.get("time").num()), 0);

    // A save outside the playable slots is still listed with its details, only without the button.
    if (saveSlotPlayable(slot)) {
        const float bw = ui::buttonWidth("Play", true);
        const ui::Rect b{r.x + r.w - 10 * s - bw, y + 15 * s, bw, 36 * s};
        if (ui::button("Play", b, ui::ButtonGhost, ui::iconPlay, playIsNext(app))) {
            // The sheet is closed before play is called, so whatever play itself sets in the state
            // is not overwritten afterwards.
            state.sheet = SheetNone;
            play(app, slot);
        }
        ui::setTooltip(ui::getId("Play"), b, "Start the game and load this save");
    }
    ui::popId();
    y += 66 * s + 4 * s;
}

//~ Backups

void backupRow(launcher::App& app, const launcher::Json& backup, int32_t i, float x0, float cw,
               float& y) {
    const float s = ui::context.scale;
    const ui::Rect r{x0 - 10 * s, y, cw + 20 * s, 56 * s};
    ui::pushIndexId(i);
    hoverFill(r);
    ui::drawGlyphCentered(3, 15 * s, r.x + 26 * s, y + 28 * s, ui::colour(ui::role::accent),
                          ui::iconSave);
    // The name is both the row's title and the key handed to the restore dialog.
    const std::string name = backup.get("name").str();
    ui::drawTextInRect(1, 14.5f * s, {r.x + 48 * s, y + 8 * s, r.w - 170 * s, 22 * s},
                       ui::colour(ui::role::text), name, 0);
    ui::drawTextInRect(0, 13 * s, {r.x + 48 * s, y + 29 * s, r.w - 170 * s, 20 * s},
                       ui::colour(ui::role::muted), backup.get("saves").str(), 0);
    // Measured first because the button is aligned to the right edge: its left side is the row's
    // end minus this width and 10 units.
    const float bw = ui::buttonWidth("Restore", true);
    // Restoring needs both no unfinished task of any kind and no running game. The click itself
    // changes no save: it only notes the backup's name and then opens the dialog, so the name is
    // already in the state when the dialog is opened.
    if (ui::button("Restore", {r.x + r.w - bw - 10 * s, y + 10 * s, bw, 36 * s}, ui::ButtonGhost,
                   ui::iconUndo, !app.taskUnfinished() && !app.gameRunning)) {
        state.backupName = name;
        openDialog(DialogRestore);
    }
    ui::popId();
    y += 56 * s + 4 * s;
}

} // namespace

bool saveSlotPlayable(int32_t slot) {
    // Both ends are included: 1 and 8 can be played, 0 and 9 cannot.
    return slot >= 1 && slot <= 8;
}

std::string saveDetailLine(int32_t slot, double time) {
    // The slot part is built before the time is tried, so a time that cannot be converted still
    // gives "Slot 3" and the dot, with nothing after it.
    std::string line = "Slot " + std::to_string(slot) + "  \xC2\xB7  ";
    std::time_t t = 0;
    if (!launcher::timeFromSeconds(time, t)) return line;
    const std::tm* local = std::localtime(&t);
    char text[64];
    // localtime may return null, and strftime returns 0 when it wrote no usable text, so the
    // buffer is appended only after both are checked.
    if (local && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) > 0) line += text;
    return line;
}

//~ Body

float savesSheet(launcher::App& app, ui::Rect column) {
    const float s = ui::context.scale;
    const float x0 = column.x, cw = column.w;
    float y = column.y;

    //- The lists, once per opening (and again after a backup)
    if (!state.savesRequested && taskIdle(app)) {
        // The flag is set together with the request, so later frames do not ask again. If another
        // task is running when the sheet opens, the flag stays false and the request goes out in
        // the first frame in which the app is idle.
        state.savesRequested = true;
        app.listBackups();
    }

    //- The card
    sheetSection(x0, y,
                 app.gameId == "tmo" ? "MEMORY CARD  \xC2\xB7  TESMIRE ONDREL"
                                     : "MEMORY CARD  \xC2\xB7  SOLLARA ONDREL");
    sheetParagraph(x0, cw, y, ui::colour(ui::role::textSecondary),
                   "Your saves are kept apart from the game, so updates and rebuilds never touch "
                   "them. Each game has a card of its own.");
    // The one base path for this sheet: the folder row, the button that opens it and the "backups"
    // folder at the end all use it.
    const std::filesystem::path dataDir = app.gameDataDir();
    y += infoRow({x0, y, cw, 0}, "Folder", launcher::pathToUtf8(dataDir)) + 6 * s;
    const float backupW = ui::buttonWidth("Back up now", true);
    if (ui::button("Back up now", {x0, y, backupW, 38 * s}, ui::ButtonPrimary, ui::iconSave,
                   taskIdle(app))) {
        app.backupSaves();
        // Clearing the flag makes the block at the top ask for the lists again. While the backup
        // task is unfinished that block waits, so the new listing is requested after the backup
        // has ended and can include it.
        state.savesRequested = false;
    }
    const float openW = ui::buttonWidth("Open the folder", true);
    if (ui::button("Open the folder", {x0 + backupW + 8 * s, y, openW, 38 * s}, ui::ButtonGhost,
                   ui::iconFolder))
        platform::openFolder(dataDir);
    y += 48 * s;

    //- Saved games
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "SAVED GAMES");
    const launcher::Json& saves = app.current.saves;
    // The loading text appears only while there is nothing to show; saves that are already known
    // stay visible during a new listing.
    if (saves.size() == 0) {
        sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                       taskRunning(app, "backup_list")
                           ? "Loading..."
                           : "None yet: save in the game and it shows here.");
    } else {
        std::vector<int32_t> slots;
        for (size_t i = 0; i < saves.size(); ++i) {
            const int32_t slot = saves.at(i).get("slot").int32();
            // Only the first row of a slot may look up a thumbnail. Slots 2, 5, 2 give true, true,
            // false, so the third row shows the number instead of a picture.
            const bool first = std::find(slots.begin(), slots.end(), slot) == slots.end();
            if (first) slots.push_back(slot);
            saveRow(app, saves.at(i), int32_t(i), first, x0, cw, y);
        }
    }
    y += 4 * s;

    //- Backups
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "BACKUPS");
    const launcher::Json& backups = app.current.backups;
    // Both tasks replace the list with the spinner, so no Restore button is drawn while the
    // backups are being written or read again.
    if (taskRunning(app, "backup") || taskRunning(app, "backup_list")) {
        ui::spinner(x0 + 9 * s, y + 11 * s, 7 * s, ui::colour(ui::role::textSecondary), 1.8f * s);
        ui::drawTextInRect(0, 14.5f * s, {x0 + 26 * s, y, cw, 22 * s},
                           ui::colour(ui::role::textSecondary), "Loading...", 0);
        y += 34 * s;
    } else if (backups.size() == 0) {
        sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                       "None yet. A backup is a zip of the card, with the order the game needs.");
    } else {
        for (size_t i = 0; i < backups.size(); ++i)
            backupRow(app, backups.at(i), int32_t(i), x0, cw, y);
    }
    // Gives the reason for the disabled Restore buttons, which test the same flag.
    if (app.gameRunning)
        sheetParagraph(x0, cw, y, ui::colour(ui::role::warning),
                       "Quit the game to restore a backup.");
    y += 4 * s;
    const float folderW = ui::buttonWidth("Open the backups folder", true);
    if (ui::button("Open the backups folder", {x0, y, folderW, 38 * s}, ui::ButtonGhost,
                   ui::iconFolder))
        platform::openFolder(dataDir / "backups");
    y += 48 * s;
    // The cursor after the last button is the bottom of the sheet's contents.
    return y;
}

} // namespace screens
