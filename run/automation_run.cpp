// Index: set-up; the action; readiness; the capture loop; the result.
#include "run/automation_run.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/input.h"
#include "platform/system.h"
#include "run/capture.h"
#include "run/frame_driver.h"
#include "run/screen_calls.h"

#include <cstdio>

namespace launcher {

namespace {

constexpr double cutOffSeconds = 10800; // three hours of virtual time
// Far above the interval shots, which count from 0, so the play run's pictures get names of their
// own: shot.png gives shot-9000.png and shot-9001.png.
constexpr int32_t stopShotNumber = 9000, chainEndShotNumber = 9001;

// A backward search from position 0 can match only there, so the rest of the text is not scanned.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

void printLine(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// State carried from pass to pass. It holds references, so the options and the App must outlive
// it. actionStarted, thenApplied and stopPressed each keep a step from running twice.
struct CaptureLoop {
    const CaptureOptions& o;
    App& app;
    bool actionStarted = false;
    bool thenApplied = false;
    double thenTime = 0;
    int32_t frameShots = 0;
    int32_t frameShotsSaved = 0;
    int32_t numberedShots = 0;
    // Far in the past, so the first interval shot is due after the first frame.
    double lastNumberedShot = -1e9;
    double gameSeenAt = -1;
    bool stopPressed = false;
    bool complete = false; // the run got what it was asked for
};

// A report from the cache does not count, so an action waits for a fresh one.
bool checksReady(const App& app) {
    return app.reportReady && !app.reportFromCache;
}

bool taskUnfinished(const App& app) {
    return app.task && !app.task->finished;
}

//- The action

// One of the three starters, whichever fires first.
void startAction(CaptureLoop& loop) {
    App& app = loop.app;
    // Called on each pass. A build folder to pick wins over a named action; "ondrelplay" matches
    // no branch here and is left to followOndrelPlay.
    if (loop.actionStarted || !checksReady(app)) return;
    if (!loop.o.pickBuildDir.empty()) {
        app.checkBuildDir(pathFromUtf8(loop.o.pickBuildDir));
        loop.actionStarted = true;
    } else if (loop.o.action == "build") {
        app.build();
        loop.actionStarted = true;
    } else if (loop.o.action == "packs") {
        app.makePacks();
        loop.actionStarted = true;
    }
}

// Build both cities, play, stop after playFor. False when the loop ends.
bool followOndrelPlay(CaptureLoop& loop, double m) {
    App& app = loop.app;
    if (!loop.actionStarted && checksReady(app) && app.otherReportReady &&
        !app.otherDoctorRunning) {
        printLine("ondrel: Build and play pressed");
        screenCalls().buildAndPlayBoth(app, true);
        loop.actionStarted = true;
        // No active steps straight after the press: complete is still false, so the run exits with
        // 1.
        if (!app.stepsActive) return false; // refused
    }
    // The time is noted once, as playFor counts from it: seen at 40 with playFor 20, the stop
    // comes on the first pass at 60 or later.
    if (loop.actionStarted && app.gameRunning && loop.gameSeenAt < 0) {
        std::printf("ondrel: the game is running (%s)\n", pathToUtf8(app.gameLog).c_str());
        std::fflush(stdout);
        loop.gameSeenAt = m;
    }
    if (loop.gameSeenAt >= 0 && !loop.stopPressed && m - loop.gameSeenAt >= loop.o.playFor) {
        // Saved before stopGame, from the frame already drawn, so the picture shows the state
        // ahead of the stop.
        loop.complete = saveScreenshot(loop.o.numberedShotPath(stopShotNumber));
        printLine("ondrel: Stop game pressed");
        loop.stopPressed = true;
        app.stopGame();
    }
    if (loop.stopPressed && !app.gameRunning) {
        std::printf("ondrel: the game ended (exit code %d)\n", int(app.gameExitCode));
        std::fflush(stdout);
        return false;
    }
    // The chain ended before the game was ever seen. A saved picture still makes the run complete,
    // and the exit code then comes from the task.
    if (loop.gameSeenAt < 0 && loop.actionStarted && !app.stepsActive && !app.gameRunning &&
        app.task && app.task->finished) {
        std::printf("ondrel: stopped: %s\n", app.task->message.c_str());
        std::fflush(stdout);
        loop.complete = saveScreenshot(loop.o.numberedShotPath(chainEndShotNumber));
        return false;
    }
    return true;
}

//- Readiness

bool readyForFinalShot(const CaptureLoop& loop, double t) {
    const App& app = loop.app;
    if (!app.reportReady || app.doctorRunning || t < loop.o.wait) return false;
    // With --at 5 and a wait of 3, the final picture would otherwise be taken before the then
    // step.
    if (!loop.o.then.empty() && !loop.thenApplied) return false;
    if (screenCalls().gameSettingsBusy()) return false;
    if (taskUnfinished(app) && startsWith(app.task->kind, "mods")) return false;
    if (app.otherDoctorRunning) return false;
    if (loop.o.action.empty()) return true;
    // This action ends through followOndrelPlay, which takes its own pictures.
    if (loop.o.action == "ondrelplay") return false;
    // taskUnfinished is also false when there is no task yet, hence the test of actionStarted.
    return loop.actionStarted && !taskUnfinished(app);
}

// An action that no starter answers never becomes ready: refused before the first pass.
bool actionKnown(const CaptureOptions& o) {
    return o.action.empty() || o.action == "build" || o.action == "packs" ||
           o.action == "ondrelplay" || !o.pickBuildDir.empty();
}

//- The result

int taskResult(const App& app) {
    if (!app.task || !app.task->finished) return 0;
    const Task& t = *app.task;
    return (t.cancelled || t.exitCode != 0 || !t.error.empty()) ? 1 : 0;
}

} // namespace

void prepareAutomation(App& app, const CaptureOptions& o) {
    platform::InputState& in = platform::input;
    // Truncated to whole pixels: 1100 x 700 at scale 1.5 gives 1650 x 1050.
    in.width = int32_t(float(o.width) * o.scale);
    in.height = int32_t(float(o.height) * o.scale);
    in.scale = o.scale;
    in.refreshHz = 60;
    in.reducedMotion = false;
    app.noSave = true;
    app.theme = o.theme == "light" ? "light" : "dark";
    if (!o.game.empty()) app.switchGame(o.game);
    if (!o.iso.empty()) app.chooseDisc(pathFromUtf8(o.iso), false);
    FrameState& fs = frameState;
    // Frame n then lands at n / 60 s, unless an action pulls the clock forward to real time.
    fs.virtualNow = fs.virtualBase = 0;
    fs.virtualFrames = 0;
}

int runCaptureLoop(App& app, const CaptureOptions& o) {
    const ScreenCalls& calls = screenCalls();
    CaptureLoop loop{o, app};
    if (!actionKnown(o)) {
        std::fprintf(stderr, "error: unknown action %s (build, packs, ondrelplay)\n",
                     o.action.c_str());
        std::fflush(stderr);
        return 1;
    }
    if (o.action == "ondrelplay" && !app.combinedMode) {
        // The second city's check that the action waits for runs only in the combined mode.
        std::fputs("error: the ondrelplay action needs the combined mode (--game ondrel)\n",
                   stderr);
        std::fflush(stderr);
        return 1;
    }
    for (;;) {
        if (calls.quitRequested()) break;
        // Taken before the frame: the steps below act at m, and the frame drawn after them shows
        // the result at the later time t.
        const double m = frameState.virtualNow;
        startAction(loop);
        if (o.action == "ondrelplay" && !followOndrelPlay(loop, m)) break;
        if (!o.then.empty() && !loop.thenApplied && m >= o.at) {
            calls.applyScreen(app, o.then);
            loop.thenApplied = true;
            loop.thenTime = m;
        }

        drawFrame();
        const double t = frameState.virtualNow;

        //- Frame shots: consecutive frames, then the end
        if (o.frames > 0 && (o.then.empty() || loop.thenApplied) && loop.frameShots < o.frames &&
            t >= loop.thenTime) {
            // A failed write still uses up its number, so the loop ends after o.frames attempts;
            // the saved count decides success afterwards.
            if (saveScreenshot(o.numberedShotPath(loop.frameShots))) ++loop.frameShotsSaved;
            ++loop.frameShots;
            if (loop.frameShots == o.frames) break;
            continue;
        }

        //- Numbered and final shots
        const bool ready = readyForFinalShot(loop, t);
        // Where an interval shot and the final one fall together, only the final one is written,
        // under the plain name.
        if (o.frames == 0 && ((o.every > 0 && t - loop.lastNumberedShot >= o.every) || ready)) {
            std::string path =
                (ready || o.every <= 0) ? o.screenshot : o.numberedShotPath(loop.numberedShots++);
            bool saved = saveScreenshot(path);
            loop.lastNumberedShot = t;
            if (ready) {
                loop.complete = saved;
                break;
            }
        }

        //- Short sleeps while children work
        if (!ready && (app.doctorRunning || calls.gameSettingsBusy()))
            platform::sleepSeconds(0.005);
        // The sleep is longer than the 1/60 s step, so the virtual clock falls behind and
        // drawFrame sets it to real time; playFor thus passes in real seconds.
        if (o.action == "ondrelplay") platform::sleepSeconds(0.05);
        if ((o.action == "build" || o.action == "packs") && taskUnfinished(app))
            platform::sleepSeconds(0.05);
        if (app.otherDoctorRunning) platform::sleepSeconds(0.005);
        // Without an action a pass adds 1/60 s, so this ends the loop after about 648,000 passes.
        if (t > cutOffSeconds) {
            std::fprintf(stderr, "error: no screenshot after %.0f s of virtual time\n",
                         cutOffSeconds);
            std::fflush(stderr);
            break;
        }
    }
    if (o.frames > 0) loop.complete = loop.frameShotsSaved == o.frames;
    // A check that could not start changes what the pages show; the run says so.
    if (!app.checkError.empty()) printLine(("check: " + app.checkError).c_str());
    int result = taskResult(app);
    return loop.complete ? result : 1;
}

} // namespace launcher
