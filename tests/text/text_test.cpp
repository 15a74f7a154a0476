// Text layout against the fake back end (fake_fonts.h): at 10 px a glyph advances 6 px,
// "i" and "." 3, a space 2.5, "…" 6; "AV" kerns by -1.
#include "fake_fonts.h"

#include "ui/draw.h"
#include "ui/text.h"

#include <gtest/gtest.h>

namespace {

struct Text : ::testing::Test {
    void SetUp() override {
        fake::start();
        draw::beginFrame(400, 300);
    }
    void TearDown() override { fake::stop(); }
    const draw::Instance& glyph(size_t i) { return draw::list.main.at(i); }
};

TEST(Utf8, Decoding) {
    struct Case {
        std::string bytes;
        std::vector<uint32_t> codePoints;
        std::vector<size_t> indices; // index after each decode
    } cases[] = {
        {"\xC3\xA9", {0xE9}, {2}},
        {"\x80", {0xFFFD}, {1}},
        {"\xE2\x82\x41", {0xFFFD, 'A'}, {2, 3}},
        {"\xE2\x82", {0xFFFD}, {2}},
        {"a\xF0\x9F\x98\x80", {'a', 0x1F600}, {1, 5}},
        {"\xC0\xAF", {0x2F}, {2}},                // overlong forms are not rejected
        {"\xED\xA0\x80", {0xD800}, {3}},          // nor surrogates
        {"\xF8\x80\x80\x80", {0}, {4}},           // 0xF8.. start four-byte sequences too
        {"\xC3\xC3\xA9", {0xFFFD, 0xE9}, {1, 3}}, // the bad byte starts the next character
    };
    for (const Case& c : cases) {
        size_t i = 0;
        for (size_t k = 0; k < c.codePoints.size(); ++k) {
            EXPECT_EQ(ui::decodeUtf8(c.bytes, i), c.codePoints[k]) << k;
            EXPECT_EQ(i, c.indices[k]) << k;
        }
        EXPECT_EQ(i, c.bytes.size());
    }
}

TEST_F(Text, MeasureAndDrawAgree) {
    EXPECT_EQ(ui::measureText(0, 10, ""), 0);
    EXPECT_EQ(ui::drawText(0, 10, 7.5f, 20, 0xFFFFFFFF, ""), 7.5f);
    EXPECT_FLOAT_EQ(ui::measureText(0, 10, "AVi x"), 6 + 6 - 1 + 3 + 2.5f + 6);
    EXPECT_FLOAT_EQ(ui::drawText(0, 10, 1.3f, 20, 0xFFFFFFFF, "AVi x"), 1.3f + 22.5f);
    EXPECT_EQ(draw::list.main.size(), 4u); // the space draws nothing
    // Invalid bytes measure as U+FFFD (a body glyph here).
    EXPECT_FLOAT_EQ(ui::measureText(0, 10, "\x80"), 6);
}

TEST_F(Text, QuarterPixelPlacement) {
    // The fake puts the phase x 100 into the bearing, so the screen x0 = column + 100 x phase.
    struct Case {
        float x, offset;
        float x0;
    } cases[] = {{10.3f, 0, 110},
                 {10.9f, 0, 11},
                 {10.5f, 0, 210},
                 {10, 0.8f, 10 + 100 * 3},
                 {10.2f, 0.7f, 11 + 0}};
    for (const Case& c : cases) {
        draw::beginFrame(400, 300);
        draw::pushOffset(c.offset, 0.3f);
        ui::drawText(0, 10, c.x, 20.4f, 0xFFFFFFFF, "a");
        ASSERT_EQ(draw::list.main.size(), 1u);
        EXPECT_FLOAT_EQ(glyph(0).rect[0], c.x0) << c.x << " " << c.offset;
        // Baseline snapped on screen: floor(20.7 + 0.5) = 21; bearing -8.
        EXPECT_FLOAT_EQ(glyph(0).rect[1], 13) << c.x;
        EXPECT_FLOAT_EQ(glyph(0).rect[3] - glyph(0).rect[1], 10);
    }
}

TEST_F(Text, CentredGlyphIgnoresBearings) {
    ui::drawGlyphCentered(3, 20, 50, 50, 0xFFFFFFFF, 0xE768); // the 19 x 20 fake icon
    ASSERT_EQ(draw::list.main.size(), 1u);
    EXPECT_FLOAT_EQ(glyph(0).rect[0], 41); // floor(50 - 9.5 + 0.5)
    EXPECT_FLOAT_EQ(glyph(0).rect[1], 40);
    ui::drawGlyphCentered(0, 20, 50, 50, 0xFFFFFFFF, ' ');
    EXPECT_EQ(draw::list.main.size(), 1u);
}

TEST_F(Text, Ellipsis) {
    struct Case {
        std::string text;
        float maxWidth;
        std::string result;
    } cases[] = {
        {"ab cd", 26.5f, "ab cd"},       // fits exactly
        {"ab cd", 21, "ab\xE2\x80\xA6"}, // "ab " fits in 15, "c" does not: space trimmed
        {"ab cd", 20, "ab\xE2\x80\xA6"}, // cut before the space
        {"abcdef", 24, "abc\xE2\x80\xA6"},
        {"abcdef", 3, "\xE2\x80\xA6"}, // narrower than the ellipsis itself
        {"a\xC3\xA9\xC3\xA9\xC3\xA9", 20, "a\xC3\xA9\xE2\x80\xA6"}, // cuts between code points
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ellipsize(0, 10, c.text, c.maxWidth), c.result) << c.text << c.maxWidth;
}

TEST_F(Text, Wrapping) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        float maxWidth;
        Lines lines;
    } cases[] = {
        {"ab\n\ncd", 100, {"ab", "", "cd"}},
        {"ab\n", 100, {"ab", ""}},
        {"", 100, {""}},
        {"aa bb cc", 30, {"aa bb", "cc"}},
        {"ab  cd", 100, {"ab  cd"}}, // two spaces: an empty word keeps the extra space
        {"a\rb", 100, {"a\rb"}},     // only LF breaks
        {"C:\\aaaa\\bbbbbbbb", 60, {"C:\\aaaa\\", "bbbbbbbb"}}, // after a backslash past half
        {"ab\\cdefghijklmn", 60, {"ab\\cdefghi", "jklmn"}}, // separator too early: cut at the fit
        {"x C:/aa/bb-cc_dd", 36, {"x", "C:/aa/", "bb-cc_", "dd"}},
        {"W", 3, {"W"}},   // one character wider than the width stays alone
        {"ab", 3, {"ab"}}, // nothing of it fits: the word stays whole
        {"abc", 7, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::wrapText(0, 10, c.text, c.maxWidth), c.lines) << c.text;
}

TEST_F(Text, TextInRect) {
    // Metrics at 10 px: ascent 8, descent 2, so the baseline is floor(y + h/2 + 3 + 0.5).
    struct Case {
        int32_t align;
        float x0;
    } cases[] = {{0, 10}, {1, 10 + 50 - 6}, {2, 10 + 100 - 12}, {5, 10 + 100 - 12}};
    for (const Case& c : cases) {
        draw::beginFrame(400, 300);
        ui::drawTextInRect(0, 10, {10, 20, 100, 20}, 0xFFFFFFFF, "ab", c.align);
        ASSERT_EQ(draw::list.main.size(), 2u);
        EXPECT_FLOAT_EQ(glyph(0).rect[0], c.x0) << c.align;
        EXPECT_FLOAT_EQ(glyph(0).rect[1], 33 - 8);
    }
    draw::beginFrame(400, 300);
    ui::drawTextInRect(0, 10, {0, 0, 24, 20}, 0xFFFFFFFF, "abcdef", 0);
    ASSERT_EQ(draw::list.main.size(), 4u); // "abc…"
    EXPECT_FLOAT_EQ(glyph(3).uv[2] - glyph(3).uv[0], 7);
}

TEST_F(Text, Paragraphs) {
    EXPECT_EQ(ui::measureParagraph(0, 14, 1000, "", 1.45f), 0);
    EXPECT_EQ(ui::measureParagraph(0, 14, 1000, "one", 1.45f), 21); // ceil(20.3)
    EXPECT_EQ(ui::measureParagraph(0, 14, 1000, "one\ntwo", 1.45f), 42);
    EXPECT_EQ(ui::drawParagraph(0, 10, 5, 100, 1000, 0xFFFFFFFF, "", 1.5f), 0);
    EXPECT_TRUE(draw::list.main.empty());
    // L = 15; baseline i = 100 + 15 i + floor((8 + 15 - 2) / 2) = 110 + 15 i; bearing -8.
    EXPECT_EQ(ui::drawParagraph(0, 10, 5, 100, 30, 0xFFFFFFFF, "aa bb cc", 1.5f), 30);
    ASSERT_EQ(draw::list.main.size(), 6u);
    EXPECT_FLOAT_EQ(glyph(0).rect[1], 102);
    EXPECT_FLOAT_EQ(glyph(4).rect[1], 117);
    EXPECT_FLOAT_EQ(glyph(4).rect[0], 5);
}

TEST_F(Text, SectionLabelSpacesLettersWithoutKerning) {
    // Scale 2: slot 1 at 23 px, each letter 13.8 px plus 2.2 px, no "AV" kerning.
    ui::drawSectionLabel(10, 50, 0xFFFFFFFF, "AV", 2);
    ASSERT_EQ(draw::list.main.size(), 2u);
    EXPECT_FLOAT_EQ(glyph(0).rect[0], 10);
    EXPECT_NEAR(glyph(1).rect[0], 10 + 16, 1e-4);
    EXPECT_FLOAT_EQ(glyph(0).rect[1], 50 + 19 - 18); // baseline y + ceil(18.4); bearing -18
}

TEST(VisibleLabel, CutsAtTheFirstDoubleHash) {
    struct Case {
        std::string label, visible;
    } cases[] = {{"Close##setup", "Close"}, {"##id", ""},       {"a#b##c", "a#b"},
                 {"Tab #", "Tab #"},        {"plain", "plain"}, {"x###y", "x"}};
    for (const Case& c : cases) EXPECT_EQ(ui::visibleLabel(c.label), c.visible) << c.label;
}

} // namespace
