// The six font slots, the glyph, glyph-index and kerning caches and the glyph atlas's packer.
// Started by the windowed run and the self-test (initFonts); read by the text layer (text.h);
// the renderer reads ui::glyphAtlas. The back end is a table of functions so tests can fake it.
#pragma once

#include "platform/fonts.h"
#include "platform/glyph_atlas.h"

#include <cstdint>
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
PixelMetrics fontMetrics(int32_t slot, float px);
int32_t resolveGlyph(int32_t slot, uint32_t codePoint, uint16_t& glyph);
float kerning(int32_t slot, int32_t n, uint32_t previous, uint32_t codePoint);
const GlyphEntry& lookupGlyph(int32_t slot, int32_t n, uint32_t codePoint, int32_t phase);
void atlasInsert(const platform::GlyphBitmap& bitmap, GlyphEntry& entry);
void resetAtlas(int32_t size);
void flushAtlasIfFull();
void flushGlyphCache();
const char* textBackendName();

} // namespace ui
