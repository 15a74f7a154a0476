// The platform font back end on the real engine: DirectWrite under Wine (with the test
// prefix's renamed fonts), FreeType natively. Both resolve the launcher's Windows families to
// the same Liberation and DejaVu files, so design values agree across the two.
#include "platform/fonts.h"
#include "ui/fonts.h"

#include "../support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Wine's glyph-run analysis works in whole pixels: it drops the fraction of the baseline origin
// (the four phases rasterise alike) and its 32 px "H" starts on a solid row, as if fitted.
bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

struct PlatformFonts : ::testing::Test {
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(platform::initFonts(error)) << error;
    }
    static void TearDownTestSuite() { platform::shutdownFonts(); }
    static int32_t body() {
        static int32_t face = platform::loadSystemFont({{"Segoe UI Variable Text", 400}});
        return face;
    }
};

// Centre of the coverage along x, in pixels.
double centroidX(const platform::GlyphBitmap& b) {
    double sum = 0, weight = 0;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            double c = b.coverage[size_t(y) * size_t(b.width) + size_t(x)];
            sum += c * (b.left + x + 0.5);
            weight += c;
        }
    return weight > 0 ? sum / weight : 0;
}

TEST_F(PlatformFonts, CandidateListsStopAtTheFirstInstalledFamily) {
    EXPECT_EQ(platform::loadSystemFont({{"No Such Family", 400}, {"Neither This", 700}}), -1);
    int32_t mono = platform::loadSystemFont({{"No Such Family", 400}, {"Cascadia Mono", 400}});
    ASSERT_GE(mono, 0);
    // Cascadia Mono is DejaVu Sans Mono here: 1233 of 2048 units for every glyph.
    EXPECT_EQ(platform::fontMetrics(mono).unitsPerEm, 2048);
    EXPECT_EQ(platform::glyphAdvance(mono, platform::glyphIndex(mono, 'W')), 1233);
    // A face without kerning pairs says so and reports 0 for every pair.
    EXPECT_FALSE(platform::hasKerningPairs(mono));
    EXPECT_EQ(
        platform::kerning(mono, platform::glyphIndex(mono, 'A'), platform::glyphIndex(mono, 'V')),
        0);
}

TEST_F(PlatformFonts, DesignMetricsGlyphsAndKerning) {
    int32_t face = body();
    ASSERT_GE(face, 0);
    platform::FontMetrics m = platform::fontMetrics(face);
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.ascent, 1854);
    EXPECT_EQ(m.descent, 434);
    EXPECT_EQ(m.capHeight, 1409);
    uint16_t a = platform::glyphIndex(face, 'A'), v = platform::glyphIndex(face, 'V');
    ASSERT_NE(a, 0);
    EXPECT_EQ(platform::glyphAdvance(face, a), 1366);
    EXPECT_EQ(platform::glyphIndex(face, 0x10FFFD), 0); // not in the face
    EXPECT_TRUE(platform::hasKerningPairs(face));
    EXPECT_LT(platform::kerning(face, a, v), 0);
    EXPECT_EQ(platform::kerning(face, a, platform::glyphIndex(face, 'o')), 0);
}

TEST_F(PlatformFonts, Rasterising) {
    int32_t face = body();
    platform::GlyphBitmap space =
        platform::rasterizeGlyph(face, platform::glyphIndex(face, ' '), 20, 0);
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.height, 0);
    EXPECT_TRUE(space.coverage.empty());
    uint16_t h = platform::glyphIndex(face, 'H');
    platform::GlyphBitmap at24 = platform::rasterizeGlyph(face, h, 24, 0);
    ASSERT_GT(at24.width, 0);
    EXPECT_EQ(at24.coverage.size(), size_t(at24.width) * size_t(at24.height));
    EXPECT_LT(at24.top, -10); // above the baseline: cap height 24 x 1409 / 2048 = 16.5 px
    EXPECT_GE(at24.top, -20);
    // Grid-fitted at 24 px: the top of "H" sits on a pixel edge, so its first row is solid.
    // Not at 32 px: the cap height of 22.02 px leaves a faint first row.
    auto topRowMax = [](const platform::GlyphBitmap& b) {
        uint8_t m = 0;
        for (int32_t x = 0; x < b.width; ++x) m = std::max(m, b.coverage[size_t(x)]);
        return m;
    };
    EXPECT_GE(topRowMax(at24), 200);
    if (underWine()) GTEST_SKIP() << "Wine's glyph-run analysis works in whole pixels";
    EXPECT_LT(topRowMax(platform::rasterizeGlyph(face, h, 32, 0)), 100);
    // Unhinted at 40 px, each phase moves the coverage a quarter pixel to the right.
    double c0 = centroidX(platform::rasterizeGlyph(face, h, 40, 0));
    for (int32_t phase = 1; phase < 4; ++phase)
        EXPECT_NEAR(centroidX(platform::rasterizeGlyph(face, h, 40, phase)) - c0, 0.25 * phase,
                    0.08)
            << phase;
}

TEST_F(PlatformFonts, FontFiles) {
    std::string path = launcher::pathToUtf8(
        testsupport::hostPath("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"));
    int32_t face = platform::loadFontFile(path);
    ASSERT_GE(face, 0);
    EXPECT_EQ(platform::glyphAdvance(face, platform::glyphIndex(face, 'i')), 1229);
    EXPECT_EQ(platform::loadFontFile(
                  launcher::pathToUtf8(testsupport::hostPath(KOL_SOURCE_DIR "/CMakeLists.txt"))),
              -1);
    EXPECT_EQ(platform::loadFontFile(path + ".missing"), -1);
}

// The toolkit's candidate lists resolve through the real back end: the body slot is the
// Liberation Sans stand-in and a brand face exists.
TEST(PlatformFontSlots, ResolveToTheStandIns) {
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
    EXPECT_TRUE(ui::fontAvailable(5));
    EXPECT_EQ(ui::fontSlots[0].unitsPerEm, 2048);
    EXPECT_EQ(ui::fontSlots[0].ascent, 1854);
    EXPECT_EQ(ui::fontSlots[4].ascent, 1901); // mono: DejaVu Sans Mono
    // A Georgian letter is not in the body face: it comes from the symbol face (DejaVu Sans).
    uint16_t glyph = 0;
    EXPECT_EQ(ui::resolveGlyph(0, 0x10D0, glyph), ui::fontSlots[3].faces[0]);
    EXPECT_NE(glyph, 0);
    EXPECT_LT(ui::kerning(0, 20, 'A', 'V'), -0.5f);
    ui::shutdownFonts();
}

} // namespace
