// The screens' one global record: the page, sheet and dialog that are up, where the set-up
// wizard stands, the toasts, the one-shot flags and the action queued to run after the frame;
// the small module globals of the frame root beside it, and the navigation operations every
// page calls. The run loops' entry points are in screens/loop_entry.h. UI thread only.
#pragma once

#include "ui/context.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {
struct App;
}

namespace screens {

// Pages: 100 is reached only through the forced page of the automation run.
enum Page : int32_t { PageSetup = 0, PageHome = 1, PageTask = 2, PageGallery = 100 };

enum Sheet : int32_t {
    SheetNone = 0,
    SheetSaves = 1,
    SheetSettings = 2,
    SheetHelp = 3,
    SheetBuildFolder = 4,
    SheetMods = 5,
    SheetGameSettings = 6,
};

enum Dialog : int32_t {
    DialogNone = 0,
    DialogRestore = 1,      // restore the backup named in backupName
    DialogStopAndClose = 2, // stop the task that has the screen and close the launcher
    DialogStop = 3,         // stop the task
    DialogBuildHere = 4,    // build in the folder the last check looked at
};

// One short message at the bottom of the window; drawn and aged out by drawToasts.
struct Toast {
    std::string text;
    double shownAt = 0;  // ui::context.now when added; -1 until the next frame when added
                         // by the action run after a frame
    uint32_t colour = 0; // dot colour; never 0 once stored
};

struct State {
    launcher::App* app = nullptr; // this run's App; set by init and by every drawFrame

    //- Automation values
    std::string screen; // --screen
    std::string demo;   // --demo
    bool automation = false;
    double sceneClock = 0; // --clock: seconds added to the backdrop's clock

    //- Pages (times on ui::context.elapsed)
    int32_t page = PageHome;
    int32_t previousPage = PageHome;
    double pageChangedAt = -10;

    //- The set-up wizard
    bool setupMode = false; // the set-up page was opened explicitly
    int32_t shownStep = 1;
    int32_t previousShownStep = -1;
    double stepChangedAt = -10;
    int32_t stepOverride = -1; // 0..3 chosen by the user or a caller; -1 automatic
    double stepDoneAt = -1;
    bool buildFolderConfirmed = false;

    //- Sheet and dialog layers
    int32_t sheet = SheetNone;
    int32_t sheetShown = SheetNone; // kept while a closing sheet slides out
    ui::Spring sheetSpring;
    int32_t dialog = DialogNone;
    int32_t dialogShown = DialogNone; // kept while a closing dialog fades out
    float dialogFade = 0;
    std::string backupName;   // the backup that dialog 1 restores
    std::string opticalDrive; // picked on the Disc step; passed to the rip
    bool drivesOpen = false;

    //- One-shot flags
    bool showDetails = false; // the task page shows its details and log (Ctrl+L)
    bool savesRequested = false;
    bool modsRequested = false;
    bool buildDirCheckPending = false; // open dialog 4 when the folder check has ended
    bool minimisedForGame = false;
    bool quit = false;
    bool crashDismissed = false;
    int32_t playAfterPacksSlot = -1; // play with this slot once the packs task is over

    //- Toasts and the notice
    std::vector<Toast> toasts; // oldest first, at most three
    float footerTop = 0;       // window y of this frame's page footer (0 none): toasts stand above
    std::string lastNotice;
    double lastNoticeTime = -1;

    // The one action run after the frame (a native dialog); runPendingAction takes it out.
    std::function<void()> pendingAction;
    // While that action runs (outside any frame) the frame clock stands still; its toasts take
    // the time of the next frame instead, or they could be aged out at once.
    bool inPendingAction = false;
};

extern State state;

//- Module globals of the frame root (process lifetime)
extern int32_t forcedPage;      // a page forced by --screen; -1 none
extern float darkFactor;        // 0..1 towards the dark palette; negative before the first frame
extern float accentFactor;      // 0..1 towards the first game's accent
extern float combinedFactor;    // 0..1 towards the combined mode's look; read by the backdrop
extern float homeness;          // 0..1, 1 while the home page is up
extern std::string lastGameKey; // game key of the previous frame; empty before the first
extern bool gameWasRunning;     // the App's gameRunning in the previous frame
extern bool updateCheckStarted; // the automatic update check ran (or never will) this run

//- Navigation (pages, sheets, dialogs, the title bar)
// sheet = n; sheet 1 clears savesRequested, sheet 5 modsRequested. Toggling callers pass 0.
void openSheet(int32_t sheet);
void openDialog(int32_t dialog);
// setupMode on, stepOverride = step (-1 automatic), sheet closed.
void openSetupStep(int32_t step);
// Appends a toast at ui::context.now; colour 0 is the palette's success colour now. At most
// three are kept: a fourth drops the oldest.
void toast(std::string_view text, uint32_t colour = 0);

} // namespace screens
