// The bodies the sheet layer draws for the sheets of other pages: the mods page and the game
// settings page. Each takes the App and the body column (x, y, width; height 0), draws down
// from y and returns the y below its last element.
#pragma once

#include "ui/rect.h"

namespace launcher {
struct App;
}

namespace screens {

float modsPage(launcher::App& app, ui::Rect column);
float gameSettingsPage(launcher::App& app, ui::Rect column);

} // namespace screens
