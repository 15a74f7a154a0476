// The six font slots, the glyph, glyph-index and kerning caches, their flat tables for ASCII
// and the glyph atlas's packer. Started by the windowed run and the self-test (initFonts); read
// by the text layer (text.h); the renderer reads ui::glyphAtlas. The back end is a table of
// functions so tests can fake it.
#pragma once

#include "platform/fonts.h"
#include "platform/glyph_atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

struct FontSlot {
    int32_t faces[3] = {-1, -1, -1}; // primary, first fallback, second fallback; -1 = none
    float unitsPerEm = 0, ascent = 0, descent = 0, lineGap = 0, capHeight = 0; // design units
};

struct GlyphEntry {
    float advance = 0;                  // pixels
    int16_t bearingX = 0, bearingY = 0; // bitmap offset from the pen on the baseline, y down
    uint16_t width = 0, height = 0;     // bitmap size, 0 when the glyph has no pixels
    uint16_t u = 0, v = 0;              // top-left corner in the atlas
};

struct ResolvedGlyph {
    int32_t face = -1;
    uint16_t glyph = 0;
};

struct PixelMetrics {
    float ascent = 0, descent = 0, lineHeight = 0, capHeight = 0; // whole pixels
};

// What the font module needs of the system; defaults to the platform back end.
struct FontBackend {
    bool (*init)(std::string& error);
    void (*shutdown)();
    int32_t (*loadSystemFont)(const std::vector<platform::FontCandidate>& candidates);
    int32_t (*loadFontFile)(const std::string& utf8Path);
    platform::FontMetrics (*fontMetrics)(int32_t face);
    uint16_t (*glyphIndex)(int32_t face, uint32_t codePoint);
    float (*glyphAdvance)(int32_t face, uint16_t glyph);
    float (*kerning)(int32_t face, uint16_t first, uint16_t second);
    // False when the face has no kerning pairs at all; null: every face may have some.
    bool (*hasKerningPairs)(int32_t face) = nullptr;
    platform::GlyphBitmap (*rasterizeGlyph)(int32_t face, uint16_t glyph, float size,
                                            int32_t phase);
    // The built-in icons of slot 3: true with a bitmap for an icon code point; may be null.
    bool (*rasterizeIcon)(uint32_t codePoint, int32_t n, platform::GlyphBitmap& out);
};

FontBackend platformFontBackend();
void setFontBackend(const FontBackend& backend); // tests only; call while fonts are not ready

constexpr int32_t slotCount = 6;
extern FontSlot fontSlots[slotCount];
extern std::unordered_map<uint64_t, GlyphEntry> glyphCache;
extern std::unordered_map<uint64_t, ResolvedGlyph> glyphIndexCache;
extern std::unordered_map<uint64_t, float> kerningCache; // ems
extern bool brandFontFound;
extern bool fontsReady;

// A float pixel size as the whole size 1..511 every cache and metric uses.
int32_t pixelSize(float px);

bool initFonts(std::string& error);
void shutdownFonts();
bool fontAvailable(int32_t slot);
// Changes whenever the slots' faces do (initFonts, shutdownFonts): what was measured before
// may measure otherwise now.
uint32_t faceGeneration();
PixelMetrics fontMetrics(int32_t slot, float px);
int32_t resolveGlyph(int32_t slot, uint32_t codePoint, uint16_t& glyph);
float kerning(int32_t slot, int32_t n, uint32_t previous, uint32_t codePoint);
const GlyphEntry& lookupGlyph(int32_t slot, int32_t n, uint32_t codePoint, int32_t phase);

// The caches above for code points below 128 at one slot and size, as flat arrays: the text
// layer's fast path. Every value is filled on first use from the functions above, so results and
// their side effects (rasterising, the atlas) are theirs; entries and advances are dropped
// whenever the glyph cache is flushed.
struct FlatGlyph {
    float advance = 0; // lookupGlyph(slot, n, code point, 0).advance
    int32_t face = -1; // resolveGlyph's face and glyph
    uint16_t glyph = 0;
    bool resolved = false; // face, glyph and pairs are known
    bool pairs = false;    // a real glyph of a face with kerning pairs
    bool advanced = false; // advance is known
};

// A glyph entry as the draw list takes it: the bitmap's box from the pen's column and baseline,
// and its corners in the atlas. width is 0 when the glyph has no pixels, -1 until filled.
struct FlatQuad {
    float left = 0, top = 0, width = -1, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct FlatGlyphs {
    static constexpr uint32_t count = 128;
    int32_t slot = 0, n = 1;
    bool kerns = false;      // some face of the slot has kerning pairs
    uint32_t generation = 0; // of the glyph cache the advances and entries come from
    FlatGlyph glyphs[count];
    FlatQuad quads[count][4]; // [code point][phase]
    // With kerns: flatKerning's pixels, [previous * count + code point]; NaN until looked up.
    std::unique_ptr<float[]> pairPixels;
};

// The table of a slot and whole pixel size (1..511); fonts must be ready.
FlatGlyphs& flatGlyphs(int32_t slot, int32_t n);
void fillFlatAdvance(FlatGlyphs& table, uint32_t codePoint);
void fillFlatGlyph(FlatGlyphs& table, uint32_t codePoint);
void fillFlatQuad(FlatGlyphs& table, uint32_t codePoint, int32_t phase);
float fillFlatKerning(FlatGlyphs& table, uint32_t previous, uint32_t codePoint);
// kerning() in ems for two code points below 128 resolved to glyphs first and second of face.
float flatPairKerning(int32_t face, uint32_t previous, uint32_t codePoint, uint16_t first,
                      uint16_t second);

inline float flatAdvance(FlatGlyphs& table, uint32_t codePoint) {
    FlatGlyph& g = table.glyphs[codePoint];
    if (!g.advanced) fillFlatAdvance(table, codePoint);
    return g.advance;
}

inline const FlatGlyph& flatGlyph(FlatGlyphs& table, uint32_t codePoint) {
    FlatGlyph& g = table.glyphs[codePoint];
    if (!g.resolved) fillFlatGlyph(table, codePoint);
    return g;
}

// kerning(table.slot, table.n, previous, codePoint) for code points below 128.
inline float flatKerning(FlatGlyphs& table, uint32_t previous, uint32_t codePoint) {
    if (!table.kerns) return 0;
    float k = table.pairPixels[previous * FlatGlyphs::count + codePoint];
    return k == k ? k : fillFlatKerning(table, previous, codePoint);
}

// lookupGlyph(table.slot, table.n, codePoint, phase) for a code point below 128, as a quad;
// fills the code point's advance too.
inline const FlatQuad& flatQuad(FlatGlyphs& table, uint32_t codePoint, int32_t phase) {
    if (table.quads[codePoint][phase].width < 0) fillFlatQuad(table, codePoint, phase);
    return table.quads[codePoint][phase];
}
void atlasInsert(const platform::GlyphBitmap& bitmap, GlyphEntry& entry);
void resetAtlas(int32_t size);
void flushAtlasIfFull();
void flushGlyphCache();
// Changes whenever a glyph's atlas place or the glyphs of a slot may have changed (the atlas
// cleared or grown, the glyph cache flushed, the slots or the back end changed): drawn glyph
// records from before are not to be reused.
uint64_t glyphPlacesGeneration();
const char* textBackendName();

} // namespace ui
