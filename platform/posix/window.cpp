// The POSIX window stand-in: an off-screen window that records what was asked of it, an
// in-process event queue (filled by tests through platform/posix/window_stand_in.h) that
// pumpMessages turns into platform::input as the window procedure would, a wait on a
// condition variable with the shared time-out rule, and SIGINT/SIGTERM as a close request.
#include "platform/posix/window_stand_in.h"

#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_rules.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <signal.h>

namespace platform {

namespace {

struct Display {
    int32_t dpi = 96;
    int32_t workWidth = 1920, workHeight = 1080;
    float refreshHz = 60;
};

// Queue, record and display are shared with other threads (post, wake): under the mutex.
// The rest belongs to the UI thread.
struct StandInState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<standin::Event> queue;
    uint32_t pendingWakes = 0;
    bool hasWindow = false;
    standin::WindowRecord record;
    Display display;

    FrameCallback frameCallback = nullptr;
    bool inFrameCallback = false;
    HitRegions hitRegions;
    ClickMemory clicks;
    // Kept between events and pumps, because a character outside the basic plane takes two UTF-16
    // units and each Char event carries one.
    uint16_t pendingHighSurrogate = 0;
    struct sigaction oldInt {
    }, oldTerm{};
    bool signalsInstalled = false;
};
StandInState state;

// Outside the mutex, because a signal handler must not lock one; it may touch a lock-free atomic,
// which the assertion below makes certain.
std::atomic<bool> closeSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onCloseSignal(int) {
    closeSignalled.store(true);
}

void installSignals() {
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &state.oldInt);
    sigaction(SIGTERM, &action, &state.oldTerm);
    state.signalsInstalled = true;
}

void restoreSignals() {
    // destroyWindow and reset both come here; the flag keeps a second call from setting handlers
    // that no matching installSignals saved.
    if (!state.signalsInstalled) return;
    sigaction(SIGINT, &state.oldInt, nullptr);
    sigaction(SIGTERM, &state.oldTerm, nullptr);
    state.signalsInstalled = false;
}

// The modifiers held once a key event has been taken.
Modifiers heldWith(const InputState& in, uint32_t code, bool isDown) {
    // keyDown still shows the state before this event, since deliver evaluates heldWith before
    // keyEvent runs. The event's own key therefore takes isDown: with keyControl going down,
    // keyDown[keyControl] may still be false, yet Control counts as held.
    auto held = [&](uint32_t modifier) { return code == modifier ? isDown : in.keyDown[modifier]; };
    return Modifiers{held(keyControl), held(keyShift), held(keyAlt)};
}

void deliver(const standin::Event& e) {
    InputState& in = input;
    using standin::EventKind;
    switch (e.kind) {
    case EventKind::MouseMove: movePointer(in, e.x, e.y); break;
    case EventKind::MouseLeave: pointerLeft(in); break;
    case EventKind::MouseButton:
        // The time is that of delivery, not of post: two clicks queued before one pump get nearly
        // the same time, however far apart they were posted.
        mouseButton(in, state.clicks, e.button, e.down, e.x, e.y, now());
        break;
    case EventKind::Wheel: wheelTurned(in, e.delta); break;
    case EventKind::Key: keyEvent(in, e.code, e.down, heldWith(in, e.code, e.down)); break;
    case EventKind::Char: typeUnit(in, state.pendingHighSurrogate, e.unit); break;
    case EventKind::DragOver:
        in.dragOver = true;
        in.dragX = e.x;
        in.dragY = e.y;
        in.needsRedraw = true;
        break;
    case EventKind::DragLeave:
        in.dragOver = false;
        in.needsRedraw = true;
        break;
    case EventKind::Drop:
        in.dragOver = false;
        in.dropped.insert(in.dropped.end(), e.paths.begin(), e.paths.end());
        in.needsRedraw = true;
        break;
    case EventKind::FocusLost: releaseAllInput(); break;
    case EventKind::Resize:
        in.width = std::max(0, e.width);
        in.height = std::max(0, e.height);
        in.needsRedraw = true;
        break;
    case EventKind::Close:
        in.closeRequested = true;
        in.needsRedraw = true;
        break;
    case EventKind::Quit: in.closeRequested = true; break;
    }
}

} // namespace

namespace standin {

void post(const Event& event) {
    {
        std::lock_guard lock(state.mutex);
        state.queue.push_back(event);
    }
    state.arrived.notify_all();
}

WindowRecord record() {
    std::lock_guard lock(state.mutex);
    return state.record;
}

HitCode hitTestAt(float x, float y) {
    // Eight pixels at 96 DPI, scaled in whole numbers: 144 DPI gives 144 * 8 / 96 = 12. A DPI
    // below 96 counts as 96, as in createWindow.
    const int32_t border = std::max(state.display.dpi, 96) * 8 / 96;
    return hitTest(x, y, input.width, input.height, input.maximised, border, state.hitRegions);
}

void setDisplay(int32_t dpi, int32_t workWidth, int32_t workHeight, float refreshHz) {
    std::lock_guard lock(state.mutex);
    state.display = Display{dpi, workWidth, workHeight, refreshHz};
}

void reset() {
    // The old handlers go back first, so that a signal coming after the flag is cleared does not
    // set it again.
    restoreSignals();
    closeSignalled.store(false);
    std::lock_guard lock(state.mutex);
    state.queue.clear();
    state.pendingWakes = 0;
    state.hasWindow = false;
    state.record = WindowRecord{};
    state.display = Display{};
    state.frameCallback = nullptr;
    state.inFrameCallback = false;
    state.hitRegions = HitRegions{};
    state.clicks = ClickMemory{};
    state.pendingHighSurrogate = 0;
}

void runFrameCallbackOnce() {
    // The flag stops nesting: a callback that itself leads to runModalLoop draws no second frame
    // inside its own.
    if (!state.frameCallback || state.inFrameCallback || input.minimised) return;
    state.inFrameCallback = true;
    state.frameCallback();
    state.inFrameCallback = false;
}

// Leaves the event queue alone, so events posted meanwhile wait for the next pumpMessages. With
// 0.25 seconds and no wakes, the callback is due near 100 and 200 ms and the loop returns near 250
// ms.
void runModalLoop(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto tick = std::chrono::milliseconds(modalTimerMs);
    const clock::time_point end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    clock::time_point nextTick = clock::now() + tick;
    for (;;) {
        bool woken = false;
        {
            std::unique_lock lock(state.mutex);
            const clock::time_point until = std::min(nextTick, end);
            // The predicate looks at wakes alone: a post notifies the same condition variable, but
            // the wait then goes on until a wake, a tick or the end.
            state.arrived.wait_until(lock, until, [] { return state.pendingWakes > 0; });
            woken = state.pendingWakes > 0;
            state.record.wakes += int32_t(state.pendingWakes);
            state.pendingWakes = 0;
        }
        if (woken) {
            input.needsRedraw = true;
            runFrameCallbackOnce();
        }
        // The end is checked before the tick, so a loop of 0.1 seconds returns without a timer
        // frame; a pending wake has been served by then.
        if (clock::now() >= end) return;
        if (clock::now() >= nextTick) {
            // Stepping from the planned time, not from now, keeps the ticks on their grid when a
            // frame is slow; overdue ticks then follow at once.
            nextTick += tick;
            runFrameCallbackOnce();
        }
    }
}

} // namespace standin

bool createWindow(const std::string& title, int32_t width, int32_t height, int32_t minWidth,
                  int32_t minHeight, std::string& error) {
    (void)error;
    now(); // starts the clock
    Display display;
    {
        std::lock_guard lock(state.mutex);
        display = state.display;
        // Must be set before setDarkTitleBar below, which does nothing without a window. The lock
        // must also end before that call, which takes the same non-recursive mutex.
        state.hasWindow = true;
        state.record.created = true;
        state.record.destroyed = false;
        state.record.title = title;
        state.record.minWidth = minWidth;
        state.record.minHeight = minHeight;
    }
    InputState& in = input;
    in.scale = float(std::max(display.dpi, 96)) / 96.0f;
    in.refreshHz = display.refreshHz > 1 ? display.refreshHz : 60;
    in.reducedMotion = false;
    in.doubleClickTime = 0.5f;
    // At 144 DPI the scale is 1.5: a width of 1000 becomes 1500 pixels, while 1400 would become
    // 2100 and is held to a work area 1920 wide.
    in.width = std::min(display.workWidth, int32_t(float(width) * in.scale));
    in.height = std::min(display.workHeight, int32_t(float(height) * in.scale));
    in.maximised = in.minimised = false;
    setDarkTitleBar(in.darkMode);
    installSignals();
    return true;
}

void showWindow() {
    std::lock_guard lock(state.mutex);
    if (state.hasWindow) state.record.shown = true;
}

void destroyWindow() {
    restoreSignals();
    std::lock_guard lock(state.mutex);
    if (!state.hasWindow) return;
    state.hasWindow = false;
    state.record.destroyed = true;
}

// The stand-in has no native window: the CPU renderer draws off-screen for it.
void* windowHandle() {
    return nullptr;
}

void pumpMessages() {
    std::deque<standin::Event> events;
    uint32_t wakes = 0;
    {
        std::lock_guard lock(state.mutex);
        // Taking the whole queue at once lets deliver run without the lock; an event posted during
        // delivery waits for the next pump.
        events.swap(state.queue);
        wakes = state.pendingWakes;
        state.pendingWakes = 0;
        state.record.wakes += int32_t(wakes);
    }
    if (wakes > 0) input.needsRedraw = true;
    for (const standin::Event& e : events) deliver(e);
    // exchange reads and clears in one step, so a signal landing here is seen now or at the next
    // pump.
    if (closeSignalled.exchange(false)) {
        input.closeRequested = true;
        input.needsRedraw = true;
    }
    settleModifiers(input, Modifiers{input.keyDown[keyControl], input.keyDown[keyShift],
                                     input.keyDown[keyAlt]});
}

// Takes nothing from the queue or the wake count: it returns at once if something is already
// waiting and leaves that to pumpMessages.
void waitForEvents(double seconds) {
    using clock = std::chrono::steady_clock;
    const uint32_t ms = waitTimeoutMs(seconds);
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(ms);
    // A signal handler cannot notify the condition variable: look at its flag every 50 ms.
    const auto slice = std::chrono::milliseconds(50);
    std::unique_lock lock(state.mutex);
    auto ready = [] { return !state.queue.empty() || state.pendingWakes > 0 || closeSignalled; };
    while (!ready()) {
        // A time-out of 120 ms is waited in slices ending near 50, 100 and 120 ms; with
        // waitForever the deadline is not looked at.
        clock::time_point until = clock::now() + slice;
        if (ms != waitForever) {
            if (clock::now() >= deadline) return;
            until = std::min(until, deadline);
        }
        state.arrived.wait_until(lock, until, ready);
    }
}

void wake() {
    {
        std::lock_guard lock(state.mutex);
        // Without a window the wake is dropped, so a call before createWindow leaves nothing
        // pending.
        if (!state.hasWindow) return;
        ++state.pendingWakes;
    }
    state.arrived.notify_all();
}

void setFrameCallback(FrameCallback callback) {
    state.frameCallback = callback;
}

void setHitRegions(const HitRegions& regions) {
    // hitTestAt reads this copy; the one in the record is for assertions and is written under the
    // lock that record takes.
    state.hitRegions = regions;
    std::lock_guard lock(state.mutex);
    state.record.hitRegions = regions;
}

void setDarkTitleBar(bool dark) {
    std::lock_guard lock(state.mutex);
    // Asking for the theme already in place counts nothing, so darkTitleBarCalls counts changes,
    // not calls.
    if (!state.hasWindow || input.captionDark == int32_t(dark)) return;
    input.captionDark = int32_t(dark);
    ++state.record.darkTitleBarCalls;
}

void minimizeWindow() {
    {
        std::lock_guard lock(state.mutex);
        if (!state.hasWindow) return;
        ++state.record.minimizeCalls;
    }
    // From here runFrameCallbackOnce draws nothing until the flag is cleared, as toggleMaximize
    // and bringToFront do.
    input.minimised = true;
    input.needsRedraw = true;
}

void toggleMaximize() {
    {
        std::lock_guard lock(state.mutex);
        if (!state.hasWindow) return;
        ++state.record.maximizeToggles;
    }
    input.maximised = !input.maximised;
    input.minimised = false;
    input.needsRedraw = true;
}

void bringToFront() {
    {
        std::lock_guard lock(state.mutex);
        if (!state.hasWindow) return;
        ++state.record.bringToFrontCalls;
    }
    input.minimised = false;
    input.needsRedraw = true;
}

void showCursorNow(int32_t kind) {
    std::lock_guard lock(state.mutex);
    state.record.cursor = kind;
}

} // namespace platform
