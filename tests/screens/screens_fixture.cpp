#include "tests/screens/screens_fixture.h"

#include "platform/posix/window_stand_in.h"
#include "platform/system.h"
#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "tests/support/frame_png.h"

namespace screenstest {

void Screens::SetUp() {
    GameState::SetUp();
    platform::standin::reset();
    platform::standin::resetDialogs();
    ui.start();
    std::string error;
    platform::createWindow("test", 1100, 700, 920, 600, error);
    // These globals outlive the fixture, so a value left by one test would otherwise reach the
    // next.
    screens::forcedPage = -1;
    screens::darkFactor = screens::accentFactor = screens::combinedFactor = -1;
    screens::homeness = 0;
    screens::lastGameKey.clear();
    screens::gameWasRunning = false;
    app.theme = "dark";
    screens::init(app, {});
}

void Screens::TearDown() {
    screens::state = screens::State{};
    ui.stop();
    platform::standin::resetDialogs();
    platform::standin::reset();
    GameState::TearDown();
}

void Screens::frame() {
    ui.frame([this] { screens::drawFrame(app); });
}

void Screens::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Ticks the app before each frame and asks done only after drawing, so done sees the tick's
// effect. A limit of zero or less returns false without drawing.
bool Screens::framesUntil(const std::function<bool()>& done, double limit, double pause) {
    const double end = platform::now() + limit;
    while (platform::now() < end) {
        app.tick(platform::now());
        frame();
        if (done()) return true;
        platform::sleepSeconds(pause);
    }
    return false;
}

launcher::Task& Screens::giveTask(const std::string& kind, bool finished, int32_t exitCode,
                                  const std::string& error) {
    app.task = std::make_unique<launcher::Task>();
    app.task->kind = kind;
    app.task->title = "Doing " + kind;
    app.task->finished = finished;
    app.task->exitCode = exitCode;
    app.task->error = error;
    return *app.task;
}

void Screens::verifiedDisc() {
    app.discSet = true;
    app.discCheck.ok = true;
    app.discCheck.code = "ok";
}

void Screens::keepPng(const std::string& file, float rows) const {
    testsupport::keepFramePng(file, int32_t(ui.width), int32_t(ui.height),
                              screens::backgroundColour(), int32_t(rows));
}

std::vector<std::string> toastTexts() {
    std::vector<std::string> texts;
    for (const screens::Toast& t : screens::state.toasts) texts.push_back(t.text);
    return texts;
}

} // namespace screenstest
