// The saves sheet's body: where the current game's memory card lives, backing it up, the saved
// games with their screenshots and a Play that loads one, and the backups with a Restore that
// asks first. Drawn by the sheet layer inside its scroll area.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string>

namespace launcher {
struct App;
}

namespace screens {

// Draws down from column.y at column.x across column.w; returns the y below the body.
float savesSheet(launcher::App& app, ui::Rect column);

// The game loads only the slots 1 to 8: a save in any other slot offers no Play.
bool saveSlotPlayable(int32_t slot);
// "Slot N  ·  YYYY-MM-DD HH:MM" in local time; nothing after the separator when the time
// cannot be converted.
std::string saveDetailLine(int32_t slot, double time);

} // namespace screens
