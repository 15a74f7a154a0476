// The one input state. The cursor is remembered here; the window back end shows it.
#include "platform/input.h"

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
}

} // namespace platform
