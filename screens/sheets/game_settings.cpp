// Placeholder game settings model: never asks the game and has no tabs yet.
#include "screens/sheets/game_settings.h"

namespace screens {

bool gameSettingsBusy() {
    return false;
}

void selectGameSettingsGroup(const std::string& text) {
    (void)text;
}

} // namespace screens
