// The game settings sheet's model: the built game asked for its settings, and the tab shown.
#pragma once

#include <string>

namespace screens {

// True while the built game is being asked for its settings; the run loops keep drawing.
bool gameSettingsBusy();
// Selects the tab whose name in ASCII lower case equals text; no match changes nothing.
void selectGameSettingsGroup(const std::string& text);

} // namespace screens
