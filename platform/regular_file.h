// Whole-file reading for files that others name (a save's screenshot, a tool's or the game's
// file, the launcher's own settings): only a regular file is read, and opening never waits, so
// a FIFO, a device or a named pipe in its place is refused instead of blocking the UI thread.
// Called by base/ (readFileBytes, the PNG reader); implemented once per back end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

enum class ReadStatus { ok, cannotOpen, notRegular, tooLarge, cannotRead };

// The whole file into bytes (emptied first); anything but ok leaves bytes empty. A file over
// maxBytes, or one that grows past it while being read, is tooLarge.
ReadStatus readRegularFile(const std::filesystem::path& path, uint64_t maxBytes,
                           std::string& bytes);

} // namespace platform
