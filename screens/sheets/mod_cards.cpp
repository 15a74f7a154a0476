// One mod's card: title and switch, where its files come from and what the app keeps, the
// warning of a missing or changed original, one row per entry with its slot and status, the
// value tables on demand, the buttons, and the box drawn behind it all.
#include "launcher/app.h"
#include "screens/choosers.h"
#include "screens/sheets/mods.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/mods_listing.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

using launcher::Json;

namespace {

// Draws one card from top to bottom with a running T, and derives the card's height from where T
// ends. The facts that the card and its entry rows share are worked out once per call and passed
// down in a context that only refers to the app and the mod, so it must not outlive the call. Text
// comes straight from the mod's JSON through small line builders, several of which return an empty
// string when there is nothing to show, so that the caller skips the line and its gap. Clicks
// don't change the listing here: they go to the page's actions, which run a command, open a
// chooser or alter the page state.
struct CardContext {
    launcher::App& app;
    const Json& mod;
    float x0, iw;
    bool enabled, loaderOn, idle, showValues;
};

// Returns the height of the wrapped paragraph, not a new position: callers add it to their T.
float small(float x, float y, float w, int32_t role, const std::string& text) {
    return ui::drawParagraph(0, 13 * ui::context.scale, x, y, w, ui::colour(role), text, 1.35f);
}

std::string sourceLine(const Json& mod) {
    std::string line = mod.get("storage").str() == "in_place"
                           ? "Kept where it is: " + joinTexts(mod.get("places")) +
                                 "  \xC2\xB7  the app keeps " +
                                 formatModSize(mod.get("stored").num())
                           : "From " + mod.get("source").str() + "  \xC2\xB7  imported copy " +
                                 formatModSize(mod.get("stored").num());
    const double converted = mod.get("converted").num();
    // The converted models are mentioned only when they take up space, so a mod without any gets
    // no empty bracket.
    if (converted > 0) line += " (converted models " + formatModSize(converted) + ")";
    return line;
}

// "New values: name value (stock x),  ..."; empty without fields.
std::string fieldsLine(const Json& entry) {
    // Elements that aren't objects are dropped first, so the index and the comma test below count
    // only usable fields.
    const Json fields = entry.get("fields").elementsOf(Json::ObjectKind);
    std::string list;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Json& f = fields.at(i);
        if (i) list += ",  ";
        const std::string value = f.get("value").str();
        list += f.get("name").str() + " " + value;
        const Json& stock = f.get("stock");
        // The stock value is added only when it is a string and differs from the new one: value
        // 120 with stock 100 reads "120 (stock 100)", while 120 with stock 120 reads just "120".
        if (stock.kind == Json::String && stock.text != value)
            list += " (stock " + stock.text + ")";
    }
    return list.empty() ? list : "New values: " + list;
}

std::string appliedLines(const Json& entry) {
    const Json applied = entry.get("applied").elementsOf(Json::String);
    std::string lines;
    // At most the first eight texts are used, which bounds the card's height however much was
    // logged. Empty texts count towards the eight.
    for (size_t i = 0; i < applied.size() && i < 8; ++i) {
        const std::string text = applied.at(i).str();
        if (!lines.empty()) lines += "\n";
        lines += text;
    }
    // Also true for an empty string, so no heading is shown above nothing, whether the list was
    // empty or its texts held only line breaks.
    if (lines.find_first_not_of('\n') == std::string::npos) return {};
    return "The game at its last start (\"was\" = before the mod):\n" + lines;
}

// Draws one entry at T and moves T below it. The pill, title and slot button share the first line;
// the lines under it are indented to the title's left edge.
void entryRow(const CardContext& c, const Json& entry, float& T) {
    const float s = ui::context.scale;
    const KindPill pill = kindPill(entry.get("kind").str());
    const float p = ui::pillWidth(pill.label);
    const bool setAside = entry.get("off").isTrue();
    // The pill is greyed when the whole mod is off or when this entry alone is set aside.
    ui::pill({c.x0, T + 2 * s, p, 20 * s}, pill.label,
             ui::colour(!c.enabled || setAside ? ui::role::muted : pill.role));
    const bool canMove = entryCanMove(entry);
    // Zero when the entry can't be moved, which gives the button's room to the title.
    const float cw = canMove ? ui::buttonWidth("Change slot", false, 13 * s) : 0;
    const std::string first =
        shownPcName(entry) + "  \xE2\x86\x92  " + entry.get("targetName").str();
    // The 16 taken off is a gap of 8 on each side of the title. At scale 1 with iw 400, a pill of
    // 60 and a button of 100, the title runs from 68 to 292 and the button starts at 300.
    ui::drawTextInRect(1, 14.5f * s, {c.x0 + p + 8 * s, T, c.iw - p - cw - 16 * s, 24 * s},
                       ui::colour(entryTarget(entry) >= 0 ? ui::role::text : ui::role::warning),
                       first, 0);
    // The picker is filled from the listing, so the button is also disabled until the listing is
    // an object, not just while a task runs.
    if (canMove && ui::button("Change slot", {c.x0 + c.iw - cw, T - 2 * s, cw, 28 * s},
                              ui::ButtonGhost, 0, c.idle && c.app.mods.isObject(), 13 * s))
        openSlotPicker(c.app.mods, c.mod, entry);
    T += 26 * s;
    const float tx = c.x0 + p + 8 * s, tw = c.iw - p - 8 * s;
    T += small(tx, T, tw, ui::role::textSecondary, entryChangesLine(entry));
    const std::string status = entryStatus(c.mod, entry, c.loaderOn);
    T += small(tx, T, tw, entryStatusRole(status), status);
    if (!c.showValues) return;
    const std::string fields = fieldsLine(entry);
    // The 2 units are added twice on purpose: once to place the text lower, once to move T by the
    // same amount, as the returned height doesn't include the gap.
    if (!fields.empty()) T += small(tx, T + 2 * s, tw, ui::role::text, fields) + 2 * s;
    const std::string applied = appliedLines(entry);
    if (!applied.empty()) T += small(tx, T + 2 * s, tw, ui::role::muted, applied) + 2 * s;
    if (entry.get("skipped").elementsOf(Json::String).size() > 0)
        T += small(tx, T + 2 * s, tw, ui::role::muted,
                   "Not used: " + joinTexts(entry.get("skipped"))) +
             2 * s;
}

// The id is made from the label, so callers pass the very label the button was drawn with,
// including one that changes, such as "Remove: sure?".
void tooltip(const std::string& label, ui::Rect rect, const char* text) {
    ui::setTooltip(ui::getId(label), rect, text);
}

} // namespace

// The order of the blocks matters, since each starts where T was left by the one before. T is an
// absolute position, while the result is a height measured from Y.
float modCard(launcher::App& app, const Json& mod, ui::Rect page, float Y) {
    const float s = ui::context.scale;
    const std::string id = mod.get("id").str();
    const CardContext c{app,
                        mod,
                        page.x + 14 * s,
                        page.w - 28 * s,
                        mod.get("enabled").isTrue(),
                        modsLoaderOn(app.mods),
                        modsIdle(app),
                        valuesShown(id)};
    const float x0 = c.x0, iw = c.iw;
    const bool inPlace = mod.get("storage").str() == "in_place";
    // Two or more source files make the choosers ask for a folder; one or none makes them ask for
    // a file.
    const bool folderOriginal = mod.get("sources").size() >= 2;

    ui::drawTextInRect(1, 15.5f * s, {x0, Y + 12 * s, iw - 60 * s, 24 * s},
                       ui::colour(c.enabled ? ui::role::text : ui::role::textSecondary),
                       mod.get("name").str(), 0);
    bool on = c.enabled; // this frame's copy: the next listing sets the switch again
    if (ui::toggle("#on", {x0 + iw - 44 * s, Y + 10 * s, 44 * s, 28 * s}, on, c.idle))
        sendModSwitch(app, id, on);
    float T = Y + 38 * s;
    T += small(x0, T, iw, ui::role::muted, sourceLine(mod)) + 6 * s;

    const std::string original = mod.get("original").str();
    // Only a mod read from its own place can lose its original this way; an imported one shows no
    // warning whatever this field says.
    if (inPlace && (original == "missing" || original == "changed")) {
        const std::string warning =
            original == "missing"
                ? "Original missing (" + joinTexts(mod.get("missing")) +
                      "): moved, renamed or deleted. The game skips this mod until you find it "
                      "again."
                : "Original changed (" + joinTexts(mod.get("changed")) +
                      "): it isn't the file you added. Find the added one again, or add the new "
                      "one as a new mod.";
        T += ui::drawParagraph(1, 13 * s, x0, T, iw, ui::colour(ui::role::danger), warning, 1.35f) +
             4 * s;
        const float findW = ui::buttonWidth("Find it again...", false, 13 * s);
        const ui::Rect findRect{x0 - 6 * s, T, findW, 30 * s};
        if (ui::button("Find it again...", findRect, ui::ButtonPrimary, 0, c.idle, 13 * s))
            chooseModOriginal(id, folderOriginal, false);
        tooltip("Find it again...", findRect,
                folderOriginal ? "Pick the folder that holds the mod's files now"
                               : "Pick the file where it is now");
        const ui::Rect copyRect{x0 + findW, T,
                                ui::buttonWidth("Import a copy instead...", false, 13 * s), 30 * s};
        if (ui::button("Import a copy instead...", copyRect, ui::ButtonGhost, 0, c.idle, 13 * s))
            chooseModOriginal(id, folderOriginal, true);
        tooltip("Import a copy instead...", copyRect,
                "Pick it, and the app keeps its own copy from now on (you may delete the "
                "original then)");
        T += 38 * s;
    }
    T += 4 * s;

    const Json entries = mod.get("entries").elementsOf(Json::ObjectKind);
    for (size_t j = 0; j < entries.size(); ++j) {
        // Rows repeat the same "Change slot" label, so each gets its index as an id scope to keep
        // the buttons apart. The push and pop must stay paired around the row.
        ui::pushIndexId(static_cast<int32_t>(j));
        entryRow(c, entries.at(j), T);
        ui::popId();
        T += 10 * s;
    }
    if (c.showValues) {
        const Json notes = mod.get("notes").elementsOf(Json::String);
        for (size_t i = 0; i < notes.size(); ++i)
            T += small(x0, T, iw, ui::role::muted, "\xE2\x80\xA2 " + notes.at(i).str()) + 2 * s;
    }

    // Buttons
    const float px = 13 * s, bh = 30 * s;
    const std::string valuesLabel = c.showValues ? "Hide values" : "Show values";
    const float wV = ui::buttonWidth(valuesLabel, false, px);
    if (ui::button(valuesLabel, {x0 - 6 * s, T, wV, bh}, ui::ButtonGhost, 0, true, px))
        toggleValues(id);
    // An empty removeArmedFor means that nothing is armed; without the first test, a mod with an
    // empty id would look armed.
    const bool armed = !modsState.removeArmedFor.empty() && modsState.removeArmedFor == id;
    const std::string removeLabel = armed ? "Remove: sure?" : "Remove";
    // Measured from the current label, so arming widens this button and moves the ones to its
    // right.
    const float wR = ui::buttonWidth(removeLabel, false, px);
    const ui::Rect removeRect{x0 + wV, T, wR, bh};
    if (ui::button(removeLabel, removeRect, armed ? ui::ButtonDanger : ui::ButtonGhost, 0, c.idle,
                   px))
        removeClicked(app, id);
    tooltip(removeLabel, removeRect,
            "Deletes the app's copy and converted models (your own original files are never "
            "touched); the slot is stock again at the next start");
    const std::string folder = mod.get("folder").str();
    const float wF = ui::buttonWidth("Files", false, px);
    if (ui::button("Files", {x0 + wV + wR + 4 * s, T, wF, bh}, ui::ButtonGhost, 0, !folder.empty(),
                   px))
        openListedFolder(app, folder);
    const std::string lastLabel = inPlace ? "Import a copy" : "Use the original...";
    const ui::Rect lastRect{x0 + wV + wR + wF + 8 * s, T, ui::buttonWidth(lastLabel, false, px),
                            bh};
    // An imported mod needs only an idle app, but one kept in place must also have its original
    // reported as "ok", because that is what gets copied.
    if (ui::button(lastLabel, lastRect, ui::ButtonGhost, 0,
                   c.idle && (!inPlace || original == "ok"), px)) {
        if (inPlace)
            sendStore(app, id);
        else
            chooseModOriginal(id, folderOriginal, false);
    }
    tooltip(lastLabel, lastRect,
            inPlace ? "The app keeps its own copy from now on: you may move or delete the "
                      "original then"
                    : "Pick the original file (or folder) you imported from: the app reads it "
                      "there and deletes its copy. Don't move or delete the original afterwards.");
    T += 34 * s;

    // The height is known only now, after the texts have wrapped, so the box is drawn last. Its
    // fill stays at 0.035 opacity or below, which leaves the content readable.
    const float h = T - Y + 6 * s;
    const uint32_t ink = ui::colour(ui::role::ink);
    const float r = 12 * s;
    draw::roundRect({page.x, Y, page.w, h}, ui::scaleAlpha(ink, c.enabled ? 0.035f : 0.015f),
                    ui::scaleAlpha(ink, c.enabled ? 0.02f : 0.01f), draw::radii(r),
                    ui::scaleAlpha(ink, 0.07f), ui::pixelScale(), 0);
    return h;
}

} // namespace screens
