// The frame root: the steps before drawing, in their order, then the drawing of backdrop,
// title bar, page (with the old page fading out beneath it after a change), sheet, dialog and
// toasts.
//
// Index: task kinds | page choice | frame steps | drawing
#include "screens/frame_root.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/input.h"
#include "platform/window.h"
#include "screens/actions.h"
#include "screens/backdrop/scene.h"
#include "screens/gallery.h"
#include "screens/home/home.h"
#include "screens/setup/setup.h"
#include "screens/sheets/dialogs.h"
#include "screens/sheets/sheet_layer.h"
#include "screens/sheets/toasts.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "screens/task_page.h"
#include "screens/title_bar.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <algorithm>
#include <cmath>

namespace screens {

//~ Task kinds

bool taskTakesOver(const launcher::Task& task) {
    // These kinds hold the task page for as long as the App keeps the task, finished or not.
    const std::string& k = task.kind;
    if (k == "rip" || k == "build" || k == "tools" || k == "update" || k == "report" ||
        k == "restore")
        return true;
    // Other kinds run beneath the current page and take over just when they fail: a "mods" task
    // ending with exit code 1 does, one that succeeds or was cancelled does not.
    return task.finished && !task.cancelled && (task.exitCode != 0 || !task.error.empty());
}

bool taskWritesFiles(const launcher::Task& task) {
    const std::string& k = task.kind;
    // Separate from the list above: "restore" is in both, while "backup" writes files without
    // taking over the page.
    return k == "backup" || k == "restore" || k == "mods" || k == "packs" || k == "build_dir_set";
}

//~ Page choice

int32_t pageToShow(const launcher::App& app) {
    // The first rule that matches wins, so the order matters: a forced page beats a task, a task
    // beats setup mode, and setup mode beats combined mode.
    if (forcedPage >= 0) return forcedPage;
    if (app.task && taskTakesOver(*app.task)) return PageTask;
    if (state.setupMode) return PageSetup;
    if (app.combinedMode) return PageHome;
    if (!app.current.discCheck.ok) return PageSetup;
    // The rules further down depend on the report, so until there is one the home page is shown
    // rather than a guess at a setup step.
    if (!app.reportReady) return PageHome;
    if (!app.doctorRunning && !app.current.report.isObject()) return PageHome;
    const std::string next = app.nextStep();
    if (next == "tools") return PageSetup;
    if (cpuTooOld(app)) return PageSetup;
    // A build may be the next step even though one exists already; the home page then stays and
    // setup is not forced.
    if (next == "build")
        return app.current.report.get("build").get("built").isTrue() ? PageHome : PageSetup;
    return PageHome;
}

//~ Frame steps

namespace {

// A finished task the App still holds counts as idle.
bool taskIdle(const launcher::App& app) {
    return !app.task || app.task->finished;
}

void dropTask(launcher::App& app) {
    app.task.reset();
}

void blendTheme(const launcher::App& app) {
    // The system setting is the default; a theme of "dark" or "light" overrides it and any other
    // value follows it.
    float darkTarget = platform::input.darkMode ? 1.0f : 0.0f;
    if (app.theme == "dark") darkTarget = 1;
    if (app.theme == "light") darkTarget = 0;
    const float accentTarget = app.gameId == "tmo" && !app.combinedMode ? 1.0f : 0.0f;
    const float combinedTarget = app.combinedMode ? 1.0f : 0.0f;
    for (auto [factor, target] :
         {std::pair{&darkFactor, darkTarget}, std::pair{&accentFactor, accentTarget},
          std::pair{&combinedFactor, combinedTarget}}) {
        // A negative factor means not set yet: the first frame jumps to its target instead of
        // fading in from a wrong theme.
        if (*factor < 0) *factor = target;
        ui::approach(*factor, target, 14);
    }
    ui::blendPalette(darkFactor, accentFactor);
    // The title bar follows the target, not the moving factor, so it switches once at the start of
    // the fade.
    platform::setDarkTitleBar(darkTarget > 0.5f);
}

void takeDroppedFile(launcher::App& app) {
    if (platform::input.dropped.empty()) return;
    // The running game may be writing the ini file whose iso= line a new disc rewrites.
    if (app.gameRunning) {
        toast(discLockedReason, ui::colour(ui::role::warning));
        return;
    }
    // Of several files dropped together, the first is taken and the rest are ignored.
    const std::filesystem::path path = platform::input.dropped.front();
    if (app.combinedMode) {
        // In combined mode a refused disc gives a toast; the branch for a single game opens the
        // setup step instead.
        const launcher::DiscCheck check = app.chooseDiscFile(path);
        if (!check.ok) {
            // The App's notice says the same; mark it shown so it is not toasted twice.
            toast("That isn't a disc the game can use: " + check.message,
                  ui::colour(ui::role::warning));
            state.lastNotice = app.notice;
            state.lastNoticeTime = app.noticeTime;
        }
        return;
    }
    app.chooseDisc(path, false);
    if (app.current.discCheck.ok) {
        toast(std::string(app.gameTitle()) +
              " disc verified: " + launcher::pathToUtf8(path.filename()));
    } else {
        openSetupStep(1);
    }
}

void followGameChange(launcher::App& app) {
    // Combined mode has a key of its own, so entering or leaving it counts as a change even if
    // gameId stays the same.
    const std::string key = app.combinedMode ? std::string("ondrel") : app.gameId;
    if (key == lastGameKey) return;
    // On the first frame there is no earlier game, so nothing is reset and the key is just
    // recorded.
    if (!lastGameKey.empty()) {
        state.savesRequested = false;
        state.modsRequested = false;
        state.buildFolderConfirmed = false;
        state.crashDismissed = false;
        state.drivesOpen = false;
        state.stepOverride = -1;
        state.stepDoneAt = -1;
        if (state.setupMode && (app.current.discCheck.ok || app.combinedMode))
            state.setupMode = false;
        // A task that ended well belongs to the previous game and goes, unless steps are still
        // active. A failed one is kept. This comes before pageToShow below, which would otherwise
        // still see the task.
        const launcher::Task* t = app.task.get();
        if (t && t->finished && !t->cancelled && t->exitCode == 0 && t->error.empty() &&
            !app.stepsActive)
            dropTask(app);
        // Setting both pages to the same value keeps drawFrame from fading between two games'
        // pages.
        state.page = state.previousPage = pageToShow(app);
        state.pageChangedAt = state.stepChangedAt = ui::context.elapsed;
    }
    lastGameKey = key;
}

void showNotice(const launcher::App& app) {
    if (app.notice.empty()) return;
    // Text and time are compared together, so the same message raised again later is shown again.
    // Code that has already toasted a notice stores both values to silence it here.
    if (app.notice == state.lastNotice && app.noticeTime == state.lastNoticeTime) return;
    state.lastNotice = app.notice;
    state.lastNoticeTime = app.noticeTime;
    toast(app.notice);
}

void followGameEnd(const launcher::App& app) {
    // True for the one frame in which the game is seen to have ended; the last line of the
    // function stores the state for the next comparison.
    if (gameWasRunning && !app.gameRunning && state.minimisedForGame) {
        platform::bringToFront();
        state.minimisedForGame = false;
    }
    gameWasRunning = app.gameRunning;
}

void quietUpdateCheck(launcher::App& app) {
    if (!launcher::canSelfUpdate() || updateCheckStarted || !app.checkUpdates) return;
    // Until a fresh report is there and no task runs, this returns without setting the flag, so
    // each later frame tries again.
    if (!app.reportReady || app.reportFromCache || !taskIdle(app)) return;
    updateCheckStarted = true;
    app.checkForUpdates(true);
}

// The check result names a folder only through a non-empty text "path".
bool checkGaveFolder(const launcher::Json& result) {
    return !result.get("path").str().empty();
}

void followBuildDirCheck(const launcher::App& app) {
    if (!state.buildDirCheckPending || !taskIdle(app)) return;
    // Cleared before the result is looked at, so one check opens the dialog at most once.
    state.buildDirCheckPending = false;
    if (checkGaveFolder(app.buildDirCheck)) openDialog(DialogBuildHere);
}

void handleKeys(const launcher::App& app) {
    const platform::InputState& in = platform::input;
    // Each press closes one layer: the dialog first, then the sheet, then setup mode.
    if (in.keyPressed[platform::keyEscape]) {
        if (state.dialog != DialogNone) {
            state.dialog = DialogNone;
        } else if (state.sheet != SheetNone) {
            state.sheet = SheetNone;
        } else if (state.setupMode && state.page == PageSetup) {
            state.setupMode = false;
        }
    }
    if (in.keyPressed[platform::keyF1])
        state.sheet = state.sheet == SheetHelp ? SheetNone : SheetHelp;
    if (in.keyPressed[int32_t('L')] && in.ctrl && app.task) state.showDetails = !state.showDetails;
    // Hands the page choice back to the rules in pageToShow.
    if (in.keyPressed[platform::keyF12] && in.ctrl && in.shift) forcedPage = -1;
}

void demoProgress(launcher::App& app) {
    if (state.demo != "count" || !app.task || app.task->finished) return;
    launcher::Task& t = *app.task;
    // The count moves in steps of 0.8 s: at 8.1 s n is 10, and with a total of 50000 progress is
    // 1180 + 5000 = 6180. The product is formed in 64 bits so a large total cannot overflow it.
    const int64_t n = int64_t(ui::context.now / 0.8);
    t.progress = int32_t(std::min<int64_t>(t.total, 1180 + int64_t(t.total) * n / 100));
    // Asks for a frame when the next step is due, at 8.8 s in that example, so the count moves on
    // without drawing continuously.
    ui::requestWakeAt(double(n + 1) * 0.8);
}

void choosePage(const launcher::App& app) {
    const int32_t p = pageToShow(app);
    // Returning early leaves pageChangedAt alone; resetting it each frame would keep the fade from
    // ever ending.
    if (p == state.page) return;
    state.previousPage = state.page;
    state.page = p;
    state.pageChangedAt = ui::context.elapsed;
    state.showDetails = false;
    if (p == PageTask) {
        // Without this, setup mode would claim the page again as soon as the task went away.
        state.setupMode = false;
        state.stepOverride = -1;
    }
}

} // namespace

// Runs the steps before drawing and returns false when the gallery is forced, in which case the
// page state is left untouched.
bool frameSteps(launcher::App& app) {
    // Comes first because later steps and the queued chooser actions reach the App through this
    // pointer.
    state.app = &app;
    ui::context.motion = app.reduceMotion ? 0.0f : 1.0f;
    blendTheme(app);
    takeDroppedFile(app);
    followGameChange(app);
    if (app.advanceSteps()) play(app, 0);
    // A slot waits here while a "packs" task runs, and play is called once that task is finished,
    // gone or replaced by another kind.
    if (state.playAfterPacksSlot >= 0 &&
        (!app.task || app.task->finished || app.task->kind != "packs"))
        play(app, state.playAfterPacksSlot);
    // Must follow takeDroppedFile, which marks a refusal's notice as shown; before it, the same
    // message could be toasted twice.
    showNotice(app);
    followGameEnd(app);
    quietUpdateCheck(app);
    followBuildDirCheck(app);
    handleKeys(app);
    demoProgress(app);
    if (forcedPage == PageGallery) return false;
    // After the keys and the game change, so what they altered decides the page of this same
    // frame.
    choosePage(app);
    ui::approach(homeness, state.page == PageHome ? 1.0f : 0.0f, 3.5f);
    return true;
}

//~ Drawing

namespace {

// The backdrop's inputs: the factors the palette was blended with, and the --clock offset.
SceneInputs sceneInputs() {
    return {darkFactor, accentFactor, combinedFactor, state.sceneClock};
}

void drawPage(int32_t page, ui::Rect area) {
    switch (page) {
    case PageSetup: setupPage(area); break;
    case PageHome: homePage(area); break;
    case PageTask: taskProgressPage(area); break;
    default: break;
    }
}

} // namespace

void drawFrame(launcher::App& app) {
    app.gameSettingsShown = false; // until the game settings page is drawn in this frame
    const bool choosePages = frameSteps(app);
    state.footerTop = 0;
    const ui::Rect window{0, 0, float(platform::input.width), float(platform::input.height)};
    if (!choosePages) {
        drawScene(window, 0, false, sceneInputs());
        const float bar = std::min(window.h, drawTitleBar(window));
        componentGallery({0, bar, window.w, window.h - bar});
        drawToasts(window);
        return;
    }
    drawScene(window, homeness, !app.gameRunning, sceneInputs());
    // Capping the bar at the window's height keeps the content from getting a negative one: a bar
    // of 48 in a window 30 high leaves 0.
    const float bar = std::min(window.h, drawTitleBar(window));
    const ui::Rect content{0, bar, window.w, window.h - bar};

    const double t = (ui::context.elapsed - state.pageChangedAt) / 0.22;
    // The old page is drawn for 0.22 s after a change, and not at all when motion is reduced.
    if (ui::context.motion > 0 && t < 1 && state.previousPage != state.page) {
        ui::requestFrame();
        // The outgoing page is drawn disabled so that it does not react to input meant for the new
        // one.
        ui::beginDisabled();
        const double c = std::clamp(t, 0.0, 1.0);
        // Fast at first, then slowing: halfway through, e is 0.875, so the old page is at 12.5 %
        // opacity and, at scale 1, 9 pixels up.
        const float e = float(1 - (1 - c) * (1 - c) * (1 - c));
        draw::pushOpacity(1 - e);
        draw::pushOffset(0, -std::round(10 * ui::context.scale * e));
        drawPage(state.previousPage, content);
        draw::popOffset();
        draw::popOpacity();
        ui::endDisabled();
    }
    drawPage(state.page, content);

    // Later calls draw over earlier ones, so toasts stay visible above an open dialog or sheet.
    sheetLayer(window);
    dialogs(window);
    drawToasts(window);
}

} // namespace screens
