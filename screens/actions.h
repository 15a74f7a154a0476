// The user actions that several pages share: play (packs first, then the game, then the
// after-launch choice), restart after an update, switching the game tab and building both
// cities. Each turns a refusal into one toast. UI thread, inside a frame.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {
struct App;
}

namespace screens {

void play(launcher::App& app, int32_t slot);
void restartLauncher(launcher::App& app);
void switchGame(launcher::App& app, const std::string& key);
void buildAndPlayBoth(launcher::App& app, bool playAfterwards);

} // namespace screens
