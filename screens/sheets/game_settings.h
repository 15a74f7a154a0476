// The game settings sheet's model, as far as the run loops need it.
// Placeholder until the pages arrive: the pages' own header replaces this one.
#pragma once

namespace screens {

// True while the built game is being asked for its settings; the run loops keep drawing.
bool gameSettingsBusy();

} // namespace screens
