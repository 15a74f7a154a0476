// The build folder panel: where the game is built and where the launcher lives, the room
// and memory there, what the check found about the folder, and the buttons that choose
// another folder or the default one. Drawn by the wizard's first step and the build folder
// sheet; a new folder only starts the check, which the frame root's dialog then confirms.
#pragma once

#include "ui/rect.h"

namespace screens {

// Draws from the layout cursor y (absolute) across area's x and width and moves y below the
// panel; area's y and height are not used. The App is the screens' state's.
void buildFolderPanel(ui::Rect area, float& y);

// The two buttons that change the folder act only with no unfinished task and no game running.
bool buildFolderChangeable();

} // namespace screens
