// Whole-file reading and writing for tests: the bytes as they are, no line-end translation.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file with these bytes, making its folder first.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace testsupport
