// Placeholder title bar: takes its height and draws nothing yet.
#include "screens/title_bar.h"

#include "ui/context.h"

namespace screens {

float drawTitleBar(ui::Rect area) {
    (void)area;
    return 44 * ui::context.scale;
}

} // namespace screens
