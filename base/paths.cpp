#include "base/paths.h"

#include "platform/system.h"

#include <system_error>
#include <type_traits>

namespace launcher {

namespace {

// The standard library's own conversions throw on text they cannot convert (a stray byte, a
// lone surrogate); the platform's never do: bad sequences become U+FFFD. Paths are UTF-16 on
// Windows and bytes (kept as valid UTF-8) elsewhere.
template <class Native> Native nativeText(std::string_view utf8) {
    if constexpr (std::is_same_v<typename Native::value_type, wchar_t>)
        return platform::toWide(utf8);
    else
        return platform::toUtf8(platform::toWide(utf8));
}

template <class Native> std::string utf8Text(const Native& native) {
    if constexpr (std::is_same_v<typename Native::value_type, wchar_t>)
        return platform::toUtf8(native);
    else
        return platform::toUtf8(platform::toWide(native));
}

} // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(nativeText<std::filesystem::path::string_type>(utf8));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    return utf8Text(path.native());
}

bool isRegularFile(const std::filesystem::path& path) {
    using Native = std::filesystem::path::string_type;
    if (path.native().find(Native::value_type(0)) != Native::npos) return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

bool hasExtension(const std::filesystem::path& path, std::string_view extension) {
    const std::string own = pathToUtf8(path.extension());
    if (own.size() != extension.size()) return false;
    for (size_t i = 0; i < own.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(own[i]) != lower(extension[i])) return false;
    }
    return true;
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
