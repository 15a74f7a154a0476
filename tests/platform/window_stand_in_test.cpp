// The POSIX window stand-in: events reach platform::input through pumpMessages as window
// messages would (a click reaches its button whatever frames its events fall into), the wait
// keeps the shared time-out rule and ends early on a wake-up from another thread, signals
// become a close request, and the dialogs answer from a script.
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/posix/window_stand_in.h"
#include "platform/renderer.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/fake_fonts.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

namespace standin = platform::standin;
using standin::Event;
using standin::EventKind;

class StandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::reset();
        standin::resetDialogs();
        platform::input = platform::InputState{};
        std::string error;
        ASSERT_TRUE(platform::createWindow("Launcher", 1100, 700, 920, 600, error));
    }
    void TearDown() override {
        platform::destroyWindow();
        standin::reset();
        standin::resetDialogs();
        platform::input = platform::InputState{};
    }
    static Event mouse(EventKind kind, float x, float y, int button = 0, bool down = false) {
        Event e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        e.down = down;
        return e;
    }
    static Event key(uint32_t code, bool down) {
        Event e;
        e.kind = EventKind::Key;
        e.code = code;
        e.down = down;
        return e;
    }
    static Event unit(uint16_t u) {
        Event e;
        e.kind = EventKind::Char;
        e.unit = u;
        return e;
    }
    static Event of(EventKind kind) {
        Event e;
        e.kind = kind;
        return e;
    }
    static double waitedSeconds(double timeout) {
        const auto start = std::chrono::steady_clock::now();
        platform::waitForEvents(timeout);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(StandIn, CreationFillsTheDisplayFactsAndRecords) {
    const platform::InputState& in = platform::input;
    EXPECT_EQ(in.width, 1100);
    EXPECT_EQ(in.height, 700);
    EXPECT_EQ(in.scale, 1);
    EXPECT_EQ(in.captionDark, 1); // applied at creation, dark by default
    standin::WindowRecord r = standin::record();
    EXPECT_TRUE(r.created);
    EXPECT_FALSE(r.shown);
    EXPECT_EQ(r.title, "Launcher");
    EXPECT_EQ(r.minWidth, 920);
    EXPECT_EQ(platform::windowHandle(), nullptr); // off-screen: the renderer draws alone
    std::string error;
    EXPECT_TRUE(platform::initRenderer(platform::windowHandle(), in.width, in.height, error))
        << error;
    platform::shutdownRenderer();
    platform::setDarkTitleBar(true); // unchanged: not applied again
    platform::setDarkTitleBar(false);
    platform::showWindow();
    r = standin::record();
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.darkTitleBarCalls, 2);
    EXPECT_EQ(in.captionDark, 0);

    // 2x scale in a small work area: the size is capped by it.
    platform::destroyWindow();
    EXPECT_TRUE(standin::record().destroyed);
    standin::setDisplay(192, 1920, 1200, 144);
    ASSERT_TRUE(platform::createWindow("Launcher", 1100, 700, 920, 600, error));
    EXPECT_EQ(in.scale, 2);
    EXPECT_EQ(in.width, 1920);
    EXPECT_EQ(in.height, 1200);
    EXPECT_EQ(in.refreshHz, 144);
}

// A slow frame: Ctrl+Shift+F12 went down and all its keys came up again before the frame. The
// frame sees the press with the modifiers it came with, across the loop's two pumps; the next
// frame sees the modifiers held now.
TEST_F(StandIn, AKeyPressKeepsItsModifiersUntilTheFrame) {
    platform::InputState& in = platform::input;
    for (uint32_t code : {platform::keyControl, platform::keyShift, platform::keyF12})
        standin::post(key(code, true));
    for (uint32_t code : {platform::keyF12, platform::keyShift, platform::keyControl})
        standin::post(key(code, false));
    standin::post(key('L', true)); // the frame reports the modifiers of its last press
    standin::post(key('L', false));
    standin::post(key(platform::keyShift, true));
    standin::post(key(platform::keyF11, true));
    standin::post(key(platform::keyF11, false));
    standin::post(key(platform::keyShift, false));
    platform::pumpMessages();
    platform::pumpMessages();
    EXPECT_TRUE(in.keyPressed[platform::keyF12] && in.keyPressed[platform::keyF11] &&
                in.keyPressed['L']);
    EXPECT_TRUE(in.shift);
    EXPECT_FALSE(in.ctrl || in.alt);
    EXPECT_FALSE(in.keyDown[platform::keyControl] || in.keyDown[platform::keyShift] ||
                 in.keyDown[platform::keyF12]);

    platform::beginInputFrame();
    platform::pumpMessages();
    EXPECT_FALSE(in.ctrl || in.shift || in.alt);
    standin::post(
        key(platform::keyAlt, true)); // Alt held, then a release alone: the held state counts
    standin::post(key(platform::keyAlt, false));
    standin::post(key(platform::keyControl, true));
    platform::pumpMessages();
    EXPECT_TRUE(in.ctrl); // Ctrl's own press: held
    EXPECT_FALSE(in.alt);
}

TEST_F(StandIn, EventsReachTheInputStateWhenPumped) {
    platform::InputState& in = platform::input;
    standin::post(mouse(EventKind::MouseMove, 50, 60));
    standin::post(mouse(EventKind::MouseButton, 50, 60, 0, true));
    standin::post(mouse(EventKind::MouseButton, 50, 60, 0, false));
    standin::post(mouse(EventKind::MouseButton, 51, 61, 0, true));
    standin::post(key(platform::keyControl, true));   // Ctrl held
    standin::post(key(platform::keyBackspace, true)); // a key, no text
    standin::post(unit(8));
    standin::post(unit(0xD83D));
    standin::post(unit(0xDE00));
    Event wheel = of(EventKind::Wheel);
    wheel.delta = -240;
    standin::post(wheel);
    EXPECT_EQ(in.mouseX, -1000000); // nothing happens before the pump
    platform::pumpMessages();
    // The frames take the move (with the keys and text, which never wait), the first press, its
    // release, then the second press (of a double click, moved 1 pixel) with the wheel after it.
    EXPECT_EQ(in.mouseX, 50);
    EXPECT_TRUE(in.inside && in.moved);
    EXPECT_FALSE(in.pressed[0]) << "hover settles on the new place first";
    EXPECT_TRUE(in.keyPressed[platform::keyBackspace] && in.ctrl);
    EXPECT_FALSE(in.shift);
    EXPECT_EQ(in.text, U"\U0001F600");
    EXPECT_EQ(in.wheel, 0);
    platform::beginInputFrame();
    EXPECT_TRUE(in.pressed[0] && in.down[0] && !in.released[0]);
    EXPECT_EQ(in.clickCount, 1);
    platform::beginInputFrame();
    EXPECT_TRUE(in.released[0] && !in.pressed[0]);
    platform::beginInputFrame();
    EXPECT_EQ(in.mouseX, 51);
    EXPECT_TRUE(in.moved && !in.pressed[0]);
    platform::beginInputFrame();
    EXPECT_TRUE(in.pressed[0] && in.down[0]);
    EXPECT_EQ(in.clickCount, 2);
    EXPECT_FLOAT_EQ(in.wheel, -2);
    EXPECT_TRUE(in.waiting.empty());

    platform::beginInputFrame();
    standin::post(of(EventKind::FocusLost));
    platform::pumpMessages();
    EXPECT_FALSE(in.down[0] || in.keyDown[platform::keyControl] || in.ctrl);
    EXPECT_FALSE(in.released[0]); // focus loss releases without reporting it

    Event drop = of(EventKind::Drop);
    drop.paths = {"/discs/a.iso", "/discs/b.iso", "/discs"};
    standin::post(mouse(EventKind::DragOver, 10, 20));
    platform::pumpMessages();
    EXPECT_TRUE(in.dragOver);
    EXPECT_EQ(in.dragY, 20);
    standin::post(drop);
    platform::pumpMessages();
    EXPECT_FALSE(in.dragOver);
    ASSERT_EQ(in.dropped.size(), 3u);
    EXPECT_EQ(in.dropped[2], "/discs");
    platform::beginInputFrame();
    EXPECT_TRUE(in.dropped.empty());

    standin::post(of(EventKind::MouseLeave));
    standin::post(of(EventKind::Close));
    platform::pumpMessages();
    EXPECT_FALSE(in.inside);
    EXPECT_TRUE(in.closeRequested);
    EXPECT_TRUE(standin::record().created); // a close request does not destroy the window
}

// A slow frame: the events of a whole click reach the window before one frame, or a release and
// the move away come in one frame. The button still gets its click, in the frames that follow,
// and a press that is dragged off before its release still gets none.
TEST_F(StandIn, AClickCountsHoweverItsEventsFallIntoFrames) {
    const ui::Rect button{100, 100, 120, 40};
    const auto click = [](float x, float y, bool down) {
        return mouse(EventKind::MouseButton, x, y, 0, down);
    };
    const auto move = [](float x, float y) { return mouse(EventKind::MouseMove, x, y); };
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> batches; // each pumped before one frame
        int clicks;
    };
    const Case cases[] = {
        {"press and release queued before one frame",
         {{move(150, 120)}, {click(150, 120, true), click(150, 120, false)}},
         1},
        {"moved there, pressed and released before one frame",
         {{move(10, 10)}, {move(150, 120), click(150, 120, true), click(150, 120, false)}},
         1},
        {"release and a move away in one frame",
         {{move(150, 120)}, {click(150, 120, true)}, {click(150, 120, false), move(600, 500)}},
         1},
        {"the whole click and the move away before one frame",
         {{move(10, 10)},
          {move(150, 120), click(150, 120, true), click(150, 120, false), move(600, 500)}},
         1},
        {"a double click before one frame",
         {{move(150, 120)},
          {click(150, 120, true), click(150, 120, false), click(150, 120, true),
           click(150, 120, false)}},
         2},
        {"pressed on it, released elsewhere",
         {{move(150, 120)}, {click(150, 120, true), move(600, 500), click(600, 500, false)}},
         0},
        {"pressed elsewhere, released on it",
         {{move(10, 10)}, {click(10, 10, true), move(150, 120), click(150, 120, false)}},
         0},
    };
    fake::start();
    for (const Case& c : cases) {
        platform::input = platform::InputState{};
        platform::input.width = 1100;
        platform::input.height = 700;
        ui::context = ui::Context{};
        int clicks = 0;
        double now = 1;
        const auto frame = [&] {
            platform::pumpMessages();
            draw::beginFrame(1100, 700);
            ui::beginFrame(0.5f, now += 0.5); // a slow software frame
            if (ui::button("Build the game", button)) ++clicks;
            ui::endFrame();
            platform::beginInputFrame();
            draw::endFrame();
        };
        for (const std::vector<Event>& batch : c.batches) {
            for (const Event& e : batch) standin::post(e);
            frame();
        }
        for (int i = 0; i < 6; ++i) frame(); // what waited
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_TRUE(platform::input.waiting.empty()) << c.name;
    }
    fake::stop();
}

TEST_F(StandIn, WaitKeepsTheTimeOutAndEndsOnEvents) {
    EXPECT_GE(waitedSeconds(0.05), 0.05);
    EXPECT_LT(waitedSeconds(0), 1.0);

    // An event already queued ends the wait at once (it stays queued until the pump).
    standin::post(mouse(EventKind::MouseMove, 1, 1));
    EXPECT_LT(waitedSeconds(-1), 1.0);
    EXPECT_LT(waitedSeconds(-1), 1.0);
    platform::pumpMessages();
    EXPECT_EQ(platform::input.mouseX, 1);
}

TEST_F(StandIn, WakeFromAnotherThreadEndsAnEndlessWait) {
    platform::input.needsRedraw = false;
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        platform::wake();
    });
    EXPECT_LT(waitedSeconds(-1), 5.0);
    waker.join();
    platform::pumpMessages();
    EXPECT_TRUE(platform::input.needsRedraw);
    EXPECT_EQ(standin::record().wakes, 1);

    // Many threads at once: every wake is taken, none is lost or crashes.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 100; ++k) platform::wake();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_LT(waitedSeconds(-1), 1.0);
    platform::pumpMessages();
    EXPECT_EQ(standin::record().wakes, 801);

    // Without a window wake does nothing, and the wait runs to its time-out.
    platform::destroyWindow();
    platform::wake();
    EXPECT_GE(waitedSeconds(0.03), 0.03);
}

TEST_F(StandIn, TerminationSignalIsACloseRequest) {
    for (int sig : {SIGTERM, SIGINT}) {
        platform::input.closeRequested = false;
        std::raise(sig);
        EXPECT_LT(waitedSeconds(-1), 5.0) << sig;
        platform::pumpMessages();
        EXPECT_TRUE(platform::input.closeRequested) << sig;
    }
}

TEST_F(StandIn, HitRegionsCursorAndWindowCommands) {
    platform::HitRegions regions;
    regions.caption = {0, 0, 1100, 40};
    regions.maxButton = {1000, 0, 46, 40};
    platform::setHitRegions(regions);
    EXPECT_EQ(standin::hitTestAt(500, 20), platform::HitCode::Caption);
    EXPECT_EQ(standin::hitTestAt(1010, 20), platform::HitCode::MaxButton);
    EXPECT_EQ(standin::hitTestAt(1, 300), platform::HitCode::Left);

    // The cursor shows at once only while the pointer is inside.
    platform::setCursor(1);
    EXPECT_EQ(standin::record().cursor, 0);
    standin::post(mouse(EventKind::MouseMove, 5, 5));
    platform::pumpMessages();
    platform::setCursor(2);
    EXPECT_EQ(standin::record().cursor, 2);
    platform::setCursor(0);

    platform::toggleMaximize();
    EXPECT_TRUE(platform::input.maximised);
    EXPECT_EQ(standin::hitTestAt(1, 300), platform::HitCode::Client);
    platform::toggleMaximize();
    platform::minimizeWindow();
    EXPECT_TRUE(platform::input.minimised);
    platform::bringToFront();
    EXPECT_FALSE(platform::input.minimised);
    const standin::WindowRecord r = standin::record();
    EXPECT_EQ(r.maximizeToggles, 2);
    EXPECT_EQ(r.minimizeCalls, 1);
    EXPECT_EQ(r.bringToFrontCalls, 1);
}

int framesDrawn = 0;
void countFrame() {
    ++framesDrawn;
}

TEST_F(StandIn, DialogsRecordAndAnswerFromTheScript) {
    framesDrawn = 0;
    platform::setFrameCallback(countFrame);
    platform::input.down[0] = true;
    platform::input.keyDown[platform::keyControl] = true;

    std::filesystem::path path = "/old";
    standin::scriptDialogAnswer("/discs/a.iso");
    const std::vector<platform::FileFilter> filters = {{"Disc images", "*.iso;*.bin"}};
    EXPECT_TRUE(platform::pickOpenFile(path, "Choose a disc", filters));
    EXPECT_EQ(path, "/discs/a.iso");
    EXPECT_FALSE(platform::input.down[0] || platform::input.keyDown[platform::keyControl]);
    EXPECT_EQ(framesDrawn, 1); // the window drew while the dialog was open

    standin::scriptDialogAnswer(""); // a cancel
    EXPECT_FALSE(platform::pickSaveFile(path, "Save", "/saves/card.bin", filters, "bin"));
    EXPECT_EQ(path, "/discs/a.iso");
    EXPECT_FALSE(platform::pickFolder(path, "Folder", "/build")); // nothing scripted: a cancel
    EXPECT_EQ(path, "/discs/a.iso");

    const std::vector<standin::DialogRequest> asked = standin::dialogRequests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, "open");
    EXPECT_EQ(asked[0].title, "Choose a disc");
    EXPECT_EQ(asked[0].filters, std::vector<std::string>{"Disc images|*.iso;*.bin"});
    EXPECT_EQ(asked[1].kind, "save");
    EXPECT_EQ(asked[1].initial, "/saves/card.bin");
    EXPECT_EQ(asked[1].defaultExtension, "bin");
    EXPECT_EQ(asked[2].kind, "folder");
    EXPECT_EQ(asked[2].initial, "/build");

    testing::internal::CaptureStderr();
    platform::showErrorBox("line one\nline two");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line one\nline two"), std::string::npos);
    EXPECT_EQ(standin::errorBoxMessages(), std::vector<std::string>{"line one\nline two"});
}

} // namespace
