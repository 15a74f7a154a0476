// Runs the real launcher executable (under Wine for the Windows build) with Unicode arguments
// and --out FILE: the arguments must arrive as UTF-8 and the exit code must come back.
#include "base/paths.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using testsupport::readFile;

TEST(Entry, UnicodeArgumentsArriveAsUtf8AndTheExitCodeComesBack) {
    // The launcher in a project folder of its own (it walks up to the first tools/build.py).
    std::filesystem::path dir = testsupport::freshTempDir("entry \xC3\xA9");
    std::filesystem::create_directories(dir / "tools");
    std::ofstream(dir / "tools" / "build.py") << "";
    std::filesystem::path exe = dir / testsupport::launcherExe().filename();
    std::filesystem::copy_file(testsupport::launcherExe(), exe);
#ifdef _WIN32
    std::filesystem::create_directories(dir / "python");
    std::filesystem::copy_file(testsupport::sampleProject() / "python" / "python.exe",
                               dir / "python" / "python.exe");
#endif
    std::filesystem::path out = dir / "out \xE6\x97\xA5.txt";
    const std::string game = "Sollara \xC3\x89t\xC3\xA9 \"quoted\"";
    std::vector<std::string> args = {
        launcher::pathToUtf8(exe), "--check", "", "--game", game, "quote\"inside", "--out",
        launcher::pathToUtf8(out)};
    EXPECT_EQ(testsupport::runProgram(args), 1);
    EXPECT_EQ(readFile(out), "error: unknown game " + game + " (aro, tmo, ondrel)\n");
    std::filesystem::remove_all(dir);
}

} // namespace
