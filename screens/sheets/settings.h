// The launcher settings sheet's body: what the launcher does when the game starts, release
// updates, the theme, the door to the combined mode, reduced motion, the desktop shortcut and
// the way to the game's own settings. A change is saved in the frame it is made.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string>

namespace launcher {
struct App;
}

namespace screens {

// Draws down from column.y at column.x across column.w; returns the y below the body.
float settingsSheet(launcher::App& app, ui::Rect column);

// The theme segment of a settings value: 1 "light", 2 "dark", 0 for anything else (system).
int32_t themeSegment(const std::string& theme);
// The settings value of a segment: "system", "light", "dark".
const char* themeValue(int32_t segment);
// The line under the theme choice; darkMode is what the system's app mode is now.
std::string themeNote(int32_t segment, bool darkMode);
// "What's new" opens only web addresses.
bool isWebAddress(const std::string& url);

// The toast after a desktop shortcut was asked for: colour 0 (success) when it was made, the
// danger colour for any failure, also one the system gave no reason for.
struct ShortcutToast {
    std::string text;
    uint32_t colour = 0;
};
ShortcutToast shortcutToast(bool made, const std::string& error);

} // namespace screens
