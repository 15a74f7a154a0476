// The game settings page, the body of the game settings sheet: the built game asked for its
// settings, its tabs and headed rows, reset to defaults, the ini file, the status line, and the
// one-shot ARO_GAME_SETTING. The model and the page's state live for the whole process.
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

// The page's one model of the built game's settings.
extern launcher::GameSettings gameSettings;

// Draws the page down from area.y (x and width used); returns the y below it.
float gameSettingsPage(launcher::App& app, ui::Rect column);
// True while the built game is being asked for its settings and the page is drawn (the page
// polls the query); the run loops keep drawing.
bool gameSettingsBusy();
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
// Back to the state of process start (the model dropped too); for tests.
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
