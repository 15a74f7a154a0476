// The font module against the fake back end: slot resolution, caches and the atlas packer.
#include "tests/support/fake_fonts.h"

#include "ui/text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void setEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value); // an empty value removes the variable
#else
    if (*value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

struct Fonts : ::testing::Test {
    void SetUp() override { fake::start(); }
    void TearDown() override {
        setEnv("ARO_BRAND_FONT", "");
        fake::stop();
    }
};

TEST(PixelSize, RoundsAndClamps) {
    struct Case {
        float px;
        int32_t n;
    } cases[] = {{0.4f, 1}, {-3, 1}, {600, 511}, {13.5f, 14}, {13.49f, 13}, {511.4f, 511}};
    for (const Case& c : cases) EXPECT_EQ(ui::pixelSize(c.px), c.n) << c.px;
}

TEST_F(Fonts, SlotsFallBackWhenFamiliesAreMissing) {
    // Only "Segoe UI" (the body list's second) is installed for text: every slot uses it.
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[0].faces[0])], "Segoe UI");
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[2].faces[0])], "Segoe UI");
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[4].faces[0])], "Consolas");
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[3].faces[0])], "Segoe UI Symbol");
    EXPECT_EQ(ui::fontSlots[0].faces[1], ui::fontSlots[3].faces[0]); // body falls back to symbol
    EXPECT_EQ(ui::fontSlots[0].faces[2], -1);
    // No brand font: slot 5 takes the display face, and only slot 5 is unavailable.
    EXPECT_EQ(ui::fontSlots[5].faces[0], ui::fontSlots[2].faces[0]);
    for (int32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(ui::fontAvailable(slot), slot != 5);
    EXPECT_EQ(ui::fontSlots[0].ascent, 800);
    EXPECT_EQ(ui::glyphAtlas.size, 1024);
    EXPECT_EQ(ui::glyphAtlas.dirtyX1, 1024);
    // Metrics at n = 14: ceil(800 x 0.014), ceil(200 x 0.014), ceil(1050 x 0.014), ceil(700 x ...).
    ui::PixelMetrics m = ui::fontMetrics(0, 13.6f);
    EXPECT_EQ(m.ascent, 12);
    EXPECT_EQ(m.descent, 3);
    EXPECT_EQ(m.lineHeight, 15);
    EXPECT_EQ(m.capHeight, 10);
}

TEST_F(Fonts, SlotTableWithOnlyTheTextFamily) {
    fake::start({"Segoe UI Variable Text"}); // no display, mono, symbol or brand family
    int32_t body = ui::fontSlots[0].faces[0], semibold = ui::fontSlots[1].faces[0];
    ASSERT_NE(body, semibold); // the same family loaded at 400 and at 600
    struct Case {
        int32_t slot;
        int32_t faces[3];
    } cases[] = {
        {0, {body, -1, -1}},   {1, {semibold, body, -1}}, {2, {semibold, body, -1}},
        {3, {body, -1, body}}, {4, {body, body, -1}},     {5, {semibold, body, body}},
    };
    for (const Case& c : cases)
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(ui::fontSlots[c.slot].faces[k], c.faces[k]) << c.slot << " " << k;
}

TEST_F(Fonts, BrandFontFromTheEnvironment) {
    setEnv("ARO_BRAND_FONT", "/fonts/brand.ttf");
    fake::start();
    EXPECT_EQ(fake::fonts.brandFile, "/fonts/brand.ttf");
    EXPECT_TRUE(ui::fontAvailable(5));
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[5].faces[0])], "file:/fonts/brand.ttf");
    // An installed brand family wins over the file.
    fake::start({"Segoe UI", "Vortane Bl"});
    EXPECT_EQ(fake::fonts.brandFile, "");
    EXPECT_EQ(fake::fonts.loaded[size_t(ui::fontSlots[5].faces[0])], "Vortane Bl");
}

TEST(FontsInit, NoBodyFontAndBackEndFailure) {
    fake::start();
    ui::shutdownFonts();
    fake::fonts.installed = {"Segoe UI Symbol", "Consolas", "Bahnschrift"};
    std::string error;
    EXPECT_FALSE(ui::initFonts(error));
    EXPECT_EQ(error, "no usable system font");
    EXPECT_FALSE(ui::fontsReady);
    EXPECT_EQ(ui::measureText(0, 14, "abc"), 0);
    EXPECT_EQ(ui::drawText(0, 14, 5, 20, 0xFFFFFFFF, "abc"), 5);
    // Asking before the fonts are ready caches nothing that outlives a later start.
    uint16_t glyph = 1;
    EXPECT_EQ(ui::resolveGlyph(0, 'A', glyph), -1);
    EXPECT_EQ(glyph, 0);
    fake::fonts.installed = {"Arial"};
    ASSERT_TRUE(ui::initFonts(error));
    EXPECT_EQ(ui::resolveGlyph(0, 'A', glyph), 0);
    EXPECT_EQ(glyph, 'A');
    ui::shutdownFonts();
    fake::fonts.failInit = true;
    EXPECT_FALSE(ui::initFonts(error));
    EXPECT_EQ(error, "the system's fonts could not be read");
    fake::stop();
}

TEST_F(Fonts, ResolvingAndKerning) {
    uint16_t glyph = 0;
    int32_t symbol = ui::fontSlots[3].faces[0];
    // A code point missing from the body face resolves to the symbol face.
    EXPECT_EQ(ui::resolveGlyph(0, 0x2192, glyph), symbol);
    EXPECT_EQ(glyph, 0x2192);
    // Missing everywhere: the primary face's glyph 0.
    ui::fontSlots[0].faces[1] = -1;
    ui::glyphIndexCache.clear();
    EXPECT_EQ(ui::resolveGlyph(0, 0x2192, glyph), ui::fontSlots[0].faces[0]);
    EXPECT_EQ(glyph, 0);
    ui::fontSlots[0].faces[1] = symbol;
    ui::glyphIndexCache.clear();
    // "AV" kerns by -100 / 1000 em; not at the start, not across faces.
    EXPECT_FLOAT_EQ(ui::kerning(0, 20, 'A', 'V'), -2);
    EXPECT_FLOAT_EQ(ui::kerning(0, 20, 0, 'V'), 0);
    EXPECT_FLOAT_EQ(ui::kerning(0, 20, 'A', 0x2192), 0);
    EXPECT_FLOAT_EQ(ui::measureText(0, 20, "AV"), 12 + 12 - 2);
}

TEST_F(Fonts, GlyphCacheRasterisesOncePerSizeAndPhase) {
    const ui::GlyphEntry& a = ui::lookupGlyph(0, 20, 'i', 0);
    EXPECT_FLOAT_EQ(a.advance, 6);
    EXPECT_EQ(a.width, 7);
    EXPECT_EQ(a.bearingY, -16);
    int32_t calls = fake::fonts.rasterized;
    ui::lookupGlyph(0, 20, 'i', 0);
    EXPECT_EQ(fake::fonts.rasterized, calls);
    ui::lookupGlyph(0, 20, 'i', 2);
    ui::lookupGlyph(0, 21, 'i', 0);
    EXPECT_EQ(fake::fonts.rasterized, calls + 2);
    // A space has an advance and no bitmap.
    const ui::GlyphEntry& space = ui::lookupGlyph(0, 20, ' ', 0);
    EXPECT_FLOAT_EQ(space.advance, 5);
    EXPECT_EQ(space.width, 0);
    // After a flush every glyph is rasterised again.
    ui::flushGlyphCache();
    calls = fake::fonts.rasterized;
    ui::lookupGlyph(0, 20, 'i', 0);
    EXPECT_EQ(fake::fonts.rasterized, calls + 1);
}

TEST_F(Fonts, IconsComeFirstInTheSymbolSlot) {
    // The fake icon set has U+E768 only, as an n-1 x n bitmap.
    const ui::GlyphEntry& icon = ui::lookupGlyph(3, 20, 0xE768, 0);
    EXPECT_FLOAT_EQ(icon.advance, 19);
    EXPECT_EQ(icon.width, 19);
    EXPECT_EQ(fake::fonts.rasterized, 0);
    // Other code points and other slots go to the faces.
    EXPECT_FLOAT_EQ(ui::lookupGlyph(3, 20, 0xE769, 0).advance, 20);
    EXPECT_FLOAT_EQ(ui::lookupGlyph(0, 20, 0xE768, 0).advance, 20);
    EXPECT_EQ(fake::fonts.rasterized, 2);
}

platform::GlyphBitmap square(int32_t w, int32_t h) {
    platform::GlyphBitmap b;
    b.width = w;
    b.height = h;
    b.coverage.assign(size_t(w) * size_t(h), 0xFF);
    return b;
}

TEST_F(Fonts, ShelfPacking) {
    ui::resetAtlas(1024);
    ui::GlyphEntry a, b, c;
    ui::atlasInsert(square(1, 1), a);
    ui::atlasInsert(square(1, 1), b);
    EXPECT_EQ(a.u, 0);
    EXPECT_EQ(a.v, 0);
    EXPECT_EQ(b.u, 2);
    EXPECT_EQ(b.v, 0);
    EXPECT_EQ(ui::glyphAtlas.pixels[2], 0xFF);
    EXPECT_EQ(ui::glyphAtlas.pixels[1], 0);
    // Exactly as wide as what is left of the shelf: a new shelf below the tallest bitmap.
    ui::GlyphEntry tall;
    ui::atlasInsert(square(3, 10), tall);
    ui::atlasInsert(square(1024 - ui::glyphAtlas.cursorX, 2), c);
    EXPECT_EQ(c.u, 0);
    EXPECT_EQ(c.v, 11);
    // An empty bitmap is not packed.
    ui::GlyphEntry none;
    ui::atlasInsert(square(0, 5), none);
    EXPECT_EQ(none.width, 0);
}

TEST_F(Fonts, AtlasGrowsKeepingPositionsThenOverflows) {
    ui::resetAtlas(1024);
    int32_t generation = ui::glyphAtlas.generation;
    ui::GlyphEntry first;
    ui::atlasInsert(square(100, 100), first);
    std::vector<ui::GlyphEntry> entries;
    while (ui::glyphAtlas.size == 1024) {
        entries.emplace_back();
        ui::atlasInsert(square(200, 200), entries.back());
    }
    EXPECT_EQ(ui::glyphAtlas.size, 2048);
    EXPECT_EQ(ui::glyphAtlas.generation, generation + 1);
    EXPECT_EQ(ui::glyphAtlas.dirtyX1, 2048);
    EXPECT_EQ(first.u, 0);
    EXPECT_EQ(ui::glyphAtlas.pixels[99 * 2048 + 99], 0xFF); // old rows at their old place
    EXPECT_EQ(ui::glyphAtlas.pixels[99 * 2048 + 100], 0);
    while (!ui::glyphAtlas.full) {
        entries.emplace_back();
        ui::atlasInsert(square(500, 500), entries.back());
    }
    EXPECT_EQ(ui::glyphAtlas.size, 4096);
    EXPECT_EQ(entries.back().width, 0);
    ui::lookupGlyph(0, 20, 'a', 0);
    ui::flushAtlasIfFull();
    EXPECT_FALSE(ui::glyphAtlas.full);
    EXPECT_EQ(ui::glyphAtlas.size, 4096);
    EXPECT_EQ(ui::glyphAtlas.cursorX, 0);
    EXPECT_TRUE(ui::glyphCache.empty());
    EXPECT_EQ(ui::glyphAtlas.pixels[0], 0);
}

} // namespace
