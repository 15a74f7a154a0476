// Reading and writing the launcher's own small files whole. A write goes to a temporary file
// in the same folder, is flushed and checked, then renamed over the old file, so a reader
// never sees half a file. Used by the report cache and the other files the launcher writes.
#pragma once

#include <filesystem>
#include <string>

namespace launcher {

// The file's bytes (binary mode); empty when it is missing or cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

// Replaces the file with exactly these bytes; false with a readable message on failure, in
// which case the old file is left as it was.
bool writeWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string& error);

} // namespace launcher
