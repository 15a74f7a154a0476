// The batch is built back to front: each record is cut against the opaque boxes of the records
// after it (the largest few), then adds its own. A pixel that a later record paints opaque ends
// as that record's colour whatever was blended below it (the blend keeps none of the
// destination at alpha 1), so leaving it out of the earlier ones changes no pixel. The pixel
// shaders read the pixel's own centre, so a piece shades each of its pixels exactly as the whole
// record would; the damage drawn over a picture relies on the same.
//
// Index: Cutting / Shadow squares / Damage tiles / Interface (the batch, the still start and
// its damage, the frame's rest).
#include "platform/render_batch.h"

#include "platform/shading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace platform {

namespace {

//~ Cutting

// The most opaque boxes kept for cutting, and the smallest worth keeping (in pixels).
constexpr size_t maxOccluders = 16;
constexpr int64_t minOccluderArea = 1024;
// The most pieces one record is cut into.
constexpr int maxPieces = 8;
// How far into a ramp (edge, border, clip) a pixel centre may lie and still count as opaque, in
// pixels: each ramp then covers at least 1 - 0.0003, so with all four together (and the
// shaders' rounding, far smaller) the alpha stays above 254.5 / 255 and is stored as 255.
constexpr float rampTolerance = 0.0003f;

int64_t area(const PixelBox& b) {
    return int64_t(b.x1 - b.x0) * int64_t(b.y1 - b.y0);
}

bool empty(const PixelBox& b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}

bool overlaps(const PixelBox& a, const PixelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The smallest box holding both.
PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool sameBox(const PixelBox& a, const PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// The index of the first pixel whose centre lies at or after edge, clamped to 0 .. limit (the
// rasteriser's rule, as the CPU renderer applies it).
int32_t firstCentreAtOrAfter(float edge, int32_t limit) {
    float v = std::ceil(edge - 0.5f);
    if (!(v > 0.0f)) return 0; // also NaN
    return v >= float(limit) ? limit : int32_t(v);
}

// Pixels whose centres lie in [lo, hi] on one axis, clamped to 0 .. limit.
void centresWithin(float lo, float hi, int32_t limit, int32_t& first, int32_t& end) {
    first = firstCentreAtOrAfter(lo, limit);
    float last = std::floor(hi - 0.5f) + 1.0f;
    end = !(last > 0.0f) ? 0 : (last >= float(limit) ? limit : int32_t(last));
}

// The pieces of box that other leaves: up to four (above, below, left, right of it).
int subtract(const PixelBox& box, const PixelBox& other, PixelBox out[4]) {
    const PixelBox cut = intersect(box, other);
    int n = 0;
    if (box.y0 < cut.y0) out[n++] = {box.x0, box.y0, box.x1, cut.y0};
    if (cut.y1 < box.y1) out[n++] = {box.x0, cut.y1, box.x1, box.y1};
    if (box.x0 < cut.x0) out[n++] = {box.x0, cut.y0, cut.x0, cut.y1};
    if (cut.x1 < box.x1) out[n++] = {cut.x1, cut.y0, box.x1, cut.y1};
    return n;
}

// The record drawn on piece only: its clip cut to the piece's whole-pixel edges where the piece
// is smaller than the record's own pixels.
draw::Instance pieceOf(const draw::Instance& record, const PixelBox& whole, const PixelBox& piece) {
    draw::Instance p = record;
    if (piece.x0 > whole.x0) p.clip[0] = std::max(p.clip[0], float(piece.x0));
    if (piece.y0 > whole.y0) p.clip[1] = std::max(p.clip[1], float(piece.y0));
    if (piece.x1 < whole.x1) p.clip[2] = std::min(p.clip[2], float(piece.x1));
    if (piece.y1 < whole.y1) p.clip[3] = std::min(p.clip[3], float(piece.y1));
    return p;
}

//~ Shadow squares

// A shadow's value varies at most by about 0.5 / sigma^2 per pixel squared (both axes), so
// interpolating between the corners of a square of side h errs by at most h^2 / 16 / sigma^2 of
// it: half an alpha step at h = sigma * sqrt(8 / (255 a)), a the colour's alpha.
constexpr float cellSideScale = 0.177f;
constexpr int32_t minCellSide = 12, maxCellSide = 64;
constexpr float minCellSigma = 16; // narrower blurs are drawn whole
// A square whose corners all lie below a quarter step stores 0 at every pixel.
constexpr float faintestCell = 0.25f / 255.0f;

// Grids kept: the most, and how many batches an unused one outlives.
constexpr size_t maxShadowGrids = 16;
constexpr uint32_t shadowGridLife = 120;

// The grid of the record's shape, over all the pixels it may cover whatever its clip: lines at
// multiples of side, so every piece of the record meets the same points.
ShadowGrid& shadowGridFor(RenderBatch& batch, const draw::Instance& record, int32_t side,
                          int32_t width, int32_t height) {
    const float shape[6] = {record.rect[0], record.rect[1],  record.rect[2],
                            record.rect[3], record.radii[0], record.params[1]};
    for (ShadowGrid& g : batch.shadowGrids) {
        if (g.side == side && g.width == width && g.height == height &&
            std::memcmp(g.shape, shape, sizeof shape) == 0) {
            g.usedAt = batch.builds;
            return g;
        }
    }
    std::vector<ShadowGrid>& grids = batch.shadowGrids;
    grids.erase(std::remove_if(
                    grids.begin(), grids.end(),
                    [&](const ShadowGrid& g) { return batch.builds - g.usedAt > shadowGridLife; }),
                grids.end());
    if (grids.size() >= maxShadowGrids)
        grids.erase(std::min_element(
            grids.begin(), grids.end(),
            [](const ShadowGrid& a, const ShadowGrid& b) { return a.usedAt < b.usedAt; }));
    draw::Instance unclipped = record;
    unclipped.clip[0] = unclipped.clip[1] = 0;
    unclipped.clip[2] = float(width), unclipped.clip[3] = float(height);
    const PixelBox reach = quadPixels(unclipped, width, height);
    ShadowGrid& g = grids.emplace_back();
    std::copy(std::begin(shape), std::end(shape), g.shape);
    g.side = side, g.width = width, g.height = height;
    g.x0 = reach.x0 / side * side, g.y0 = reach.y0 / side * side;
    g.columns = std::max((reach.x1 - g.x0 + side - 1) / side, 0);
    g.rows = std::max((reach.y1 - g.y0 + side - 1) / side, 0);
    g.values.assign(size_t(g.columns + 1) * size_t(g.rows + 1),
                    std::numeric_limits<float>::quiet_NaN());
    g.usedAt = batch.builds;
    return g;
}

// The piece (the record, or a copy with its clip cut to box) as the squares of its grid over
// box, which lies within the pixels the grid covers.
void appendShadowCells(RenderBatch& batch, const draw::Instance& piece, const PixelBox& box,
                       int32_t side, int32_t width, int32_t height,
                       std::vector<draw::Instance>& out) {
    ShadowGrid& g = shadowGridFor(batch, piece, side, width, height);
    const shading::PixelIn in = shading::pixelInput(piece);
    auto value = [&](int32_t i, int32_t j) {
        float& v = g.values[size_t(j) * size_t(g.columns + 1) + size_t(i)];
        if (v != v) v = shading::shadowValue({float(g.x0 + i * side), float(g.y0 + j * side)}, in);
        return v;
    };
    const int32_t i0 = (box.x0 - g.x0) / side, i1 = (box.x1 - g.x0 + side - 1) / side;
    const int32_t j0 = (box.y0 - g.y0) / side, j1 = (box.y1 - g.y0 + side - 1) / side;
    const float alpha = in.color0.w;
    for (int32_t j = j0; j < j1; ++j) {
        for (int32_t i = i0; i < i1; ++i) {
            const float top[2] = {value(i, j), value(i + 1, j)};
            const float bottom[2] = {value(i, j + 1), value(i + 1, j + 1)};
            const float most = std::max(std::max(top[0], top[1]), std::max(bottom[0], bottom[1]));
            if (most * alpha < faintestCell) continue;
            const int32_t x0 = g.x0 + i * side, y0 = g.y0 + j * side;
            // The square's pixels within box: its clip cut to them where box cuts it.
            const PixelBox square = {x0, y0, x0 + side, y0 + side};
            draw::Instance cell = pieceOf(piece, square, intersect(square, box));
            cell.kind = draw::KindShadowCell;
            const float rect[4] = {float(x0), float(y0), float(x0 + side), float(y0 + side)};
            const float corners[4] = {top[0], top[1], bottom[0], bottom[1]};
            std::copy(std::begin(rect), std::end(rect), cell.rect);
            std::copy(std::begin(corners), std::end(corners), cell.uv);
            std::fill(std::begin(cell.params), std::end(cell.params), 0.0f);
            out.push_back(cell);
        }
    }
}

// Keeps the largest boxes: a new one replaces the smallest when the list is full.
void addOccluder(std::vector<PixelBox>& occluders, const PixelBox& box) {
    if (area(box) < minOccluderArea) return;
    if (occluders.size() < maxOccluders) {
        occluders.push_back(box);
        return;
    }
    auto smallest =
        std::min_element(occluders.begin(), occluders.end(),
                         [](const PixelBox& a, const PixelBox& b) { return area(a) < area(b); });
    if (area(*smallest) < area(box)) *smallest = box;
}

//~ Damage tiles

// Damage is drawn anew over the whole list's picture while it is at most this share of the
// frame's tiles; beyond it, drawing the frame whole costs about the same.
constexpr size_t damageShareNumerator = 3, damageShareDenominator = 4;

// Sets the tiles a box of pixels touches to value.
void markTiles(std::vector<uint32_t>& tiles, int32_t columns, const PixelBox& b, uint32_t value) {
    if (empty(b)) return;
    const int32_t t = StillStart::tile;
    const int32_t tx0 = b.x0 / t, tx1 = (b.x1 - 1) / t + 1;
    for (int32_t ty = b.y0 / t; ty <= (b.y1 - 1) / t; ++ty)
        std::fill_n(tiles.data() + size_t(ty) * size_t(columns) + size_t(tx0), size_t(tx1 - tx0),
                    value);
}

bool sameRecord(const draw::Instance& a, const draw::Instance& b) {
    uint64_t x[sizeof(draw::Instance) / 8], y[sizeof(draw::Instance) / 8];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    uint64_t d = 0;
    for (size_t k = 0; k < std::size(x); ++k) d |= x[k] ^ y[k];
    return d == 0;
}

// A record's key: equal records have equal keys, so unequal keys tell records apart at once.
uint64_t recordKey(const draw::Instance& r) {
    uint64_t words[sizeof(draw::Instance) / 8];
    std::memcpy(words, &r, sizeof words);
    uint64_t h = 0;
    for (size_t k = 0; k < std::size(words); ++k)
        h += (words[k] ^ (0x9E3779B97F4A7C15ull * (k + 1))) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

// A list as its records' keys and rough pixels (and the records, where compared exactly).
struct KeyedList {
    const draw::Instance* records;
    const uint64_t* keys;
    const PixelBox* boxes;
    size_t count;
};

// Pixels that hold at least all the record's quad covers (a pixel more on some sides), found
// without rounding functions: enough for tiles.
PixelBox roughPixels(const draw::Instance& r, int32_t width, int32_t height) {
    const float margin =
        shading::kindMargin(r.kind, {r.params[0], r.params[1], r.params[2], r.params[3]});
    auto index = [](float v, int32_t limit) { // v truncated, clamped to 0 .. limit (NaN: 0)
        return !(v > 0.0f) ? 0 : (v >= float(limit) ? limit : int32_t(v));
    };
    const float x0 = std::max(r.rect[0] - margin, r.clip[0] - 1.0f);
    const float y0 = std::max(r.rect[1] - margin, r.clip[1] - 1.0f);
    const float x1 = std::min(r.rect[2] + margin, r.clip[2] + 1.0f);
    const float y1 = std::min(r.rect[3] + margin, r.clip[3] + 1.0f);
    return {index(x0, width), index(y0, height), index(x1 + 1.0f, width), index(y1 + 1.0f, height)};
}

// Sets the tiles of each record not in both lists alike (its pixels where it was or where it
// is) to value. The lists are matched in order, a record to an equal one, never crossing, so
// outside the marked tiles both draw the same records in the same order. A record changed in
// place, added or dropped is found by looking a few records ahead, within a budget of steps
// (beyond it, records that differ count as changed in place). Unless exact, records with equal
// keys count as equal: enough to judge what moves, not to draw from.
void markChanges(const KeyedList& a, const KeyedList& b, bool exact, int32_t columns,
                 std::vector<uint32_t>& tiles, uint32_t value) {
    constexpr size_t lookAhead = 16;
    size_t budget = 6 * (a.count + b.count) + 64;
    auto same = [&](size_t i, size_t j) {
        return a.keys[i] == b.keys[j] && (!exact || sameRecord(a.records[i], b.records[j]));
    };
    auto mark = [&](const KeyedList& list, size_t i) {
        markTiles(tiles, columns, list.boxes[i], value);
    };
    size_t i = 0, j = 0;
    while (i < a.count && j < b.count) {
        if (same(i, j)) {
            ++i, ++j;
            continue;
        }
        size_t dropped = 0, added = 0;
        const bool inPlace = i + 1 < a.count && j + 1 < b.count && same(i + 1, j + 1);
        for (size_t k = 1; !inPlace && k <= lookAhead && budget > 0 && !dropped && !added;
             ++k, --budget) {
            if (i + k < a.count && same(i + k, j))
                dropped = k;
            else if (j + k < b.count && same(i, j + k))
                added = k;
        }
        if (!dropped && !added) { // changed in place: where it was and where it is, at once
            const PixelBox &was = a.boxes[i++], &is = b.boxes[j++];
            if (overlaps(was, is)) {
                markTiles(tiles, columns, unite(was, is), value);
            } else {
                markTiles(tiles, columns, was, value);
                markTiles(tiles, columns, is, value);
            }
            continue;
        }
        for (; dropped > 0; --dropped) mark(a, i++);
        for (; added > 0; --added) mark(b, j++);
    }
    for (; i < a.count; ++i) mark(a, i);
    for (; j < b.count; ++j) mark(b, j);
}

// The marked tiles as boxes that do not overlap: each row's runs, a run grown downwards while
// the next row has the same one.
void tileBoxes(const std::vector<uint32_t>& tiles, int32_t columns, int32_t rows, int32_t width,
               int32_t height, std::vector<PixelBox>& boxes) {
    const int32_t t = StillStart::tile;
    boxes.clear();
    std::vector<size_t> open, next; // boxes that end at this row's top, at the next row's
    for (int32_t ty = 0; ty < rows; ++ty) {
        const uint32_t* row = tiles.data() + size_t(ty) * size_t(columns);
        next.clear();
        size_t o = 0; // open boxes and runs both go left to right
        for (int32_t tx = 0; tx < columns;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int32_t end = tx;
            while (end < columns && row[end]) ++end;
            const PixelBox run = {tx * t, ty * t, std::min(end * t, width),
                                  std::min((ty + 1) * t, height)};
            while (o < open.size() && boxes[open[o]].x0 < run.x0) ++o;
            if (o < open.size() && boxes[open[o]].x0 == run.x0 && boxes[open[o]].x1 == run.x1) {
                boxes[open[o]].y1 = run.y1;
                next.push_back(open[o++]);
            } else {
                next.push_back(boxes.size());
                boxes.push_back(run);
            }
            tx = end;
        }
        open.swap(next);
    }
}

bool smallEnoughForDamage(size_t damagedTiles, size_t tiles) {
    return damagedTiles * damageShareDenominator <= tiles * damageShareNumerator;
}

} // namespace

//~ Interface

int32_t shadowCellSide(const draw::Instance& instance) {
    if (instance.kind != draw::KindShadow) return 0;
    const float alpha = float(instance.color0 >> 24) / 255.0f;
    if (!(alpha > 0.0f)) return 0;
    const float sigma = std::max(instance.params[1], 0.5f);
    if (sigma < minCellSigma) return 0;
    const float side = std::min(sigma * cellSideScale / std::sqrt(alpha), float(maxCellSide));
    return side >= float(minCellSide) ? int32_t(side) : 0;
}

PixelShader pixelShaderFor(const draw::Instance& instance) {
    switch (instance.kind) {
    case draw::KindGlyph: return instance.params[1] > 0.0f ? ShaderGlyphBlur : ShaderGlyph;
    case draw::KindShadow: return ShaderShadow;
    case draw::KindLine: return ShaderLine;
    case draw::KindArc: return ShaderArc;
    case draw::KindQuad: return ShaderQuad;
    case draw::KindShadowCell: return ShaderShadowCell;
    default: return ShaderRoundRect;
    }
}

PixelBox quadPixels(const draw::Instance& instance, int32_t width, int32_t height) {
    const shading::Float4 q = shading::instanceQuad(instance);
    return {firstCentreAtOrAfter(q.x, width), firstCentreAtOrAfter(q.y, height),
            firstCentreAtOrAfter(q.z, width), firstCentreAtOrAfter(q.w, height)};
}

PixelBox opaquePixels(const draw::Instance& instance, int32_t width, int32_t height) {
    if (pixelShaderFor(instance) != ShaderRoundRect) return {};
    if ((instance.color0 >> 24) != 255 || (instance.color1 >> 24) != 255) return {};
    const float* r = instance.rect;
    const float halfW = (r[2] - r[0]) * 0.5f, halfH = (r[3] - r[1]) * 0.5f;
    if (!(halfW > 0.0f && halfH > 0.0f)) return {};
    //- The fill's opaque core: clear of the edge's ramp (d <= -0.5), of a translucent border,
    //  and of the corners (a box inside the largest radius's arc).
    float radius = std::max(std::max(instance.radii[0], instance.radii[1]),
                            std::max(instance.radii[2], instance.radii[3]));
    radius = std::clamp(radius, 0.0f, std::min(halfW, halfH));
    float edge = 0.5f - rampTolerance;
    if (instance.params[0] > 0.0f && (instance.color2 >> 24) != 255) edge += instance.params[0];
    const float inset = radius > edge ? edge + (radius - edge) * (1.0f - 0.70710678f) : edge;
    PixelBox fill, clip;
    centresWithin(r[0] + inset, r[2] - inset, width, fill.x0, fill.x1);
    centresWithin(r[1] + inset, r[3] - inset, height, fill.y0, fill.y1);
    //- Clear of the clip's ramp: centres at least half a pixel inside it.
    const float* c = instance.clip;
    const float in = 0.5f - rampTolerance;
    centresWithin(c[0] + in, c[2] - in, width, clip.x0, clip.x1);
    centresWithin(c[1] + in, c[3] - in, height, clip.y0, clip.y1);
    PixelBox box = intersect(intersect(fill, clip), quadPixels(instance, width, height));
    return empty(box) ? PixelBox{} : box;
}

void buildBatch(const draw::Instance* instances, size_t count, int32_t width, int32_t height,
                RenderBatch& batch) {
    batch.instances.clear();
    batch.runs.clear();
    batch.occluders.clear();
    batch.reversed.clear();
    ++batch.builds;
    //- Back to front: what shows of each record, then its own opaque box.
    for (size_t n = count; n-- > 0;) {
        const draw::Instance& record = instances[n];
        const PixelBox whole = quadPixels(record, width, height);
        if (empty(whole)) continue;
        PixelBox pieces[maxPieces];
        int pieceCount = 1;
        pieces[0] = whole;
        for (const PixelBox& occluder : batch.occluders) {
            for (int p = 0; p < pieceCount; ++p) {
                if (!overlaps(pieces[p], occluder)) continue;
                PixelBox rest[4];
                const int k = subtract(pieces[p], occluder, rest);
                if (pieceCount - 1 + k > maxPieces) continue; // too many: this piece stays whole
                pieces[p] = pieces[--pieceCount];
                for (int i = 0; i < k; ++i) pieces[pieceCount++] = rest[i];
                --p; // the piece moved into this place is looked at next
            }
        }
        const int32_t side = shadowCellSide(record);
        for (int p = 0; p < pieceCount; ++p) {
            const PixelBox& piece = pieces[p];
            if (side > 0)
                appendShadowCells(batch, pieceOf(record, whole, piece), piece, side, width, height,
                                  batch.reversed);
            else if (sameBox(piece, whole))
                batch.reversed.push_back(record);
            else
                batch.reversed.push_back(pieceOf(record, whole, piece));
        }
        addOccluder(batch.occluders, opaquePixels(record, width, height));
    }
    batch.instances.assign(batch.reversed.rbegin(), batch.reversed.rend());

    //- The runs: each as long as one shader lasts.
    for (size_t i = 0; i < batch.instances.size(); ++i) {
        const PixelShader shader = pixelShaderFor(batch.instances[i]);
        if (!batch.runs.empty() && batch.runs.back().shader == shader) {
            ++batch.runs.back().count;
            continue;
        }
        batch.runs.push_back({shader, uint32_t(i), 1});
    }
}

StillPlan planStillStart(StillStart& still, const draw::Instance* instances, size_t count,
                         uint32_t clear, int32_t width, int32_t height, bool atlasChanged) {
    auto sameStart = [&](const std::vector<draw::Instance>& records, size_t most) {
        size_t n = 0;
        while (n < most && sameRecord(records[n], instances[n])) ++n;
        return n;
    };
    auto sameKeys = [&](size_t most) { // judging what stood still needs only the keys
        size_t n = 0;
        while (n < most && still.lastKeys[n] == still.keys[n]) ++n;
        return n;
    };
    const int32_t columns = (width + StillStart::tile - 1) / StillStart::tile;
    const int32_t rows = (height + StillStart::tile - 1) / StillStart::tile;
    const size_t tiles = size_t(std::max(columns, 0)) * size_t(std::max(rows, 0));
    //- What stood still since the last frame (nothing after a change of clear, size or atlas),
    //  and the tiles where it changed.
    const bool sameFrame = still.lastClear == clear && still.lastWidth == width &&
                           still.lastHeight == height && !atlasChanged;
    std::swap(still.keys, still.lastKeys);
    std::swap(still.boxes, still.lastBoxes);
    still.keys.resize(count);
    still.boxes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        still.keys[i] = recordKey(instances[i]);
        still.boxes[i] = roughPixels(instances[i], width, height);
    }
    const KeyedList list = {instances, still.keys.data(), still.boxes.data(), count};
    const uint32_t frame = ++still.frame;
    still.stood[frame % StillStart::settleFrames] =
        sameFrame ? sameKeys(std::min(count, still.lastKeys.size())) : 0;
    if (sameFrame) {
        const KeyedList last = {nullptr, still.lastKeys.data(), still.lastBoxes.data(),
                                still.lastKeys.size()};
        markChanges(last, list, false, columns, still.movedAt, frame);
    } else {
        still.movedAt.assign(tiles, 0);
        still.knownFrom = frame + 1;
    }
    still.lastClear = clear, still.lastWidth = width, still.lastHeight = height;
    // What has stood still in each of the last frames: a start that stands still now and then
    // (a twinkle that repeats a value) is not drawn anew for it.
    const size_t stood = *std::min_element(std::begin(still.stood), std::end(still.stood));
    // The tiles that moved in any of the last frames, when all of them are known.
    const bool recentKnown = frame + 1 >= still.knownFrom + StillStart::settleFrames;
    size_t recentCount = tiles;
    if (recentKnown) {
        recentCount = 0;
        for (uint32_t at : still.movedAt)
            recentCount += at != 0 && frame - at < StillStart::settleFrames;
    }

    const bool samePicture = still.held && still.clear == clear && still.width == width &&
                             still.height == height && !atlasChanged;
    //- A picture of the whole list: what differs from it is drawn anew over it, while that is
    //  small enough and still moving (what has stood still since goes into a new picture).
    if (samePicture && still.whole) {
        still.differs.assign(tiles, 0);
        const KeyedList picture = {still.records.data(), still.recordKeys.data(),
                                   still.recordBoxes.data(), still.records.size()};
        markChanges(picture, list, true, columns, still.differs, 1);
        size_t differing = 0;
        bool stale = !recentKnown;
        for (size_t i = 0; i < tiles; ++i) {
            if (!still.differs[i]) continue;
            ++differing;
            const uint32_t at = still.movedAt[i];
            stale = stale || at == 0 || frame - at >= StillStart::settleFrames;
        }
        if (differing == 0) return {count, false, false};
        if (!stale && smallEnoughForDamage(differing, tiles)) {
            tileBoxes(still.differs, columns, rows, width, height, still.damage);
            return {count, false, true};
        }
    }
    // A new picture of the list's first n records (the keys and pixels serve a whole one).
    auto takePicture = [&](size_t n) -> StillPlan {
        still.records.assign(instances, instances + n);
        still.held = true;
        still.whole = n == count;
        still.recordKeys.clear();
        still.recordBoxes.clear();
        if (still.whole) {
            still.recordKeys.assign(still.keys.begin(), still.keys.end());
            still.recordBoxes.assign(still.boxes.begin(), still.boxes.end());
        }
        still.clear = clear, still.width = width, still.height = height;
        return {n, true, false};
    };
    //- A new picture of the whole list, when what moved lately is small enough.
    if (recentKnown && count > 0 && smallEnoughForDamage(recentCount, tiles))
        return takePicture(count);

    //- The picture held serves while the list starts with its records, unless more has stood
    //  still since (a longer start is drawn once and serves from then on).
    const bool held = samePicture && still.records.size() <= count &&
                      sameStart(still.records, still.records.size()) == still.records.size();
    if (held && stood <= still.records.size()) return {still.records.size(), false, false};
    if (stood == 0) {
        still.held = still.whole = false;
        still.records.clear();
        still.recordKeys.clear();
        still.recordBoxes.clear();
        return {};
    }
    return takePicture(stood);
}

void buildFrameRest(const StillPlan& plan, const StillStart& still, const draw::Instance* instances,
                    size_t count, int32_t width, int32_t height, RenderBatch& batch) {
    if (!plan.damaged) {
        buildBatch(instances + plan.count, count - plan.count, width, height, batch);
        return;
    }
    //- Each record's part in each damaged square, in the list's order.
    batch.pieces.clear();
    for (size_t i = 0; i < count; ++i) {
        const PixelBox whole = quadPixels(instances[i], width, height);
        if (empty(whole)) continue;
        for (const PixelBox& square : still.damage) {
            if (!overlaps(whole, square)) continue;
            const PixelBox piece = intersect(whole, square);
            batch.pieces.push_back(sameBox(piece, whole) ? instances[i]
                                                         : pieceOf(instances[i], whole, piece));
        }
    }
    buildBatch(batch.pieces.data(), batch.pieces.size(), width, height, batch);
}

} // namespace platform
