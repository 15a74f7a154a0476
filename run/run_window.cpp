// Index: set-up; the event loop; the timing report and the shutdown.
#include "run/run_window.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/renderer.h"
#include "platform/system.h"
#include "platform/window.h"
#include "run/automation_run.h"
#include "run/capture.h"
#include "run/frame_driver.h"
#include "run/main.h"
#include "run/screen_calls.h"
#include "screens/loop_entry.h"
#include "ui/context.h"
#include "ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace launcher {

namespace {

constexpr const char* windowTitle = "Kavro Ondrel Zuzozizodi - Launcher";
constexpr int32_t windowWidth = 1100, windowHeight = 700;
constexpr int32_t minWidth = 920, minHeight = 600;
constexpr double childWakeSeconds = 1.0;

// What set-up notes for the timing report: the process CPU and the clock when the first frame
// had been presented (the clock's zero is the program's entry, launcher::main).
struct RunStart {
    double cpuSeconds = 0;
    double t0 = 0;
    uint64_t frames = 0;
};

// A failed set-up: the console runs print it, the windowed runs show the error box. The hidden
// run has no one to answer a box, so it prints too.
void reportFailure(const WindowRun& run, const std::string& message) {
    if (run.capture || run.hidden) {
        std::fprintf(stderr, "error: %s\n", message.c_str());
        std::fflush(stderr);
    } else {
        platform::showErrorBox(message);
    }
}

void presentFrame() {
    platform::waitForFrame();
    drawFrame();
    platform::present(true);
}

//- The event loop

void printTimingReport(const App& app, const RunStart& start) {
    const FrameState& fs = frameState;
    double n = fs.framesDrawn >= 2 ? double(fs.framesDrawn) : 1.0;
    std::printf("frames drawn: %lld in %.1f s; frame %.3f ms average (renderer %.3f), %.3f ms "
                "worst; process CPU %.0f ms (doctor.py ran %s)\n",
                static_cast<long long>(fs.framesDrawn - start.frames), platform::now() - start.t0,
                fs.totalFrameMs / n, fs.totalRenderMs / n, fs.worstFrameMs,
                (platform::processCpuSeconds() - start.cpuSeconds) * 1000,
                app.reportFromCache ? "on" : "to the end");
    // The start-up: from the program's entry to the first presented frame.
    std::printf("first frame: %.0f ms after the start, process CPU %.0f ms by then\n",
                start.t0 * 1000, start.cpuSeconds * 1000);
    std::fflush(stdout);
}

bool frameDue(double now) {
    const FrameState& fs = frameState;
    return platform::input.needsRedraw || fs.pendingFrames > 0 || ui::context.animating ||
           fs.redrawAfterWait || (ui::context.nextWake > 0 && ui::context.nextWake <= now);
}

void eventLoop(App& app, const WindowRun& run, const RunStart& start) {
    const ScreenCalls& calls = screenCalls();
    FrameState& fs = frameState;
    float lastScale = ui::context.scale;
    bool minimisedWake = false; // the wait returned while the window was minimised
    for (;;) {
        if (calls.quitRequested()) break;
        if (run.quitAfter > 0 && platform::now() - start.t0 >= run.quitAfter) break;
        platform::pumpMessages();

        if (platform::input.closeRequested) {
            platform::input.closeRequested = false;
            calls.requestClose(app);
            if (calls.quitRequested()) break;
        }

        // A DPI change: glyphs are rasterised again for the new size (NaN counts as a change).
        if (!(platform::input.scale == lastScale)) {
            ui::context.scale = platform::input.scale;
            ui::flushGlyphCache();
            lastScale = platform::input.scale;
        }

        double timeout = -1;
        const bool minimised = platform::input.minimised;
        if (minimised) {
            // Nothing is shown, but a running child is still followed, so a window minimised
            // for the game comes back when the game ends.
            const bool follow = minimisedWake && childRunning();
            minimisedWake = false;
            if (follow) {
                drawFrame();
                continue; // the frame may have ended the run or restored the window
            }
        } else {
            minimisedWake = false;
            double now = platform::now();
            if (frameDue(now)) {
                platform::waitForFrame();
                platform::pumpMessages();
                platform::waitForFrame();
                drawFrame();
                platform::present(true);
                calls.runPendingAction();
                continue;
            }
            if (ui::context.nextWake > 0)
                timeout = std::max(0.0, ui::context.nextWake - platform::now());
        }

        if (childRunning()) timeout = timeout < 0 ? childWakeSeconds : std::min(timeout, 1.0);
        if (run.quitAfter > 0) {
            double rest = std::max(0.0, start.t0 + run.quitAfter - platform::now());
            timeout = timeout < 0 ? rest : std::min(rest, timeout);
        }
        platform::waitForEvents(timeout);
        fs.frameClockRunning = false;
        if (platform::input.minimised)
            minimisedWake = true;
        else if (timeout >= 0)
            fs.redrawAfterWait = true;
    }
}

//- Set-up and shutdown

void shutdown(App& app, bool hasWindow) {
    app.task.reset();
    platform::setProcessWakeCallback(nullptr);
    ui::shutdownFonts();
    platform::shutdownRenderer();
    if (hasWindow) platform::destroyWindow();
}

} // namespace

bool childRunning() {
    const App* app = frameState.app;
    if (!app) return false;
    return app->doctorRunning || app->otherDoctorRunning || app->taskUnfinished() ||
           app->gameRunning;
}

void redrawNow() {
    FrameState& fs = frameState;
    const double now = platform::now();
    // The loop's own rule, and its one-second wake while a child runs.
    if (frameDue(now) || (childRunning() && now - fs.lastFrameTime >= childWakeSeconds)) {
        presentFrame();
        return;
    }
    // No frame: the time since the last one was an idle wait, as after the loop's own wait.
    fs.frameClockRunning = false;
}

int runWindow(const WindowRun& run) {
    const ScreenCalls& calls = screenCalls();
    App app;
    app.noSave = run.capture != nullptr;
    std::string error;
    bool started = run.exeFolder.empty() ? app.init(error) : app.initFrom(run.exeFolder, error);
    if (!started) {
        reportFailure(run, error);
        return 1;
    }

    FrameState& fs = frameState;
    fs.app = &app;
    fs.capture = run.capture;
    fs.statsOverlay = run.statistics;

    bool hasWindow = false;
    if (run.capture) {
        prepareAutomation(app, *run.capture);
    } else {
        if (!platform::createWindow(windowTitle, windowWidth, windowHeight, minWidth, minHeight,
                                    error)) {
            reportFailure(run, error);
            fs.app = nullptr;
            return 1;
        }
        hasWindow = true;
    }

    if (!platform::initRenderer(platform::windowHandle(), platform::input.width,
                                platform::input.height, error) ||
        !ui::initFonts(error)) {
        reportFailure(run, error);
        shutdown(app, hasWindow);
        fs.app = nullptr;
        return 1;
    }
    platform::setProcessWakeCallback(platform::wake);
    platform::setFrameCallback(redrawNow);
    ui::context.scale = platform::input.scale;

    screens::InitOptions options;
    if (run.capture) {
        options.screen = run.capture->screen;
        options.demo = run.capture->demo;
        options.automation = true;
        options.sceneClock = run.capture->clock;
        ui::context.now = 0;
    } else {
        ui::context.now = platform::now();
    }
    calls.init(app, options);
    fs.lastFrameTime = platform::now();

    presentFrame();
    if (!run.capture && !run.hidden) platform::showWindow();

    RunStart start;
    start.cpuSeconds = platform::processCpuSeconds();
    start.t0 = platform::now();
    start.frames = fs.framesDrawn;

    int result = 0;
    if (run.capture)
        result = runCaptureLoop(app, *run.capture);
    else
        eventLoop(app, run, start);

    if (run.quitAfter > 0) printTimingReport(app, start);
    platform::setFrameCallback(nullptr);
    shutdown(app, hasWindow);
    fs.app = nullptr;
    fs.capture = nullptr;
    return result;
}

int runWindow(const CaptureOptions* capture, bool statistics, bool hidden, double quitAfter) {
    WindowRun run;
    run.capture = capture;
    run.statistics = statistics;
    run.hidden = hidden;
    run.quitAfter = quitAfter;
    return runWindow(run);
}

} // namespace launcher
