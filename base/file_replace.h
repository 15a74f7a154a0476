// Whole-file reading and replacing for the files the launcher writes (launcher.ini, the report
// cache, the game's ini). A replacement goes to a temporary file beside the old one, is flushed
// and checked, then renamed over it, so a reader sees the old file or the new one, never a part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace launcher {

// No file the launcher reads whole (launcher.ini, launcher_state.json, a game's ini) comes near
// this size; a larger one counts as unreadable, so a damaged file cannot exhaust memory.
constexpr uint64_t maxReadFileBytes = 16ull << 20;

// Reads the whole file in binary mode; false (and empty bytes) when it cannot be opened or
// read, is not a regular file (opened without waiting: a FIFO or a device is refused, not
// waited on), or holds more than maxReadFileBytes.
bool readFileBytes(const std::filesystem::path& path, std::string& bytes);

// Replaces (or creates) the file with the bytes. Refuses, leaving everything as it was, when
// the path exists but is not a regular file that readFileBytes could read (one over the size
// bound included): a file that cannot be read is never replaced. On false the message names
// the file and the reason.
// failedAt, when given, says which step failed, for callers with messages of their own.
enum class ReplaceStep { Refused, Write, Rename };
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                 ReplaceStep* failedAt = nullptr);

} // namespace launcher
