#include "base/paths.h"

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

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string trim(std::string_view text) {
    // The end loses TAB, LF, CR and space; the start only space and TAB.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                       text[end - 1] == '\n'))
        --end;
    size_t begin = 0;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    return std::string(text.substr(begin, end - begin));
}

} // namespace launcher
