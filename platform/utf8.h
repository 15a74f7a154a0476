// UTF-8 encoding and decoding shared by every layer (JSON strings, wide text on POSIX, text
// layout): invalid input decodes to U+FFFD, one byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr char32_t replacementCharacter = 0xFFFD;

// The code point at text[index]; moves index past it. Malformed, overlong or surrogate
// sequences give U+FFFD and move on by one byte. At or past the end: U+FFFD, index unchanged.
char32_t decodeUtf8(std::string_view text, size_t& index);

// Appends the code point as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);
// The same encoding without that check: a lone surrogate is written as its three bytes
// (JSON strings keep what their escapes name).
void appendUtf8Unchecked(std::string& out, char32_t codePoint);

} // namespace platform
