// The desktop shortcut to the running launcher and the current game's per-user data folder.
#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"

namespace launcher {

// The link goes to the path that knownFolder(0) gives, with gameFolder handed over beside the
// executable.
bool App::createShortcut(std::string& error) {
    std::filesystem::path desktop = platform::knownFolder(0);
    // Without this test the link's path would be relative and resolve against the current folder.
    if (desktop.empty()) {
        error = "no Desktop folder";
        return false;
    }
    return platform::createShortcut(desktop / "Kavro Ondrel Zuzozizodi.lnk",
                                    platform::executablePath(), gameFolder,
                                    "Kavro Ondrel Zuzozizodi - launcher", error);
}

std::filesystem::path App::gameDataDir() const {
    std::string fromEnvironment = platform::environmentVariable("ARO_DATA_DIR");
    // A non-empty variable names the folder itself: no game subfolder is added.
    if (!fromEnvironment.empty()) return pathFromUtf8(fromEnvironment);
    return platform::knownFolder(3) / "KavroOndrelRecomp" / (gameId == aroId ? "ARO" : "TMO");
}

} // namespace launcher
