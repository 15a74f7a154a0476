// Whole-file reading and writing for the files the launcher keeps (launcher.ini, the report
// cache, the game's ini file): a file is replaced only by a complete, flushed copy.
#pragma once

#include <filesystem>
#include <string>

namespace launcher {

enum class ReadOutcome { Read, Missing, Unreadable };

// Reads the whole file in binary mode. A file that does not exist is Missing (empty text);
// one that exists but cannot be read is Unreadable, with a message.
ReadOutcome readWholeFile(const std::filesystem::path& path, std::string& text, std::string& error);

// Writes the bytes to a temporary file in the same folder, flushes and checks it, then renames
// it over the target. On failure the target is untouched, the temporary file is removed and
// the message names the path.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string& error);

} // namespace launcher
