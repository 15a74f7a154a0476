/*
 * Drives the user interface without a window: the input methods write to the global input record,
 * and the frame method runs a body between the begin and end calls of the draw and ui modules.
 * Afterwards it clears what lasts a single frame, while the mouse position and held buttons stay.
 * All state but size and time is global, so start must come first to reset it.
 */
#include "tests/support/ui_frame.h"

#include "platform/input.h"
#include "tests/support/fake_fonts.h"
#include "ui/context.h"
#include "ui/palette.h"
#include "ui/scroll.h"

namespace testui {

namespace {
// Buttons that go up by themselves after the next frame, as click asks.
bool pendingRelease[3] = {false, false, false};
}

void Frames::start() {
    fake::start();
    ui::context = ui::Context{};
    // Must follow the assignment above, which replaces the states too.
    ui::context.states.max_load_factor(1.0f);
    ui::layerStack.clear();
    ui::scrollStates.clear();
    platform::input = platform::InputState{};
    for (bool& p : pendingRelease) p = false;
    ui::blendPalette(1, 0);
}

void Frames::stop() {
    fake::stop();
    platform::input = platform::InputState{};
}

void Frames::mouse(float x, float y) {
    platform::input.mouseX = x;
    platform::input.mouseY = y;
    platform::input.inside = true;
    platform::input.moved = true;
}

void Frames::leave() {
    platform::input.mouseX = platform::input.mouseY = -1000000;
    platform::input.inside = false;
}

void Frames::press(int button) {
    platform::input.down[button] = true;
    platform::input.pressed[button] = true;
}

void Frames::release(int button) {
    // A button that is not down reports no release.
    if (platform::input.down[button]) platform::input.released[button] = true;
    platform::input.down[button] = false;
}

// Takes two frames to finish: the next one sees the press, the one after it the release.
void Frames::click(float x, float y) {
    mouse(x, y);
    press(0);
    pendingRelease[0] = true;
}

void Frames::key(int virtualKey) {
    platform::input.keyPressed[virtualKey & 0xFF] = true;
}

void Frames::shift(bool held) {
    platform::input.shift = held;
    platform::input.keyDown[16] = held;
}

void Frames::wheel(float notches) {
    platform::input.wheel += notches;
}

void Frames::reducedMotion(bool on) {
    platform::input.reducedMotion = on;
}

void Frames::frame(const std::function<void()>& body) {
    platform::input.width = int32_t(width);
    platform::input.height = int32_t(height);
    draw::beginFrame(width, height);
    ui::beginFrame(dt, now);
    body();
    ui::endFrame();
    draw::endFrame();
    platform::InputState& in = platform::input;
    in.moved = false;
    for (int b = 0; b < 3; ++b) in.pressed[b] = in.released[b] = false;
    in.clickCount = 0;
    in.wheel = 0;
    for (bool& k : in.keyPressed) k = false;
    in.text.clear();
    in.dropped.clear();
    // Comes after the clearing above, which would otherwise wipe the released flag before a frame
    // had seen it.
    for (int b = 0; b < 3; ++b) {
        if (!pendingRelease[b]) continue;
        pendingRelease[b] = false;
        release(b);
    }
    now += dt;
}

void Frames::frames(int n, const std::function<void()>& body) {
    for (int i = 0; i < n; ++i) frame(body);
}

// Hover, press and release each get a frame of their own, so the body runs three times.
void Frames::clickOn(ui::Rect r, const std::function<void()>& body) {
    mouse(r.x + r.w / 2, r.y + r.h / 2);
    frame(body);
    press(0);
    frame(body);
    release(0);
    frame(body);
}

void Frames::pressKey(int virtualKey, const std::function<void()>& body, bool withShift) {
    const bool wasShift = platform::input.shift;
    shift(withShift);
    key(virtualKey);
    frame(body);
    shift(wasShift);
}

// Returns copies, which stay valid when the next frame refills the list; a negative kind selects
// all.
std::vector<draw::Instance> instances(int kind) {
    std::vector<draw::Instance> out;
    for (const draw::Instance& i : draw::list.main)
        if (kind < 0 || i.kind == uint32_t(kind)) out.push_back(i);
    return out;
}

std::vector<draw::Instance> instancesIn(ui::Rect r, int kind) {
    std::vector<draw::Instance> out;
    for (const draw::Instance& i : instances(kind)) {
        // An instance's rect holds left, top, right and bottom, unlike r with its width and
        // height. Touching edges do not count: with r from 10 to 30, an instance starting at 30 is
        // left out.
        if (i.rect[2] <= r.x || i.rect[0] >= r.x + r.w || i.rect[3] <= r.y ||
            i.rect[1] >= r.y + r.h)
            continue;
        out.push_back(i);
    }
    return out;
}

} // namespace testui
