// The launcher settings sheet: one section after the other, each control writing its setting
// into the App; the file is saved once at the end of a frame in which something changed.
//
// Index: theme, address and shortcut rules | sections | body
#include "screens/sheets/settings.h"

#include "launcher/app.h"
#include "platform/input.h"
#include "platform/system.h"
#include "screens/actions.h"
#include "screens/page_helpers.h"
#include "screens/sheets/sheet_layer.h"
#include "screens/state.h"
#include "ui/icons.h"

#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <vector>

namespace screens {

namespace {

// The short-circuit matters: without a task there is nothing to read finished from.
bool taskIdle(const launcher::App& app) {
    return !app.task || app.task->finished;
}

// A label at the row's left and a switch at its right; true when flipped.
bool toggleRow(const char* id, const char* text, float x0, float cw, float& y, bool& value) {
    // The label stops 60 short of the right edge, which leaves a gap of 16 before the switch of
    // 44. The flip is written straight into the caller's value, and y moves on by 34 for whatever
    // comes next.
    const float s = ui::context.scale;
    ui::drawTextInRect(0, 14.5f * s, {x0, y, cw - 60 * s, 30 * s}, ui::colour(ui::role::text), text,
                       0);
    const bool flipped = ui::toggle(id, {x0 + cw - 44 * s, y, 44 * s, 30 * s}, value, true);
    y += 34 * s;
    return flipped;
}

float ownWidth(const char* label) {
    return ui::buttonWidth(label, true);
}

} // namespace

//~ Theme, address and shortcut rules

int32_t themeSegment(const std::string& theme) {
    // The numbers are positions in the segment list of the appearance section, and themeValue is
    // the way back, so all three must keep the same order. An unknown or empty theme counts as 0,
    // the system's.
    if (theme == "light") return 1;
    if (theme == "dark") return 2;
    return 0;
}

const char* themeValue(int32_t segment) {
    return segment == 1 ? "light" : segment == 2 ? "dark" : "system";
}

// darkMode matters only for the system choice; the two fixed themes read the same either way.
std::string themeNote(int32_t segment, bool darkMode) {
    if (segment == 1) return "Always light.";
    if (segment == 2) return "Always dark.";
    return std::string("Follows Windows' app mode, now ") + (darkMode ? "dark." : "light.");
}

// rfind from position 0 can match only at the very start, so an address further along in the text
// does not count. The comparison is case-sensitive.
bool isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// The error is read only when no shortcut was made.
ShortcutToast shortcutToast(bool made, const std::string& error) {
    if (made) return {"Shortcut \"Kavro Ondrel Zuzozizodi\" added to the desktop", 0};
    // A failure is a failure even when the system gave no reason.
    return {"No shortcut: " + (error.empty() ? std::string("the system gave no reason") : error),
            ui::colour(ui::role::danger)};
}

//~ Sections

namespace {

bool afterLaunchSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    struct Row {
        const char* id;
        const char* title;
        const char* subtitle;
        float height;
    };
    // The id is also the value stored in app.afterLaunch, so changing one here would leave an
    // earlier choice matching no row. The height is 56 with a subtitle and 44 without.
    static const Row rows[] = {
        {"minimize", "Minimize the launcher", "It comes back when the game ends", 56},
        {"close", "Close the launcher", "", 44},
        {"stay", "Keep the launcher open", "", 44},
    };
    bool changed = false;
    sheetSection(x0, y, "WHEN THE GAME STARTS");
    for (const Row& r : rows) {
        // Reaches 10 past the column on both sides, so the row's surface is wider than the text
        // column.
        const ui::Rect rect{x0 - 10 * s, y, cw + 20 * s, r.height * s};
        if (ui::radioRow(std::string("#after-") + r.id, rect, r.title, r.subtitle,
                         app.afterLaunch == r.id, true)) {
            app.afterLaunch = r.id; // the selected row counts as a change too
            changed = true;
        }
        y += r.height * s + 2 * s;
    }
    return changed;
}

bool updatesSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    const uint32_t text = ui::colour(ui::role::muted);
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "UPDATES");
    const launcher::Json& check = app.updateCheck;
    // An installed update goes before an available one: until the restart the new version is not
    // in use, so the sheet offers the restart and not another update.
    if (!app.updatedVersion.empty()) {
        const std::string pill = "VERSION " + app.updatedVersion + " INSTALLED";
        ui::pill({x0, y, ui::pillWidth(pill), 22 * s}, pill, ui::colour(ui::role::success));
        y += 34 * s;
        sheetParagraph(x0, cw, y, text,
                       "Restart the launcher to use the new version, then update the build.");
        if (ui::button("Restart", {x0, y, ownWidth("Restart"), 38 * s}, ui::ButtonPrimary,
                       ui::iconRefresh))
            restartLauncher(app);
        y += 48 * s;
    } else if (check.get("newer").isTrue()) {
        const std::string pill = "VERSION " + check.get("latest").str() + " AVAILABLE";
        ui::pill({x0, y, ui::pillWidth(pill), 22 * s}, pill, ui::colour(ui::role::accent));
        y += 34 * s;
        const float updateW = ownWidth("Update now");
        // Offered only while no task is unfinished and the game is not running.
        if (ui::button("Update now", {x0, y, updateW, 38 * s}, ui::ButtonPrimary, ui::iconDownload,
                       !app.taskUnfinished() && !app.gameRunning)) {
            // The sheet closes before the update starts, so it does not stay in front of it.
            state.sheet = SheetNone;
            app.applyUpdate();
        }
        const std::string url = check.get("url").str();
        // The address comes from the update check's answer, so the button works only for http and
        // https; an empty address disables it too.
        if (ui::button("What's new", {x0 + updateW + 8 * s, y, ownWidth("What's new"), 38 * s},
                       ui::ButtonGhost, ui::iconOpenOutside, isWebAddress(url))) {
            std::string error;
            platform::openUrl(url, error);
        }
        y += 52 * s;
    } else {
        // infoRow answers with the height it used, which is why the rectangle can be passed with a
        // height of 0.
        y += infoRow({x0, y, cw, 0}, "This version", app.versionText);
    }

    const bool changed = toggleRow("#check-updates", "Check for a new release at start", x0, cw, y,
                                   app.checkUpdates);
    sheetParagraph(x0, cw, y, text, "One request to GitHub; nothing about you or your PC is sent.");
    // The test for an unfinished task comes first, so the kind is read only when there is one.
    // Another kind of task also disables the button below, but leaves its label at "Check now".
    const bool checking = app.taskUnfinished() && app.task->kind == "update_check";
    if (ui::button(checking ? "Checking..." : "Check now",
                   {x0, y, ownWidth(checking ? "Checking..." : "Check now"), 38 * s},
                   ui::ButtonSecondary, ui::iconSync, taskIdle(app)))
        app.checkForUpdates(false);
    y += 48 * s;
    // Only the switch counts as a change to save; the buttons of this section start actions and
    // leave the flag alone.
    return changed;
}

bool appearanceSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    static const std::vector<std::string> segments = {"System", "Light", "Dark"};
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "APPEARANCE");
    // A local copy that the segmented control updates in place. The theme is written back only on
    // a change, so an unknown stored theme shows as System without being overwritten.
    int32_t segment = themeSegment(app.theme);
    const bool changed =
        ui::segmented("#theme", {x0, y, std::min(cw, 340 * s), 38 * s}, segments, segment, true);
    if (changed) app.theme = themeValue(segment);
    y += 48 * s;
    // Uses the segment after the click, so the note fits the new choice in the same frame.
    sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                   themeNote(segment, platform::input.darkMode));
    return changed;
}

// Returns nothing, unlike the sections with a setting of their own: its button never asks for a
// save here.
void experimentalSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "EXPERIMENTAL");
    sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                   "Kavro Ondrel - Tesmire and Sollara at once - is the third tab at the top. Its "
                   "Home says what each city still needs; Play there starts both.");
    // Not available during a task or a running game, nor when the combined mode is already on and
    // there is nothing to switch to.
    if (ui::button("Open Kavro Ondrel", {x0, y, ownWidth("Open Kavro Ondrel"), 38 * s},
                   ui::ButtonGhost, ui::iconChevronRight,
                   !app.taskUnfinished() && !app.gameRunning && !app.combinedMode)) {
        state.sheet = SheetNone;
        switchGame(app, "ondrel");
    }
    y += 48 * s;
}

bool launcherSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "THIS LAUNCHER");
    // The switch shows what reduceMotion(app) answers, and app.reduceMotion is written only on a
    // flip, so merely drawing the section stores nothing.
    bool reduce = reduceMotion(app);
    const bool changed = toggleRow("#reduce-motion", "Reduce motion", x0, cw, y, reduce);
    if (changed) app.reduceMotion = reduce;
    sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                   "Everything moves at once instead of animating, and Home's scene stands "
                   "still.");
    const char* shortcut = "Add a shortcut to the desktop";
    if (ui::button(shortcut, {x0, y, ownWidth(shortcut), 38 * s}, ui::ButtonSecondary,
                   ui::iconLink)) {
        std::string error;
        // The result is known at once and goes out as a toast. Making a shortcut is not a setting,
        // so it does not touch the changed flag.
        const bool made = app.createShortcut(error);
        const ShortcutToast t = shortcutToast(made, error);
        toast(t.text, t.colour);
    }
    y += 48 * s;
    return changed;
}

void gameSettingsSection(launcher::App& app, float x0, float cw, float& y) {
    const float s = ui::context.scale;
    sheetDivider(x0, cw, y);
    sheetSection(x0, y, "THE GAME'S SETTINGS");
    sheetParagraph(x0, cw, y, ui::colour(ui::role::muted),
                   std::string("Draw distance, resolution, frame rate, sound and controls are ") +
                       app.gameTitle() +
                       "'s own: change them here before you play, or press F2 in the game to "
                       "change them live.");
    // Leaves y at the top of the button: this is the last section, and settingsSheet adds the
    // button's height after it. A section placed below this one would have to move y on first.
    if (ui::button("Game settings", {x0, y, ownWidth("Game settings"), 38 * s}, ui::ButtonSecondary,
                   ui::iconSettings))
        openSheet(SheetGameSettings);
}

} // namespace

//~ Body

float settingsSheet(launcher::App& app, ui::Rect column) {
    const float s = ui::context.scale;
    const float x0 = column.x, cw = column.w;
    float y = column.y;
    // The sections run in the order they appear, and each moves the shared y down for the next
    // one.
    bool changed = afterLaunchSection(app, x0, cw, y);
    // A build that cannot replace itself offers no update rows.
    if (launcher::canSelfUpdate()) changed |= updatesSection(app, x0, cw, y);
    // The |= operator always calls its right side. With a short-circuiting || a change higher up
    // would keep this section from being drawn in that frame.
    changed |= appearanceSection(app, x0, cw, y);
    experimentalSection(app, x0, cw, y);
    changed |= launcherSection(app, x0, cw, y);
    gameSettingsSection(app, x0, cw, y);
    // Comes after all the sections, so several changes in one frame cost a single save.
    if (changed) app.saveSettings();
    // The last button's height of 38 and a margin of 10, which gameSettingsSection left out.
    y += 48 * s;
    return y;
}

} // namespace screens
