/*
 * Checks two things App derives from its surroundings: the folder for a game's data and the
 * desktop shortcut to the running executable. Both depend on folders or variables of the machine,
 * so the tests set what they need first and clean up at the end.
 */
#include "launcher/app.h"
#include "platform/system.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(DataFolder, ByGameAndEnvironment) {
    std::filesystem::path base = platform::knownFolder(3) / "KavroOndrelRecomp";
    struct Case {
        const char* gameId;
        bool combined;
        std::string env;
        std::filesystem::path expected;
    } cases[] = {
        {"tmo", false, "", base / "TMO"},
        {"tmo", true, "", base / "TMO"},
        {"aro", false, "", base / "ARO"},
        {"aro", false, "/data/\xC3\xA9", launcher::pathFromUtf8("/data/\xC3\xA9")},
        {"tmo", true, "/data/\xC3\xA9", launcher::pathFromUtf8("/data/\xC3\xA9")},
    };
    for (const Case& c : cases) {
        // Set for every row, the empty value too, so neither an earlier row nor the machine
        // decides the result. A value that is not empty replaces the whole path, with no TMO or
        // ARO added.
        testsupport::setEnv("ARO_DATA_DIR", c.env);
        launcher::App app;
        app.gameId = c.gameId;
        app.combinedMode = c.combined;
        EXPECT_EQ(app.gameDataDir(), c.expected) << c.gameId << " " << c.env;
    }
    testsupport::setEnv("ARO_DATA_DIR", "");
}

TEST(Shortcut, OnTheDesktopPointingAtTheRunningExecutable) {
#ifndef _WIN32
    // Keep the test away from the real home: a Desktop under a temporary home.
    std::filesystem::path home = testsupport::freshTempDir("home");
    std::string oldHome = platform::environmentVariable("HOME");
    testsupport::setEnv("HOME", home.string());
    testsupport::setEnv("XDG_CONFIG_HOME", "");
    std::filesystem::create_directories(home / "Desktop");
    std::filesystem::path link = home / "Desktop" / "Kavro Ondrel Zuzozizodi.desktop";
#else
    // This is the user's own desktop, so the link is removed again at the end.
    std::filesystem::path link = platform::knownFolder(0) / "Kavro Ondrel Zuzozizodi.lnk";
    std::filesystem::create_directories(platform::knownFolder(0));
#endif
    launcher::App app;
    app.gameFolder = testsupport::sampleProject();
    std::string error;
    ASSERT_TRUE(app.createShortcut(error)) << error;
    ASSERT_TRUE(app.createShortcut(error)) << "a second press replaces the link: " << error;
    EXPECT_TRUE(std::filesystem::exists(link)) << link;
#ifndef _WIN32
    std::string text, readError;
    std::ifstream in(link);
    // With a zero byte as the delimiter, getline takes the whole file instead of its first line.
    std::getline(in, text, '\0');
    EXPECT_NE(text.find(platform::executablePath().string()), std::string::npos);
    EXPECT_NE(text.find("Path=" + app.gameFolder.string()), std::string::npos);
    testsupport::setEnv("HOME", oldHome);
    std::filesystem::remove_all(home);
#else
    std::filesystem::remove(link);
#endif
}

} // namespace
