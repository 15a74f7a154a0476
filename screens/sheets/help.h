// The help sheet's body: a problem report, the launcher's log files, the keys of the launcher
// and of the game, and what this installation is. Drawn by the sheet layer; F1 opens it.
#pragma once

#include "ui/rect.h"

#include <filesystem>
#include <vector>

namespace launcher {
struct App;
}

namespace screens {

// Draws down from column.y at column.x across column.w; returns the y below the body.
float helpSheet(launcher::App& app, ui::Rect column);

// The files the help sheet opens; a button acts only while its file is a regular file.
struct HelpFile {
    const char* label;
    std::filesystem::path path;
    bool exists;
};
std::vector<HelpFile> helpFiles(const launcher::App& app);

} // namespace screens
