// The mods page's module state (the slot picker, the armed Remove, the shown value tables, the
// "Add mods as" choice) and every action of the page: the commands sent to the mods tool with
// their arguments and task titles, the two-click removal, the picker and ARO_MODS_PICK.
#pragma once

#include "base/json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {
struct App;
}

namespace screens {

struct ModsPageState {
    std::string pickerMod; // the picker replaces the page while not empty
    int32_t pickerEntry = -1;
    std::string pickerFamily;
    std::string pickerTarget;
    int32_t highlightedSlot = -1;
    std::string removeArmedFor;
    std::vector<std::string> valuesShownFor;
    bool addInPlace = false;
    bool pickEnvApplied = false;
    std::string gameId; // the game the picker and the armed Remove belong to
};

extern ModsPageState modsState;

// No task, or the task has finished.
bool modsIdle(const launcher::App& app);
// A task of kind "mods" or "mods_list" that has not finished.
bool modsTaskRunning(const launcher::App& app);

// Once per frame before drawing: asks for a listing when due, asks again for a listing made
// for another game, forgets the picker and the armed Remove of another game, and applies
// ARO_MODS_PICK once.
void modsFrameStart(launcher::App& app);

void sendLoader(launcher::App& app, bool on);
void sendModSwitch(launcher::App& app, const std::string& modId, bool on);
void sendStore(launcher::App& app, const std::string& modId);
void sendPrefer(launcher::App& app, const launcher::Json& contributor);
// A click on Remove: arms this mod, or, when it is already armed, disarms and removes it.
void removeClicked(launcher::App& app, const std::string& modId);
// Show or hide one mod's value tables; valuesShown also follows ARO_MODS_SHOW_VALUES.
void toggleValues(const std::string& modId);
bool valuesShown(const std::string& modId);
// "Change slot" on an entry: the picker for it, the entry's present slot highlighted.
void openSlotPicker(const launcher::Json& listing, const launcher::Json& mod,
                    const launcher::Json& entry);
// A slot row clicked: when idle sends retarget and closes the picker; else nothing.
void slotChosen(launcher::App& app, int32_t slotId);
void closeSlotPicker();
// A folder the listing names ("Files", "Open the folder"): a relative one is the project
// folder's; created when missing, and opened only when it is a folder then.
void openListedFolder(const launcher::App& app, const std::string& folder);
// The "music" folder beside the mods folder, by the same rule.
void openMusicFolder(const launcher::App& app, const std::string& modsFolder);

} // namespace screens
