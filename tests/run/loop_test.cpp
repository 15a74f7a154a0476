// The event loop of the windowed and hidden runs against the POSIX stand-in window: what is
// drawn and when, minimised with and without a child, a DPI change, close requests, the
// hidden run's report and its limit, and failed set-ups.
#include "tests/run/run_fixture.h"

#include "tests/launcher/app_support.h"
#include "tests/support/test_paths.h"

#include "platform/input.h"
#include "platform/posix/window_stand_in.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/frame_driver.h"
#include "tests/support/fake_fonts.h"
#include "ui/context.h"
#include "ui/fonts.h"

#include <cstdlib>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

namespace runtest {
namespace {

using launcher::App;
using launcher::WindowRun;
using platform::standin::Event;
using platform::standin::EventKind;

bool doctorDone(const App& app) {
    return app.reportReady && !app.reportFromCache && !app.doctorRunning;
}

void postLater(EventKind kind, double seconds) {
    std::thread([kind, seconds] {
        platform::sleepSeconds(seconds);
        Event e;
        e.kind = kind;
        platform::standin::post(e);
    }).detach();
}

class Loop : public RunFixture {};

TEST_F(Loop, TheHiddenRunReportsItsFramesAndEndsAtItsLimit) {
    WindowRun hidden;
    hidden.hidden = true;
    hidden.quitAfter = 1.5;
    double t0 = platform::now();
    EXPECT_EQ(run(hidden), 0) << err;
    double took = platform::now() - t0;
    EXPECT_GE(took, 1.5);
    EXPECT_LT(took, 5.0);
    std::regex line(R"(frames drawn: (\d+) in 1\.[5-9] s; frame \d+\.\d{3} ms average )"
                    R"(\(renderer \d+\.\d{3}\), \d+\.\d{3} ms worst; process CPU \d+ ms )"
                    R"(\(doctor\.py ran to the end\)\n)"
                    R"(first frame: \d+ ms after the start, process CPU \d+ ms by then\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(out, match, line)) << out;
    // Nothing animates: the frames after the first follow the doctor's output, not a clock.
    EXPECT_LT(std::stoi(match[1].str()), 20) << out;
    EXPECT_EQ(std::stoi(match[1].str()) + 1, fakescreens::script.frames);
    platform::standin::WindowRecord window = platform::standin::record();
    EXPECT_TRUE(window.created);
    EXPECT_FALSE(window.shown) << "the hidden run never shows its window";
    EXPECT_TRUE(window.destroyed);
    EXPECT_EQ(window.title, "Kavro Ondrel Zuzozizodi - Launcher");
    EXPECT_EQ(window.minWidth, 920);
    EXPECT_EQ(window.minHeight, 600);
}

TEST_F(Loop, QuitAfterZeroRunsUntilTheScreensQuitAndPrintsNothing) {
    fakescreens::script.onFrame = [](App&) {
        if (fakescreens::script.frames < 5)
            ui::requestFrame(); // animating: the next frame at once
        else
            fakescreens::script.quit = true;
    };
    WindowRun hidden;
    hidden.hidden = true;
    hidden.quitAfter = 0;
    EXPECT_EQ(run(hidden), 0) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(fakescreens::script.frames, 5);
    EXPECT_EQ(fakescreens::script.pendingActionRuns, 4) << "after each loop frame";
}

TEST_F(Loop, AMinimisedIdleWindowSleepsWithoutATimeOut) {
    int32_t framesAtMinimise = -1;
    fakescreens::script.onFrame = [&](App& app) {
        if (framesAtMinimise < 0 && doctorDone(app)) {
            platform::input.minimised = true;
            framesAtMinimise = fakescreens::script.frames;
            postLater(EventKind::Close, 1.2);
        }
        if (!doctorDone(app)) ui::requestWakeAt(ui::context.now + 0.05);
    };
    double t0 = platform::now();
    EXPECT_EQ(run(WindowRun{}), 0) << err;
    EXPECT_GE(platform::now() - t0, 1.2);
    ASSERT_GT(framesAtMinimise, 0);
    EXPECT_EQ(fakescreens::script.frames, framesAtMinimise) << "no frame while minimised";
    EXPECT_TRUE(platform::standin::record().shown);
    EXPECT_EQ(fakescreens::script.closeRequests, 1);
}

TEST_F(Loop, AMinimisedWindowFollowsARunningGameAndComesBackAtItsEnd) {
    int32_t framesAtMinimise = -1, minimisedFrames = 0;
    double endSeenAt = 0;
    fakescreens::script.onFrame = [&](App& app) {
        if (framesAtMinimise < 0 && doctorDone(app)) {
            // Played: the game runs 1.5 s, the window is minimised for it.
            app.gameProcess = std::make_unique<platform::Process>();
            platform::ProcessOptions options;
            std::string error;
            ASSERT_TRUE(app.gameProcess->start({"/bin/sh", "-c", "sleep 1.5"}, options, error))
                << error;
            app.gameRunning = true;
            platform::input.minimised = true;
            framesAtMinimise = fakescreens::script.frames;
            return;
        }
        if (framesAtMinimise < 0) return;
        if (platform::input.minimised) ++minimisedFrames;
        // The frame root's game-ended check: the window comes back.
        if (platform::input.minimised && app.gameEnded && !app.gameRunning) {
            platform::bringToFront();
            platform::input.minimised = false;
            endSeenAt = platform::now();
            fakescreens::script.quit = true;
        }
    };
    double t0 = platform::now();
    EXPECT_EQ(run(WindowRun{}), 0) << err;
    ASSERT_GT(framesAtMinimise, 0);
    EXPECT_GE(minimisedFrames, 2) << "the 1 s wakes tick the App while minimised";
    EXPECT_LE(minimisedFrames, 4);
    EXPECT_GT(endSeenAt, 0) << "the game's end was seen while minimised";
    EXPECT_LT(endSeenAt - t0, 4.0) << "the exit wakes the loop";
    EXPECT_EQ(platform::standin::record().bringToFrontCalls, 1);
}

TEST_F(Loop, ADpiChangeFlushesTheGlyphCacheOnceAndTheNextFrameUsesTheNewScale) {
    std::vector<float> scales;
    std::vector<size_t> cached;
    fakescreens::script.onFrame = [&](App&) {
        scales.push_back(ui::context.scale);
        cached.push_back(ui::glyphCache.size());
        int32_t frame = fakescreens::script.frames;
        if (frame == 2) platform::input.scale = 2;
        if (frame < 4) {
            ui::glyphCache[uint64_t(frame)] = ui::GlyphEntry{};
            ui::requestFrame();
        } else {
            fakescreens::script.quit = true;
        }
    };
    WindowRun hidden;
    hidden.hidden = true;
    hidden.quitAfter = 0;
    EXPECT_EQ(run(hidden), 0) << err;
    ASSERT_EQ(scales.size(), 4u);
    EXPECT_EQ(scales, (std::vector<float>{1, 1, 2, 2}));
    // Frame 3 finds the cache emptied by the change; frame 4 finds frame 3's entry kept.
    EXPECT_EQ(cached[2], 0u);
    EXPECT_EQ(cached[3], 1u);
}

TEST_F(Loop, ACloseRequestWhileATaskHasTheScreenOpensTheDialogAndKeepsRunning) {
    bool secondClose = false;
    fakescreens::script.onFrame = [&](App& app) {
        if (fakescreens::script.frames == 1) {
            app.task = std::make_unique<launcher::Task>();
            app.task->kind = "build";
            postLater(EventKind::Close, 0.1);
        } else if (fakescreens::script.dialogsOpened == 1 && !secondClose) {
            // Confirmed: the task is gone, the next close quits.
            app.task->finished = true;
            secondClose = true;
            postLater(EventKind::Close, 0.1);
        }
    };
    EXPECT_EQ(run(WindowRun{}), 0) << err;
    EXPECT_EQ(fakescreens::script.closeRequests, 2);
    EXPECT_EQ(fakescreens::script.dialogsOpened, 1);
    EXPECT_TRUE(secondClose) << "a frame was drawn after the dialog opened";
}

// A native dialog held open: the window's timer runs the frame callback every 100 ms, yet a
// frame is drawn only when the loop would have drawn one without the dialog.
TEST_F(Loop, AnOpenDialogDrawsOnlyTheFramesTheLoopWouldHaveDrawn) {
    struct Case {
        const char* what;
        double open;                       // seconds the dialog stays open
        std::function<void(App&)> atOpen;  // just before it opens
        std::function<void(App&)> inFrame; // in each frame drawn while it is open
        int32_t minFrames, maxFrames;      // drawn while it is open
        double firstNotBefore;             // seconds after it opened
    };
    auto animate = [](App&) { ui::requestFrame(); };
    const std::vector<Case> cases = {
        {"nothing changes", 0.8, nullptr, nullptr, 0, 1, 0},
        {"an animation", 0.8, animate, animate, 4, 9, 0},
        {"a wake-up time", 0.8, [](App&) { ui::requestWakeAt(platform::now() + 0.45); }, nullptr, 1,
         2, 0.4},
        {"a wake from another thread", 0.8,
         [](App&) {
             std::thread([] {
                 platform::sleepSeconds(0.3);
                 platform::wake();
             }).detach();
         },
         nullptr, 1, 2, 0.25},
        {"a running task", 2.3,
         [](App& app) {
             app.task = std::make_unique<launcher::Task>();
             app.task->kind = "build";
         },
         nullptr, 2, 3, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::standin::reset();
        platform::standin::resetDialogs();
        platform::input = platform::InputState{};
        ui::context = ui::Context{};
        launcher::frameState = launcher::FrameState{};
        fakescreens::install();
        App* running = nullptr;
        bool open = false, done = false;
        double openedAt = 0;
        std::vector<double> drawnAt; // while the dialog is open
        fakescreens::script.onFrame = [&](App& app) {
            running = &app;
            if (!open) return;
            drawnAt.push_back(platform::now() - openedAt);
            if (c.inFrame) c.inFrame(app);
        };
        fakescreens::script.onPendingAction = [&] {
            // Once the checks are in and no frame is owed any more: the dialog.
            if (done || !running || !doctorDone(*running) || launcher::frameState.pendingFrames > 0)
                return;
            if (c.atOpen) c.atOpen(*running);
            platform::standin::scriptDialogAnswer("/discs/a.iso", c.open);
            open = true;
            openedAt = platform::now();
            std::filesystem::path chosen;
            EXPECT_TRUE(platform::pickOpenFile(chosen, "Choose a disc", {}));
            open = false;
            done = true;
            fakescreens::script.quit = true;
        };
        EXPECT_EQ(run(WindowRun{}), 0) << err;
        ASSERT_TRUE(done);
        EXPECT_GE(int32_t(drawnAt.size()), c.minFrames);
        EXPECT_LE(int32_t(drawnAt.size()), c.maxFrames);
        if (!drawnAt.empty()) {
            EXPECT_GE(drawnAt[0], c.firstNotBefore);
        }
    }
}

TEST_F(Loop, FailedSetUpsShowTheBoxOrPrintAndReturnOne) {
    // Fonts: the window exists already; the box says why.
    fake::fonts.failInit = true;
    EXPECT_EQ(run(WindowRun{}), 1);
    std::vector<std::string> boxes = platform::standin::errorBoxMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].empty());
    EXPECT_TRUE(platform::standin::record().destroyed);
    EXPECT_EQ(fakescreens::script.frames, 0);

    // The hidden run never waits on a box: the same failure is a line on stderr.
    platform::standin::reset();
    WindowRun hidden;
    hidden.hidden = true;
    EXPECT_EQ(run(hidden), 1);
    EXPECT_EQ(platform::standin::errorBoxMessages().size(), boxes.size());
    EXPECT_EQ(err, "error: " + boxes[0] + "\n");

    // Start-up discovery: no project above the folder.
    fake::fonts.failInit = false;
    hidden.exeFolder = root / "nowhere";
    std::filesystem::create_directories(hidden.exeFolder);
    EXPECT_EQ(run(hidden), 1);
    EXPECT_EQ(err.rfind("error: KavroOndrelLauncher.exe must stay in the game's folder", 0), 0u)
        << err;
    EXPECT_EQ(platform::standin::errorBoxMessages().size(), boxes.size());

    // No Python passes its test (the project's own answers False; nothing on the search path):
    // only the box is seen, and no window is made.
    platform::standin::reset();
    const std::filesystem::path python = project / "python" / "python3";
    std::filesystem::create_directories(python.parent_path());
    apptest::writeFile(python, "#!/bin/sh\necho False\n");
    std::filesystem::permissions(python, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    testsupport::setEnv("PATH", "");
    const int code = run(WindowRun{});
    testsupport::setEnv("PATH", savedPath);
    EXPECT_EQ(code, 1);
    const std::vector<std::string> after = platform::standin::errorBoxMessages();
    ASSERT_EQ(after.size(), boxes.size() + 1);
    EXPECT_EQ(after.back().rfind("Python 3 wasn't found.", 0), 0u) << after.back();
    EXPECT_FALSE(platform::standin::record().created);
    EXPECT_EQ(fakescreens::script.frames, 0);
}

} // namespace
} // namespace runtest
