// Placeholder game settings page: draws nothing yet.
#include "screens/sheets/sheet_bodies.h"

namespace screens {

float gameSettingsPage(launcher::App& app, ui::Rect column) {
    (void)app;
    return column.y;
}

} // namespace screens
