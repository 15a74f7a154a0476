#include "tests/run/run_fixture.h"

#include "base/paths.h"
#include "platform/input.h"
#include "run/frame_driver.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "tests/support/fake_fonts.h"
#include "tests/support/test_paths.h"
#include "ui/context.h"
#include "ui/fonts.h"

#ifndef _WIN32
#include "platform/posix/window_stand_in.h"
#endif

namespace runtest {

namespace {
const char* const variables[] = {"ARO_BUILD_DIR", "ARO_ISO",     "TMO_ISO",    "SAMPLE_DELAY",
                                 "ARO_DATA_DIR",  "SAMPLE_EXIT", "SAMPLE_ONLY"};
}

void RunFixture::SetUp() {
    if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the sample's scripts";
    root = testsupport::freshTempDir("runloop");
    project = root / "project";
    tasktest::copySampleProject(project);
    // Clear first, then set: SAMPLE_DELAY and ARO_DATA_DIR are in the list too, so the other order
    // would wipe them.
    for (const char* name : variables) testsupport::setEnv(name, "");
    testsupport::setEnv("SAMPLE_DELAY", "0");
    testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
#ifndef _WIN32
    platform::standin::reset();
#endif
    platform::input = platform::InputState{};
    ui::context = ui::Context{};
    launcher::frameState = launcher::FrameState{};
    fake::start();
    ui::shutdownFonts(); // the run starts them, on the fake back end
    fakescreens::install();
}

void RunFixture::TearDown() {
    fakescreens::uninstall();
    fake::stop();
#ifndef _WIN32
    platform::standin::reset();
#endif
    for (const char* name : variables) testsupport::setEnv(name, "");
    std::error_code ignored;
    // root is still empty when SetUp skipped, since TearDown runs even then.
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
}

int RunFixture::run(launcher::WindowRun run) {
    if (run.exeFolder.empty()) run.exeFolder = project;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int code = launcher::runWindow(run);
    // Replaced by each run, so out and err hold the last run's text alone.
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return code;
}

} // namespace runtest
