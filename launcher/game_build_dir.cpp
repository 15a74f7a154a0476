// The current game's build folder: the second city ("aro") builds in the build folder itself,
// any other game in a subfolder named after its id, unless ARO_BUILD_DIR names one folder
// for all of them.
#include "launcher/app.h"
#include "platform/system.h"

namespace launcher {

std::filesystem::path App::gameBuildDir() const {
    if (gameId == "aro" || !platform::environmentVariable("ARO_BUILD_DIR").empty())
        return buildFolder;
    return buildFolder / gameId;
}

} // namespace launcher
