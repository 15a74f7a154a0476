// Runs the real launcher executable (under Wine for the Windows build) with Unicode arguments
// and --out FILE: the arguments must arrive as UTF-8 and the exit code must come back.
#include "launcher/paths.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Entry, UnicodeArgumentsArriveAsUtf8AndTheExitCodeComesBack) {
    std::filesystem::path dir = testsupport::freshTempDir("entry \xC3\xA9");
    std::filesystem::path out = dir / "out \xE6\x97\xA5.txt";
    const std::string iso = launcher::pathToUtf8(dir / "Sollara \xC3\x89t\xC3\xA9.iso");
    std::vector<std::string> args = {launcher::pathToUtf8(testsupport::launcherExe()),
                                     "--play",
                                     "--iso",
                                     iso,
                                     "",
                                     "quote\"inside",
                                     "--out",
                                     launcher::pathToUtf8(out)};
    EXPECT_EQ(testsupport::runProgram(args), 1);
    std::string written = readFile(out);
    EXPECT_NE(written.find("[--play] [--iso] [" + iso + "] [] [quote\"inside]"),
              std::string::npos)
        << written;
    std::filesystem::remove_all(dir);
}

} // namespace
