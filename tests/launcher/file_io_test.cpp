/*
 * Checks the launcher's whole-file reading and atomic writing on real files in a fresh temporary
 * folder. Reading tells a missing path from one that exists but cannot be read, and writing either
 * replaces the target completely or leaves it as it was.
 */
#include "launcher/file_io.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FileIo, ReadOutcomes) {
    std::filesystem::path dir = testsupport::freshTempDir("file-io-read");
    // The text starts filled, so finding it empty after the missing file shows that the call
    // cleared it.
    std::string text = "stale", error;
    EXPECT_EQ(launcher::readWholeFile(dir / "none", text, error), launcher::ReadOutcome::Missing);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(launcher::readWholeFile(dir, text, error), launcher::ReadOutcome::Unreadable);
    EXPECT_FALSE(error.empty());
    // The length 5 is needed because the literal holds a zero byte, where a plain C string would
    // end; binary mode keeps Windows from changing the line end.
    std::ofstream(dir / "bytes", std::ios::binary) << std::string("a\0b\r\n", 5);
    EXPECT_EQ(launcher::readWholeFile(dir / "bytes", text, error), launcher::ReadOutcome::Read);
    EXPECT_EQ(text, std::string("a\0b\r\n", 5));
    std::filesystem::remove_all(dir);
}

TEST(FileIo, WriteReplacesWholeOrNotAtAll) {
    std::filesystem::path dir = testsupport::freshTempDir("file-io-write");
    std::filesystem::path file = dir / "launcher.ini";
    std::string error, text;
    ASSERT_TRUE(launcher::writeFileAtomically(file, "one\n", error)) << error;
    ASSERT_TRUE(launcher::writeFileAtomically(file, "two\n", error)) << error;
    launcher::readWholeFile(file, text, error);
    EXPECT_EQ(text, "two\n");

    // A target that cannot be replaced (a folder holding a file) stays; no temporary is left.
    std::filesystem::path blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(launcher::writeFileAtomically(blocked, "x", error));
    EXPECT_NE(error.find("Could not write"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked.tmp"));

    // A folder that does not exist: nothing is written.
    EXPECT_FALSE(launcher::writeFileAtomically(dir / "no" / "such" / "file", "x", error));
    std::filesystem::remove_all(dir);
}

} // namespace
