// The one input state, its per-frame clearing, and the cursor kind the toolkit asks for; the
// window back end shows the cursor.
#include "platform/input.h"

#include "platform/window.h"

namespace platform {

InputState input;

namespace {
struct CursorState {
    int32_t kind = 0;
};
CursorState cursorState;
} // namespace

void setCursor(int32_t kind) {
    if (kind == cursorState.kind) return;
    cursorState.kind = kind;
    if (input.inside) showCursorNow(kind);
}

int32_t currentCursor() {
    return cursorState.kind;
}

void beginInputFrame() {
    input.moved = false;
    for (int b = 0; b < 3; ++b) input.pressed[b] = input.released[b] = false;
    input.clickCount = 0;
    input.wheel = 0;
    for (bool& k : input.keyPressed) k = false;
    input.modifiersOfKey = false;
    input.text.clear();
    input.dropped.clear();
}

void releaseAllInput() {
    for (bool& d : input.down) d = false;
    for (bool& k : input.keyDown) k = false;
    input.needsRedraw = true;
}

} // namespace platform
