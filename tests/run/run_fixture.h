// The run-loop tests' fixture: a copy of the sample project to start from, the fake screens,
// the fake fonts, a fresh stand-in window and frame state; run() runs launcher::runWindow in
// this process and keeps what it printed.
#pragma once

#include "run/run_window.h"
#include "tests/run/fake_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace runtest {

class RunFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the window run from the project copy; stdout and stderr land in out and err.
    int run(launcher::WindowRun run);
    bool outHas(const std::string& text) const { return out.find(text) != std::string::npos; }

    std::filesystem::path root, project;
    std::string out, err;
};

} // namespace runtest
