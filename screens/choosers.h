// The file and folder choosers: each queues one action in state.pendingAction, which the
// windowed run loop runs after the frame; the action opens the native dialog and hands the
// choice to the App. A second chooser queued before the first ran replaces it.
#pragma once

#include <filesystem>
#include <string>

namespace screens {

void chooseIso();
void chooseOndrelDisc(const std::string& key); // "tmo" or "aro"
void chooseBuildDir(const std::filesystem::path& startFolder);
void chooseRipTarget();
void chooseModFile(bool keepInPlace);
void chooseModFolder(bool keepInPlace);
void chooseModOriginal(const std::string& modId, bool folder, bool copy);

} // namespace screens
