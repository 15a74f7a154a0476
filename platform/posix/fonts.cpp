// FreeType stand-in of the font back end. fontconfig finds the file of a family; the Windows
// families of the toolkit's candidate lists are aliased to fonts a Debian machine has, so the
// lists resolve unchanged. Units are design units, as on Windows.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <strings.h>

namespace platform {

namespace {

// One loaded font. The metrics are worked out once in appendFace; the FreeType face is held until
// shutdownFonts releases it.
struct Face {
    FT_Face face = nullptr;
    FontMetrics metrics;
    bool hasKerning = false;
};

// A face's position in faces is the number callers hold. Entries are only appended until
// shutdownFonts clears the list, so removing or reordering one would make those numbers point at
// other fonts.
struct FontsState {
    FT_Library library = nullptr;
    bool fontconfig = false;
    std::vector<Face> faces;
};

FontsState fonts;

struct Alias {
    const char* windows;
    const char* local;
};

// Windows family -> the Debian family (fonts-liberation, fonts-dejavu) that stands in for it.
const Alias aliases[] = {
    {"Segoe UI Variable Text", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Bahnschrift", "DejaVu Sans Condensed"},
    {"Segoe UI Variable Display", "Liberation Sans"},
    {"Cascadia Mono", "DejaVu Sans Mono"},
    {"Consolas", "DejaVu Sans Mono"},
    {"Courier New", "Liberation Mono"},
    {"Segoe UI Symbol", "DejaVu Sans"},
    {"Vortane", "Liberation Serif"},
    {"Vortane Black", "Liberation Serif"},
    {"Vortane Bl", "Liberation Serif"},
};

// Compares without regard to case. The result points into the alias table or into the caller's
// string, so family must outlive its use.
const char* localFamily(const std::string& family) {
    for (const Alias& a : aliases)
        if (strcasecmp(a.windows, family.c_str()) == 0) return a.local;
    return family.c_str();
}

// True when the pattern's families include the one asked for: fontconfig always answers
// with its best match, which must not stand in for a family that is not installed.
bool hasFamily(FcPattern* pattern, const char* family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (strcasecmp((const char*)value, family) == 0) return true;
    return false;
}

// Takes over the face and returns its index. The metrics stay in design units; callers scale them
// by size / unitsPerEm.
int32_t appendFace(FT_Face face) {
    Face f;
    f.face = face;
    f.hasKerning = FT_HAS_KERNING(face);
    FontMetrics& m = f.metrics;
    m.unitsPerEm = face->units_per_EM;
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const TT_HoriHeader* hhea = (const TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    // FreeType marks a missing OS/2 table with version 0xFFFF. That case, or two zero Windows
    // values, falls back to the face's own ascender and descender.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
    } else {
        m.ascent = face->ascender;
        // FreeType's descender is normally negative below the baseline, while usWinDescent is
        // positive there, so the sign is turned to match.
        m.descent = -face->descender;
    }
    // Without an hhea table the gap is what the line height leaves over: height 1200, ascender 900
    // and descender -200 give 100.
    m.lineGap =
        hhea ? float(hhea->Line_Gap) : float(face->height - face->ascender + face->descender);
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0) {
        m.capHeight = os2->sCapHeight;
    } else {
        // Older OS/2 tables have no cap height: take the top of "H", as DirectWrite does.
        FT_UInt h = FT_Get_Char_Index(face, 'H');
        // Index 0 means the font has no "H". Then, or if loading fails, 0.7 em is used: 700 for
        // 1000 units per em.
        if (h && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            m.capHeight = float(face->glyph->metrics.horiBearingY);
        else
            m.capHeight = 0.7f * m.unitsPerEm;
    }
    fonts.faces.push_back(f);
    return int32_t(fonts.faces.size() - 1);
}

int32_t openFile(const char* path, FT_Long index) {
    if (!fonts.library) return -1;
    FT_Face face = nullptr;
    if (FT_New_Face(fonts.library, path, index, &face) != 0) return -1;
    // Bitmap-only faces have no design units to measure in. A refused face is released here, since
    // it never reaches the list that shutdownFonts walks.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return -1;
    }
    return appendFace(face);
}

int32_t loadCandidate(const FontCandidate& candidate) {
    const char* family = localFamily(candidate.family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
    // fontconfig has its own weight scale, so the 400 to 900 style values must be converted first.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(candidate.weight)));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern beforehand.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    int32_t index = -1;
    FcChar8* file = nullptr;
    int faceIndex = 0;
    if (match && hasFamily(match, family) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
        // The file string belongs to match, so the face is opened before match is destroyed. A
        // font collection holds several faces in one file, and faceIndex picks the one matched.
        index = openFile((const char*)file, faceIndex);
    }
    if (match) FcPatternDestroy(match);
    return index;
}

} // namespace

// Can be called again: parts already started are skipped. If fontconfig fails, the FreeType
// library stays open for a later try or for shutdownFonts.
bool initFonts(std::string& error) {
    if (!fonts.library && FT_Init_FreeType(&fonts.library) != 0) {
        fonts.library = nullptr;
        error = "FreeType is not available";
        return false;
    }
    if (!fonts.fontconfig && !FcInit()) {
        error = "the system's fonts could not be read";
        return false;
    }
    fonts.fontconfig = true;
    return true;
}

void shutdownFonts() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // would leave these pointers dangling.
    for (Face& f : fonts.faces) FT_Done_Face(f.face);
    fonts.faces.clear();
    if (fonts.library) FT_Done_FreeType(fonts.library);
    fonts.library = nullptr;
    if (fonts.fontconfig) FcFini();
    fonts.fontconfig = false;
}

int32_t loadSystemFont(const std::vector<FontCandidate>& candidates) {
    if (!fonts.library) return -1;
    // The order of the list is the preference: the first family that is installed and opens wins,
    // and later ones are not tried.
    for (const FontCandidate& c : candidates) {
        int32_t index = loadCandidate(c);
        if (index >= 0) return index;
    }
    return -1;
}

int32_t loadFontFile(const std::string& utf8Path) {
    return openFile(utf8Path.c_str(), 0);
}

FontMetrics fontMetrics(int32_t face) {
    // The face must be an index returned by a load that succeeded, never -1; it is not checked
    // here or in the functions below.
    return fonts.faces[size_t(face)].metrics;
}

uint16_t glyphIndex(int32_t face, uint32_t codePoint) {
    FT_UInt g = FT_Get_Char_Index(fonts.faces[size_t(face)].face, codePoint);
    // Glyph numbers are 16 bits wide in this interface; a larger one becomes 0, the missing glyph,
    // instead of being cut to a wrong glyph.
    return g > 0xFFFF ? 0 : uint16_t(g);
}

float glyphAdvance(int32_t face, uint16_t glyph) {
    FT_Face f = fonts.faces[size_t(face)].face;
    // Without scaling, FreeType reports the advance in design units, independent of the size
    // rasterizeGlyph last set on this face.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return 0;
    return float(f->glyph->metrics.horiAdvance);
}

bool hasKerningPairs(int32_t face) {
    return fonts.faces[size_t(face)].hasKerning;
}

float kerning(int32_t face, uint16_t first, uint16_t second) {
    const Face& f = fonts.faces[size_t(face)];
    if (!f.hasKerning) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(f.face, first, second, FT_KERNING_UNSCALED, &k) != 0) return 0;
    return float(k.x);
}

GlyphBitmap rasterizeGlyph(int32_t face, uint16_t glyph, float size, int32_t phase) {
    GlyphBitmap out;
    FT_Face f = fonts.faces[size_t(face)].face;
    // A width of 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(size)) != 0) return out;
    // Phase 3 gives 48, three quarters of a pixel; the mask keeps other values within 0 to 3.
    FT_Vector shift{FT_Pos((phase & 3) * 16), 0}; // 26.6 fixed point: a quarter pixel is 16
    FT_Set_Transform(f, nullptr, &shift);
    // Hinted (grid-fitted) up to 28 pixels, unhinted above, as the Windows back end does.
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;
    if (size > 28) flags |= FT_LOAD_NO_HINTING;
    FT_Error e = FT_Load_Glyph(f, glyph, flags);
    // The shift stays on the face until replaced, so it is reset before the error check and no
    // path leaves it behind.
    FT_Set_Transform(f, nullptr, nullptr);
    if (e != 0) return out;
    const FT_Bitmap& b = f->glyph->bitmap;
    // A space has no pixels and returns here with an empty bitmap.
    if (b.width == 0 || b.rows == 0 || b.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = int32_t(b.width);
    out.height = int32_t(b.rows);
    out.left = f->glyph->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline, so 12 rows above it becomes -12.
    out.top = -f->glyph->bitmap_top;
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int32_t y = 0; y < out.height; ++y) {
        // Rows may be padded, so they are copied one at a time: with width 5 and pitch 8, row 2 is
        // read at byte 16 and written at byte 10.
        const unsigned char* row = b.buffer + std::ptrdiff_t(y) * b.pitch;
        std::memcpy(&out.coverage[size_t(y) * size_t(out.width)], row, size_t(out.width));
    }
    return out;
}

const char* fontBackendName() {
    return "FreeType";
}

} // namespace platform
