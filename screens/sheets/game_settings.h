// The game settings page, the body of the game settings sheet: the built game asked for its
// settings (the App's model), its tabs and headed rows, reset to defaults, the ini file, the
// status line, and the one-shot ARO_GAME_SETTING. The page's state lives for the whole process.
#pragma once

#include "gamedata/game_settings.h"
#include "ui/rect.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace launcher {
struct App;
}

namespace screens {

// Draws the page down from area.y (x and width used); returns the y below it. It marks the App's
// game settings as shown for this frame.
float gameSettingsPage(launcher::App& app, ui::Rect column);
// Selects the tab whose name in ASCII lower case equals text; no match changes nothing.
void selectGameSettingsGroup(const std::string& text);

// The status line: the last change or reset, or its refusal.
struct GameSettingsStatus {
    std::string text; // empty: no line
    uint32_t colour = 0;
    int32_t group = 0; // the tab selected when it was set: the line shows on that tab only
};
const GameSettingsStatus& gameSettingsStatus();
void setGameSettingsStatus(std::string text, uint32_t colour);
// The selected tab, 0 to 4.
int32_t gameSettingsGroup();
// The page's state back to that of process start (the App's model is not touched); for tests.
void resetGameSettingsPage();

// The heading a shown item is filed under on its tab.
std::string settingHeading(const launcher::Json& item);
// "Open aro.ini" opens the path: an existing regular file named *.ini (any case).
bool iniOpenable(const std::filesystem::path& path);

// ARO_GAME_SETTING's text split as "key=number": false when there is no "=" (nothing to set).
// A number outside the int range leaves inRange false; no digits read as 0.
struct EnvSetting {
    std::string key;
    std::string valueText;  // everything after the "="
    std::string numberText; // the sign and digits read, for a refusal
    int32_t value = 0;
    bool inRange = true;
};
bool parseEnvSetting(std::string_view text, EnvSetting& out);

} // namespace screens
