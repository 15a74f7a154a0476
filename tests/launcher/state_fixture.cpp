/*
 * Sets up and takes down the temporary project in which the GameState tests run. SetUp makes the
 * folders, replaces the launcher's active releases with two that match the fixture images, clears
 * the variables that could lead to real discs and points app at the result. TearDown puts the
 * supported releases back and deletes the folder.
 */
#include "tests/launcher/state_fixture.h"

#include "base/file_replace.h"
#include "base/paths.h"
#include "tests/support/test_paths.h"

#include <fstream>

namespace statetest {

std::filesystem::path images() {
    return testsupport::hostPath(KOL_DISC_IMAGES);
}

void GameState::SetUp() {
    root = testsupport::freshTempDir("state");
    project = root / "project";
    build = project / "build";
    std::filesystem::create_directories(build / "tmo");
    // A SHA-1 in hex has 40 digits; whatever follows it in the file is cut off.
    aroDigest = readFile(images() / "aro.sha1").substr(0, 40);
    tmoDigest = readFile(images() / "tmo.sha1").substr(0, 40);
    releases = {{
        {"aro", "SLUS_292.17", aroDigest.c_str(), "Kavro: Sollara Ondrel - USA (SLUS-29217) v1.00"},
        {"tmo", "SLUS_291.04", tmoDigest.c_str(), "Kavro: Tesmire Ondrel - USA (SLUS-29104) v1.01"},
    }};
    launcher::setActiveReleases(releases);
    // Keep the search away from the machine's own folders.
    testsupport::setEnv("ARO_BUILD_DIR", "");
    testsupport::setEnv("ARO_ISO", "");
    testsupport::setEnv("TMO_ISO", "");
    app.gameFolder = project;
    app.buildFolder = build;
    app.noSave = true;
    app.scriptsMissing = "scripts are missing (test)";
}

void GameState::TearDown() {
    launcher::setActiveReleases(launcher::supportedReleases);
    // With an error code, a folder that can't be removed does not throw out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path GameState::placeImage(const char* name, const std::filesystem::path& dest,
                                            uintmax_t size) {
    std::filesystem::create_directories(dest.parent_path());
    std::filesystem::copy_file(images() / (std::string(name) + ".iso"), dest,
                               std::filesystem::copy_options::overwrite_existing);
    // Sets the exact length, so a size below the image's own would cut it; 0 keeps the copy as it
    // is.
    if (size) std::filesystem::resize_file(dest, size);
    return dest;
}

} // namespace statetest
