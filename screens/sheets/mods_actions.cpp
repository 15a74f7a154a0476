// The mods page's actions and its module state.
#include "screens/sheets/mods_actions.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/sheets/mods_listing.h"
#include "screens/state.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace screens {

// Holds the page's lasting choices and turns clicks into commands for the app's mod tool. The
// frame-start step comes before the cards are drawn: it drops choices that belong to another game,
// asks for a listing when one is due and may open the picker from the environment. The picker
// counts as closed when its mod id is empty, so opening fills all its fields and closing clears
// just that one. Commands are handed to the app with a title and their outcome isn't read here.
ModsPageState modsState;

bool modsIdle(const launcher::App& app) {
    return !app.task || app.task->finished;
}

bool modsTaskRunning(const launcher::App& app) {
    // Matches any kind that starts with "mods", as the search is allowed to match at position 0
    // only.
    return app.task && !app.task->finished && app.task->kind.rfind("mods", 0) == 0;
}

void modsFrameStart(launcher::App& app) {
    ModsPageState& m = modsState;
    if (m.gameId != app.gameId) {
        // What was chosen or armed names a mod of the game shown before.
        m.pickerMod.clear();
        m.pickerEntry = -1;
        m.highlightedSlot = -1;
        m.removeArmedFor.clear();
        m.gameId = app.gameId;
    }
    // The flag is raised before asking, so the listing isn't requested again on each frame. While
    // a task runs the request just waits for a later frame.
    if (!state.modsRequested && modsIdle(app)) {
        state.modsRequested = true;
        app.listMods();
    }
    if (app.mods.isObject()) {
        const launcher::Json& game = app.mods.get("game");
        // A listing made for another game, or one that names none, lowers the flag, so a later
        // frame with no task running asks again.
        if (game.kind != launcher::Json::String || game.text != app.gameId)
            state.modsRequested = false;
    }
    if (!m.pickEnvApplied && app.mods.isObject()) {
        const std::string value = platform::environmentVariable("ARO_MODS_PICK");
        if (!value.empty()) {
            // Set even when the text doesn't parse, so a value is tried once and can't reopen a
            // picker that the user has closed.
            m.pickEnvApplied = true;
            const ModsPick pick = parseModsPick(value);
            if (pick.ok) {
                m.pickerMod = pick.mod;
                m.pickerEntry = pick.entry;
                m.pickerFamily = pick.family;
                m.pickerTarget = "this mod's line";
            }
        }
    }
}

void sendLoader(launcher::App& app, bool on) {
    app.runModsCommand({"loader", on ? "on" : "off"},
                       on ? "Turning the loader on" : "Turning the loader off");
}

void sendModSwitch(launcher::App& app, const std::string& modId, bool on) {
    app.runModsCommand({on ? "enable" : "disable", modId},
                       on ? "Turning a mod on" : "Turning a mod off");
}

void sendStore(launcher::App& app, const std::string& modId) {
    app.runModsCommand({"store", modId, "copy"}, "Importing a copy");
}

void sendPrefer(launcher::App& app, const launcher::Json& contributor) {
    app.runModsCommand(
        {"prefer", contributor.get("mod").str(), std::to_string(contributor.get("entry").int32())},
        "Settling a conflict");
}

// Removal takes two clicks on the same mod. Clicking A arms A, clicking B then arms B instead, and
// a second click on B disarms it and runs the command.
void removeClicked(launcher::App& app, const std::string& modId) {
    if (modsState.removeArmedFor != modId) {
        modsState.removeArmedFor = modId;
        return;
    }
    modsState.removeArmedFor.clear();
    app.runModsCommand({"remove", modId}, "Removing a mod");
}

bool valuesShown(const std::string& modId) {
    const std::vector<std::string>& shown = modsState.valuesShownFor;
    return !platform::environmentVariable("ARO_MODS_SHOW_VALUES").empty() ||
           std::find(shown.begin(), shown.end(), modId) != shown.end();
}

void toggleValues(const std::string& modId) {
    std::vector<std::string>& shown = modsState.valuesShownFor;
    const auto found = std::find(shown.begin(), shown.end(), modId);
    if (found != shown.end())
        shown.erase(found);
    else if (!valuesShown(modId))
        shown.push_back(modId);
}

void openSlotPicker(const launcher::Json& listing, const launcher::Json& mod,
                    const launcher::Json& entry) {
    modsState.pickerMod = mod.get("id").str();
    // This is the entry's own index from the listing, the number later sent with the retarget
    // command, not the row's position on the card.
    modsState.pickerEntry = entry.get("index").int32();
    modsState.pickerFamily = entry.get("family").str();
    modsState.pickerTarget = shownPcName(entry);
    modsState.highlightedSlot = highlightedSlotFor(listing, entry);
}

void slotChosen(launcher::App& app, int32_t slotId) {
    // The picker stays open when a task is running, so the choice can be made again afterwards.
    if (!modsIdle(app)) return;
    app.runModsCommand({"retarget", modsState.pickerMod, std::to_string(modsState.pickerEntry),
                        std::to_string(slotId)},
                       "Changing the slot");
    // Must follow the command, which reads the mod id that closing clears.
    closeSlotPicker();
}

void closeSlotPicker() {
    modsState.pickerMod.clear();
}

namespace {

// Never the launcher's own working folder: the tools run in the project folder.
std::filesystem::path listedPath(const launcher::App& app, const std::string& folder) {
    const std::filesystem::path path = launcher::pathFromUtf8(folder);
    return path.is_absolute() ? path : app.gameFolder / path;
}

void openAsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The result of creating the folder is ignored; this test decides, so a folder that couldn't
    // be made, or a path that is a file, opens nothing.
    if (std::filesystem::is_directory(path, ec)) platform::openFolder(path);
}

} // namespace

void openListedFolder(const launcher::App& app, const std::string& folder) {
    if (folder.empty()) return;
    openAsFolder(listedPath(app, folder));
}

void openMusicFolder(const launcher::App& app, const std::string& modsFolder) {
    if (modsFolder.empty()) return;
    std::filesystem::path mods = listedPath(app, modsFolder);
    // For "mods/" the parent is "mods" itself, so without this step the music folder would land
    // inside it. Stripped first, both "mods" and "mods/" lead to "music" beside the mods folder.
    if (!mods.has_filename()) mods = mods.parent_path(); // a trailing separator
    openAsFolder(mods.parent_path() / "music");
}

} // namespace screens
