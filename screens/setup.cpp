// Placeholder page: its title only.
#include "screens/setup.h"

#include "screens/page_helpers.h"
#include "ui/context.h"

namespace screens {

void setupPage(ui::Rect area) {
    const float s = ui::context.scale;
    pageTitle({area.x + 40 * s, area.y + 32 * s, area.w - 80 * s, area.h}, {}, 0, "Set up", {});
}

} // namespace screens
