// The font back end used only by the toolkit's font module: system font families, font files,
// design metrics, glyph indices, advances, kerning and 8-bit glyph coverage. DirectWrite on
// Windows; FreeType with fontconfig on POSIX, with the same operations and units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FontCandidate {
    std::string family;    // UTF-8
    uint32_t weight = 400; // 400 normal, 600 semibold, 700 bold, 900 black
};

struct FontMetrics {
    float unitsPerEm = 0, ascent = 0, descent = 0, lineGap = 0, capHeight = 0; // design units
};

struct GlyphBitmap {
    int32_t width = 0, height = 0;
    int32_t left = 0;              // first column relative to the pen origin
    int32_t top = 0;               // first row relative to the baseline, negative above it
    std::vector<uint8_t> coverage; // width x height, rows packed
};

bool initFonts(std::string& error);
void shutdownFonts();
int32_t loadSystemFont(const std::vector<FontCandidate>& candidates); // face index or -1
int32_t loadFontFile(const std::string& utf8Path);                    // face index or -1
FontMetrics fontMetrics(int32_t face);
uint16_t glyphIndex(int32_t face, uint32_t codePoint);
float glyphAdvance(int32_t face, uint16_t glyph);
float kerning(int32_t face, uint16_t first, uint16_t second);
// False when the face has no kerning pairs: kerning() is then 0 for every pair.
bool hasKerningPairs(int32_t face);
// size: a whole number of pixels 1..511; phase 0..3 shifts the pen right by phase/4 pixel.
GlyphBitmap rasterizeGlyph(int32_t face, uint16_t glyph, float size, int32_t phase);
// The engine's name for the self-test report: "DirectWrite" or "FreeType".
const char* fontBackendName();

} // namespace platform
