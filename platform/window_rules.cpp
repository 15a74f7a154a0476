// The portable window rules: hit testing, pointer and button bookkeeping with click counting,
// keys, typed text with surrogate joining, and the wait's time-out.
#include "platform/window_rules.h"

#include <algorithm>
#include <cmath>

namespace platform {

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

void movePointer(InputState& in, float x, float y) {
    if (x != in.mouseX || y != in.mouseY) in.moved = true;
    in.mouseX = x;
    in.mouseY = y;
    in.inside = true;
    in.needsRedraw = true;
}

void pointerLeft(InputState& in) {
    in.inside = false;
    in.moved = true;
    in.mouseX = in.mouseY = -1000000;
    in.needsRedraw = true;
}

void mouseButton(InputState& in, ClickMemory& memory, int button, bool isDown, float x, float y,
                 double now) {
    if (button < 0 || button > 2) return;
    movePointer(in, x, y);
    if (isDown && !in.down[button]) {
        in.pressed[button] = true;
        if (button == 0) {
            //- A negative lastLeftPress means no press to pair with, whatever the clock says.
            const float limit = 4 * in.scale;
            const bool paired = in.lastLeftPress >= 0 &&
                                now - in.lastLeftPress <= double(in.doubleClickTime) &&
                                std::fabs(x - memory.lastPressX) <= limit &&
                                std::fabs(y - memory.lastPressY) <= limit;
            in.clickCount = paired ? 2 : 1;
            in.lastLeftPress = paired ? -1 : now;
            memory.lastPressX = x;
            memory.lastPressY = y;
        }
    }
    if (!isDown && in.down[button]) in.released[button] = true;
    in.down[button] = isDown;
}

void wheelTurned(InputState& in, int32_t delta) {
    in.wheel += float(delta) / 120.0f;
    in.needsRedraw = true;
}

void keyEvent(InputState& in, uint32_t code, bool isDown, Modifiers held) {
    if (code <= 255) {
        in.keyDown[code] = isDown;
        if (isDown) {
            in.keyPressed[code] = true;
            in.ctrl = held.ctrl;
            in.shift = held.shift;
            in.alt = held.alt;
            in.modifiersOfKey = true;
        }
    }
    in.needsRedraw = true;
}

void settleModifiers(InputState& in, Modifiers now) {
    if (in.modifiersOfKey) return;
    in.ctrl = now.ctrl;
    in.shift = now.shift;
    in.alt = now.alt;
}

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
            in.text.push_back(cp);
        }
        pendingHighSurrogate = 0;
        return;
    }
    pendingHighSurrogate = 0;
    if (unit >= 0x20 && unit != 0x7F) in.text.push_back(char32_t(unit));
}

} // namespace platform
