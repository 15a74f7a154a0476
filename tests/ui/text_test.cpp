// Text layout against the fake back end (fake_fonts.h): at 10 px a glyph advances 6 px,
// "i" and "." 3, a space 2.5, "…" 6; "AV" kerns by -1.
#include "tests/support/fake_fonts.h"

#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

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

// A label is kept between frames: each frame gives the records of its letters drawn one by one,
// the frame after a change of an argument, the draw state or the glyphs' places too.
TEST_F(Text, SectionLabelsKeptBetweenFramesFollowEachChange) {
    struct Step {
        const char* change;
        float x = 10, y = 50;
        uint32_t colour = 0xFFFFFFFF;
        const char* text = "AV \xC2\xB7 x";
        float scale = 1;
        std::function<void()> state = [] {}; // in each frame
        bool flush = false;                  // the glyph cache flushed first
    };
    const Step steps[] = {
        {"none"},
        {"x", 11.5f},
        {"y", 11.5f, 52},
        {"colour", 11.5f, 52, 0xFF00FF00},
        {"text", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x"},
        {"scale", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f},
        {"clip", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f,
         [] {
             draw::pushClip({0, 0, 399, 300});
         }},
        {"offset", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f,
         [] { draw::pushOffset(0.25f, 3); }},
        {"opacity", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f, [] { draw::pushOpacity(0.5f); }},
        {"layer", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f, [] { draw::setLayer(1); }},
        {"glyph cache", 11.5f, 52, 0xFF00FF00, "AW \xC2\xB7 x", 1.5f, [] {}, true},
    };
    auto frame = [](const Step& step, auto&& draw) {
        draw::beginFrame(400, 300);
        step.state();
        draw();
        return draw::list.layer == 1 ? draw::list.overlay : draw::list.main;
    };
    auto letters = [](const Step& step) {
        const float px = 11.5f * step.scale, baseline = step.y + ui::fontMetrics(1, px).ascent;
        const std::string_view text = step.text;
        float x = step.x;
        for (size_t i = 0; i < text.size();) {
            const size_t begin = i;
            ui::decodeUtf8(text, i);
            x = ui::drawText(1, px, x, baseline, step.colour, text.substr(begin, i - begin)) +
                1.1f * step.scale;
        }
    };
    auto same = [](const std::vector<draw::Instance>& a, const std::vector<draw::Instance>& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(draw::Instance)) == 0;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.flush) ui::flushGlyphCache();
        const auto label = [&] {
            ui::drawSectionLabel(step.x, step.y, step.colour, step.text, step.scale);
        };
        const auto drawn = frame(step, label);
        const auto reference = frame(step, [&] { letters(step); });
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(same(drawn, reference)) << "the frame after the change";
        EXPECT_TRUE(same(frame(step, label), reference)) << "the next frame";
    }
}

// The text layer's flat tables against the caches they mirror: measuring, ellipsis and drawing
// give exactly what a walk over kerning() and lookupGlyph() gives, for ASCII, other code points
// and their mixes, in a kerning slot, a slot whose primary face has no pairs (4, Consolas) and
// the symbol slot, with an offset, a clip that culls, an opacity and a blur.
float referenceMeasure(int32_t slot, float px, std::string_view text) {
    int32_t n = ui::pixelSize(px);
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = ui::decodeUtf8(text, i);
        width += ui::kerning(slot, n, previous, cp) + ui::lookupGlyph(slot, n, cp, 0).advance;
        previous = cp;
    }
    return width;
}

std::string referenceEllipsize(int32_t slot, float px, std::string_view text, float maxWidth) {
    if (referenceMeasure(slot, px, text) <= maxWidth) return std::string(text);
    float limit = maxWidth - referenceMeasure(slot, px, "\xE2\x80\xA6");
    int32_t n = ui::pixelSize(px);
    float sum = 0;
    uint32_t previous = 0;
    size_t cut = text.size();
    for (size_t i = 0; i < text.size();) {
        size_t begin = i;
        uint32_t cp = ui::decodeUtf8(text, i);
        sum += ui::kerning(slot, n, previous, cp) + ui::lookupGlyph(slot, n, cp, 0).advance;
        previous = cp;
        if (sum > limit) {
            cut = begin;
            break;
        }
    }
    std::string out(text.substr(0, cut));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\xE2\x80\xA6";
}

// The wrapping as the rule reads, every long-word cut measuring each start from its beginning
// and then the whole rest: what the one-pass cut must give, line for line.
std::vector<std::string> referenceWrap(int32_t slot, float px, std::string_view text,
                                       float maxWidth) {
    auto fits = [&](std::string_view t) { return referenceMeasure(slot, px, t) <= maxWidth; };
    auto separator = [](char c) { return c == '\\' || c == '/' || c == '-' || c == '_'; };
    std::vector<std::string> lines;
    size_t paragraphStart = 0;
    for (;;) {
        const size_t paragraphEnd = text.find('\n', paragraphStart);
        const std::string_view paragraph = text.substr(
            paragraphStart,
            paragraphEnd == std::string_view::npos ? paragraphEnd : paragraphEnd - paragraphStart);
        std::string line;
        size_t start = 0;
        for (;;) {
            const size_t end = paragraph.find(' ', start);
            std::string_view word =
                paragraph.substr(start, end == std::string_view::npos ? end : end - start);
            while (word.size() >= 2 && !fits(word)) {
                if (!line.empty()) lines.push_back(line), line.clear();
                size_t fit = 0, after = 0, i = 0;
                while (i < word.size()) {
                    size_t next = i;
                    ui::decodeUtf8(word, next);
                    if (!fits(word.substr(0, next))) break;
                    if (separator(word[i])) after = next;
                    fit = i = next;
                }
                const size_t cut = after > fit / 2 ? after : fit;
                if (cut == 0) break;
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            std::string joined = line;
            joined += ' ';
            joined += word;
            if (line.empty()) {
                line = word;
            } else if (fits(joined)) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        lines.push_back(line);
        if (paragraphEnd == std::string_view::npos) break;
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

float referenceDraw(int32_t slot, float px, float x, float baseline, std::string_view text,
                    float blur) {
    int32_t n = ui::pixelSize(px);
    float ox = draw::list.offset.x, oy = draw::list.offset.y;
    float by = std::floor(baseline + oy + 0.5f) - oy;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = ui::decodeUtf8(text, i);
        x += ui::kerning(slot, n, previous, cp);
        float p = ox + x, column = std::floor(p);
        int32_t phase = int32_t((p - column) * 4 + 0.5f);
        if (phase == 4) phase = 0, column += 1;
        const ui::GlyphEntry& e = ui::lookupGlyph(slot, n, cp, phase);
        if (e.width > 0)
            draw::glyphQuad({column - ox + float(e.bearingX), by + float(e.bearingY),
                             float(e.width), float(e.height)},
                            float(e.u), float(e.v), float(e.u + e.width), float(e.v + e.height),
                            0x80FFC040, blur);
        x += e.advance;
        previous = cp;
    }
    return x;
}

TEST_F(Text, FlatTablesGiveWhatTheCachesGive) {
    const std::string texts[] = {
        "AVi x",
        "AVAVA V.A",
        "\xC3\xA9"
        "AV\xE2\x86\x92V A\xE2\x80\xA6",
        std::string("A\0V", 3),
        "\x80"
        "AV\xEE\x9D\xA8 i",
        std::string(150, 'W') + "AV", // more glyphs than one batch
    };
    size_t instances = 0;
    for (int32_t slot : {0, 3, 4}) {
        for (float px : {10.0f, 13.3f}) {
            for (const std::string& text : texts) {
                SCOPED_TRACE(testing::Message() << "slot " << slot << " px " << px << " " << text);
                EXPECT_EQ(ui::measureText(slot, px, text), referenceMeasure(slot, px, text));
                for (float width : {0.0f, 20.0f, 37.5f, 1000.0f})
                    EXPECT_EQ(ui::ellipsize(slot, px, text, width),
                              referenceEllipsize(slot, px, text, width));
                // A pen left of the window's edge places glyphs the slower way.
                for (std::pair<float, float> blurAndStart :
                     {std::pair(0.0f, 1.1f), {2.0f, 1.1f}, {0.0f, -20.35f}}) {
                    const float blur = blurAndStart.first, start = blurAndStart.second;
                    auto frame = [&](bool reference) {
                        draw::beginFrame(2000, 300);
                        draw::pushOffset(0.3f, 0.55f);
                        draw::pushClipReplace({-50, 0, 1000, 300}); // culls the long text's tail
                        draw::pushOpacity(0.5f);
                        float end = reference
                                        ? referenceDraw(slot, px, start, 20, text, blur)
                                        : ui::drawText(slot, px, start, 20, 0x80FFC040, text, blur);
                        draw::endFrame();
                        return std::pair(end, draw::list.main);
                    };
                    auto [ours, drawn] = frame(false);
                    auto [theirs, expected] = frame(true);
                    EXPECT_EQ(ours, theirs);
                    ASSERT_EQ(drawn.size(), expected.size());
                    if (!drawn.empty()) {
                        EXPECT_EQ(std::memcmp(drawn.data(), expected.data(),
                                              drawn.size() * sizeof(draw::Instance)),
                                  0);
                    }
                    instances += drawn.size();
                }
            }
        }
    }
    EXPECT_GT(instances, 1000u);
    // Fully transparent: nothing is drawn, and the pen moves as ever.
    draw::beginFrame(200, 50);
    draw::pushOpacity(0);
    EXPECT_EQ(ui::drawText(0, 10, 1.1f, 20, ~0u, "AVi"), referenceDraw(0, 10, 1.1f, 20, "AVi", 0));
    EXPECT_TRUE(draw::list.main.empty());
    // A flush drops the atlas positions: measuring and drawing rasterise again.
    ui::flushGlyphCache();
    int32_t calls = fake::fonts.rasterized;
    ui::measureText(0, 10, "AVi");
    EXPECT_EQ(fake::fonts.rasterized, calls + 3);      // each at phase 0
    ui::drawText(0, 10, 0.25f, 20, 0xFFFFFFFF, "AVi"); // "A" at phase 1
    EXPECT_GT(fake::fonts.rasterized, calls + 3);
}

// A kept text gives drawText's records: made, then copied (a mark put in the kept records shows
// the copy), and made again when an argument, the draw state or the glyphs' places change.
TEST_F(Text, KeptTextGivesDrawTextsRecordsAndCopiesThemWhileNothingChanged) {
    struct Step {
        const char* change;
        float x = 1.3f;
        uint32_t colour = 0xFFFFFFFF;
        std::function<void()> state = [] {}; // in each frame
        bool flush = false;                  // the glyph cache flushed first
    };
    const Step steps[] = {
        {"none"},
        {"x", 2.3f},
        {"colour", 2.3f, 0xFF00FF00},
        {"clip", 2.3f, 0xFF00FF00,
         [] {
             draw::pushClip({0, 0, 399, 300});
         }},
        {"offset", 2.3f, 0xFF00FF00, [] { draw::pushOffset(0.25f, 3); }},
        {"opacity", 2.3f, 0xFF00FF00, [] { draw::pushOpacity(0.5f); }},
        {"layer", 2.3f, 0xFF00FF00, [] { draw::setLayer(1); }},
        {"glyph cache", 2.3f, 0xFF00FF00, [] {}, true},
    };
    ui::KeptText kept;
    auto frame = [](const Step& step, auto&& draw) {
        draw::beginFrame(400, 300);
        step.state();
        draw();
        const std::vector<draw::Instance> layer =
            draw::list.layer == 1 ? draw::list.overlay : draw::list.main;
        return layer;
    };
    auto same = [](const std::vector<draw::Instance>& a, const std::vector<draw::Instance>& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(draw::Instance)) == 0;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.flush) ui::flushGlyphCache();
        float end = 0;
        const auto drawn = frame(
            step, [&] { end = ui::drawText(0, 10, step.x, 20, step.colour, "AVi x\xC3\xA9"); });
        ASSERT_FALSE(drawn.empty());
        const auto made = frame(step, [&] {
            EXPECT_EQ(ui::drawTextKept(kept, 0, 10, step.x, 20, step.colour, "AVi x\xC3\xA9"), end);
        });
        EXPECT_TRUE(same(made, drawn));
        kept.records[0].color0 ^= 1;
        const auto copied = frame(step, [&] {
            EXPECT_EQ(ui::drawTextKept(kept, 0, 10, step.x, 20, step.colour, "AVi x\xC3\xA9"), end);
        });
        ASSERT_EQ(copied.size(), drawn.size());
        EXPECT_EQ(copied[0].color0, drawn[0].color0 ^ 1) << "copied";
    }
}

TEST_F(Text, LongWordsAreCutAsWhenEachStartWasMeasured) {
    std::string repeated;
    for (int i = 0; i < 60; ++i) repeated += "AV\xC3\xA9W.i\xE2\x86\x92";
    const std::string texts[] = {
        std::string(300, 'W'),
        repeated,
        "C:\\Users\\player\\Games\\Kavro\\build\\tmo\\run\\launcher_game.log and_more-of/it",
        "short " + std::string(97, 'x') + " words\n" + repeated + " AV",
        std::string(40, '/') + std::string(40, 'a') +
            "\x80\x80"
            "AV",
    };
    for (int32_t slot : {0, 4})
        for (float px : {10.0f, 13.3f})
            for (float width : {-1.0f, 0.0f, 3.0f, 7.0f, 20.0f, 37.5f, 61.3f, 200.0f})
                for (const std::string& text : texts)
                    EXPECT_EQ(ui::wrapText(slot, px, text, width),
                              referenceWrap(slot, px, text, width))
                        << "slot " << slot << " px " << px << " width " << width << " " << text;
}

TEST_F(Text, ParagraphsAreKeptWhileTextWidthAndFacesStay) {
    using Lines = std::vector<std::string>;
    const Lines* first = &ui::keptWrap(0, 10, "aa bb cc", 30);
    EXPECT_EQ(*first, (Lines{"aa bb", "cc"}));
    EXPECT_EQ(&ui::keptWrap(0, 10, "aa bb cc", 30), first) << "kept, not wrapped again";
    EXPECT_EQ(ui::keptWrap(0, 10, "aa bb cc", 60), (Lines{"aa bb cc"})) << "another width";
    EXPECT_EQ(ui::keptWrap(0, 10, "aa bb cc dd", 30), (Lines{"aa bb", "cc dd"})) << "another text";
    EXPECT_EQ(ui::keptWrap(4, 10, "aa bb cc", 30), ui::wrapText(4, 10, "aa bb cc", 30));
    // Without faces nothing has a width: what was kept before is not shown.
    fake::stop();
    EXPECT_EQ(ui::keptWrap(0, 10, "aa bb cc", 30), (Lines{"aa bb cc"}));
    fake::start();
    EXPECT_EQ(ui::keptWrap(0, 10, "aa bb cc", 30), (Lines{"aa bb", "cc"}));
    // More paragraphs than are kept: each still wraps as wrapText does.
    for (int i = 0; i < 300; ++i) {
        std::string text = std::to_string(i);
        text += " aa bb";
        ASSERT_EQ(ui::keptWrap(0, 10, text, 30), ui::wrapText(0, 10, text, 30)) << text;
    }
}

TEST_F(Text, ParagraphsBoundedInLinesEndInAnEllipsis) {
    // "aa bb" and "cc dd" at 30; one line: "aa bb…" is 32.5 wide, so it is cut to "aa b…".
    EXPECT_EQ(ui::measureParagraph(0, 10, 30, "aa bb cc dd", 1.5f, 1), 15);
    EXPECT_EQ(ui::drawParagraph(0, 10, 5, 100, 30, 0xFFFFFFFF, "aa bb cc dd", 1.5f, 1), 15);
    ASSERT_EQ(draw::list.main.size(), 4u);
    EXPECT_FLOAT_EQ(glyph(3).uv[2] - glyph(3).uv[0], 7); // the ellipsis
    // A bound the text is within changes nothing.
    draw::beginFrame(400, 300);
    EXPECT_EQ(ui::measureParagraph(0, 10, 30, "aa bb cc dd", 1.5f, 2), 30);
    EXPECT_EQ(ui::drawParagraph(0, 10, 5, 100, 30, 0xFFFFFFFF, "aa bb cc dd", 1.5f, 2), 30);
    EXPECT_EQ(draw::list.main.size(), 8u);
}

TEST(VisibleLabel, CutsAtTheFirstDoubleHash) {
    struct Case {
        std::string label, visible;
    } cases[] = {{"Close##setup", "Close"}, {"##id", ""},       {"a#b##c", "a#b"},
                 {"Tab #", "Tab #"},        {"plain", "plain"}, {"x###y", "x"}};
    for (const Case& c : cases) EXPECT_EQ(ui::visibleLabel(c.label), c.visible) << c.label;
}

} // namespace
