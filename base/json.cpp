/*
 * Reads JSON by recursive descent over a string view and answers lookups on the resulting tree.
 * Json::parse runs one JsonParser, whose parse methods share the position pos and fill a Json in
 * place; a false return passes straight up and the partly filled value is dropped. parseValue
 * chooses by the first character and calls the array and object readers, which call it again one
 * level deeper. The lookups return references into the tree or to a shared constant, so a result
 * stays valid only while the tree it came from does.
 */
#include "base/json.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace launcher {

namespace {

// Misses return references to these two objects, so they must outlive each call and stay constant.
const Json sharedNull;
const Json::Object sharedEmptyObject;

// The outermost value has depth 0 and a value at depth 64 is still read, so 65 arrays may be
// nested but the innermost must be empty. The limit keeps the recursion from using up the stack.
constexpr int maxDepth = 64;

// Reading state: a view of the text and the current position.
struct JsonParser {
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }

    void skipSpace() {
        while (pos < text.size()) {
            char c = text[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos;
        }
    }

    bool matchLiteral(std::string_view literal) {
        // pos never passes the end of the text, which substr needs: it throws on a start beyond
        // the size. A text shorter than the literal simply compares unequal.
        if (text.substr(pos).substr(0, literal.size()) != literal) return false;
        pos += literal.size();
        return true;
    }

    bool parseHex4(uint32_t& out) {
        // The subtraction cannot wrap because pos is at most the size.
        if (text.size() - pos < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text[pos++];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return false;
            out = out * 16 + digit;
        }
        return true;
    }

    // A high surrogate combines only with a following \u low surrogate; otherwise both stand
    // alone (the second escape is then read as a code point of its own).
    bool parseUnicodeEscape(std::string& target) {
        uint32_t cp;
        if (!parseHex4(cp)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF && text.substr(pos, 2) == "\\u") {
            size_t mark = pos;
            pos += 2;
            uint32_t low;
            if (!parseHex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                pos = mark; // not a pair: the next escape is read on its own
            }
        }
        platform::appendUtf8Unchecked(target, cp);
        return true;
    }

    // Appends to target instead of replacing it, so target has to arrive empty. On failure it may
    // hold the part read so far.
    bool parseString(std::string& target) {
        if (atEnd() || text[pos] != '"') return false;
        ++pos;
        while (true) {
            if (atEnd()) return false;
            char c = text[pos++];
            if (c == '"') return true;
            if (c != '\\') {
                // Bytes are copied as they stand, so UTF-8 sequences pass through unchecked and
                // raw control characters are accepted.
                target += c;
                continue;
            }
            if (atEnd()) return false;
            char e = text[pos++];
            switch (e) {
            case '"':
            case '/':
            case '\\': target += e; break;
            case 'b': target += '\b'; break;
            case 'f': target += '\f'; break;
            case 'n': target += '\n'; break;
            case 'r': target += '\r'; break;
            case 't': target += '\t'; break;
            case 'u':
                if (!parseUnicodeEscape(target)) return false;
                break;
            default: return false;
            }
        }
    }

    bool isDigit(size_t at) const { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

    // A JSON number only: an optional minus, 0 or digits without a leading zero, an optional
    // fraction and exponent (no sign, leading dot, hexadecimal, inf or nan). At most 64 bytes:
    // a longer one leaves the rest as unexpected text.
    bool parseNumber(Json& target) {
        // end runs ahead while pos stays at the number's start, and pos moves only on success. In
        // "-0.5e3" the steps take the minus, the 0, ".5" and "e3"; in "01" the scan stops after
        // the 0 and the caller meets the 1 as unexpected text.
        size_t end = pos;
        if (end < text.size() && text[end] == '-') ++end;
        if (!isDigit(end)) return false;
        if (text[end] == '0')
            ++end;
        else
            while (isDigit(end)) ++end;
        if (end < text.size() && text[end] == '.') {
            if (!isDigit(end + 1)) return false;
            ++end;
            while (isDigit(end)) ++end;
        }
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            size_t digits = end + 1;
            if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
            if (!isDigit(digits)) return false;
            end = digits;
            while (isDigit(end)) ++end;
        }
        const size_t length = end - pos;
        if (length > 64) return false;
        // strtod needs a terminating NUL, which a view into a larger text does not have, so the
        // number is copied; 64 characters and the NUL fill the buffer exactly.
        char buffer[65];
        std::memcpy(buffer, text.data() + pos, length);
        buffer[length] = 0;
        // The syntax is checked above; strtod only converts (an overflow gives an infinity).
        target.kind = Json::Number;
        target.number = std::strtod(buffer, nullptr);
        pos = end;
        return true;
    }

    bool parseArray(Json& target, int depth) {
        ++pos;
        target.kind = Json::ArrayKind;
        target.array = std::make_shared<Json::Array>();
        skipSpace();
        if (!atEnd() && text[pos] == ']') {
            ++pos;
            return true;
        }
        while (true) {
            // The element is built in its final place. The reference stays valid during the nested
            // call, because that call grows only the element's own containers, not this vector.
            target.array->emplace_back();
            if (!parseValue(target.array->back(), depth + 1)) return false;
            skipSpace();
            if (atEnd()) return false;
            char c = text[pos++];
            if (c == ']') return true;
            // After a comma the loop needs another value, so "[1,]" fails when parseNumber meets
            // the bracket.
            if (c != ',') return false;
        }
    }

    bool parseObject(Json& target, int depth) {
        ++pos;
        target.kind = Json::ObjectKind;
        target.object = std::make_shared<Json::Object>();
        skipSpace();
        if (!atEnd() && text[pos] == '}') {
            ++pos;
            return true;
        }
        while (true) {
            skipSpace();
            std::string key;
            // Keys must be quoted strings. This also refuses a comma before the closing brace,
            // since a brace cannot begin a key.
            if (!parseString(key)) return false;
            skipSpace();
            if (atEnd()) return false;
            if (text[pos++] != ':') return false;
            // A repeated key takes the last value whole.
            Json& member = (*target.object)[key];
            // Without the reset, a later value of another kind would keep the earlier one's
            // fields, and a second string would be appended to the first.
            member = Json();
            if (!parseValue(member, depth + 1)) return false;
            skipSpace();
            if (atEnd()) return false;
            char c = text[pos++];
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }

    bool parseValue(Json& target, int depth) {
        if (depth > maxDepth) return false;
        skipSpace();
        if (atEnd()) return false;
        switch (text[pos]) {
        case '"': target.kind = Json::String; return parseString(target.text);
        case '[': return parseArray(target, depth);
        case '{': return parseObject(target, depth);
        default: break;
        }
        if (matchLiteral("true")) {
            target.kind = Json::Boolean;
            target.boolean = true;
            return true;
        }
        if (matchLiteral("false")) {
            target.kind = Json::Boolean;
            target.boolean = false;
            return true;
        }
        if (matchLiteral("null")) {
            target.kind = Json::Null;
            return true;
        }
        // Whatever is left must be a number; parseNumber refuses any other character, so this is
        // also the exit for unknown words.
        return parseNumber(target);
    }
};

} // namespace

const Json& jsonNull() {
    return sharedNull;
}

Json Json::parse(std::string_view text, bool* ok) {
    JsonParser parser{text, 0};
    Json value;
    bool good = parser.parseValue(value, 0);
    if (good) {
        // Space may follow the value, but other text makes the whole parse fail: "1 2" gives null,
        // not 1.
        parser.skipSpace();
        good = parser.atEnd();
    }
    if (ok) *ok = good;
    return good ? value : Json();
}

int32_t Json::int32(int32_t fallback) const {
    if (kind != Number) return fallback;
    if (std::isnan(number)) return 0;
    // The range is settled before the cast, because converting an out-of-range double to an
    // integer is undefined. An infinity from an overflowing number is clamped here too.
    if (number >= 2147483647.0) return INT32_MAX;
    if (number <= -2147483648.0) return INT32_MIN;
    return int32_t(number);
}

namespace {

template <typename Keep> Json keepElements(const Json& list, Keep keep) {
    if (list.kind != Json::ArrayKind || !list.array) return Json();
    const Json::Array& all = *list.array;
    const size_t firstOut = size_t(std::find_if_not(all.begin(), all.end(), keep) - all.begin());
    // With no misfit the list itself is returned and its array stays shared, so nothing is copied.
    // An empty array takes this path as well.
    if (firstOut == all.size()) return list;
    Json kept;
    kept.kind = Json::ArrayKind;
    // Copies the elements before the first misfit, which are known to qualify, then tests only
    // those after it. For [1, 2, "a", 3] filtered by Number, firstOut is 2: 1 and 2 are copied,
    // "a" is passed over and 3 is added. Nested arrays and objects remain shared with the source.
    kept.array = std::make_shared<Json::Array>(all.begin(), all.begin() + firstOut);
    for (size_t i = firstOut + 1; i < all.size(); ++i)
        if (keep(all[i])) kept.array->push_back(all[i]);
    return kept;
}

} // namespace

Json Json::elementsOf(uint32_t elementKind) const {
    return keepElements(*this, [&](const Json& e) { return e.kind == elementKind; });
}

Json Json::objectsWith(const std::string& key, uint32_t memberKind) const {
    return keepElements(*this, [&](const Json& e) {
        return e.kind == ObjectKind && e.get(key).kind == memberKind;
    });
}

const Json& Json::get(const std::string& key) const {
    // The kind and the pointer are both tested, since a Json filled in by hand may have the kind
    // without the container.
    if (kind != ObjectKind || !object) return sharedNull;
    auto it = object->find(key);
    return it == object->end() ? sharedNull : it->second;
}

const Json& Json::at(size_t index) const {
    if (kind != ArrayKind || !array || index >= array->size()) return sharedNull;
    return (*array)[index];
}

const Json::Object& Json::items() const {
    return kind == ObjectKind && object ? *object : sharedEmptyObject;
}

bool Json::contains(const std::string& key) const {
    return kind == ObjectKind && object && object->count(key) != 0;
}

} // namespace launcher
