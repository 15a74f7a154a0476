// Font slots, the three caches with their flat tables, and the shelf-packed glyph atlas.
//
// Index: State and helpers / Slots and back end / Caches / Flat tables / Atlas.
#include "ui/fonts.h"

#include "platform/system.h"
#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace ui {

// Turns a slot, a pixel size and a code point into a face, a glyph, an advance, kerning and a
// place in a one-byte-per-pixel atlas. initFonts loads the faces and gives each slot a fallback
// chain; until it succeeds, lookups return empty results. The fillFlat functions copy answers from
// the hash caches into flat tables, and the caches ask the back end on a miss, with atlasInsert
// packing the bitmaps. Flushes and face changes raise generation counters, by which flatGlyphs
// notices outdated entries. An atlas that can grow no further is marked full and stays so until a
// flush.
FontSlot fontSlots[slotCount];
std::unordered_map<uint64_t, GlyphEntry> glyphCache;
std::unordered_map<uint64_t, ResolvedGlyph> glyphIndexCache;
std::unordered_map<uint64_t, float> kerningCache;
bool brandFontFound = false;
bool fontsReady = false;
GlyphAtlas glyphAtlas;

//~ State and helpers
namespace {

struct FontState {
    FontBackend backend = platformFontBackend();
    GlyphEntry empty;                              // returned while the fonts are not ready
    uint32_t glyphGeneration = 0;                  // counts the glyph cache's flushes
    uint32_t faceGeneration = 0;                   // counts the changes of the slots' faces
    std::vector<std::unique_ptr<FlatGlyphs>> flat; // [slot * 512 + size], made on first use
    std::vector<int8_t> facePairs;                 // per face: -1 unknown, 0 none, 1 has pairs
    // Per face with pairs: kerning in ems of code points below 128, [first * 128 + second];
    // NaN until looked up.
    std::vector<std::vector<float>> pairEms;
};

FontState& state() {
    // Built on the first call, so the platform back end is in place whichever function runs first.
    static FontState s;
    return s;
}

using Candidates = std::vector<platform::FontCandidate>;

const Candidates& bodyCandidates() {
    static const Candidates c = {
        {"Segoe UI Variable Text", 400}, {"Segoe UI", 400}, {"Arial", 400}};
    return c;
}
const Candidates& semiboldCandidates() {
    static const Candidates c = {
        {"Segoe UI Variable Text", 600}, {"Segoe UI", 600}, {"Arial", 700}};
    return c;
}
const Candidates& displayCandidates() {
    static const Candidates c = {
        {"Bahnschrift", 600}, {"Segoe UI Variable Display", 600}, {"Segoe UI", 600}};
    return c;
}
const Candidates& monoCandidates() {
    static const Candidates c = {{"Cascadia Mono", 400}, {"Consolas", 400}, {"Courier New", 400}};
    return c;
}
const Candidates& symbolCandidates() {
    static const Candidates c = {{"Segoe UI Symbol", 400}};
    return c;
}
const Candidates& brandCandidates() {
    static const Candidates c = {{"Vortane", 900}, {"Vortane Black", 400}, {"Vortane Bl", 400}};
    return c;
}

// Gives the first face that was loaded; 0 is a valid face and a negative number a missing one.
// With display -1, semibold 2 and body 0 the result is 2.
int32_t firstOf(int32_t a, int32_t b, int32_t c = -1, int32_t d = -1) {
    return a >= 0 ? a : b >= 0 ? b : c >= 0 ? c : d;
}

void setSlot(int32_t slot, int32_t primary, int32_t fallback1, int32_t fallback2) {
    FontSlot& s = fontSlots[slot];
    s.faces[0] = primary;
    s.faces[1] = fallback1;
    s.faces[2] = fallback2;
    // The slot's metrics come from the primary face alone, so a glyph taken from a fallback does
    // not change the line height.
    platform::FontMetrics m = state().backend.fontMetrics(primary);
    s.unitsPerEm = m.unitsPerEm;
    s.ascent = m.ascent;
    s.descent = m.descent;
    s.lineGap = m.lineGap;
    s.capHeight = m.capHeight;
}

// An unknown slot becomes 0, which keeps array indices and cache keys in range.
int32_t clampSlot(int32_t slot) {
    return slot < 0 || slot >= slotCount ? 0 : slot;
}

bool faceHasPairs(int32_t face) {
    FontState& s = state();
    if (face < 0) return false;
    if (size_t(face) >= s.facePairs.size()) s.facePairs.resize(size_t(face) + 1, -1);
    // Taken after the resize, which may move the elements.
    int8_t& known = s.facePairs[size_t(face)];
    // A back end without this query is assumed to have pairs, so its kerning is still asked for
    // pair by pair.
    if (known < 0) known = !s.backend.hasKerningPairs || s.backend.hasKerningPairs(face) ? 1 : 0;
    return known == 1;
}

float kerningEms(int32_t face, uint16_t first, uint16_t second) {
    // Face, first and second glyph take 16 bits each, so faces stay distinct only below 65536.
    uint64_t key = uint64_t(face & 0xFFFF) | uint64_t(first) << 16 | uint64_t(second) << 32;
    auto it = kerningCache.find(key);
    if (it == kerningCache.end()) {
        float em = state().backend.fontMetrics(face).unitsPerEm;
        // Kept in ems so that one entry serves every size: -50 units at 1000 per em is -0.05,
        // which is -1 pixel at size 20.
        float k = em > 0 ? state().backend.kerning(face, first, second) / em : 0;
        it = kerningCache.emplace(key, k).first;
    }
    return it->second;
}

// After a flush: atlas positions and the advances that rasterised them are looked up again.
void forgetFlatEntries(FlatGlyphs& t) {
    // Faces, glyph numbers and pair kerning stay, as they do not depend on the atlas. A width of
    // -1 marks a quad as unfilled, while a blank glyph has width 0.
    for (FlatGlyph& g : t.glyphs) g.advanced = false;
    for (auto& phases : t.quads)
        for (FlatQuad& q : phases) q.width = -1;
    t.generation = state().glyphGeneration;
}

// Everything derived from the glyph cache, after it was cleared.
void glyphCacheCleared() {
    // Only the counter changes here; each flat table is brought up to date when flatGlyphs next
    // returns it.
    state().glyphGeneration += 1;
}

// Everything derived from the slots and faces, when they change.
void forgetFlatTables() {
    FontState& s = state();
    // Destroys the tables, so references obtained from flatGlyphs earlier are no longer valid.
    s.flat.clear();
    s.facePairs.clear();
    s.pairEms.clear();
    s.glyphGeneration += 1;
    s.faceGeneration += 1;
}

void markDirty(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    GlyphAtlas& a = glyphAtlas;
    // Grows one rectangle around all changes since it was last reset; x1 and y1 are exclusive.
    a.dirtyX0 = std::min(a.dirtyX0, x0);
    a.dirtyY0 = std::min(a.dirtyY0, y0);
    a.dirtyX1 = std::max(a.dirtyX1, x1);
    a.dirtyY1 = std::max(a.dirtyY1, y1);
}

// Doubles the atlas keeping every row where it was, so cached atlas positions stay valid.
void growAtlas() {
    GlyphAtlas& a = glyphAtlas;
    int32_t old = a.size, size = old * 2;
    std::vector<uint8_t> pixels(size_t(size) * size_t(size), 0);
    // Rows are copied one at a time because the stride changes: pixel (5,3) moves from 3 * 1024 +
    // 5 to 3 * 2048 + 5. The size test ends the copy if the old buffer is shorter than its stated
    // size.
    for (int32_t y = 0; y < old && size_t(y + 1) * size_t(old) <= a.pixels.size(); ++y)
        std::memcpy(&pixels[size_t(y) * size_t(size)], &a.pixels[size_t(y) * size_t(old)],
                    size_t(old));
    a.pixels.swap(pixels);
    a.size = size;
    a.generation += 1;
    markAtlasDirty(a);
}

} // namespace

//~ Slots and back end
FontBackend platformFontBackend() {
    FontBackend b;
    b.init = platform::initFonts;
    b.shutdown = platform::shutdownFonts;
    b.loadSystemFont = platform::loadSystemFont;
    b.loadFontFile = platform::loadFontFile;
    b.fontMetrics = platform::fontMetrics;
    b.glyphIndex = platform::glyphIndex;
    b.glyphAdvance = platform::glyphAdvance;
    b.kerning = platform::kerning;
    b.hasKerningPairs = platform::hasKerningPairs;
    b.rasterizeGlyph = platform::rasterizeGlyph;
    b.rasterizeIcon = rasterizeIcon;
    return b;
}

// Faces already in the slots are not reloaded here; initFonts does that with the new back end.
void setFontBackend(const FontBackend& backend) {
    state().backend = backend;
    forgetFlatTables();
}

int32_t pixelSize(float px) {
    // Rounds to nearest, so 13.5 gives 14. The limit of 511 fits the nine bits the glyph key has
    // for the size and the 512 tables per slot, and testing it first keeps huge values out of the
    // integer conversion.
    float rounded = px + 0.5f;
    if (!(rounded >= 1)) return 1; // also NaN
    if (rounded >= 511) return 511;
    return int32_t(rounded);
}

bool initFonts(std::string& error) {
    FontBackend& b = state().backend;
    if (!b.init(error)) return false;
    int32_t body = b.loadSystemFont(bodyCandidates());
    int32_t semibold = b.loadSystemFont(semiboldCandidates());
    int32_t display = b.loadSystemFont(displayCandidates());
    int32_t mono = b.loadSystemFont(monoCandidates());
    int32_t symbol = b.loadSystemFont(symbolCandidates());
    int32_t brand = b.loadSystemFont(brandCandidates());
    // The file named by the environment variable is tried only when no installed brand face was
    // found.
    if (brand < 0) {
        std::string path = platform::environmentVariable("ARO_BRAND_FONT"); // UTF-8
        if (!path.empty()) brand = b.loadFontFile(path);
    }
    brandFontFound = brand >= 0;
    // The body face is the only one required, because every slot has it in its chain. On failure
    // the back end is closed again and fontsReady stays false.
    if (body < 0) {
        error = "no usable system font";
        b.shutdown();
        return false;
    }
    int32_t b0 = body, y = symbol;
    setSlot(0, b0, y, -1);
    setSlot(1, firstOf(semibold, b0), b0, y);
    setSlot(2, firstOf(display, semibold, b0), b0, y);
    // Without a symbol face the body face becomes the primary; the negative entry is skipped by
    // resolveGlyph.
    setSlot(3, firstOf(y, b0), y, b0);
    setSlot(4, firstOf(mono, b0), b0, y);
    setSlot(5, firstOf(brand, display, semibold, b0), firstOf(display, b0), b0);
    // Flat tables record whether their slot's faces have pairs, so they are dropped once the slots
    // are set. fontsReady comes last, when slots and atlas are both usable.
    forgetFlatTables();
    resetAtlas(1024);
    fontsReady = true;
    return true;
}

void shutdownFonts() {
    // A second call, or one without a successful initFonts, does nothing. The chosen back end is
    // kept, so initFonts can run again.
    if (!fontsReady) return;
    glyphCache.clear();
    glyphIndexCache.clear();
    kerningCache.clear();
    forgetFlatTables();
    state().backend.shutdown();
    for (FontSlot& s : fontSlots) s = FontSlot{};
    fontsReady = false;
}

uint32_t faceGeneration() {
    return state().faceGeneration;
}

bool fontAvailable(int32_t slot) {
    // Slot 5 still draws through its fallbacks when this is false; the answer only tells whether
    // the brand face itself was found.
    return slot != 5 || brandFontFound;
}

PixelMetrics fontMetrics(int32_t slot, float px) {
    PixelMetrics m;
    const FontSlot& f = fontSlots[clampSlot(slot)];
    if (!fontsReady || f.unitsPerEm <= 0) return m;
    float s = float(pixelSize(px)) / f.unitsPerEm;
    m.ascent = std::ceil(f.ascent * s);
    m.descent = std::ceil(f.descent * s);
    // Rounded up from the sum, not added from the rounded parts: 900 up and 210 down at 1000 per
    // em and 15 pixels give 14 and 4, but a line height of 17 when the gap is 0.
    m.lineHeight = std::ceil((f.ascent + f.descent + f.lineGap) * s);
    m.capHeight = std::ceil(f.capHeight * s);
    return m;
}

//~ Caches
int32_t resolveGlyph(int32_t slot, uint32_t codePoint, uint16_t& glyph) {
    glyph = 0;
    if (!fontsReady) return -1; // nothing cached: the slots have no faces yet
    slot = clampSlot(slot);
    uint64_t key = uint64_t(codePoint) << 8 | uint64_t(slot);
    auto it = glyphIndexCache.find(key);
    if (it == glyphIndexCache.end()) {
        const FontSlot& f = fontSlots[slot];
        // When no face has the character, the primary face with glyph 0 is kept, and caching that
        // too avoids searching the chain again.
        ResolvedGlyph r{f.faces[0], 0};
        for (int32_t face : f.faces) {
            if (face < 0) continue;
            uint16_t g = state().backend.glyphIndex(face, codePoint);
            // Glyph 0 means the face lacks the character; the first face in chain order that has
            // it wins.
            if (g != 0) {
                r = {face, g};
                break;
            }
        }
        it = glyphIndexCache.emplace(key, r).first;
    }
    glyph = it->second.glyph;
    return it->second.face;
}

float kerning(int32_t slot, int32_t n, uint32_t previous, uint32_t codePoint) {
    if (previous == 0 || !fontsReady) return 0;
    uint16_t first = 0, second = 0;
    int32_t face = resolveGlyph(slot, previous, first);
    // Kerning exists only within one face, so a pair split between a face and its fallback gets 0.
    if (face < 0 || resolveGlyph(slot, codePoint, second) != face || first == 0 || second == 0)
        return 0;
    if (!faceHasPairs(face)) return 0; // the back end would answer 0 for every pair
    return float(n) * kerningEms(face, first, second);
}

const GlyphEntry& lookupGlyph(int32_t slot, int32_t n, uint32_t codePoint, int32_t phase) {
    if (!fontsReady) return state().empty;
    slot = clampSlot(slot);
    n = std::clamp(n, 1, 511);
    phase &= 3;
    // Slot takes bits 0 to 3, size 4 to 12, phase 13 and 14, and the code point the rest. Slot 1,
    // size 16, phase 2 and code point 65 give 1 + 256 + 16384 + 2129920 = 2146561.
    uint64_t key =
        uint64_t(slot) | uint64_t(n) << 4 | uint64_t(phase) << 13 | uint64_t(codePoint) << 15;
    auto it = glyphCache.find(key);
    if (it != glyphCache.end()) return it->second;
    GlyphEntry entry;
    FontBackend& b = state().backend;
    platform::GlyphBitmap icon;
    // Slot 3 tries the drawn icons first and falls through to its faces when there is none for the
    // code point. An icon advances by its bitmap width and ignores the phase.
    if (slot == 3 && b.rasterizeIcon && b.rasterizeIcon(codePoint, n, icon)) {
        entry.advance = float(icon.width);
        atlasInsert(icon, entry);
    } else {
        uint16_t glyph = 0;
        int32_t face = resolveGlyph(slot, codePoint, glyph);
        if (face >= 0) {
            float em = b.fontMetrics(face).unitsPerEm;
            // Set before the bitmap is looked at, so a space keeps its advance although
            // atlasInsert leaves its box empty.
            if (em > 0) entry.advance = b.glyphAdvance(face, glyph) * float(n) / em;
            platform::GlyphBitmap bitmap = b.rasterizeGlyph(face, glyph, float(n), phase);
            atlasInsert(bitmap, entry);
        }
    }
    // Blank results are cached too, including glyphs that found no room, which stay blank until a
    // flush. The reference survives later insertions but not a flush.
    return glyphCache.emplace(key, entry).first->second;
}

//~ Flat tables
FlatGlyphs& flatGlyphs(int32_t slot, int32_t n) {
    FontState& s = state();
    slot = clampSlot(slot);
    n = std::clamp(n, 1, 511);
    s.flat.resize(size_t(slotCount) * 512);
    // Slot 2 at size 14 is entry 1038. The tables are held by pointer and made singly, so unused
    // sizes cost one pointer each.
    std::unique_ptr<FlatGlyphs>& t = s.flat[size_t(slot) * 512 + size_t(n)];
    if (!t) {
        t = std::make_unique<FlatGlyphs>();
        t->slot = slot;
        t->n = n;
        for (int32_t face : fontSlots[slot].faces) t->kerns = t->kerns || faceHasPairs(face);
        // Without any face that has pairs, the pair array is never allocated. NaN marks a pair not
        // yet looked up, since 0 is a valid kerning.
        if (t->kerns) {
            constexpr size_t pairs = size_t(FlatGlyphs::count) * FlatGlyphs::count;
            t->pairPixels = std::make_unique<float[]>(pairs);
            std::fill_n(t->pairPixels.get(), pairs, std::numeric_limits<float>::quiet_NaN());
        }
        t->generation = s.glyphGeneration;
    }
    if (t->generation != s.glyphGeneration) forgetFlatEntries(*t);
    return *t;
}

void fillFlatAdvance(FlatGlyphs& t, uint32_t codePoint) {
    FlatGlyph& g = t.glyphs[codePoint];
    g.advance = lookupGlyph(t.slot, t.n, codePoint, 0).advance;
    g.advanced = true;
}

void fillFlatGlyph(FlatGlyphs& t, uint32_t codePoint) {
    FlatGlyph& g = t.glyphs[codePoint];
    g.face = resolveGlyph(t.slot, codePoint, g.glyph);
    // Settled once per character, so fillFlatKerning can dismiss most non-kerning pairs without
    // asking the back end.
    g.pairs = g.face >= 0 && g.glyph != 0 && faceHasPairs(g.face);
    g.resolved = true;
}

void fillFlatQuad(FlatGlyphs& t, uint32_t codePoint, int32_t phase) {
    const GlyphEntry& e = lookupGlyph(t.slot, t.n, codePoint, phase);
    // Writing a width of 0 or more also marks the quad as filled.
    FlatQuad& q = t.quads[codePoint][phase];
    q.left = float(e.bearingX);
    q.top = float(e.bearingY);
    q.width = float(e.width);
    q.height = float(e.height);
    q.u0 = float(e.u);
    q.v0 = float(e.v);
    q.u1 = float(e.u + e.width);
    q.v1 = float(e.v + e.height);
    // Every phase has the one advance: drawing learns it without rasterising phase 0.
    t.glyphs[codePoint].advance = e.advance;
    t.glyphs[codePoint].advanced = true;
}

float fillFlatKerning(FlatGlyphs& t, uint32_t previous, uint32_t codePoint) {
    float k = 0;
    const FlatGlyph* a = previous != 0 ? &flatGlyph(t, previous) : nullptr;
    // The second character is resolved only if the first can kern at all.
    const FlatGlyph* b = a && a->pairs ? &flatGlyph(t, codePoint) : nullptr;
    if (b && b->pairs && a->face == b->face)
        k = float(t.n) * flatPairKerning(a->face, previous, codePoint, a->glyph, b->glyph);
    // Zero is stored as well, so each pair is worked out once per table. The array must exist, so
    // this is only for tables with kerns set.
    t.pairPixels[previous * FlatGlyphs::count + codePoint] = k;
    return k;
}

float flatPairKerning(int32_t face, uint32_t previous, uint32_t codePoint, uint16_t first,
                      uint16_t second) {
    FontState& s = state();
    if (!faceHasPairs(face)) return 0;
    // Shared by all sizes of a face: a new size multiplies the stored ems instead of asking the
    // back end again. The code points choose the array element and the glyphs feed the lookup, so
    // both must belong to this face.
    if (size_t(face) >= s.pairEms.size()) s.pairEms.resize(size_t(face) + 1);
    std::vector<float>& ems = s.pairEms[size_t(face)];
    if (ems.empty())
        ems.assign(FlatGlyphs::count * FlatGlyphs::count, std::numeric_limits<float>::quiet_NaN());
    float& k = ems[previous * FlatGlyphs::count + codePoint];
    if (std::isnan(k)) k = kerningEms(face, first, second);
    return k;
}

//~ Atlas
void atlasInsert(const platform::GlyphBitmap& bitmap, GlyphEntry& entry) {
    GlyphAtlas& a = glyphAtlas;
    int32_t w = bitmap.width, h = bitmap.height;
    // An empty or short bitmap leaves the entry untouched, with no box and no atlas space used.
    if (w <= 0 || h <= 0 || bitmap.coverage.size() < size_t(w) * size_t(h)) return;
    if (a.size <= 0) resetAtlas(1024);
    for (;;) {
        // Starts a new shelf below the tallest glyph of this one: at size 1024, a cursor at 1000
        // and a width of 30 would reach 1030. The loop then tests the fit again, growing the atlas
        // as often as needed.
        if (w + a.cursorX >= a.size) {
            a.shelfY += a.shelfHeight + 1;
            a.cursorX = 0;
            a.shelfHeight = 0;
        }
        if (w < a.size && a.shelfY + h < a.size) break;
        // At this size the atlas stops growing; the glyph goes without a place and the flag asks
        // for a flush.
        if (a.size >= 4096) {
            a.full = true;
            return;
        }
        growAtlas();
    }
    int32_t x = a.cursorX, y = a.shelfY;
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(&a.pixels[size_t(y + row) * size_t(a.size) + size_t(x)],
                    &bitmap.coverage[size_t(row) * size_t(w)], size_t(w));
    // Leaves an empty column between glyphs, as the extra 1 in shelfY leaves an empty row between
    // shelves.
    a.cursorX += w + 1;
    a.shelfHeight = std::max(a.shelfHeight, h);
    markDirty(x, y, x + w, y + h);
    entry.bearingX = int16_t(bitmap.left);
    entry.bearingY = int16_t(bitmap.top);
    entry.width = uint16_t(w);
    entry.height = uint16_t(h);
    entry.u = uint16_t(x);
    entry.v = uint16_t(y);
}

void resetAtlas(int32_t size) {
    GlyphAtlas& a = glyphAtlas;
    // Earlier atlas positions become meaningless, so a caller with cached glyphs must clear them
    // along with this.
    a.size = size;
    a.pixels.assign(size_t(size) * size_t(size), 0);
    a.generation += 1;
    a.cursorX = a.shelfY = a.shelfHeight = 0;
    markAtlasDirty(a);
}

// Glyph records already made hold atlas positions, so this belongs between frames, not in the
// middle of one. The size is kept, and the glyph index and kerning caches stay because they hold
// no positions.
void flushAtlasIfFull() {
    if (!glyphAtlas.full) return;
    glyphAtlas.full = false;
    glyphCache.clear();
    glyphCacheCleared();
    resetAtlas(glyphAtlas.size);
}

void flushGlyphCache() {
    glyphCache.clear();
    glyphCacheCleared();
    resetAtlas(glyphAtlas.size > 0 ? glyphAtlas.size : 1024);
}

uint64_t glyphPlacesGeneration() {
    // Combines both counters, so a holder of atlas positions compares one number; growth changes
    // it too, although positions survive that.
    return uint64_t(uint32_t(glyphAtlas.generation)) << 32 | state().glyphGeneration;
}

const char* textBackendName() {
    return platform::fontBackendName();
}

} // namespace ui
