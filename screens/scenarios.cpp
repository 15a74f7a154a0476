// The automation run's made-up App content and the screens it opens. The demos write the App's
// fields directly: no task they make has a process.
#include "screens/scenarios.h"

#include "launcher/app.h"
#include "screens/sheets/game_settings.h"
#include "screens/state.h"
#include "ui/context.h"

#include <memory>

namespace screens {

namespace {

// The made-up running build: five stages, the last one open, 60 lines of compiler output.
std::unique_ptr<launcher::Task> demoBuildTask(launcher::App& app, double now) {
    auto t = std::make_unique<launcher::Task>();
    t->kind = "build";
    t->title = "Building the game";
    // Each stage starts at the moment the one before it ended. The end of 0 leaves the last stage
    // open; applyDemo closes it through stages.back() where a demo needs that.
    t->stages = {
        {"disc", "Extracting the executable from your disc", now - 900, now - 899},
        {"recompiler", "Building the recompiler", now - 899, now - 860},
        {"translate", "Translating MIPS to C++", now - 860, now - 770},
        {"vu1", "Compiling VU1 microcode", now - 770, now - 766},
        {"compile", "Compiling the game", now - 766, 0},
    };
    t->startTime = now - 900;
    t->progress = 1180;
    t->total = 3400;
    t->eta = 1420;
    t->note = "compiling";
    // The lines take the same path as a tool's output, through handleTaskLine. Their counts run
    // from 400 to 1167 in steps of 13, below the progress of 1180 set above.
    for (int i = 0; i < 60; ++i)
        app.handleTaskLine(*t, "[build] [" + std::to_string(400 + 13 * i) +
                                   "/3400] Building CXX object CMakeFiles/gameEntryRunner.dir/"
                                   "generated/game_recomp_" +
                                   std::to_string(i) + ".cpp.obj");
    return t;
}

// The made-up update that has just put version 0.2.1 in place.
std::unique_ptr<launcher::Task> demoUpdateTask(double now) {
    auto t = std::make_unique<launcher::Task>();
    t->kind = "update";
    t->title = "Updating";
    t->stages = {
        {"download", "Downloading the new release", now - 40, now - 6},
        {"apply", "Putting the new release in place", now - 6, now},
    };
    // A 40 second run, 34 for the download and 6 for putting it in place, that ends now with
    // success.
    t->startTime = now - 40;
    t->endTime = now;
    t->finished = true;
    t->exitCode = 0;
    t->result = launcher::Json::parse(R"({"result": "ok", "version": "0.2.1", "restart": true})");
    return t;
}

} // namespace

// The names that return early need no build. Every other name, known or not, gets the running
// build first and is then adjusted; "running" is such a name and keeps it unchanged.
void applyDemo(launcher::App& app, const std::string& name) {
    const double now = ui::context.now;
    if (name == "update") {
        app.updateCheck = launcher::Json::parse(
            R"({"newer": true, "latest": "0.0.4", "url": "https://example.invalid/releases"})");
        return;
    }
    if (name == "playing") {
        app.gameRunning = true;
        // 754 seconds ago, so the play time starts at 12 minutes 34 seconds.
        app.gameStart = now - 754;
        return;
    }
    if (name == "updated") {
        app.task = demoUpdateTask(now);
        // This field, not the finished task, is what makes updatesCard ask for a restart.
        app.updatedVersion = "0.2.1";
        return;
    }
    if (name == "gameerror") {
        app.gameEnded = true;
        // The Windows status for an access violation. As a signed 32-bit value it is -1073741819,
        // and being nonzero it brings up the crash banner.
        app.gameExitCode = int32_t(0xC0000005u);
        return;
    }
    // These names leave the App as it is; "stale", for one, takes effect where staleDemo compares
    // state.demo.
    if (name == "stale" || name == "ondreltmo" || name == "ondrelnone" || name == "ondreldiscs" ||
        name == "ondrelready")
        return;

    app.task = demoBuildTask(app, now);
    launcher::Task& t = *app.task;
    // The build becomes the first of two queued steps, with play to follow once the steps are
    // through.
    if (name == "ondrelbuild") {
        t.title = "Building Tesmire Ondrel";
        t.gameId = "tmo";
        app.steps = {"tmo", "aro"};
        app.stepIndex = 0;
        app.stepsActive = true;
        app.stepRunning = true;
        app.playAfterSteps = true;
        app.stepsFailed = false;
    }
    if (name == "link" || name == "firstlink") {
        // Closes the compile stage before the push, since back() means the link stage afterwards.
        // Both use the same time, 62 seconds ago, so the stages meet.
        t.stages.back().end = now - 62;
        t.stages.push_back({"link", "Linking and optimising the game (ThinLTO)", now - 62, 0});
        t.note = "linking";
        if (name == "link") {
            t.progress = 62;
            t.total = 133;
            // One second per remaining unit: 133 - 62 = 71.
            t.eta = 71;
        } else {
            // A first link has no earlier run to measure by: the total of 0 and the eta of -1
            // stand for unknown.
            t.progress = 0;
            t.total = 0;
            t.eta = -1;
        }
    }
    if (name == "error") {
        t.finished = true;
        t.exitCode = 1;
        t.endTime = now;
        // The open stage is closed too, so that it does not go on counting in a finished task.
        t.stages.back().end = now;
        t.error = "disk_full";
        t.message = "building gameEntryRunner failed";
        t.logPath = "build/build.log";
        app.handleTaskLine(t, "LLVM ERROR: IO failure on output stream: no space on device");
    }
    if (name == "done") {
        t.finished = true;
        t.exitCode = 0;
        t.endTime = now;
        t.stages.back().end = now;
        t.progress = t.total;
    }
}

// Only the first colon splits the value: "sheet:game:video" gives the kind "sheet" and the
// argument "game:video". Without a colon the whole value is the kind and the argument is empty. An
// unknown kind changes nothing.
void applyScreen(launcher::App& app, const std::string& value) {
    const size_t colon = value.find(':');
    const std::string kind = value.substr(0, colon);
    const std::string arg = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    if (kind == "home") {
        state.setupMode = false;
        forcedPage = PageHome;
    } else if (kind == "task") {
        // Makes up a build only if there is no task yet, so a demo's own task stays on the page.
        if (!app.task) applyDemo(app, "running");
        forcedPage = PageTask;
    } else if (kind == "setup") {
        // Stays -1 when the argument is missing or names no step.
        int32_t step = -1;
        if (arg == "folder") step = 0;
        if (arg == "disc") step = 1;
        if (arg == "tools") step = 2;
        if (arg == "game") step = 3;
        state.setupMode = true;
        state.stepOverride = step;
        state.sheet = SheetNone;
        forcedPage = PageSetup;
    } else if (kind == "sheet") {
        if (arg == "saves") {
            state.sheet = SheetSaves;
            state.savesRequested = false;
        } else if (arg == "settings") {
            state.sheet = SheetSettings;
        } else if (arg == "help") {
            state.sheet = SheetHelp;
        } else if (arg == "mods") {
            state.sheet = SheetMods;
            state.modsRequested = false;
        } else if (arg.rfind("game", 0) == 0) {
            // The size test asks for "game", a separator and at least one more character, so the
            // group begins at index 5. A plain "game" opens the sheet without selecting a group.
            if (arg.size() >= 6) selectGameSettingsGroup(arg.substr(5));
            state.sheet = SheetGameSettings;
        } else {
            // Any other argument, or none, ends up here.
            state.sheet = SheetBuildFolder;
        }
    } else if (kind == "dialog") {
        if (arg == "restore") {
            state.backupName = "2026-10-31_21-04-12";
            state.dialog = DialogRestore;
        } else if (arg == "quit") {
            state.dialog = DialogStopAndClose;
        } else {
            // Only "cancel" makes up a running build, and only without a task; other arguments
            // open the same dialog over whatever is there.
            if (arg == "cancel" && !app.task) applyDemo(app, "running");
            state.dialog = DialogStop;
        }
    } else if (kind == "gallery") {
        forcedPage = PageGallery;
    }
}

} // namespace screens
