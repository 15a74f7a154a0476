// The file and folder choosers: queued actions that open a native dialog after the frame.
#include "screens/choosers.h"

#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "ui/palette.h"

#include <vector>

namespace screens {

namespace {

// Handed to platform::knownFolder wherever a dialog here needs a starting place: the suggested
// disc image file and the mod folder picks.
constexpr unsigned documentsFolder = 2;

// The texts are string literals, so whatever the returned filters point to outlives the dialog.
std::vector<platform::FileFilter> discFilters() {
    return {{"PS2 disc image (*.iso)", "*.iso"}, {"All files", "*"}};
}

// Owns its two texts, which is what lets modFilters hand out bare c_str() pointers to them.
struct FileFilterRow {
    std::string name;
    std::string pattern;
};

// The mod choosers' file types.
const std::vector<FileFilterRow> modFileFilters = {
    {"Mods (*.zip, *.slm, tuning.cfg, guns.dat, *.dff, *.txd, *.kvt, *.txt)",
     "*.zip;*.slm;*.cfg;*.dat;*.txt;*.dff;*.txd;*.kvt;*.rar;*.7z"},
    {"All files", "*"},
};

// Points into modFileFilters, which lives for the whole process.
std::vector<platform::FileFilter> modFilters() {
    std::vector<platform::FileFilter> filters;
    // The row is taken by reference on purpose: with a copy, the stored pointers would dangle at
    // the end of each iteration.
    for (const FileFilterRow& row : modFileFilters)
        filters.push_back({row.name.c_str(), row.pattern.c_str()});
    return filters;
}

// A disc the App refused: one toast in the warning colour. The App's notice says the same,
// so it is marked as shown and does not come again in the success colour.
void refuseDisc(const launcher::App& app, const launcher::DiscCheck& check) {
    // Call this straight after the check: the two lines below copy whatever notice the App holds
    // at that moment.
    toast("That isn't a disc the game can use: " + check.message, ui::colour(ui::role::warning));
    state.lastNotice = app.notice;
    state.lastNoticeTime = app.noticeTime;
}

// The running game may be writing the ini file whose iso= line a new disc rewrites: a disc
// chosen meanwhile is refused with the reason the disc step shows.
bool refuseWhileGameRuns(const launcher::App& app) {
    // True means refused and already explained, so callers just return. They ask after the dialog
    // has closed, so the answer holds for the moment the path is used, not for when the dialog
    // opened.
    if (discChangeable(app)) return false;
    toast(discLockedReason, ui::colour(ui::role::warning));
    return true;
}

void addMod(const std::filesystem::path& path, bool keepInPlace) {
    // Builds the argument list for the mods command, for example import, the path as UTF-8 and,
    // for a mod that stays where it is, --in-place.
    std::vector<std::string> args = {"import", launcher::pathToUtf8(path)};
    if (keepInPlace) args.push_back("--in-place");
    state.app->runModsCommand(args,
                              keepInPlace ? "Adding a mod (kept where it is)" : "Importing a mod");
}

} // namespace

void chooseIso() {
    // Queuing stores the work without doing any of it; the title and the App's state are read when
    // the action runs.
    state.pendingAction = [] {
        launcher::App& app = *state.app;
        std::filesystem::path path;
        const std::string title =
            std::string("Choose your Kavro: ") + app.gameTitle() + " disc image";
        // A false return from the dialog ends the action before the App has been touched.
        if (!platform::pickOpenFile(path, title, discFilters())) return;
        if (refuseWhileGameRuns(app)) return;
        app.chooseDisc(path, false);
        // The verdict is read back from the App after chooseDisc; a refused disc leads to the
        // setup step instead of a toast.
        if (!app.current.discCheck.ok) openSetupStep(1);
    };
}

void chooseOndrelDisc(const std::string& key) {
    // The key is captured by value because the action runs after this function has returned, when
    // the caller's string may be gone.
    state.pendingAction = [key] {
        launcher::App& app = *state.app;
        std::filesystem::path path;
        const std::string title =
            std::string("Choose your Kavro: ") + launcher::gameTitle(key) + " disc image";
        if (!platform::pickOpenFile(path, title, discFilters())) return;
        if (refuseWhileGameRuns(app)) return;
        // Unlike chooseIso, this works from the check that chooseDiscFile returns, and a refusal
        // stays on the current page as a toast.
        const launcher::DiscCheck check = app.chooseDiscFile(path);
        if (!check.ok) refuseDisc(app, check);
    };
}

void chooseBuildDir(const std::filesystem::path& startFolder) {
    state.pendingAction = [startFolder] {
        std::filesystem::path folder;
        if (!platform::pickFolder(folder, "Choose where the game is built", startFolder)) return;
        state.app->checkBuildDir(folder);
        // The result is not read here. The flag makes followBuildDirCheck wait until no task is
        // running and then open the confirming dialog if the check named a folder.
        state.buildDirCheckPending = true;
    };
}

void chooseRipTarget() {
    state.pendingAction = [] {
        launcher::App& app = *state.app;
        // The suggestion is a full path, folder and file name together, with the title of the game
        // current when the action runs.
        const std::filesystem::path initial =
            platform::knownFolder(documentsFolder) /
            launcher::pathFromUtf8(std::string("Kavrodrome - ") + app.gameTitle() + " (USA).iso");
        std::filesystem::path path;
        if (!platform::pickSaveFile(path, "Save the disc image as", initial,
                                    {{"Disc image (*.iso)", "*.iso"}}, "iso"))
            return;
        // Asked before ripDisc, so a refusal leaves the rip unstarted even though a target was
        // picked.
        if (refuseWhileGameRuns(app)) return;
        app.ripDisc(state.opticalDrive, path);
    };
}

void chooseModFile(bool keepInPlace) {
    // One flag picks both the dialog's title and, through addMod, the command's --in-place
    // argument, so the two agree.
    state.pendingAction = [keepInPlace] {
        std::filesystem::path path;
        if (!platform::pickOpenFile(
                path, keepInPlace ? "Add a mod (kept where it is)" : "Import a mod", modFilters()))
            return;
        addMod(path, keepInPlace);
    };
}

void chooseModFolder(bool keepInPlace) {
    state.pendingAction = [keepInPlace] {
        std::filesystem::path folder;
        if (!platform::pickFolder(folder,
                                  keepInPlace
                                      ? "Add a mod (kept where it is): the folder with its files"
                                      : "Import a mod: the folder with its files",
                                  platform::knownFolder(documentsFolder)))
            return;
        addMod(folder, keepInPlace);
    };
}

void chooseModOriginal(const std::string& modId, bool folder, bool copy) {
    // All three inputs are copied into the action, which outlives this call.
    state.pendingAction = [modId, folder, copy] {
        std::filesystem::path path;
        const bool chosen =
            folder ? platform::pickFolder(path, "The mod's folder (the same files)",
                                          platform::knownFolder(documentsFolder))
                   : platform::pickOpenFile(path, "The mod's original file (the same file)",
                                            modFilters());
        if (!chosen) return;
        // With copy set, the arguments for a mod "abc" are relocate, abc, the path and --copy;
        // without it the last one is left out.
        std::vector<std::string> args = {"relocate", modId, launcher::pathToUtf8(path)};
        if (copy) args.push_back("--copy");
        state.app->runModsCommand(args, copy ? "Importing a copy" : "Finding the original");
    };
}

} // namespace screens
