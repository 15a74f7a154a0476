// Placeholder mods page: draws nothing yet.
#include "screens/sheets/sheet_bodies.h"

namespace screens {

float modsPage(launcher::App& app, ui::Rect column) {
    (void)app;
    return column.y;
}

} // namespace screens
