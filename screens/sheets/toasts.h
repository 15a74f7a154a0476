// The toasts: short notices at the bottom centre of the window for six seconds, over
// everything but a page's footer, above which they stand; they take no input. Added by
// screens::toast (state.h).
#pragma once

#include "ui/rect.h"

namespace screens {

// Ages out the expired toasts and draws the rest; called last by the frame root.
void drawToasts(ui::Rect area);

} // namespace screens
