/*
 * Checks the JSON reader from three sides: which texts it accepts, what values it builds from
 * them, and how those values behave when looked up, copied or converted. A table of named texts
 * drives one parameterised test for acceptance, and the tests after it parse small literals and
 * inspect the resulting tree. Acceptance comes back through an optional bool pointer, while a
 * refused text yields a null value. Lookups return references, and a miss refers to one shared
 * null, so calls can be chained without a check at each step.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cmath>
#include <type_traits>

using launcher::Json;

namespace {

struct ParseCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    std::string text;
    bool ok;
};

class JsonParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseTable, AcceptsOrRefuses) {
    const ParseCase& c = GetParam();
    // Starts as the opposite of the expected result, so a parse that never wrote the flag would
    // fail the row.
    bool ok = !c.ok;
    Json value = Json::parse(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!c.ok) {
        EXPECT_EQ(value.kind, Json::Null) << "a failed parse gives null";
    }
}

// Writes every opener and then every closer, so nested(2, "[", "]") gives "[[]]" and depth counts
// the containers, the innermost being empty.
std::string nested(int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParseTable,
    ::testing::Values(
        ParseCase{"empty_object", "{}", true}, ParseCase{"empty_array", "[ ]", true},
        ParseCase{"trailing_comma_array", "[1,]", false},
        ParseCase{"trailing_comma_object", "{\"a\":1,}", false},
        ParseCase{"missing_colon", "{\"a\" 1}", false}, ParseCase{"unquoted_key", "{a:1}", false},
        ParseCase{"missing_comma", "[1 2]", false},
        ParseCase{"blanks_around", " \t\r\n{}\r\n\t ", true},
        ParseCase{"form_feed_after", "{}\f", false}, ParseCase{"form_feed_before", "\f1", false},
        ParseCase{"vertical_tab_before_number", "[\v1]", false},
        ParseCase{"text_after", "{} x", false}, ParseCase{"empty_text", "", false},
        ParseCase{"only_blanks", "  ", false}, ParseCase{"depth_65", nested(65, "[", "]"), true},
        ParseCase{"depth_66", nested(66, "[", "]"), false},
        ParseCase{"bad_escape", "\"\\q\"", false}, ParseCase{"short_u", "\"\\u12\"", false},
        ParseCase{"bad_hex", "\"\\u12g4\"", false}, ParseCase{"unterminated", "\"abc", false},
        ParseCase{"backslash_at_end", "\"abc\\", false},
        // Numbers are JSON numbers only: nothing more that strtod would take.
        ParseCase{"nan", "nan", false}, ParseCase{"inf", "inf", false},
        ParseCase{"python_nan", "[NaN]", false}, ParseCase{"python_infinity", "-Infinity", false},
        ParseCase{"plus_one", "+1", false}, ParseCase{"hex", "0x10", false},
        ParseCase{"hex_float", "0x1p3", false}, ParseCase{"leading_dot", ".5", false},
        ParseCase{"leading_zero", "007", false}, ParseCase{"trailing_dot", "1.", false},
        ParseCase{"bare_exponent", "1e", false}, ParseCase{"signed_bare_exponent", "1e+", false},
        ParseCase{"minus_dot", "-.5", false}, ParseCase{"lone_minus", "-", false},
        ParseCase{"minus_zero", "-0", true}, ParseCase{"exponent", "[1E+2,2e-3,0.5e1]", true},
        ParseCase{"tru", "tru", false}, ParseCase{"true_letter", "[truex]", false},
        ParseCase{"null_word", "null", true}, ParseCase{"nul", "nul", false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(Json, ObjectDepthLimitCountsMembers) {
    // {"a":{"a":...}} with 65 objects: the innermost member value is at depth 65 (fails),
    // unless the innermost object is empty.
    std::string deep;
    // Adding the empty object makes 65 objects. With the outermost at depth 0 the innermost sits
    // at depth 64, the deepest level accepted.
    for (int i = 0; i < 64; ++i) deep += "{\"a\":";
    deep += "{}";
    for (int i = 0; i < 64; ++i) deep += "}";
    bool ok = false;
    Json::parse(deep, &ok);
    EXPECT_TRUE(ok);
    // One more wrapper moves the empty object to depth 65, so even a container without members is
    // refused there.
    std::string tooDeep = "{\"a\":" + deep + "}";
    Json::parse(tooDeep, &ok);
    EXPECT_FALSE(ok);
}

TEST(Json, NumbersAndLiterals) {
    struct {
        const char* text;
        double value;
    } numbers[] = {{"0", 0},     {"-12.5", -12.5}, {"1e3", 1000},
                   {"0.5", 0.5}, {"-0", 0},        {"10E-1", 1}};
    for (auto& n : numbers) {
        Json v = Json::parse(n.text);
        // Needed beside the value check for the rows that expect 0, where the number alone would
        // not prove that a number was read.
        EXPECT_EQ(v.kind, Json::Number) << n.text;
        EXPECT_DOUBLE_EQ(v.number, n.value) << n.text;
    }
    EXPECT_TRUE(std::isinf(Json::parse("1e400").number)) << "a JSON number, out of range";
    EXPECT_TRUE(Json::parse("true").isTrue());
    Json f = Json::parse("false");
    EXPECT_EQ(f.kind, Json::Boolean);
    EXPECT_FALSE(f.boolean);
}

TEST(Json, NumberLongerThan64BytesIsCut) {
    // The first 64 ones are taken as the number and the other six are left over as text after the
    // value, which fails the parse.
    std::string digits(70, '1');
    bool ok = true;
    Json::parse(digits, &ok);
    EXPECT_FALSE(ok) << "the bytes after the first 64 are unexpected text";
    Json v = Json::parse("[" + std::string(64, '2') + "]", &ok);
    EXPECT_TRUE(ok);
    // 64 twos are about 2.2e63, while losing a single digit would give about 2.2e62, so this bound
    // shows that the full 64 were read.
    EXPECT_GT(v.at(0).number, 2e63);
}

TEST(Json, StringEscapes) {
    struct {
        const char* text;
        // A std::string rather than a char pointer, because the last row expects a zero byte
        // followed by x and a pointer would end at the zero.
        std::string bytes;
    } cases[] = {
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\uD83D")", "\xED\xA0\xBD"},
        {R"("\uDE00")", "\xED\xB8\x80"},
        // A high surrogate followed by an escape that is not a low surrogate stands alone.
        {R"("\uD83D\u0041")", "\xED\xA0\xBD"
                              "A"},
        {R"("\uD83D\uD83D\uDE00")", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {"\"raw\nline\"", "raw\nline"},
        {"\"caf\xC3\xA9\"", "caf\xC3\xA9"},
        {R"("\u0000x")", std::string("\0x", 2)},
    };
    // A surrogate pair joins into one code point: D83D and DE00 give 1F600, four bytes in UTF-8. A
    // surrogate left alone is still accepted and encoded by itself in three bytes.
    for (auto& c : cases) {
        bool ok = false;
        Json v = Json::parse(c.text, &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(v.kind, Json::String);
        EXPECT_EQ(v.text, c.bytes) << c.text;
    }
}

TEST(Json, RepeatedKeyKeepsTheLastValue) {
    Json v = Json::parse(R"({"a":"x","b":1,"a":"y"})");
    EXPECT_EQ(v.get("a").text, "y");
    Json w = Json::parse(R"({"a":[1,2],"a":{"k":true}})");
    EXPECT_EQ(w.get("a").kind, Json::ObjectKind);
    EXPECT_TRUE(w.get("a").get("k").isTrue());
    // size() counts array elements only, so it is 0 here although the object holds the member k; a
    // 2 would mean the earlier array had survived.
    EXPECT_EQ(w.get("a").size(), 0u);
}

TEST(Json, LookupsThatMissGiveTheSharedNull) {
    Json v = Json::parse(R"({"b":[10,20],"a":"s"})");
    // Addresses are compared, not kinds, because a null stored in the document would also have the
    // kind Null.
    EXPECT_EQ(&v.get("missing"), &launcher::jsonNull());
    EXPECT_EQ(&v.get("a").get("x"), &launcher::jsonNull()) << "get on a string";
    EXPECT_EQ(&v.get("b").get("x"), &launcher::jsonNull()) << "get on an array";
    EXPECT_EQ(&v.get("b").at(2), &launcher::jsonNull()) << "past the end";
    EXPECT_EQ(&v.get("missing").get("deeper").at(0), &launcher::jsonNull());
    EXPECT_TRUE(Json::parse("3").items().empty());
    EXPECT_EQ(v.get("b").at(1).number, 20);
    EXPECT_TRUE(v.contains("a"));
    EXPECT_FALSE(v.get("b").contains("a"));
    // The shared null is const: lookups cannot be used to write through it.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(v.get("x"))>>);
}

TEST(Json, MembersAreVisitedInKeyOrder) {
    Json v = Json::parse(R"({"b":1,"a":2,"ab":3})");
    std::string order;
    for (auto& [key, value] : v.items()) order += key + ",";
    // Keys come out in byte order rather than document order, and a key that is a prefix of
    // another comes first, so a precedes ab.
    EXPECT_EQ(order, "a,ab,b,");
}

TEST(Json, CopiesShareContainers) {
    Json v = Json::parse(R"({"list":[1,2,3]})");
    Json copy = v;
    // Equal pointers mean that copying a Json does not clone its members, so a change made inside
    // the container through one copy shows in the other.
    EXPECT_EQ(copy.object.get(), v.object.get());
    EXPECT_EQ(copy.get("list").array.get(), v.get("list").array.get());
}

TEST(Json, ReadingConventions) {
    Json v = Json::parse(R"({"s":"t","n":4,"b":true,"l":[1]})");
    // Reading a value as the wrong type converts nothing: the number 4 reads as an empty string,
    // and the string below gives the fallback passed to num().
    EXPECT_EQ(v.get("n").str(), "");
    EXPECT_EQ(v.get("s").str(), "t");
    EXPECT_FALSE(v.get("s").isTrue());
    EXPECT_EQ(v.get("s").num(-1), -1);
    EXPECT_EQ(v.get("n").num(), 4);
    EXPECT_EQ(v.get("l").size(), 1u);
    EXPECT_EQ(v.get("s").size(), 0u);
}

TEST(Json, NumbersAsInt32) {
    Json v = Json::parse(R"([2.9, -2.9, 1e12, -1e12, "7", null, 2147483647, -2147483648])");
    // Fractions are cut towards zero and values out of range stop at the nearest limit. The string
    // "7" and the null give the fallback 5. Keep one entry here per array element, since the loop
    // runs to the array's size.
    const int32_t expected[] = {2, -2, INT32_MAX, INT32_MIN, 5, 5, INT32_MAX, INT32_MIN};
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v.at(i).int32(5), expected[i]) << i;
    EXPECT_EQ(v.at(4).int32(), 0) << "not a number: the fallback, 0 by default";
    // Built by hand because the parser refuses nan as text. Its kind is Number, so the result is 0
    // and not the fallback 5.
    Json nan;
    nan.kind = Json::Number;
    nan.number = std::nan("");
    EXPECT_EQ(nan.int32(5), 0);
}

} // namespace
