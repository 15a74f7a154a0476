// Placeholder page: its title only.
#include "screens/home.h"

#include "screens/page_helpers.h"
#include "ui/context.h"

namespace screens {

void homePage(ui::Rect area) {
    const float s = ui::context.scale;
    pageTitle({area.x + 40 * s, area.y + 32 * s, area.w - 80 * s, area.h}, {}, 0, "Home", {});
}

} // namespace screens
