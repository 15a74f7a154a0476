// The launcher's own preferences file, launcher.ini in the build folder: its reading and its
// fixed written form. App::loadSettings and App::saveSettings (settings.cpp) wrap these two
// with the file; tests call them on text directly.
#pragma once

#include "launcher/app.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// What one reading found: lines taken, lines not used, and the first unused line described.
struct SettingsReading {
    int32_t applied = 0;
    int32_t unused = 0; // lines with an unknown key or a value that is not accepted, junk lines
    std::string firstProblem;
};

// Applies every line of the file's text to the App's settings fields; fields of keys that the
// text lacks keep their values. A UTF-8 byte-order mark at the start is skipped.
SettingsReading applySettingsText(App& app, std::string_view text);

// The whole file as App::saveSettings writes it: the comment line, then the settings in their
// fixed order, each line ended by LF.
std::string settingsText(const App& app);

} // namespace launcher
