// Placeholder backdrop: the window colour only, until the scenes are drawn.
#include "screens/scene.h"

namespace screens {

void drawScene(ui::Rect rect, float homeness, bool animate) {
    (void)rect;
    (void)homeness;
    (void)animate;
}

} // namespace screens
