// The regular-file reader: a file is read whole within its bound; a folder, a missing file and,
// above all, what only looks like a file (a FIFO or a device natively; a named pipe, NUL or a
// reserved device name under Windows) are refused at once, without waiting for a writer.
#include "platform/regular_file.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

using platform::ReadStatus;

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheBound) {
    const std::filesystem::path dir = testsupport::freshTempDir("regular-file");
    testsupport::writeFile(dir / "a.txt", std::string("one\0two", 7));
    std::filesystem::create_directories(dir / "folder");
    std::string bytes = "stale";
    EXPECT_EQ(platform::readRegularFile(dir / "a.txt", 7, bytes), ReadStatus::ok);
    EXPECT_EQ(bytes, std::string("one\0two", 7));
    EXPECT_EQ(platform::readRegularFile(dir / "a.txt", 6, bytes), ReadStatus::tooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(platform::readRegularFile(dir / "missing.txt", 100, bytes), ReadStatus::cannotOpen);
    EXPECT_NE(platform::readRegularFile(dir / "folder", 100, bytes), ReadStatus::ok);
    testsupport::writeFile(dir / "empty.txt", "");
    EXPECT_EQ(platform::readRegularFile(dir / "empty.txt", 0, bytes), ReadStatus::ok);
    std::filesystem::remove_all(dir);
}

#ifdef _WIN32
TEST(RegularFile, RefusesPipesAndDevicesWithoutOpeningThem) {
    // A pipe server that never writes: a reader that opened it would wait for ever.
    const wchar_t* name = L"\\\\.\\pipe\\kol-regular-file-test";
    HANDLE server =
        CreateNamedPipeW(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::filesystem::path dir = testsupport::freshTempDir("regular-file-devices");
    std::string bytes;
    for (const std::filesystem::path& path :
         {std::filesystem::path(name), std::filesystem::path(L"//./pipe/kol-regular-file-test"),
          std::filesystem::path(L"NUL"), dir / L"con.txt", dir / L"COM1", dir / L"nul .log",
          std::filesystem::path(L"\\\\?\\GLOBALROOT\\Device\\Null")})
        EXPECT_EQ(platform::readRegularFile(path, 100, bytes), ReadStatus::notRegular)
            << path.string();
    // The long-path prefix before a drive still names a file.
    testsupport::writeFile(dir / "a.txt", "text");
    const std::filesystem::path longForm =
        L"\\\\?\\" + std::filesystem::absolute(dir / "a.txt").make_preferred().wstring();
    EXPECT_EQ(platform::readRegularFile(longForm, 100, bytes), ReadStatus::ok);
    EXPECT_EQ(bytes, "text");
    CloseHandle(server);
    std::filesystem::remove_all(dir);
}
#else
TEST(RegularFile, RefusesFifosAndDevicesWithoutWaiting) {
    const std::filesystem::path dir = testsupport::freshTempDir("regular-file-devices");
    const std::filesystem::path fifo = dir / "shot.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes;
    // No writer ever opens the FIFO: a blocking open would never return.
    EXPECT_EQ(platform::readRegularFile(fifo, 100, bytes), ReadStatus::notRegular);
    EXPECT_EQ(platform::readRegularFile("/dev/zero", 100, bytes), ReadStatus::notRegular);
    EXPECT_EQ(platform::readRegularFile("/dev/null", 100, bytes), ReadStatus::notRegular);
    std::filesystem::remove_all(dir);
}
#endif

} // namespace
