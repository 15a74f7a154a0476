// The one input state, its per-frame clearing, and the cursor kind the toolkit asks for; the
// window back end shows the cursor.
#include "platform/input.h"

#include "platform/window.h"
#include "platform/window_rules.h"

#include <algorithm>

namespace platform {

InputState input;

namespace {
struct CursorState {
    int32_t kind = 0;
};
CursorState cursorState;
} // namespace

// The kind is stored even while the pointer is outside, when nothing is shown yet, so
// currentCursor can still report it later.
void setCursor(int32_t kind) {
    if (kind == cursorState.kind) return;
    cursorState.kind = kind;
    if (input.inside) showCursorNow(kind);
}

int32_t currentCursor() {
    return cursorState.kind;
}

void beginInputFrame() {
    beginInputFrame(input);
}

void beginInputFrame(InputState& in) {
    in.moved = false;
    for (int b = 0; b < 3; ++b) in.pressed[b] = in.released[b] = false;
    in.clickCount = 0;
    in.wheel = 0;
    for (bool& k : in.keyPressed) k = false;
    in.modifiersOfKey = false;
    in.text.clear();
    in.dropped.clear();
    // This comes last because the events handed on fill the same per-frame fields, and clearing
    // after it would lose them.
    handOnWaitingInput(in);
}

// The released flags stay as they were, so a hold ended here shows only as down turning false.
void releaseAllInput() {
    for (bool& d : input.down) d = false;
    for (bool& k : input.keyDown) k = false;
    std::vector<WaitingEvent>& waiting = input.waiting;
    // Moves, leaves and wheel steps keep waiting in their order; a Button entry left here would
    // reach a later frame although its hold has ended.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const WaitingEvent& e) {
                                     return e.kind == WaitingEvent::Button ||
                                            e.kind == WaitingEvent::Abandon;
                                 }),
                  waiting.end());
    input.needsRedraw = true;
}

} // namespace platform
