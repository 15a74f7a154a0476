// The portable window rules: hit testing, pointer and button bookkeeping with click counting,
// the events that wait for a later frame, keys, typed text with surrogate joining, and the
// wait's time-out.
//
// Index: hit testing and time-outs; events and frames; typed text.
#include "platform/window_rules.h"

#include <algorithm>
#include <cmath>

namespace platform {

//~ Hit testing and time-outs

bool rectContains(const Rect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

int32_t topBorderBand(int32_t border) {
    const int32_t half = border / 2;
    return half >= 5 ? half : 4;
}

HitCode hitTest(float x, float y, int32_t width, int32_t height, bool maximised, int32_t border,
                const HitRegions& regions) {
    //- Sizing borders first, unless maximised.
    if (!maximised) {
        const bool left = x < float(border);
        const bool right = x >= float(width - border);
        const bool top = y < float(topBorderBand(border));
        const bool bottom = y >= float(height - border);
        if (left && top) return HitCode::TopLeft;
        if (top && right) return HitCode::TopRight;
        if (bottom && left) return HitCode::BottomLeft;
        if (top || bottom) {
            if (right && bottom) return HitCode::BottomRight;
            return top ? HitCode::Top : HitCode::Bottom;
        }
        if (left) return HitCode::Left;
        if (right) return HitCode::Right;
    }
    //- Then the title bar's regions.
    if (rectContains(regions.maxButton, x, y)) return HitCode::MaxButton;
    for (const Rect& r : regions.noDrag)
        if (rectContains(r, x, y)) return HitCode::Client;
    if (rectContains(regions.caption, x, y)) return HitCode::Caption;
    return HitCode::Client;
}

int32_t minTrackSize(int32_t logical, int32_t dpi) {
    return logical * std::max(dpi, 96) / 96;
}

uint32_t waitTimeoutMs(double seconds) {
    if (seconds < 0) return waitForever;
    const double ms = seconds * 1000 + 1;
    if (!(ms < 3600000.0)) return 3600000u; // also a NaN: never an endless wait by accident
    return uint32_t(ms);
}

uint32_t frameTimerMs(float refreshHz) {
    if (!(refreshHz > 1)) return 16;
    return std::max(1u, uint32_t(1000.0f / refreshHz));
}

//~ Events and frames

namespace {

bool buttonChangedThisFrame(const InputState& in) {
    for (int b = 0; b < 3; ++b)
        if (in.pressed[b] || in.released[b]) return true;
    return false;
}

// Gives the event to this frame; false when it has to wait for a later one (nothing changed).
bool applyEvent(InputState& in, const WaitingEvent& e) {
    switch (e.kind) {
    case WaitingEvent::Move:
        if (in.inside && e.x == in.mouseX && e.y == in.mouseY) return true; // nothing moves
        if (buttonChangedThisFrame(in)) return false;
        if (e.x != in.mouseX || e.y != in.mouseY) in.moved = true;
        in.mouseX = e.x;
        in.mouseY = e.y;
        in.inside = true;
        break;
    case WaitingEvent::Leave:
        if (buttonChangedThisFrame(in)) return false;
        in.inside = false;
        in.moved = true;
        in.mouseX = in.mouseY = -1000000;
        break;
    case WaitingEvent::Button: {
        const int b = e.button;
        if (in.pressed[b] || in.released[b]) return false;
        if (e.isDown && !in.down[b]) {
            if (in.moved) return false; // hover first settles where the pointer went down
            in.pressed[b] = true;
            if (b == 0) in.clickCount = e.clickCount;
        }
        if (!e.isDown && in.down[b]) in.released[b] = true;
        in.down[b] = e.isDown;
        break;
    }
    case WaitingEvent::Abandon:
        if (in.pressed[e.button] || in.released[e.button]) return false;
        in.down[e.button] = false;
        break;
    case WaitingEvent::Wheel: in.wheel += float(e.value) / 120.0f; break;
    case WaitingEvent::Key:
        in.keyDown[e.value] = e.isDown;
        if (e.isDown) {
            in.keyPressed[e.value] = true;
            in.ctrl = e.ctrl;
            in.shift = e.shift;
            in.alt = e.alt;
            in.modifiersOfKey = true;
        }
        break;
    case WaitingEvent::Text: in.text.push_back(e.codePoint); break;
    }
    return true;
}

// To this frame, or behind the events that wait. A frame that took waiting events takes no new
// ones, which came a frame later or more: events that came in different frames stay apart.
// Keys and typed text go to this frame as they come: the keyboard's order against the pointer's
// events is not kept, so a hot key is never held back behind a click.
void deliver(InputState& in, WaitingEvent e) {
    in.needsRedraw = true;
    if (e.kind == WaitingEvent::Key || e.kind == WaitingEvent::Text) {
        applyEvent(in, e);
        return;
    }
    e.arrived = in.inputFrame;
    if (!in.waiting.empty() || in.handedOn || !applyEvent(in, e)) in.waiting.push_back(e);
}

WaitingEvent moveTo(float x, float y) {
    WaitingEvent e;
    e.kind = WaitingEvent::Move;
    e.x = x;
    e.y = y;
    return e;
}

} // namespace

void movePointer(InputState& in, float x, float y) {
    deliver(in, moveTo(x, y));
}

void pointerLeft(InputState& in) {
    WaitingEvent e;
    e.kind = WaitingEvent::Leave;
    deliver(in, e);
}

void mouseButton(InputState& in, ClickMemory& memory, int button, bool isDown, float x, float y,
                 double now) {
    if (button < 0 || button > 2) return;
    movePointer(in, x, y);
    const bool held = buttonHeld(in, button);
    if (isDown == held) {
        in.needsRedraw = true;
        return; // no change: already down, or never down
    }
    WaitingEvent e;
    e.kind = WaitingEvent::Button;
    e.button = button;
    e.isDown = isDown;
    if (isDown && button == 0) {
        //- Counted as it comes; a negative lastLeftPress means no press to pair with.
        const float limit = 4 * in.scale;
        const bool paired =
            in.lastLeftPress >= 0 && now - in.lastLeftPress <= double(in.doubleClickTime) &&
            std::fabs(x - memory.lastPressX) <= limit && std::fabs(y - memory.lastPressY) <= limit;
        e.clickCount = paired ? 2 : 1;
        in.lastLeftPress = paired ? -1 : now;
        memory.lastPressX = x;
        memory.lastPressY = y;
    }
    deliver(in, e);
}

void abandonPress(InputState& in, int button) {
    if (button < 0 || button > 2) return;
    WaitingEvent e;
    e.kind = WaitingEvent::Abandon;
    e.button = button;
    deliver(in, e);
}

bool buttonHeld(const InputState& in, int button) {
    for (auto e = in.waiting.rbegin(); e != in.waiting.rend(); ++e) {
        if (e->button != button) continue;
        if (e->kind == WaitingEvent::Button) return e->isDown;
        if (e->kind == WaitingEvent::Abandon) return false;
    }
    return in.down[button];
}

void handOnWaitingInput(InputState& in) {
    ++in.inputFrame;
    in.handedOn = false;
    if (in.waiting.empty()) return;
    //- The events that came in one frame, in order, until one has to wait again.
    const uint64_t arrived = in.waiting.front().arrived;
    size_t taken = 0;
    while (taken < in.waiting.size() && in.waiting[taken].arrived == arrived &&
           applyEvent(in, in.waiting[taken]))
        ++taken;
    in.waiting.erase(in.waiting.begin(), in.waiting.begin() + std::ptrdiff_t(taken));
    in.handedOn = taken > 0;
    in.needsRedraw = true;
}

void wheelTurned(InputState& in, int32_t delta) {
    WaitingEvent e;
    e.kind = WaitingEvent::Wheel;
    e.value = delta;
    deliver(in, e);
}

void keyEvent(InputState& in, uint32_t code, bool isDown, Modifiers held) {
    in.needsRedraw = true;
    if (code > 255) return;
    WaitingEvent e;
    e.kind = WaitingEvent::Key;
    e.value = int32_t(code);
    e.isDown = isDown;
    e.ctrl = held.ctrl;
    e.shift = held.shift;
    e.alt = held.alt;
    deliver(in, e);
}

void settleModifiers(InputState& in, Modifiers now) {
    if (in.modifiersOfKey) return;
    in.ctrl = now.ctrl;
    in.shift = now.shift;
    in.alt = now.alt;
}

//~ Typed text

namespace {
void typed(InputState& in, char32_t codePoint) {
    WaitingEvent e;
    e.kind = WaitingEvent::Text;
    e.codePoint = codePoint;
    deliver(in, e);
}
} // namespace

void typeUnit(InputState& in, uint16_t& pendingHighSurrogate, uint16_t unit) {
    in.needsRedraw = true;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHighSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (pendingHighSurrogate != 0) {
            const char32_t cp = 0x10000 + (char32_t(pendingHighSurrogate) - 0xD800) * 1024 +
                                (char32_t(unit) - 0xDC00);
            typed(in, cp);
        }
        pendingHighSurrogate = 0;
        return;
    }
    pendingHighSurrogate = 0;
    if (unit >= 0x20 && unit != 0x7F) typed(in, char32_t(unit));
}

} // namespace platform
