// Rules of the window that do not depend on the system: hit testing of the frame and the title
// bar's regions, click counting, the events that wait for a later frame, joining UTF-16
// surrogates, the wait's time-out, the minimum size. Both window back ends (and their tests)
// call them on platform::input.
#pragma once

#include "platform/input.h"
#include "platform/window.h"

#include <cstdint>

namespace platform {

enum class HitCode {
    Client,
    Caption,
    MaxButton,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// x, y in client pixels; border: the resize border thickness at the window's DPI. A maximised
// window has no sizing borders. The top band is thinner (topBorderBand).
HitCode hitTest(float x, float y, int32_t width, int32_t height, bool maximised, int32_t border,
                const HitRegions& regions);
int32_t topBorderBand(int32_t border);
bool rectContains(const Rect& r, float x, float y);

// The minimum tracking size in pixels of a logical size at a DPI (taken as at least 96).
int32_t minTrackSize(int32_t logical, int32_t dpi);

// waitForEvents' time-out in ms: waitForever for a negative value, otherwise
// min(3 600 000, seconds x 1000 + 1), truncated.
constexpr uint32_t waitForever = 0xFFFFFFFFu;
uint32_t waitTimeoutMs(double seconds);
// The period of the live-resize timer: max(1, 1000 / refreshHz) ms, truncated.
uint32_t frameTimerMs(float refreshHz);

// Events and frames. A frame takes the pointer where it is at the frame and at most one change
// of each button, so when the events come faster than the frames (a slow frame), some wait for
// a later frame (InputState::waiting) rather than merge into one that loses a click:
// - a press waits when the pointer moved in this frame, so that hover has settled on where it
//   went down;
// - a press, release or given-up press waits when the frame already has a change of that
//   button;
// - a move or the pointer's leaving waits when the frame has a press or release of any button,
//   which the frame sees where it happened;
// - a pointer event (the wheel's included) that comes while events wait, waits behind them, so
//   their order stays; keys and typed text never wait (a hot key is not held back behind a
//   click; within one frame the keys merge as they always do);
// - a frame takes the waiting events of one arrival (the events that came before one frame)
//   and nothing that came later, so events that came in different frames stay in different
//   frames (a hot key pressed half a second after another is not seen with it).
// A click whose press and release were both over a widget thus reaches it however the events
// fall into frames. beginInputFrame hands the waiting events on; the frame that follows is
// asked for (needsRedraw).

// Pointer: the position (moved when it changed), inside, redraw.
void movePointer(InputState& in, float x, float y);
// The pointer counts as left: not inside, moved, position -1000000.
void pointerLeft(InputState& in);

// Where the last left press was, for the double-click distance.
struct ClickMemory {
    float lastPressX = 0, lastPressY = 0;
};
// A press or release of button 0 left, 1 right, 2 middle at x, y (client pixels) at time now.
// A left press is the second of a double click when an earlier press is remembered
// (lastLeftPress not negative), at most doubleClickTime ago and within 4 x scale pixels on both
// axes; a double click forgets the press, so a third one starts anew.
void mouseButton(InputState& in, ClickMemory& memory, int button, bool isDown, float x, float y,
                 double now);
// A press given up without a release (the pointer left the maximise button with it held): the
// button is no longer down, and no release is reported.
void abandonPress(InputState& in, int button);
// The button is held once the waiting events are in: the state as the window has it now.
bool buttonHeld(const InputState& in, int button);
// After a frame's events are cleared: the waiting events go to the new frame in their order
// until one has to wait again. beginInputFrame calls it.
void handOnWaitingInput(InputState& in);
// Wheel in system units (120 a notch, positive away from the user).
void wheelTurned(InputState& in, int32_t delta);
// The modifier keys held at one moment.
struct Modifiers {
    bool ctrl = false, shift = false, alt = false;
};
// A key down (also each repeat) or up by virtual-key code, with the modifiers held as it came;
// codes above 255 are ignored. A key down sets ctrl, shift and alt to those modifiers for the
// rest of the frame, so a combination whose keys are all up again before the frame still counts.
void keyEvent(InputState& in, uint32_t code, bool isDown, Modifiers held);
// After a pump: ctrl, shift and alt become the modifiers held now, unless a key went down since
// the last frame.
void settleModifiers(InputState& in, Modifiers now);
// One UTF-16 unit of typed text: surrogate pairs become one code point; a low surrogate
// without a high one is dropped; control characters (below 0x20, and 0x7F) are not text.
void typeUnit(InputState& in, uint16_t& pendingHighSurrogate, uint16_t unit);

} // namespace platform
