/*
 * These free functions stand in for the platform's font calls and reach the font module as a table
 * of pointers. They share one global record, in which a face is an index into the list of loaded
 * names. Starting shuts the font module down, replaces the record, installs the table, empties the
 * module's caches and initialises it again; stopping shuts down before the platform's table goes
 * back.
 */
#include "tests/support/fake_fonts.h"

#include <gtest/gtest.h>

namespace fake {

Fonts fonts;

namespace {

// Design units: 1000 per em. Body glyphs advance 600, "i" and "." 300, a space 250;
// symbol glyphs 1000. "AV" kerns by -100 in every face with kerning pairs: all but the symbol
// face and the monospaced Consolas.
bool init(std::string& error) {
    if (fonts.failInit) {
        error = "the system's fonts could not be read";
        return false;
    }
    fonts.loaded.clear();
    return true;
}
void shutdown() {
    fonts.loaded.clear();
}
// The first candidate whose family is installed wins, so the list's order is the order of
// preference. A family loaded twice gets two face numbers.
int32_t loadSystemFont(const std::vector<platform::FontCandidate>& candidates) {
    for (const platform::FontCandidate& c : candidates) {
        if (!fonts.installed.count(c.family)) continue;
        fonts.loaded.push_back(c.family);
        return int32_t(fonts.loaded.size() - 1);
    }
    return -1;
}
int32_t loadFontFile(const std::string& path) {
    fonts.brandFile = path;
    fonts.loaded.push_back("file:" + path);
    return int32_t(fonts.loaded.size() - 1);
}
// The face must be a number that a load returned, not the -1 of a failed one, as it indexes the
// list unchecked.
bool isSymbol(int32_t face) {
    return fonts.loaded[size_t(face)] == "Segoe UI Symbol";
}
platform::FontMetrics fontMetrics(int32_t face) {
    platform::FontMetrics m;
    m.unitsPerEm = 1000;
    m.ascent = isSymbol(face) ? 900 : 800;
    m.descent = 200;
    m.lineGap = 50;
    m.capHeight = 700;
    return m;
}
// A glyph's number is its code point, which lets the functions below compare glyphs with
// characters; 0 means the face lacks it. For example U+0041 gives 65 in a body face and 0 in the
// symbol face.
uint16_t glyphIndex(int32_t face, uint32_t cp) {
    bool symbol = isSymbol(face);
    bool has = symbol ? cp >= 0x2000 : (cp >= 0x20 && cp < 0x2000) || cp == 0x2026 || cp == 0xFFFD;
    return has ? uint16_t(cp & 0xFFFF) : 0;
}
float glyphAdvance(int32_t face, uint16_t glyph) {
    if (isSymbol(face)) return 1000;
    return glyph == ' ' ? 250 : glyph == 'i' || glyph == '.' ? 300 : 600;
}
bool hasKerningPairs(int32_t face) {
    return !isSymbol(face) && fonts.loaded[size_t(face)] != "Consolas";
}
float kerning(int32_t face, uint16_t first, uint16_t second) {
    return hasKerningPairs(face) && first == 'A' && second == 'V' ? -100 : 0;
}
platform::GlyphBitmap rasterizeGlyph(int32_t face, uint16_t glyph, float size, int32_t phase) {
    ++fonts.rasterized;
    platform::GlyphBitmap b;
    if (glyph == ' ') return b;
    // With advance 600 at size 20 this is 12 + 1 = 13 pixels, 20 high.
    b.width = fonts.bitmapSide > 0 ? fonts.bitmapSide
                                   : int32_t(glyphAdvance(face, glyph) * size / 1000) + 1;
    b.height = fonts.bitmapSide > 0 ? fonts.bitmapSide : int32_t(size);
    b.left = phase * fonts.phaseShift;
    b.top = -int32_t(size * 0.8f);
    b.coverage.assign(size_t(b.width) * size_t(b.height), uint8_t(glyph));
    return b;
}

bool rasterizeIcon(uint32_t cp, int32_t n, platform::GlyphBitmap& out) {
    // One code point alone has an icon, one pixel narrower than high, so swapped sides would show.
    if (cp != 0xE768) return false;
    out.width = n - 1;
    out.height = n;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0x80);
    return true;
}

void startWith(std::set<std::string> installed, int32_t phaseShift) {
    ui::shutdownFonts();
    fonts = Fonts{};
    fonts.installed = std::move(installed);
    fonts.phaseShift = phaseShift;
    ui::FontBackend b;
    b.init = init;
    b.shutdown = shutdown;
    b.loadSystemFont = loadSystemFont;
    b.loadFontFile = loadFontFile;
    b.fontMetrics = fontMetrics;
    b.glyphIndex = glyphIndex;
    b.glyphAdvance = glyphAdvance;
    b.kerning = kerning;
    b.hasKerningPairs = hasKerningPairs;
    b.rasterizeGlyph = rasterizeGlyph;
    b.rasterizeIcon = rasterizeIcon;
    ui::setFontBackend(b);
    // Face numbers start from 0 again, so answers cached for the families of an earlier start
    // would be wrong here.
    ui::glyphIndexCache.clear();
    ui::kerningCache.clear();
    ui::glyphAtlas.full = false;
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
}

} // namespace

void start(std::set<std::string> installed) {
    // The shift is read from a new record because the global one may still hold the 0 of
    // startAtPen.
    startWith(std::move(installed), Fonts{}.phaseShift);
}

void startAtPen() {
    startWith(usualFamilies, 0);
}

void stop() {
    ui::shutdownFonts();
    ui::setFontBackend(ui::platformFontBackend());
}

void useMachineFonts() {
    stop();
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
}

} // namespace fake
