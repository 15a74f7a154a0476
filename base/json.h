// The one JSON value type and its reader. Everything the launcher learns from its children
// (doctor report, progress messages, settings schema, the report cache) arrives as JSON.
// Reading only; lookups never fail: misses give the shared null value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>; // ordered by key bytes

    enum Kind : uint32_t {
        Null = 0,
        Boolean = 1,
        Number = 2,
        String = 3,
        ArrayKind = 4,
        ObjectKind = 5
    };

    uint32_t kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::shared_ptr<Array> array;   // shared between copies; never changed after reading
    std::shared_ptr<Object> object; // shared between copies; never changed after reading

    // One value followed only by space, TAB, CR or LF; null (and *ok false) on failure.
    static Json parse(std::string_view text, bool* ok = nullptr);

    const Json& get(const std::string& key) const;
    const Json& at(size_t index) const;
    const Object& items() const;
    bool contains(const std::string& key) const;

    // Reading conventions of every caller.
    std::string str() const { return kind == String ? text : std::string(); }
    bool isTrue() const { return kind == Boolean && boolean; }
    double num(double fallback = 0) const { return kind == Number ? number : fallback; }
    // A number as a 32-bit integer: truncated toward zero, clamped to the range, NaN as 0.
    int32_t int32(int32_t fallback = 0) const;
    size_t size() const { return kind == ArrayKind && array ? array->size() : 0; }
    bool isObject() const { return kind == ObjectKind; }

    // The lists of a tool's answer are read through these, so that an element of another
    // shape is skipped and not counted: the array's elements of one kind, or its objects that
    // have a member of one kind, as an array (the value itself when every element qualifies;
    // null when it is not an array).
    Json elementsOf(uint32_t elementKind) const;
    Json objectsWith(const std::string& key, uint32_t memberKind) const;
};

// The shared null value returned for misses.
const Json& jsonNull();

} // namespace launcher
