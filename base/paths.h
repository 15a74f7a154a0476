// Conversions between UTF-8 text and file-system paths, used wherever a path comes from the
// command line, a setting, a JSON message or a page, and wherever a path is printed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace launcher {

// Decodes the bytes as UTF-8 (never the system's ANSI code page).
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

// A regular file, links followed; any error counts as not, and so does a path that holds a
// NUL (the system would look at the path cut there).
bool isRegularFile(const std::filesystem::path& path);
// The path's extension is this one (".ini"), ignoring ASCII letter case.
bool hasExtension(const std::filesystem::path& path, std::string_view extension);

// Removes trailing space, TAB, CR and LF, then leading space and TAB (a leading line end stays).
std::string trim(std::string_view text);

} // namespace launcher
