// The screens' record, the frame root's module globals and navigation.
#include "screens/state.h"

#include "ui/palette.h"

#include <utility>

namespace screens {

// Navigation is recorded here, not carried out: the functions write fields of this one object, and
// a change shows when drawing code such as the sheet layer next reads them. Nothing is locked.
State state;

int32_t forcedPage = -1;
float darkFactor = -1;
float accentFactor = -1;
float combinedFactor = -1;
float homeness = 0;
std::string lastGameKey;
bool gameWasRunning = false;
bool updateCheckStarted = false;

//- Navigation

void openSheet(int32_t sheet) {
    state.sheet = sheet;
    if (sheet == SheetSaves) state.savesRequested = false;
    if (sheet == SheetMods) state.modsRequested = false;
}

void openDialog(int32_t dialog) {
    state.dialog = dialog;
}

void openSetupStep(int32_t step) {
    state.setupMode = true;
    state.stepOverride = step;
    state.sheet = SheetNone;
}

void toast(std::string_view text, uint32_t colour) {
    Toast t;
    t.text = std::string(text);
    t.shownAt = state.inPendingAction ? -1 : ui::context.now;
    // The default colour is resolved now and stored, so a later palette change does not recolour
    // the toast.
    t.colour = colour != 0 ? colour : ui::colour(ui::role::success);
    state.toasts.push_back(std::move(t));
    if (state.toasts.size() > 3) state.toasts.erase(state.toasts.begin());
}

} // namespace screens
