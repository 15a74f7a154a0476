// The build folder panel: the build folder and source folder sections and the check's
// findings about the folder.
#include "screens/setup/build_folder_panel.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/choosers.h"
#include "screens/formatting.h"
#include "screens/page_helpers.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>

namespace screens {

namespace {

// A wrapped paragraph at most 640 units wide; y moves below it.
void paragraph(float x, float w, float& y, uint32_t c, std::string_view text) {
    const float s = ui::context.scale;
    // The height drawn plus a gap of 6 units is added to the caller's y, so paragraphs stack
    // without further sums.
    y += ui::drawParagraph(0, 14.5f * s, x, y, std::min(640 * s, w), c, text, 1.45f) + 6 * s;
}

// Leaves y alone although it is passed by reference. The callers add 28 units themselves, which
// lets the pill share the heading's line.
void heading(float x, float w, float& y, std::string_view text) {
    const float s = ui::context.scale;
    ui::drawTextInRect(1, 15.5f * s, {x, y, w, 24 * s}, ui::colour(ui::role::text), text, 0);
}

} // namespace

// Decides whether the two buttons that change the folder are enabled: there must be an App, no
// unfinished task and no running game.
bool buildFolderChangeable() {
    const launcher::App* app = state.app;
    return app && noUnfinishedTask(*app) && !app->gameRunning;
}

// Lays everything out downwards from y and leaves y below the last item; of the area only x and
// width are used here. Each item relies on the one before it having moved y.
void buildFolderPanel(ui::Rect area, float& y) {
    if (!state.app) return;
    launcher::App& app = *state.app;
    const float s = ui::context.scale;
    const float x = area.x, w = area.w;
    const bool enabled = buildFolderChangeable();
    const bool custom = app.buildDirIsCustom();
    // Guards the rows that show figures from the report, so they are left out until there is one
    // instead of showing empty values.
    const bool haveReport = app.current.report.isObject();
    const launcher::Json& folder = app.current.report.get("folder");

    //- Build folder
    heading(x, w, y, "Build folder");
    const char* pillText = custom ? "CHOSEN" : "DEFAULT";
    const float pw = ui::pillWidth(pillText);
    // Aligned to the right edge on the heading's line, so it has to be drawn before y moves on.
    ui::pill({x + w - pw, y + s, pw, 22 * s}, pillText,
             ui::colour(custom ? ui::role::accent : ui::role::muted));
    y += 28 * s;
    paragraph(x, w, y, ui::colour(ui::role::muted),
              "The built game, its settings and logs: about 1 to 3 GB.");
    y += infoRow({x, y, w, 0}, "Location", launcher::pathToUtf8(app.buildFolder));
    if (haveReport)
        y += infoRow({x, y, w, 0}, "Free space",
                     formatGigabytes(folder.get("free_bytes").num()) +
                         " on that drive  (a build needs about " +
                         formatGigabytes(folder.get("need_bytes").num()) + ")");
    y += 6 * s;
    // bx walks along the button row: each button moves it by its own width plus 8 units, so Open
    // closes up when the default button is not shown.
    float bx = x;
    const float h = 38 * s;
    float bw = ui::buttonWidth("Choose another folder", true);
    // The chooser starts in the parent of the present build folder, so its neighbours are in view.
    if (ui::button("Choose another folder", {bx, y, bw, h}, ui::ButtonSecondary, ui::iconFolder,
                   enabled))
        chooseBuildDir(app.buildFolder.parent_path());
    bx += bw + 8 * s;
    if (custom) {
        bw = ui::buttonWidth("Use the default");
        if (ui::button("Use the default", {bx, y, bw, h}, ui::ButtonGhost, 0, enabled)) {
            // The default is the "build" folder inside the game folder. The click only asks for a
            // check of it and marks that check as pending; the location is not changed here.
            app.checkBuildDir(app.gameFolder / "build");
            state.buildDirCheckPending = true;
        }
        bx += bw + 8 * s;
    }
    bw = ui::buttonWidth("Open");
    // Stays enabled while the folder cannot be changed, since opening it alters nothing. The width
    // above is measured from "Open" alone, without the suffix.
    if (ui::button("Open##build", {bx, y, bw, h}, ui::ButtonGhost))
        platform::openFolder(app.buildFolder);
    // The button's 38 units plus a gap of 10.
    y += 48 * s;
    if (app.gameRunning)
        paragraph(x, w, y, ui::colour(ui::role::warning), "Quit the game to change it.");

    //- Source folder
    y += 14 * s;
    heading(x, w, y, "Source folder");
    y += 28 * s;
    paragraph(x, w, y, ui::colour(ui::role::muted),
              "The launcher, its scripts and the recompiled code (0.2 GB). Move it by moving "
              "the whole folder.");
    y += infoRow({x, y, w, 0}, "Location", launcher::pathToUtf8(app.gameFolder));
    if (haveReport) {
        const launcher::Json& memory = app.current.report.get("memory");
        // The message is coloured as a warning unless the report's "ok" is true, so a missing
        // value warns as well.
        y += infoRow({x, y, w, 0}, "PC memory", memory.get("message").str(),
                     ui::colour(memory.get("ok").isTrue() ? ui::role::text : ui::role::warning));
    }
    y += 6 * s;
    bw = ui::buttonWidth("Open in Explorer", true);
    if (ui::button("Open in Explorer", {x, y, bw, h}, ui::ButtonGhost, ui::iconOpenOutside))
        platform::openFolder(app.gameFolder);
    y += 52 * s;

    //- What the check found
    if (!app.reportReady) {
        // The order of these cases matters: no report yet shows the checking line, a cached one
        // shows nothing, and the offer to check again appears only when no check is running and
        // there is no report to read.
        y = checkingLine(x, w, y);
    } else if (app.reportFromCache) {
        // The cached report's findings may be stale: wait for the fresh check.
    } else if (!app.doctorRunning && !haveReport) {
        checkAgainNotice(app, area, y);
    } else {
        // Keeps only the entries whose message is a string, so each notice below has a text to
        // show.
        const launcher::Json warnings =
            folder.get("warnings").objectsWith("message", launcher::Json::String);
        for (size_t i = 0; i < warnings.size(); ++i)
            notice(x, w, y, ui::colour(ui::role::warning), "Worth fixing",
                   warnings.at(i).get("message").str());
    }
}

} // namespace screens
