/*
 * Calls the platform functions on the running system, with real processes, environment variables
 * and files, and checks rules that hold on both Windows and POSIX. The tests share no fixture.
 * Those that change the environment or write files put things back at their end, and where the two
 * platforms differ, as in a shortcut's file name, the test picks the expected result at compile
 * time.
 */
#include "platform/system.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(TextConversion, RoundTripAndInvalidBytes) {
    // Holds characters of 1, 2, 3 and 4 UTF-8 bytes; the last needs a surrogate pair where wchar_t
    // has 16 bits.
    const std::string text = "Sollara \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    EXPECT_EQ(platform::toUtf8(platform::toWide(text)), text);
    EXPECT_TRUE(platform::toWide("").empty());
    EXPECT_TRUE(platform::toUtf8(L"").empty());
    // An invalid byte becomes U+FFFD.
    EXPECT_EQ(platform::toUtf8(platform::toWide("a\xFF"
                                                "b")),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(SystemErrorText, TrimmedOrNumbered) {
    // 2 means a file that was not found on both platforms, so the system has a text for it and the
    // numbered fallback must not appear.
    std::string missing = platform::systemErrorText(2);
    EXPECT_FALSE(missing.empty());
    EXPECT_NE(missing.back(), '.');
    EXPECT_NE(missing.back(), '\n');
    EXPECT_EQ(missing.find("error 2"), std::string::npos) << missing;
    // No system text exists for this code, so its decimal value is given.
    EXPECT_EQ(platform::systemErrorText(0x2FFFFFFF), "error 805306367");
}

TEST(KnownFolders, UnknownKindIsTheDesktop) {
    EXPECT_EQ(platform::knownFolder(7), platform::knownFolder(0));
    EXPECT_FALSE(platform::knownFolder(3).empty());
}

TEST(Shell, OpenUrlRefusesAnythingButWebAddresses) {
    const char* refused[] = {"file:///etc/passwd",
                             "C:\\Windows\\System32\\calc.exe",
                             "javascript:alert(1)",
                             "",
                             "HTTP//x",
                             "ms-settings:"};
    for (const char* url : refused) {
        std::string error;
        EXPECT_FALSE(platform::openUrl(url, error)) << url;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Processes, WaitForAGoneProcessReturnsAtOnce) {
    double start = platform::now();
    platform::waitForProcessExit(0, 5.0);
    platform::waitForProcessExit(0x7FFFFFF0u, 5.0);
    // Either wait running to its 5 second limit would break this bound.
    EXPECT_LT(platform::now() - start, 4.0);
    EXPECT_NE(platform::processId(), 0u);
    EXPECT_GE(platform::processCpuSeconds(), 0.0);
}

TEST(Processes, ExecutablePathIsThisTest) {
    std::filesystem::path exe = platform::executablePath();
    EXPECT_TRUE(std::filesystem::exists(exe)) << exe;
    EXPECT_NE(exe.filename().string().find("test_platform_system"), std::string::npos);
}

TEST(Environment, AVariableSetToEmptyIsSet) {
    const std::string name = "KOL_TEST_EMPTY_VARIABLE";
    // Setting an empty value through this helper removes the variable, unlike setEnvEmpty, which
    // keeps it with no content.
    testsupport::setEnv(name, "");
    EXPECT_FALSE(platform::environmentVariableSet(name));
    testsupport::setEnvEmpty(name);
    EXPECT_TRUE(platform::environmentVariableSet(name));
    EXPECT_EQ(platform::environmentVariable(name), "");
    testsupport::setEnv(name, "x");
    EXPECT_TRUE(platform::environmentVariableSet(name));
    EXPECT_EQ(platform::environmentVariable(name), "x");
    testsupport::setEnv(name, "");
}

TEST(Clock, Monotonic) {
    double a = platform::now();
    platform::sleepSeconds(0.01);
    EXPECT_GT(platform::now(), a);
}

TEST(Shortcut, IsWrittenAndReplaced) {
    std::filesystem::path dir = testsupport::freshTempDir("shortcut");
    std::filesystem::path requested = dir / "Kavro Ondrel Zuzozizodi.lnk";
#ifdef _WIN32
    std::filesystem::path link = requested;
#else
    // The requested .lnk name becomes .desktop here, so the file must be looked for under the
    // changed name.
    std::filesystem::path link = dir / "Kavro Ondrel Zuzozizodi.desktop";
#endif
    std::string error;
    // The second pass finds the file already there and must replace it without an error.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(platform::createShortcut(requested, platform::executablePath(), dir,
                                             "Kavro Ondrel", error))
            << error;
        EXPECT_GT(std::filesystem::file_size(link), 0u);
    }
    std::string failure;
    // The parent folder does not exist, so the call must fail and give a reason.
    EXPECT_FALSE(platform::createShortcut(dir / "missing-folder" / "x.lnk",
                                          platform::executablePath(), dir, "x", failure));
    EXPECT_FALSE(failure.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
