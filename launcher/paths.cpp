/*
 * Converts paths to and from UTF-8 without going through the system's narrow code page, and holds
 * a file test and a blank trim.
 */
#include "launcher/paths.h"

#include <system_error>

namespace launcher {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    std::u8string bytes(utf8.begin(), utf8.end());
    return std::filesystem::path(bytes);
}

std::string pathToUtf8(const std::filesystem::path& path) {
    std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// An error while asking counts as "no" instead of throwing.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Text of only blanks ends with begin equal to end and gives an empty string.
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace launcher
