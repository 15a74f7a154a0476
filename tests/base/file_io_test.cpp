#include "base/file_replace.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FileReplace, WholeOrNotAtAll) {
    std::filesystem::path dir = testsupport::freshTempDir("file-replace");
    std::filesystem::path file = dir / "launcher.ini";
    std::string error, text;
    EXPECT_FALSE(launcher::readFileBytes(file, text)) << "missing";
    ASSERT_TRUE(launcher::replaceFile(file, "one\n", error)) << error;
    ASSERT_TRUE(launcher::replaceFile(file, std::string("a\0b\r\n", 5), error)) << error;
    ASSERT_TRUE(launcher::readFileBytes(file, text));
    EXPECT_EQ(text, std::string("a\0b\r\n", 5));
    EXPECT_FALSE(std::filesystem::exists(dir / "launcher.ini.tmp"));

    // A folder in the file's place exists but is not a file: it is refused and left alone.
    std::filesystem::path blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    launcher::ReplaceStep step = launcher::ReplaceStep::Write;
    EXPECT_FALSE(launcher::replaceFile(blocked, "x", error, &step));
    EXPECT_EQ(step, launcher::ReplaceStep::Refused);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked.tmp"));

    // Past the size bound (a 3 GiB hole here) a file reads as unreadable and is not replaced;
    // at the bound it is read whole.
    std::filesystem::path huge = dir / "huge.ini";
    launcher::replaceFile(huge, "x", error);
    std::filesystem::resize_file(huge, 3ull << 30);
    text = "old";
    EXPECT_FALSE(launcher::readFileBytes(huge, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(launcher::replaceFile(huge, "y", error, &step));
    EXPECT_EQ(step, launcher::ReplaceStep::Refused);
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(huge), 3ull << 30);
    std::filesystem::resize_file(huge, launcher::maxReadFileBytes + 1);
    EXPECT_FALSE(launcher::readFileBytes(huge, text));
    std::filesystem::resize_file(huge, launcher::maxReadFileBytes);
    EXPECT_TRUE(launcher::readFileBytes(huge, text));
    EXPECT_EQ(text.size(), launcher::maxReadFileBytes);
    EXPECT_TRUE(launcher::replaceFile(huge, "y", error)) << error;

    // A folder that does not exist: the temporary file cannot be written.
    EXPECT_FALSE(launcher::replaceFile(dir / "no" / "such" / "file", "x", error, &step));
    EXPECT_EQ(step, launcher::ReplaceStep::Write);
    std::filesystem::remove_all(dir);
}

} // namespace
