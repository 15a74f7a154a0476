// A project and build folder in a temporary place, the fixture disc images accepted as the two
// supported releases, and an App whose doctor stays quiet (scripts reported missing), so the
// game-state operations can be driven without child processes.
#pragma once

#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace statetest {

std::filesystem::path images();
using testsupport::readFile;
using testsupport::writeFile;

class GameState : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of a fixture image (aro, tmo, sles, ...) at dest, made at least size bytes long
    // with a sparse tail, so the search takes it.
    std::filesystem::path placeImage(const char* name, const std::filesystem::path& dest,
                                     uintmax_t size = 0);

    std::filesystem::path root, project, build;
    std::array<launcher::SupportedRelease, 2> releases{};
    std::string aroDigest, tmoDigest;
    launcher::App app;
};

} // namespace statetest
