// The help sheet: report, who maintains what, files, the key tables, the gamepad line and the
// installation's facts.
#include "screens/sheets/help.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/page_helpers.h"
#include "screens/sheets/sheet_layer.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

namespace screens {

namespace {

// Lays the sheet out as a single column: a running y starts at the column's top, each block draws
// at it and moves it down, and its last value is returned as the end of the body. The key tables
// are constant arrays drawn by one template, while the file list is rebuilt and checked against
// the disk on each call. A button's click is handled in the call that draws it, so its action runs
// in the middle of the layout. Nothing is kept here between calls; which sheet is open lives in
// the shared screen state.
struct KeyRow {
    const char* key;
    const char* text;
};

constexpr KeyRow keyboardKeys[] = {
    {"Enter", "The highlighted action (Play, Build...)"},
    {"Esc", "Close a sheet or a dialog"},
    {"F1", "This help"},
    {"Ctrl+L", "The log of a running task"},
    {"Tab", "Move between controls"},
};

constexpr KeyRow gameKeys[] = {
    {"F2", "Settings: graphics, draw distance, sound, controls (live)"},
    {"F5", "Trainer: health, vehicles, teleport, missions, save anywhere"},
    {"F6", "Free camera"},
    {"F3", "Performance overlay (F4 records a CSV)"},
    {"F8", "Screenshot"},
    {"Alt+Enter", "Full screen / window"},
};

// The array is taken by reference so that N is deduced: a row added to a table needs no count
// changed. y is the caller's running position and ends below the last row.
template <size_t N> void keyRows(const KeyRow (&rows)[N], float x0, float cw, float& y) {
    const float s = ui::context.scale;
    for (const KeyRow& row : rows) {
        // The cap is as wide as its text plus 8 units on either side, so "Alt+Enter" gets a wider
        // cap than "F2". The description starts at a fixed 84 units whatever the cap's width, so a
        // key name whose cap is wider than that would run into it.
        const float capW = ui::measureText(1, 12 * s, row.key) + 16 * s;
        // At scale 1 the 22-high cap sits 3 below the row's top, which centres it in the 28-high
        // text box beside it (3 + 22 + 3); the step of 32 then leaves 4 between rows.
        const ui::Rect cap{x0, y + 3 * s, capW, 22 * s};
        const float r = 5 * s;
        draw::roundRect(cap, ui::colour(ui::role::control), ui::colour(ui::role::control),
                        draw::radii(r), ui::scaleAlpha(ui::colour(ui::role::ink), 0.10f),
                        ui::pixelScale(), 0);
        ui::drawTextInRect(1, 12 * s, cap, ui::colour(ui::role::text), row.key, 1);
        ui::drawTextInRect(0, 13 * s, {x0 + 84 * s, y, cw - 84 * s, 28 * s},
                           ui::colour(ui::role::textSecondary), row.text, 0);
        y += 32 * s;
    }
}

} // namespace

std::vector<HelpFile> helpFiles(const launcher::App& app) {
    const std::filesystem::path build = app.gameBuildDir();
    std::vector<HelpFile> files = {
        {"The game's last log", build / "run" / "launcher_game.log", false},
        {"Build log", build / "build.log", false},
        {"README", app.gameFolder / "README.md", false},
    };
    // Checked anew on every call, so a log written while the sheet is open enables its button at
    // the next draw.
    for (HelpFile& f : files) f.exists = launcher::isRegularFile(f.path);
    return files;
}

float helpSheet(launcher::App& app, ui::Rect column) {
    const float s = ui::context.scale;
    const float x0 = column.x, cw = column.w;
    const uint32_t muted = ui::colour(ui::role::muted);
    float y = column.y;

    //- Report
    sheetSection(x0, y, "REPORT A PROBLEM");
    sheetParagraph(x0, cw, y, ui::colour(ui::role::textSecondary),
                   "Makes a zip of the build's and the game's logs and what this PC has - no game "
                   "files, no saves - to attach to your bug report.");
    // A report can start only when no task is running; the null test has to come first, since
    // there may be no task at all.
    if (ui::button("Make a report", {x0, y, ui::buttonWidth("Make a report", true), 38 * s},
                   ui::ButtonPrimary, ui::iconBug, !app.task || app.task->finished)) {
        // The sheet is closed in the shared state, but this call still draws the rest of the body
        // and returns its full height.
        state.sheet = SheetNone;
        app.makeReport();
    }
    y += 48 * s;

    //- Who maintains what
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "WHO MAINTAINS WHAT");
    sheetParagraph(x0, cw, y, muted,
                   "Each city's port is its own project: problems with Tesmire Ondrel go to the "
                   "Tesmire port's issue tracker, problems with Sollara Ondrel to the Sollara "
                   "port's. Problems with this launcher (set-up, builds, saves, mods) go to the "
                   "launcher's tracker. Attach the report either way.");

    //- Files
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "FILES");
    for (const HelpFile& f : helpFiles(app)) {
        // The button reaches 4 units past the column on both sides: it starts 4 to the left and is
        // 8 wider.
        if (ui::button(f.label, {x0 - 4 * s, y, cw + 8 * s, 36 * s}, ui::ButtonGhost,
                       ui::iconDocument, f.exists))
            platform::openPath(f.path);
        y += 40 * s;
    }

    //- Keys
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "KEYBOARD");
    keyRows(keyboardKeys, x0, cw, y);
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "IN THE GAME");
    keyRows(gameKeys, x0, cw, y);
    sheetParagraph(x0, cw, y, muted,
                   "On a gamepad: Back + Start for the settings, Back + RB for the trainer, Back "
                   "+ LB for the free camera.");
    if (ui::button("Game settings", {x0, y, ui::buttonWidth("Game settings", true), 38 * s},
                   ui::ButtonGhost, ui::iconSettings))
        openSheet(SheetGameSettings);
    y += 48 * s;

    //- About
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "ABOUT");
    const ui::Rect row{x0, 0, cw, 0};
    // infoRow returns the height it used, so y moves by what each value needs. Of row only x and w
    // are read; its zero y and height are never used.
    const auto info = [&](const char* label, const std::string& value) {
        y += infoRow({row.x, y, row.w, 0}, label, value);
    };
    info("App", "Kavro Ondrel Zuzozizodi - Tesmire Ondrel, Sollara Ondrel, Kavro Ondrel");
    info("Version", app.versionText);
    info("Folder", launcher::pathToUtf8(app.gameFolder));
    info("Python", app.pythonExe);
    y += 6 * s;
    sheetParagraph(x0, cw, y, muted,
                   "An unofficial port, made by fans. The recompiled games and their names belong "
                   "to their owners; this port contains no game code or data: the game is built "
                   "from your own disc.");
    return y;
}

} // namespace screens
