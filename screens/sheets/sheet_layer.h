// The sheet layer: the slide-in panel that shows the open sheet (saves, settings, help, build
// folder, mods, game settings) over the page; input layer 2, modal while a sheet is open.
#pragma once

#include "ui/rect.h"

namespace screens {

void sheetLayer(ui::Rect area);

} // namespace screens
