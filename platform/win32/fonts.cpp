// DirectWrite font back end: the shared version-2 factory, the system collection and a list of
// loaded faces named by index. No layout, shaping or fallback: the toolkit does those.
#include "platform/fonts.h"

#include "platform/system.h"

#include <dwrite_2.h>
#include <windows.h>

namespace platform {

namespace {

// Owns one reference to each non-null interface. The pointers are plain, so copying a Face adds no
// reference; shutdownFonts releases them.
struct Face {
    IDWriteFontFace* face = nullptr;
    IDWriteFontFace1* face1 = nullptr; // null when the face lacks the version-1 interface
    FontMetrics metrics;
    bool hasKerning = false;
};

struct FontsState {
    IDWriteFactory2* factory = nullptr;
    IDWriteFontCollection* collection = nullptr;
    std::vector<Face> faces;
};

FontsState fonts;

// Clearing the pointer makes a second release do nothing, so shutdownFonts can run twice or after
// a partial start.
template <typename T> void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Takes ownership of face: reads its design metrics and kerning support and appends it.
int32_t appendFace(IDWriteFontFace* face) {
    Face f;
    f.face = face;
    DWRITE_FONT_METRICS m{};
    face->GetMetrics(&m);
    f.metrics.unitsPerEm = float(m.designUnitsPerEm);
    f.metrics.ascent = float(m.ascent);
    f.metrics.descent = float(m.descent);
    f.metrics.lineGap = float(m.lineGap); // signed
    f.metrics.capHeight = float(m.capHeight);
    void* face1 = nullptr;
    // QueryInterface adds a reference of its own, so face1 is released separately from face.
    if (SUCCEEDED(face->QueryInterface(__uuidof(IDWriteFontFace1), &face1)) && face1) {
        f.face1 = static_cast<IDWriteFontFace1*>(face1);
        f.hasKerning = f.face1->HasKerningPairs() != FALSE;
    }
    // The copy in the list takes over both references. Faces are only appended until shutdown, so
    // an index stays valid while the vector grows.
    fonts.faces.push_back(f);
    return int32_t(fonts.faces.size() - 1);
}

// Returns a new reference that the caller must own, or null when the family is unknown or a step
// fails.
IDWriteFontFace* createFamilyFace(const FontCandidate& candidate) {
    std::wstring name = toWide(candidate.family);
    UINT32 index = 0;
    BOOL exists = FALSE;
    // An unknown family is not an error to FindFamilyName: the call succeeds with exists false, so
    // both are tested.
    if (FAILED(fonts.collection->FindFamilyName(name.c_str(), &index, &exists)) || !exists)
        return nullptr;
    IDWriteFontFamily* family = nullptr;
    IDWriteFont* font = nullptr;
    IDWriteFontFace* face = nullptr;
    // Each step runs only if the one before it succeeded. Whatever was obtained is released below,
    // where release skips the nulls.
    if (SUCCEEDED(fonts.collection->GetFontFamily(index, &family)) &&
        SUCCEEDED(family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT(candidate.weight),
                                               DWRITE_FONT_STRETCH_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                               &font)) &&
        FAILED(font->CreateFontFace(&face)))
        face = nullptr;
    release(font);
    release(family);
    return face;
}

} // namespace

// Can be called again: what already exists is kept, so a retry after a failed collection reuses
// the factory.
bool initFonts(std::string& error) {
    if (!fonts.factory) {
        IUnknown* factory = nullptr;
        if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory2),
                                       &factory)) ||
            !factory) {
            error = "DirectWrite is not available";
            return false;
        }
        // The pointer already is the interface named by the requested id, so a static cast is
        // enough.
        fonts.factory = static_cast<IDWriteFactory2*>(factory);
    }
    if (!fonts.collection &&
        (FAILED(fonts.factory->GetSystemFontCollection(&fonts.collection, FALSE)) ||
         !fonts.collection)) {
        fonts.collection = nullptr;
        error = "the system's fonts could not be read";
        return false;
    }
    return true;
}

// Indices handed out earlier are invalid afterwards, and initFonts must run before anything is
// loaded again.
void shutdownFonts() {
    for (Face& f : fonts.faces) {
        release(f.face1);
        release(f.face);
    }
    fonts.faces.clear();
    release(fonts.collection);
    release(fonts.factory);
}

// The first candidate that yields a face wins, so order is preference. Weight is matched to the
// nearest available: a family without the requested weight still counts as found.
int32_t loadSystemFont(const std::vector<FontCandidate>& candidates) {
    if (!fonts.collection) return -1;
    for (const FontCandidate& c : candidates)
        if (IDWriteFontFace* face = createFamilyFace(c)) return appendFace(face);
    return -1;
}

// Needs only the factory, not the system collection. From a file with several faces it takes the
// first, index 0.
int32_t loadFontFile(const std::string& utf8Path) {
    if (!fonts.factory) return -1;
    std::wstring path = toWide(utf8Path);
    IDWriteFontFile* file = nullptr;
    if (FAILED(fonts.factory->CreateFontFileReference(path.c_str(), nullptr, &file))) return -1;
    BOOL supported = FALSE;
    DWRITE_FONT_FILE_TYPE fileType = DWRITE_FONT_FILE_TYPE_UNKNOWN;
    DWRITE_FONT_FACE_TYPE faceType = DWRITE_FONT_FACE_TYPE_UNKNOWN;
    UINT32 count = 0;
    IDWriteFontFace* face = nullptr;
    if (FAILED(file->Analyze(&supported, &fileType, &faceType, &count)) || !supported ||
        count == 0 ||
        FAILED(fonts.factory->CreateFontFace(faceType, 1, &file, 0, DWRITE_FONT_SIMULATIONS_NONE,
                                             &face)))
        face = nullptr;
    // A created face keeps its own hold on the file, so this reference can go on success and
    // failure alike.
    release(file);
    return face ? appendFace(face) : -1;
}

// Here and in the functions below, face must be an index returned by a load function, not its -1:
// it goes straight into the vector.
FontMetrics fontMetrics(int32_t face) {
    return fonts.faces[size_t(face)].metrics;
}

// Returns 0, the font's missing-glyph index, both for an unmapped code point and for a failed
// call.
uint16_t glyphIndex(int32_t face, uint32_t codePoint) {
    UINT32 cp = codePoint;
    UINT16 glyph = 0;
    if (FAILED(fonts.faces[size_t(face)].face->GetGlyphIndices(&cp, 1, &glyph))) return 0;
    return glyph;
}

// The result is in design units; scale by size / unitsPerEm. An advance of 1024 at 2048 units per
// em and size 16 gives 8 pixels.
float glyphAdvance(int32_t face, uint16_t glyph) {
    DWRITE_GLYPH_METRICS m{};
    if (FAILED(fonts.faces[size_t(face)].face->GetDesignGlyphMetrics(&glyph, 1, &m, FALSE)))
        return 0;
    return float(m.advanceWidth);
}

bool hasKerningPairs(int32_t face) {
    return fonts.faces[size_t(face)].hasKerning;
}

float kerning(int32_t face, uint16_t first, uint16_t second) {
    const Face& f = fonts.faces[size_t(face)];
    if (!f.face1 || !f.hasKerning) return 0;
    UINT16 pair[2] = {first, second};
    INT32 adjustments[2] = {0, 0};
    if (FAILED(f.face1->GetKerningPairAdjustments(2, pair, adjustments))) return 0;
    // The adjustment for the first glyph changes the gap before the second. It is in design units,
    // and a negative value draws the pair closer.
    return float(adjustments[0]);
}

// Any failure, or a glyph without ink such as a space, returns the default GlyphBitmap; its fields
// are filled only once the coverage has been written.
GlyphBitmap rasterizeGlyph(int32_t face, uint16_t glyph, float size, int32_t phase) {
    GlyphBitmap out;
    if (!fonts.factory) return out;
    //- a run of the one glyph at an em size of the pixel size, pen at (phase / 4, 0)
    FLOAT advance = 0;
    DWRITE_GLYPH_OFFSET offset{0, 0};
    DWRITE_GLYPH_RUN run{};
    run.fontFace = fonts.faces[size_t(face)].face;
    run.fontEmSize = size;
    run.glyphCount = 1;
    run.glyphIndices = &glyph;
    // With a single glyph no later one depends on the advance, so 0 will do.
    run.glyphAdvances = &advance;
    run.glyphOffsets = &offset;
    run.isSideways = FALSE;
    run.bidiLevel = 0;
    IDWriteGlyphRunAnalysis* analysis = nullptr;
    DWRITE_GRID_FIT_MODE grid =
        size <= 28 ? DWRITE_GRID_FIT_MODE_ENABLED : DWRITE_GRID_FIT_MODE_DISABLED;
    // The low two bits of phase select the quarter-pixel shift: phase 3 gives 0.75, and 5 wraps to
    // 1, giving 0.25.
    if (FAILED(fonts.factory->CreateGlyphRunAnalysis(
            &run, nullptr, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC, DWRITE_MEASURING_MODE_NATURAL,
            grid, DWRITE_TEXT_ANTIALIAS_MODE_GRAYSCALE, float(phase & 3) * 0.25f, 0, &analysis)) ||
        !analysis)
        return out;
    //- 1-byte-per-pixel coverage within the texture bounds; empty bounds: nothing to draw
    RECT bounds{};
    if (SUCCEEDED(analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_ALIASED_1x1, &bounds)) &&
        bounds.right > bounds.left && bounds.bottom > bounds.top) {
        // Bounds are relative to the pen's origin and may be negative: left -1 and right 7 give a
        // width of 8, with out.left at -1.
        int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
        std::vector<uint8_t> coverage(size_t(w) * size_t(h));
        if (SUCCEEDED(analysis->CreateAlphaTexture(DWRITE_TEXTURE_ALIASED_1x1, &bounds,
                                                   coverage.data(), UINT32(coverage.size())))) {
            out.width = w;
            out.height = h;
            out.left = bounds.left;
            out.top = bounds.top;
            out.coverage.swap(coverage);
        }
    }
    analysis->Release();
    return out;
}

const char* fontBackendName() {
    return "DirectWrite";
}

} // namespace platform
