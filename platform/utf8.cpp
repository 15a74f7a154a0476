/*
 * Converts between UTF-8 and code points, one per call: the decoder advances an index the caller
 * holds, and the checked encoder replaces invalid values before handing over to the unchecked one.
 */
#include "platform/utf8.h"

namespace platform {

char32_t decodeUtf8(std::string_view text, size_t& index) {
    if (index >= text.size()) return replacementCharacter;
    unsigned char lead = (unsigned char)text[index];
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    // Length 0 means a stray continuation byte or an impossible lead such as 0xFF; the size test
    // catches a sequence cut off by the text's end.
    if (length == 0 || index + size_t(length) > text.size()) {
        ++index;
        return replacementCharacter;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = (unsigned char)text[index + size_t(k)];
        if ((next & 0xC0) != 0x80) {
            ++index;
            return replacementCharacter;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode: C0 80 decodes to 0, below 0x80, and is rejected as
    // overlong.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++index;
        return replacementCharacter;
    }
    index += size_t(length);
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = replacementCharacter;
    appendUtf8Unchecked(out, cp);
}

void appendUtf8Unchecked(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace platform
