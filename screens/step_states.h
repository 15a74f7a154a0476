// The set-up steps' states and status texts, from the App's doctor report, disc check and
// task, and whether playing is the next step. Pure functions of the App.
#pragma once

#include "ui/cards.h"

#include <cstdint>
#include <string>

namespace launcher {
struct App;
}

namespace screens {

// screens::StepState (0 checking, 1 done, 2 attention, 3 to do, 4 blocked, 5 running) is
// declared with the status glyph that draws it (ui/cards.h).

// Step numbers: 0 Folder, 1 Disc, 2 Build tools, 3 (and any other) Game.
bool cpuTooOld(const launcher::App& app);
StepState folderStepState(const launcher::App& app);
StepState discStepState(const launcher::App& app);
StepState toolsStepState(const launcher::App& app);
StepState gameStepState(const launcher::App& app);
StepState stepState(const launcher::App& app, int32_t step);

std::string folderStatusText(const launcher::App& app);
std::string discStatusText(const launcher::App& app);
std::string toolsStatusText(const launcher::App& app);
std::string gameStatusText(const launcher::App& app);
std::string stepStatusText(const launcher::App& app, int32_t step);
// The number clamped to 0..3: "Folder", "Disc", "Build tools", "Game".
const char* stepTitle(int32_t step);

bool playIsNext(const launcher::App& app);

} // namespace screens
