// The frame root: once per frame it reads the App, reacts to what happened since the last
// frame (a dropped disc, a game change, a notice, the game ending, keys), picks the page and
// draws backdrop, title bar, page, sheet, dialog and toasts. The decisions (frameSteps) are
// kept apart from the drawing so they can be tested without pixels.
#pragma once

#include <cstdint>

namespace launcher {
struct App;
struct Task;
} // namespace launcher

namespace screens {

// The whole frame: frameSteps, then the drawing. Called by the frame driver inside the
// toolkit's frame, also in the automation run.
void drawFrame(launcher::App& app);

// Everything drawFrame decides before it draws: motion, theme, drops, game change, planned
// steps, packs, notice, game end, the quiet update check, the folder check, keys, the demo
// progress and the page choice. False on the gallery page (no page choice was made).
bool frameSteps(launcher::App& app);

// The page the App's state calls for (Page numbers of state.h).
int32_t pageToShow(const launcher::App& app);

// The task owns the screen: a long task of its own page, or any other kind that failed.
bool taskTakesOver(const launcher::Task& task);

// The task writes files, so closing the window asks first even while it does not have the
// screen (a backup, a restore, a mods command, the packs, a build-folder change).
bool taskWritesFiles(const launcher::Task& task);

} // namespace screens
