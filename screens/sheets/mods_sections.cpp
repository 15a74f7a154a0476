// The mods page from top to bottom: header and explanations, "Add mods as" and the add row,
// the busy, error or notice line, the loader, the first game's music and swim sections, the
// installed mods, what is modified and the last start; or, instead, the slot picker.
//
// Index: helpers, header and adding, loader and the first game, lists, slot picker, page.
#include "screens/sheets/mods.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/choosers.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/mods_listing.h"
#include "screens/sheets/sheet_bodies.h"
#include "screens/sheets/sheet_layer.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>

namespace screens {

using launcher::Json;

namespace {

//~ Helpers

void sectionStart(float x, float w, float& y, const std::string& label) {
    sheetDivider(x, w, y);
    sheetSection(x, y, label);
}

void paragraph(float x, float w, float& y, int32_t role, const std::string& text) {
    // The caller's y moves by the drawn height plus a gap of 8 units, so it is left where the next
    // block begins.
    const float s = ui::context.scale;
    y += ui::drawParagraph(0, 14.5f * s, x, y, w, ui::colour(role), text, 1.45f) + 8 * s;
}

bool sizedButton(const std::string& label, float x, float y, float h, ui::ButtonStyle style,
                 uint32_t icon, bool enabled, float px = 0, float* width = nullptr) {
    // The width is measured with the same label, icon and text size that the button is drawn with;
    // change them together. It is reported through the pointer whether or not the button is
    // clicked, which lets the caller place a neighbour. The return value is the click.
    const float bw = ui::buttonWidth(label, icon != 0, px);
    if (width) *width = bw;
    return ui::button(label, {x, y, bw, h}, style, icon, enabled, px);
}

//~ Header and adding

void headerAndAdding(launcher::App& app, float x, float w, float& y) {
    // Sizes on this page are in units multiplied by this scale, and y is the running cursor: each
    // block draws at y and then moves it down for the next one.
    const float s = ui::context.scale;
    // Read once for the whole block. It disables the choice and import buttons while a task is
    // unfinished; opening the folder needs only a folder name and stays available.
    const bool idle = modsIdle(app);
    const bool firstGame = app.gameId == "tmo";
    ui::drawSectionLabel(
        x, y, ui::colour(ui::role::muted),
        firstGame ? "MODS  \xC2\xB7  TESMIRE ONDREL" : "MODS  \xC2\xB7  SOLLARA ONDREL", s);
    y += 24 * s;
    paragraph(x, w, y, ui::role::textSecondary,
              "PC mods for Kavro III, Sollara and Varenholt, into this game's own vehicle and "
              "weapon slots. A tuning.cfg line changes how a car drives and a guns.dat line how a "
              "weapon fires; a .dff model with its .txd changes how it looks. Each game has its "
              "own mods.");
    paragraph(x, w, y, ui::role::muted,
              "Converted: every handling value with a match here (mass to lights, the flags bit "
              "by bit), weapon range, rate, clip, damage and muzzle position, a car's body, doors, "
              "bonnet, boot, bumpers, windscreen and damaged parts, its paint, dummies and wheel "
              "size, the mod's own wheels (TMO: on this car only), a bike's forks, handlebars and "
              "wheels, each gun of a weapon pack. Not converted: extras, collision, tintset "
              "numbers without a colour list, VHT's skill levels and suspension limits, "
              "animations, PC plugins (never run). Each entry lists what it skipped.");
    paragraph(x, w, y, ui::role::muted,
              "Changes apply when the game starts; your saves are never changed.");

    // "Add mods as"
    ModsPageState& m = modsState;
    ui::drawTextInRect(0, 14.5f * s, {x, y, 150 * s, 30 * s}, ui::colour(ui::role::text),
                       "Add mods as", 0);
    // Filled in by the Import button's call and needed for the position of the second button, so
    // the two calls must stay in this order.
    float importW = 0;
    // The current choice is the primary button and the other one the ghost. A click changes the
    // flag after Import has been drawn, so its own look follows in the next frame, while the two
    // paragraphs and the add row below already use the new value in this one.
    if (sizedButton("Import", x + 150 * s, y, 30 * s,
                    m.addInPlace ? ui::ButtonGhost : ui::ButtonPrimary, 0, idle, 13 * s, &importW))
        m.addInPlace = false;
    if (sizedButton("Keep where it is", x + 150 * s + importW + 6 * s, y, 30 * s,
                    m.addInPlace ? ui::ButtonPrimary : ui::ButtonGhost, 0, idle, 13 * s))
        m.addInPlace = true;
    y += 36 * s;
    paragraph(x, w, y, m.addInPlace ? ui::role::muted : ui::role::text,
              "Import: the app keeps its own copy, so you can delete the zip or files you "
              "imported from.");
    paragraph(x, w, y, m.addInPlace ? ui::role::text : ui::role::muted,
              "Keep where it is: the app only reads the file where it is now and keeps no copy "
              "(only its converted models). Don't move, rename or delete it: if it's gone, the "
              "mod is skipped until you find it again.");

    // The add row
    const std::string folder = app.mods.get("folder").str();
    // The label is used three times: for the width, for the button and for the id its tooltip is
    // attached to. All three need the same string, which is why it is chosen once here.
    const std::string fileLabel = m.addInPlace ? "Add a file" : "Import a file";
    const std::string folderLabel = m.addInPlace ? "Add a folder" : "Import a folder";
    const float fileW = ui::buttonWidth(fileLabel, true);
    const float folderW = ui::buttonWidth(folderLabel, true);
    const float openW = ui::buttonWidth("Open the folder", true);
    // Each rectangle starts where the previous one ends plus 8 units. At scale 1 with x = 0 and a
    // first width of 150, the second button starts at 158.
    const ui::Rect fileRect{x, y, fileW, 38 * s};
    const ui::Rect folderRect{x + fileW + 8 * s, y, folderW, 38 * s};
    const ui::Rect openRect{folderRect.x + folderW + 8 * s, y, openW, 38 * s};
    // The mode is passed along with the request, so the chooser gets the choice as it stands at
    // the click.
    if (ui::button(fileLabel, fileRect, ui::ButtonPrimary, ui::iconOpenFile, idle))
        chooseModFile(m.addInPlace);
    ui::setTooltip(ui::getId(fileLabel), fileRect,
                   "A .zip, a .slm (SL Mod Manager), tuning.cfg, guns.dat, a readme, .dff / "
                   ".txd, .kvt");
    if (ui::button(folderLabel, folderRect, ui::ButtonGhost, ui::iconFolder, idle))
        chooseModFolder(m.addInPlace);
    ui::setTooltip(ui::getId(folderLabel), folderRect,
                   "Loose files: a .dff with its .txd, handling lines...");
    if (ui::button("Open the folder", openRect, ui::ButtonGhost, ui::iconOpenOutside,
                   !folder.empty()))
        openListedFolder(app, folder);
    y += 48 * s;
    paragraph(x, w, y, ui::role::muted,
              ".rar and .7z open with 7-Zip or Windows' / macOS's tar when the computer has one; "
              "else unpack them and import the folder.");

    // Busy, error or notice
    if (modsTaskRunning(app)) {
        // At most one of the three states is drawn: a running task hides an older error, and an
        // error hides a notice. With none of them y stays as it is.
        ui::spinner(x + 9 * s, y + 11 * s, 7 * s, ui::colour(ui::role::textSecondary), 1.8f * s);
        // app.task can be dereferenced here because modsTaskRunning is true only when an
        // unfinished mods task exists.
        ui::drawTextInRect(0, 14.5f * s, {x + 26 * s, y, w, 22 * s},
                           ui::colour(ui::role::textSecondary), app.task->title + "...", 0);
        y += 34 * s;
    } else if (!app.modsError.empty()) {
        paragraph(x, w, y, ui::role::danger, app.modsError);
    } else if (!app.modsNotice.empty()) {
        paragraph(x, w, y, ui::role::success, app.modsNotice);
    }
}

//~ Loader and the first game

void loaderAndFirstGame(launcher::App& app, float x, float w, float& y, bool loaderOn) {
    const float s = ui::context.scale;
    const bool idle = modsIdle(app);
    // Without a listing modsLoaderOn falls back to "on", which is a default and not a reading. The
    // switch is therefore disabled until the listing is an object.
    const bool listed = app.mods.isObject();
    ui::drawTextInRect(0, 14.5f * s, {x, y, w - 60 * s, 30 * s}, ui::colour(ui::role::text),
                       "Mod loader", 0);
    bool on = loaderOn; // this frame's copy: the next listing sets the switch again
    // The toggle writes the flipped value into the local copy, and that value is what sendLoader
    // receives. The text below still uses loaderOn, so it describes the listed state until a new
    // listing arrives.
    if (ui::toggle("#mod-loader", {x + w - 44 * s, y, 44 * s, 30 * s}, on, idle && listed))
        sendLoader(app, on);
    y += 34 * s;
    paragraph(x, w, y, ui::role::muted,
              loaderOn ? "On: the mods turned on below apply at the next start."
                       : "Off: the next start is the stock game.");
    if (app.gameRunning)
        paragraph(x, w, y, ui::role::warning,
                  "The game is running: changes apply when it starts next.");
    // The music and swim sections belong to this one game. For other games the page goes straight
    // on to the installed mods, with y already below the loader's texts.
    if (app.gameId != "tmo") return;

    // This is the mods folder as the listing names it; openMusicFolder works out the neighbouring
    // music folder from it. Before a listing gives a name, the button is disabled.
    const std::string folder = app.mods.get("folder").str();
    sectionStart(x, w, y, "YOUR MUSIC AND SOUNDS");
    paragraph(x, w, y, ui::role::textSecondary,
              "Your own music as a radio station: put .mp3, .ogg, .flac or .wav files in the "
              "music folder next to the mods folder (the station plays as usual while it is "
              "empty). In the game, F2 > Audio > User tracks chooses the station they replace "
              "(TMKZ by default); its DJ and adverts go too. Applies at the next tune-in.");
    paragraph(x, w, y, ui::role::muted,
              "A weapon's or a car's sound from a .wav: tools/mods.py --game tmo sound FILE --id "
              "N (pistol = 99 + 100, shotgun = 275 + 276; mods.py sounds <your iso> lists them). "
              "It plays at the original sound's rate and is cut to its length; speech can't be "
              "replaced.");
    if (sizedButton("Open the music folder", x, y, 38 * s, ui::ButtonGhost, ui::iconOpenOutside,
                    !folder.empty()))
        openMusicFolder(app, folder);
    y += 48 * s;

    sectionStart(x, w, y, "SWIM ANIMATIONS  \xC2\xB7  FROM YOUR SOLLARA ONDREL DISC");
    paragraph(x, w, y, ui::role::textSecondary,
              "With Enhancements > Gameplay > Swimming on, Dovan swims. Sollara Ondrel has real "
              "swimming animations (treading water, breaststroke, crawl): this makes them into "
              "the mod \"Swim animations (from your ARO disc)\" from your own disc, once. Without "
              "it he swims in a stand-in pose. Turn it on or off below like any mod. The "
              "launcher makes it by itself before Play once it knows your Sollara Ondrel disc "
              "(with Sollara's vehicles: the Ondrel packs); this button makes it again.");
    bool swimInstalled = false;
    // listedMods builds a new filtered list per call, so it is called once, outside the loop.
    const Json mods = listedMods(app.mods);
    // The swim mod is found by its id, whether it is turned on or off. The result changes only the
    // button's label and style: the animations can be made again at any time a disc is known and
    // no task runs.
    for (size_t i = 0; i < mods.size(); ++i)
        if (mods.at(i).get("id").kind == Json::String &&
            mods.at(i).get("id").text == "ondrel_aro_swim")
            swimInstalled = true;
    // The disc asked for is that of the other game, "aro", although this section is shown for
    // "tmo". An empty path counts as no disc: it disables the button and switches the text below
    // to the instructions.
    const std::filesystem::path disc = app.discFor("aro");
    const std::string swimLabel = swimInstalled ? "Make them again" : "Make the swim animations";
    if (sizedButton(swimLabel, x, y, 38 * s, swimInstalled ? ui::ButtonGhost : ui::ButtonPrimary, 0,
                    idle && !disc.empty()))
        app.makeSwimAnimations(disc);
    y += 48 * s;
    paragraph(x, w, y, ui::role::muted,
              disc.empty() ? "Needs your Sollara Ondrel disc: choose it once for Sollara Ondrel "
                             "(the game switch at the top), then come back here."
                           : "From " + launcher::pathToUtf8(disc));
}

//~ Lists

void installed(launcher::App& app, float x, float w, float& y) {
    const float s = ui::context.scale;
    // The heading is drawn before the listing is checked. With no listing there are no mods to
    // count, and the label is plain "INSTALLED".
    sectionStart(x, w, y, installedLabel(app.mods));
    const Json mods = listedMods(app.mods);
    // No listing yet and a listing without mods are different cases: only the second may say "None
    // yet". When no task is reading either, the empty paragraph leaves just its gap.
    if (!app.mods.isObject()) {
        paragraph(x, w, y, ui::role::muted, modsTaskRunning(app) ? "Reading..." : "");
        return;
    }
    if (mods.size() == 0) {
        paragraph(x, w, y, ui::role::muted, "None yet: import a mod above.");
        return;
    }
    for (size_t i = 0; i < mods.size(); ++i) {
        // The cards take ids from 2000 and the modified slots from 4000, so rows of the two lists
        // on the same page do not share an id while there are at most 2000 mods. Each push needs
        // its pop before the next card.
        ui::pushIndexId(2000 + static_cast<int32_t>(i));
        // The card is given a height of 0, and the value it returns plus a gap of 10 units moves
        // the cursor to the next card.
        y += modCard(app, mods.at(i), {x, y, w, 0}, y) + 10 * s;
        ui::popId();
    }
}

// Draws one slot in three columns: the kind pill at x, the slot's name from 78 units and the
// contributors from 276. A contested or settled slot gets a sentence and a row of choice buttons
// under that, lined up with the name.
void modifiedRow(launcher::App& app, const Json& slot, float x, float w, float& y) {
    const float s = ui::context.scale;
    const bool conflict = slot.get("conflict").isTrue();
    const KindPill pill = kindPill(slot.get("kind").str());
    ui::pill({x, y + 2 * s, ui::pillWidth(pill.label), 20 * s}, pill.label,
             ui::colour(conflict ? ui::role::warning : pill.role));
    ui::drawTextInRect(1, 14.5f * s, {x + 78 * s, y, 190 * s, 24 * s}, ui::colour(ui::role::text),
                       slot.get("targetName").str(), 0);
    const float h =
        ui::drawParagraph(0, 13 * s, x + 276 * s, y + 3 * s, w - 276 * s,
                          ui::colour(conflict ? ui::role::warning : ui::role::textSecondary),
                          contributorsText(slot), 1.35f);
    // The contributors' paragraph is the part that can wrap, so its height decides how far the row
    // moves down and a long list of names pushes the buttons lower.
    y += h + 4 * s;
    // A conflict takes precedence over "resolved", so a slot is in one of three states: contested,
    // settled or neither. In the last case the row ends after the names.
    const bool settled = !conflict && slot.get("resolved").isTrue();
    if (conflict || settled) {
        const std::string winner = winnerName(slot);
        y += ui::drawParagraph(0, 14.5f * s, x + 78 * s, y, w - 78 * s,
                               ui::colour(conflict ? ui::role::warning : ui::role::muted),
                               conflict ? winner + " wins now (it is loaded later). Use only:"
                                        : "Settled: " + winner + " has it. Switch to:",
                               1.45f) +
             8 * s;
        const Json by = contributors(slot);
        float bx = x + 78 * s;
        for (size_t j = 0; j < by.size(); ++j) {
            const Json& c = by.at(j);
            // Contributors that are not offered are skipped before any position is worked out, so
            // they leave no hole in the button row.
            if (!contributorOffered(slot, c)) continue;
            const std::string name = c.get("name").str();
            const float full = ui::buttonWidth(name, false, 13 * s);
            // One button may take at most 45% of the width: with w = 600 the limit is 270 pixels,
            // and a longer name is shortened below.
            const float bw = std::min(full, 0.45f * w);
            // A button wraps only when another one already stands on its line, so the first is not
            // pushed down and no line stays empty. At scale 1 with x = 0 and w = 600, a 270 wide
            // button due at 400 would end at 670 and goes back to 78, 34 lower.
            if (bx > x + 78 * s && bx + bw > x + w) {
                bx = x + 78 * s;
                y += 34 * s;
            }
            // A name too long for its button is cut to fit inside the button's padding (18 units
            // a side) and shown whole in its tooltip.
            const bool cut = full > bw;
            const std::string label =
                cut ? ui::ellipsize(1, 13 * s, name, bw - 36 * s) + "##" + name : name;
            const ui::Rect rect{bx, y, bw, 30 * s};
            // The contributor's index separates the ids of two contributors with the same name.
            // The tooltip looks its button up by id and so has to be set before popId.
            ui::pushIndexId(static_cast<int32_t>(j));
            if (ui::button(label, rect, ui::ButtonSecondary, 0, modsIdle(app), 13 * s))
                sendPrefer(app, c);
            if (cut) ui::setTooltip(ui::getId(label), rect, name);
            ui::popId();
            bx += bw + 6 * s;
        }
        // Moves past the last line of buttons, which is 30 units high; the wrapping above has
        // accounted only for the lines before it.
        y += 38 * s;
    }
    y += 4 * s;
}

void modifiedAndApplied(launcher::App& app, float x, float w, float& y) {
    // Elements that are not objects are dropped first. If nothing is left, the whole section is
    // omitted, heading included.
    const Json slots = app.mods.get("slots").elementsOf(Json::ObjectKind);
    if (slots.size() > 0) {
        sectionStart(x, w, y, modifiedLabel(app.mods));
        paragraph(x, w, y, ui::role::muted,
                  "Every slot the mods change. DRIVES / FIRES lines change behaviour, LOOKS "
                  "models change the look: a car can take one of each. When two mods change the "
                  "same thing, the one loaded later wins, value by value: pick the one you want.");
        for (size_t i = 0; i < slots.size(); ++i) {
            ui::pushIndexId(4000 + static_cast<int32_t>(i));
            modifiedRow(app, slots.at(i), x, w, y);
            ui::popId();
        }
    }
    const std::string applied = app.mods.get("applied").str();
    if (!applied.empty()) {
        sectionStart(x, w, y, "AT THE LAST START");
        // A time that cannot be converted comes back as an empty text, and the line then ends
        // after the dot.
        paragraph(x, w, y, ui::role::textSecondary,
                  applied + "  \xC2\xB7  " + localTimeText(app.mods.get("appliedTime").num()));
    }
}

//~ Slot picker

float slotPicker(launcher::App& app, float x, float y, float w) {
    const float s = ui::context.scale;
    // A reference and not a copy, so a change made by a click in this frame is seen by the rest of
    // the function.
    const ModsPageState& m = modsState;
    if (sizedButton("Back", x - 4 * s, y, 34 * s, ui::ButtonGhost, ui::iconBack, true))
        closeSlotPicker();
    y += 46 * s;
    // Anything but "vehicle" is worded as a weapon, the same rule by which familySlots chooses the
    // list.
    const bool vehicle = m.pickerFamily == "vehicle";
    sheetSection(x, y, vehicle ? "PICK THE VEHICLE" : "PICK THE WEAPON");
    paragraph(x, w, y, ui::role::textSecondary,
              std::string("Which ") + (vehicle ? "vehicle" : "weapon") + " gets " + m.pickerTarget +
                  "? The list is " + app.gameTitle() + "'s own " +
                  (vehicle ? "vehicles" : "weapons") +
                  ". The mod's line or model goes into the one you pick; the others stay stock.");
    const Json slots = familySlots(app.mods, m.pickerFamily);
    for (size_t i = 0; i < slots.size(); ++i) {
        const Json& slot = slots.at(i);
        const int32_t id = slot.get("id").int32();
        ui::pushIndexId(5000 + static_cast<int32_t>(i));
        // The row reaches 10 units beyond the text column on both sides, so its background frames
        // the text. Rows are 34 units high and follow every 36, which leaves a gap of 2.
        const ui::Rect row{x - 10 * s, y, w + 20 * s, 34 * s};
        const ui::Interaction in = ui::interact(ui::getId("slot"), row, true, true);
        const bool highlighted = id == modsState.highlightedSlot;
        // The highlighted row keeps its tint under the pointer; the others get a faint one on
        // hover and are fully transparent otherwise.
        const uint32_t back =
            highlighted ? ui::withAlpha(ui::colour(ui::role::accent), 0x24)
                        : ui::scaleAlpha(ui::colour(ui::role::ink), in.hovered ? 0.05f : 0.0f);
        const float r = 8 * s;
        draw::fillRoundRect(row, back, draw::radii(r));
        // The interaction may come without a state, so the pointer is tested first. The small
        // threshold skips a ring too faint to see.
        if (in.state && in.state->focus > 0.01f) ui::focusRing(row, r, in.state->focus);
        ui::drawTextInRect(1, 14.5f * s, {x + 2 * s, y, w - 130 * s, 34 * s},
                           ui::colour(highlighted ? ui::role::accent : ui::role::text),
                           slot.get("label").str(), 0);
        ui::drawTextInRect(0, 13 * s, {x + w - 140 * s, y, 138 * s, 34 * s},
                           ui::colour(ui::role::muted),
                           slot.get("class").str() + "  \xC2\xB7  " + std::to_string(id), 2);
        ui::popId();
        // The picker is tested again because Back or an earlier row may have closed it in this
        // frame while the remaining rows are still being drawn. Without the test a row could send
        // a choice for a picker that is gone.
        if (in.clicked && !modsState.pickerMod.empty()) slotChosen(app, id);
        y += 36 * s;
    }
    return y;
}

} // namespace

//~ Page

float modsPage(launcher::App& app, ui::Rect r) {
    // Has to run before pickerMod is read: it can drop a picker that belongs to another game or
    // open the one asked for by ARO_MODS_PICK, and this decides which of the two pages is drawn.
    modsFrameStart(app);
    const float x = r.x, w = r.w;
    float y = r.y;
    if (!modsState.pickerMod.empty()) return slotPicker(app, x, y, w);
    const bool loaderOn = modsLoaderOn(app.mods);
    headerAndAdding(app, x, w, y);
    loaderAndFirstGame(app, x, w, y, loaderOn);
    installed(app, x, w, y);
    modifiedAndApplied(app, x, w, y);
    // The cursor after the last section is the bottom of the page, which the caller receives in
    // either mode.
    return y;
}

} // namespace screens
