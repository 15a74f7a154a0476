// Thumbnails of the saved games: the grid built from a decoded screenshot, the per-slot cache
// and the run-merged drawing.
#include "screens/sheets/thumbnails.h"

#include "base/paths.h"
#include "base/png.h"
#include "ui/draw.h"

#include <cmath>
#include <cstdlib>

namespace screens {

// Reduces a screenshot to a small colour grid once and then paints that grid instead of the image.
// thumbnailFor loads the PNG, passes its pixels to thumbnailGrid and keeps the result in this map
// under the slot; drawThumbnail paints a kept grid row by row, asking thumbnailRunEnd how many
// cells one rectangle can cover. The map is shared without a lock, and here an entry leaves it
// only when its slot is asked for with an empty shot.
std::map<int32_t, SaveThumbnail> saveThumbnails;

namespace {

// The sampled span [a, b) of a cell and its step: every (span / 6)-th pixel, at least one.
struct Span {
    int64_t a, b, step;
};

// With 1920 pixels over 64 cells, cell 1 gets a = 30, b = 60 and step 5, so six samples in this
// direction.
Span cellSpan(double origin, double length, int32_t index, int32_t cells) {
    Span s;
    s.a = int64_t(origin + double(index) * length / cells);
    s.b = int64_t(origin + double(index + 1) * length / cells);
    // With fewer pixels than cells both ends can truncate to the same pixel; widening the span to
    // one pixel makes neighbouring cells repeat it instead of sampling nothing.
    if (s.b < s.a + 1) s.b = s.a + 1;
    s.step = std::max<int64_t>(1, (s.b - s.a) / 6);
    return s;
}

} // namespace

std::vector<uint8_t> thumbnailGrid(const uint8_t* rgba, int32_t width, int32_t height) {
    std::vector<uint8_t> cells(size_t(kThumbColumns) * kThumbRows * 3, 0);
    if (!rgba || width <= 0 || height <= 0) return cells;
    const double w = width, h = height;
    double cx = 0, cy = 0, cw = w, ch = h;
    // The aspect test is cross-multiplied to avoid a division. 1920 x 1200 gives 17280 <= 19200,
    // so the full width stays, ch = 1080 and cy = 60; 2560 x 1080 gives 23040 > 17280, so cw =
    // 1920 and cx = 320.
    if (9 * w <= 16 * h) {
        ch = 9 * w / 16;
        cy = (h - ch) / 2;
    } else {
        cw = 16 * h / 9;
        cx = (w - cw) / 2;
    }
    for (int32_t gy = 0; gy < kThumbRows; ++gy) {
        Span ys = cellSpan(cy, ch, gy, kThumbRows);
        ys.b = std::min<int64_t>(ys.b, height);
        for (int32_t gx = 0; gx < kThumbColumns; ++gx) {
            Span xs = cellSpan(cx, cw, gx, kThumbColumns);
            xs.b = std::min<int64_t>(xs.b, width);
            uint8_t* cell = &cells[(size_t(gy) * kThumbColumns + size_t(gx)) * 3];
            // Past this test both loops run at least once, so count cannot be zero in the division
            // below.
            if (ys.a >= ys.b || xs.a >= xs.b) continue; // black
            uint64_t sum[3] = {0, 0, 0}, count = 0;
            for (int64_t y = ys.a; y < ys.b; y += ys.step)
                for (int64_t x = xs.a; x < xs.b; x += xs.step) {
                    const uint8_t* px = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += px[c];
                    ++count;
                }
            for (int c = 0; c < 3; ++c) cell[c] = uint8_t(sum[c] / count);
        }
    }
    return cells;
}

const SaveThumbnail* thumbnailFor(int32_t slot, const std::string& shot, double shotTime) {
    if (shot.empty()) {
        saveThumbnails.erase(slot);
        return nullptr;
    }
    SaveThumbnail& t = saveThumbnails[slot];
    if (t.path != shot || t.shotTime != shotTime) {
        // One try per screenshot version: a file that cannot be read or decoded (truncated,
        // corrupt, beyond the reader's limits, too many pixels, no regular file) keeps the
        // placeholder until the version changes.
        const int32_t decodes = t.decodes;
        // Replacing the whole entry before the load drops the old pixels and leaves ready false if
        // the load fails; only the decode count is carried over.
        t = SaveThumbnail{shot, shotTime, false, {}, decodes + 1};
        int32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        // thumbnailGrid gets a bare pointer and indexes by w and h alone, so the buffer must be
        // known to hold four bytes for each pixel.
        if (launcher::loadPng(launcher::pathFromUtf8(shot), w, h, rgba, kThumbMaxSourcePixels) &&
            rgba.size() >= size_t(w) * size_t(h) * 4) {
            t.pixels = thumbnailGrid(rgba.data(), w, h);
            t.ready = true;
        }
    }
    // Points into the map: adding other slots does not move the entry, but erasing this slot ends
    // it.
    return &t;
}

// Comparing with the first cell, not the previous one, keeps a slow gradient from merging into one
// colour: after grey 100, grey 103 (sum 9) joins and grey 104 (sum 12) ends the run. The result is
// at least first + 1, so the drawing loop advances.
int32_t thumbnailRunEnd(const uint8_t* row, int32_t first) {
    const uint8_t* c = row + size_t(first) * 3;
    int32_t e = first + 1;
    for (; e < kThumbColumns; ++e) {
        const uint8_t* d = row + size_t(e) * 3;
        const int diff = std::abs(int(d[0]) - int(c[0])) + std::abs(int(d[1]) - int(c[1])) +
                         std::abs(int(d[2]) - int(c[2]));
        if (diff > 10) break;
    }
    return e;
}

void drawThumbnail(ui::Rect r, const std::vector<uint8_t>& pixels) {
    if (pixels.size() < size_t(kThumbColumns) * kThumbRows * 3) return;
    for (int32_t gy = 0; gy < kThumbRows; ++gy) {
        // Adjoining rows round the same edge value, so they meet without gap or overlap: at r.y =
        // 0 and r.h = 100, row 0 ends and row 1 starts at 3.
        const float top = std::floor(r.y + float(gy) * r.h / kThumbRows + 0.5f);
        const float bottom = std::floor(r.y + float(gy + 1) * r.h / kThumbRows + 0.5f);
        const uint8_t* row = &pixels[size_t(gy) * kThumbColumns * 3];
        for (int32_t c = 0; c < kThumbColumns;) {
            const int32_t e = thumbnailRunEnd(row, c);
            const float left = std::floor(r.x + float(c) * r.w / kThumbColumns + 0.5f);
            const float right = std::floor(r.x + float(e) * r.w / kThumbColumns + 0.5f);
            const uint8_t* cell = row + size_t(c) * 3;
            const uint32_t colour =
                uint32_t(cell[0]) | uint32_t(cell[1]) << 8 | uint32_t(cell[2]) << 16 | 0xFF000000u;
            draw::fillRoundRect({left, top, right - left, bottom - top}, colour, {});
            c = e;
        }
    }
}

} // namespace screens
