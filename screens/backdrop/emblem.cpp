// The emblem from fixed shapes on a 72 x 72 box grid. Below 40 pixels per UI scale unit of side
// the fine details (stars, wave, suspenders, warning light, coconuts) are left out and the palm's
// curves use fewer segments; line widths keep a one-pixel minimum. The records of the last few
// placements are kept and copied while the box and the draw state stay the same.
#include "screens/backdrop/emblem.h"

#include "ui/context.h"
#include "ui/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace screens {

namespace {

// 0xAARRGGBB as written in the tables to the toolkit's colour word (red in the low byte).
constexpr uint32_t argb(uint32_t v) {
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

const std::array<EmblemStop, 4> skyLeft = {
    {{0.0f, 0x1C1838}, {0.42f, 0x4A1630}, {0.78f, 0xB02620}, {1.0f, 0xF2683A}}};
const std::array<EmblemStop, 4> skyRight = {
    {{0.0f, 0x120C2A}, {0.45f, 0x2A1446}, {0.8f, 0x6A2462}, {1.0f, 0xE0508E}}};
const std::array<EmblemStop, 3> seaLeft = {{{0.0f, 0x7A2222}, {0.3f, 0x3A1428}, {1.0f, 0x14102A}}};
const std::array<EmblemStop, 3> seaRight = {{{0.0f, 0x4A1A56}, {0.3f, 0x2A1446}, {1.0f, 0x0E0A22}}};

template <size_t N> uint32_t sampleStops(const std::array<EmblemStop, N>& stops, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    size_t i = 1;
    while (i + 1 < N && stops[i].position < t) ++i;
    const float span = stops[i].position - stops[i - 1].position;
    const float f = span > 0 ? std::clamp((t - stops[i - 1].position) / span, 0.0f, 1.0f) : 1.0f;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        float c0 = float((stops[i - 1].rgb >> shift) & 0xFF),
              c1 = float((stops[i].rgb >> shift) & 0xFF);
        out |= uint32_t(std::trunc(c0 + (c1 - c0) * f + 0.5f)) << shift;
    }
    return argb(out);
}

struct Painter {
    EmblemBox box;
    float pixel = 1; // one pixel in box units' terms: minimum sizes are in pixels

    float px(float x) const { return box.x + x * box.unit; }
    float py(float y) const { return box.y + y * box.unit; }
    ui::Rect rect(float x, float y, float w, float h) const {
        return {px(x), py(y), w * box.unit, h * box.unit};
    }
    float size(float units, float minimumPixels) const {
        return std::max(units * box.unit, minimumPixels);
    }
    void fill(float x, float y, float w, float h, uint32_t colour) const {
        draw::fillRoundRect(rect(x, y, w, h), argb(colour), {});
    }
    void circle(float x, float y, float r, float minimumPixels, uint32_t colour) const {
        draw::circle(px(x), py(y), size(r, minimumPixels), argb(colour));
    }
    // A quadratic Bezier as n line segments; width(m) gives the width at the parameter m.
    template <typename Width>
    void curve(float x0, float y0, float x1, float y1, float x2, float y2, int n, Width width,
               uint32_t colour) const {
        auto at = [&](float t, float a, float b, float c) {
            return (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * c;
        };
        for (int k = 1; k <= n; ++k) {
            float ta = float(k - 1) / float(n), tb = float(k) / float(n);
            float mid = (float(k) - 0.5f) / float(n);
            draw::line(px(at(ta, x0, x1, x2)), py(at(ta, y0, y1, y2)), px(at(tb, x0, x1, x2)),
                       py(at(tb, y0, y1, y2)), width(mid), argb(colour));
        }
    }
};

} // namespace

uint32_t sampleSkyGradient(const std::array<EmblemStop, 4>& stops, float t) {
    return sampleStops(stops, t);
}

uint32_t sampleSeaGradient(const std::array<EmblemStop, 3>& stops, float t) {
    return sampleStops(stops, t);
}

uint32_t emblemColourAt(float x, float y) {
    uint32_t left, right;
    if (y < 50) {
        float t = (y + 18) / 68;
        left = sampleSkyGradient(skyLeft, t);
        right = sampleSkyGradient(skyRight, t);
    } else {
        float t = (y - 50) / 40;
        left = sampleSeaGradient(seaLeft, t);
        right = sampleSeaGradient(seaRight, t);
    }
    const float s = std::clamp((x - 26) / 20, 0.0f, 1.0f);
    const float w = std::clamp(s * s * (3 - 2 * s), 0.0f, 1.0f);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float a = float((left >> shift) & 0xFF), b = float((right >> shift) & 0xFF);
        out |= uint32_t(std::trunc(a + (b - a) * w + 0.5f)) << shift;
    }
    return out;
}

void drawEmblemBand(const EmblemBox& box, float y0, float y1, float radius, bool roundTop,
                    bool roundBottom) {
    const float u = box.unit, top = box.y + y0 * u;
    const float height = (y1 - y0) * u + (roundBottom ? 0 : 0.75f);
    const float rt = roundTop ? radius : 0, rb = roundBottom ? radius : 0;
    auto column = [&](float from, float to, float sampleX, float widen, draw::Radii radii) {
        draw::gradientRect({box.x + from * u, top, (to - from) * u + widen, height},
                           emblemColourAt(sampleX, y0), emblemColourAt(sampleX, y1), radii, 0);
    };
    column(0, 26, 0, 0.75f, {rt, 0, 0, rb});
    for (int k = 0; k < 10; ++k) {
        float from = 26 + 2 * float(k);
        column(from, from + 2, from + 1, 0.75f, {});
    }
    column(46, 72, 72, 0, {0, rt, rb, 0});
}

namespace {

// Everything an emblem's records depend on: its rectangle, the corners, the detail, and the
// draw list's layer, clip, opacity and offset; compared byte for byte.
struct EmblemKey {
    float rect[4] = {};
    uint32_t rounded = 0, detail = 0;
    int32_t layer = 0;
    float clip[4] = {};
    float opacity = 0;
    float offset[2] = {};
};

struct KeptEmblem {
    EmblemKey key;
    bool made = false;
    uint64_t used = 0; // the call count when last drawn or copied
    std::vector<draw::Instance> records;
};

// The title bar's and the home page's emblems, and room for a size in transition.
struct EmblemCache {
    KeptEmblem kept[4];
    uint64_t calls = 0;
};

EmblemCache& emblemCache() {
    thread_local EmblemCache cache;
    return cache;
}

void drawEmblemShapes(ui::Rect r, bool rounded, float side);

} // namespace

void drawOndrelEmblem(ui::Rect r, bool rounded) {
    const float side = std::min(r.w, r.h);
    if (!(side > 0)) return;
    const draw::DrawList& dl = draw::list;
    EmblemKey key;
    key.rect[0] = r.x, key.rect[1] = r.y, key.rect[2] = r.w, key.rect[3] = r.h;
    key.rounded = rounded ? 1 : 0;
    key.detail = side >= 40 * ui::context.scale ? 1 : 0;
    key.layer = dl.layer;
    key.clip[0] = dl.clip.x0, key.clip[1] = dl.clip.y0;
    key.clip[2] = dl.clip.x1, key.clip[3] = dl.clip.y1;
    key.opacity = dl.opacity;
    key.offset[0] = dl.offset.x, key.offset[1] = dl.offset.y;

    //- Kept: copied in one run.
    EmblemCache& cache = emblemCache();
    ++cache.calls;
    KeptEmblem* oldest = &cache.kept[0];
    for (KeptEmblem& k : cache.kept) {
        if (k.made && std::memcmp(&k.key, &key, sizeof key) == 0) {
            k.used = cache.calls;
            draw::appendInstances(k.records.data(), k.records.size());
            return;
        }
        if (k.used < oldest->used) oldest = &k;
    }

    //- Drawn, then kept in the least recently used slot.
    const size_t before = draw::layerRecords().size();
    drawEmblemShapes(r, rounded, side);
    const std::vector<draw::Instance>& records = draw::layerRecords();
    oldest->records.assign(records.begin() + std::ptrdiff_t(before), records.end());
    oldest->key = key;
    oldest->made = true;
    oldest->used = cache.calls;
}

namespace {

void drawEmblemShapes(ui::Rect r, bool rounded, float side) {
    Painter p;
    p.box = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side / 72};
    const float u = p.box.unit;
    const bool detail = side >= 40 * ui::context.scale;
    const ui::Rect whole{p.box.x, p.box.y, side, side};

    //- Background bands.
    const float R = rounded ? 13.68f * u : 0;
    drawEmblemBand(p.box, 0, 35.04f, R, true, false);
    drawEmblemBand(p.box, 35.04f, 50, R, false, false);
    drawEmblemBand(p.box, 50, 58.3f, R, false, false);
    drawEmblemBand(p.box, 58.3f, 72, R, false, true);

    //- Everything on the background is cut to the box; no shape reaches into the rounded
    // corners, so the square's cut keeps it inside them.
    draw::pushClip(whole);

    //- Stars.
    if (detail) {
        const float stars[6][3] = {{5, 7, 0.5f},    {13, 4, 0.4f},  {34, 6, 0.45f},
                                   {42, 13, 0.35f}, {68, 8, 0.45f}, {51, 3, 0.4f}};
        for (const auto& s : stars) p.circle(s[0], s[1], s[2], 0.6f, 0xB3F4E8E0);
    }

    //- The golden sun, then the pink sun whole down to 40.5 and in three stripes below.
    draw::shadow(p.rect(13.5f, 9.5f, 19, 19), argb(0x73F9B035), 4.5f * u, 9.5f * u);
    const float rg = 7.5f * u;
    draw::gradientRect(p.rect(15.5f, 11.5f, 15, 15), argb(0xFFFFD98A), argb(0xFFF08A1C),
                       draw::radii(rg), 0);
    draw::shadow(p.rect(43, 28.5f, 26, 26), argb(0x66FF5AAE), 5 * u, 13 * u);
    const float rp = 13 * u;
    const float cuts[4][2] = {{28.5f, 12}, {41.9f, 2.2f}, {45.1f, 1.8f}, {47.8f, 1.4f}};
    for (const auto& c : cuts) {
        draw::pushClip(p.rect(43, c[0], 26, c[1]));
        draw::gradientRect(p.rect(43, 28.5f, 26, 21.5f), argb(0xFFFFD27A), argb(0xFFFF5AAE),
                           draw::radii(rp), 0);
        draw::popClip();
    }

    //- The skyline: body, roof, lit rim.
    struct Building {
        float x0, x1, top;
        int roof; // 0 flat, 1 gable, 2 setback
    };
    const Building skyline[5] = {
        {0, 4, 28, 0}, {15, 20.5f, 37, 1}, {20.5f, 26, 33, 2}, {26, 31, 39, 0}, {31, 36, 42, 0}};
    for (const Building& b : skyline) {
        const float w = b.x1 - b.x0, t = std::clamp((b.top - 26) / 24, 0.0f, 1.0f);
        const uint32_t topColour = 0xFF000000u | uint32_t(std::trunc(90 - 48 * t + 0.5f)) |
                                   uint32_t(std::trunc(38 - 20 * t + 0.5f)) << 8 |
                                   uint32_t(std::trunc(72 - 24 * t + 0.5f)) << 16;
        draw::gradientRect(p.rect(b.x0, b.top, w, 50.6f - b.top), topColour, argb(0xFF2A1230), {},
                           0);
        if (b.roof == 1) {
            const float c = (b.x0 + b.x1) / 2;
            draw::quad({p.px(b.x0), p.py(b.top + 0.1f)}, {p.px(c), p.py(b.top - 3.4f)},
                       {p.px(c), p.py(b.top - 3.4f)}, {p.px(b.x1), p.py(b.top + 0.1f)}, topColour);
        } else if (b.roof == 2) {
            draw::fillRoundRect(p.rect(b.x0 + 0.2f * w, b.top - 2.4f, 0.6f * w, 2.5f), topColour,
                                {});
            p.fill(b.x0 + 0.2f * w, b.top - 2.4f, 0.6f * w, 0.75f, 0xD9F07A4A);
        }
        p.fill(b.x0, b.top, w, 0.75f, 0xD9F07A4A);
    }

    //- The golden sun's split streaks and the pink sun's bars on the water.
    const float streaks[5][5] = {{52.2f, 16, 1.5f, 0.9f, 0.62f},
                                 {55.8f, 12, 1.3f, 0.72f, 0.3f},
                                 {59.2f, 8.5f, 1.15f, 0.55f, 0.7f},
                                 {62.4f, 5.5f, 1.0f, 0.42f, 0.4f},
                                 {65.4f, 3.0f, 0.9f, 0.32f, -1}};
    for (const auto& s : streaks) {
        const uint32_t alpha = uint32_t(std::trunc(std::min(1.0f, 0.9f * s[3]) * 255 + 0.5f));
        const uint32_t colour = (alpha << 24) | 0xF9B035u;
        const float xl = 23 - s[1] / 2, xr = 23 + s[1] / 2;
        if (s[4] < 0) {
            p.fill(xl, s[0], s[1], s[2], colour);
            continue;
        }
        const float cut = xl + s[4] * s[1];
        p.fill(xl, s[0], s[4] * s[1] - 0.9f, s[2], colour);
        p.fill(cut + 0.9f, s[0], xr - (cut + 0.9f), s[2], colour);
    }
    const float bars[4][4] = {{46, 52, 20, float(0x8C)},
                              {48.5f, 55, 15, float(0x6B)},
                              {50.75f, 58.4f, 10.5f, float(0x52)},
                              {52.75f, 62, 6.5f, float(0x3D)}};
    for (const auto& b : bars) p.fill(b[0], b[1], b[2], 1.2f, uint32_t(b[3]) << 24 | 0xFF5AAEu);

    //- The wave.
    if (detail) {
        const float width = p.size(1.3f, 1);
        for (int i = 0; i < 6; ++i) {
            const float x = 40 + 6 * float(i);
            p.curve(
                x, 60, x + 3, i % 2 == 0 ? 58.0f : 62.0f, x + 6, 60, 4,
                [&](float) { return width; }, 0xD93FE0CF);
        }
    }

    //- The bridge.
    const uint32_t ink = 0xFF07061A;
    p.fill(0, 47.4f, 54, 3.2f, ink);
    p.fill(4.6f, 12, 2.8f, 54, ink);
    p.fill(10.6f, 12, 2.8f, 54, ink);
    p.fill(3.6f, 10.1f, 10.8f, 3.4f, ink);
    p.fill(7.2f, 22, 3.6f, 2.2f, ink);
    p.fill(7.2f, 34, 3.6f, 2.0f, ink);
    const float cable = p.size(1.7f, 1);
    auto cableWidth = [&](float) { return cable; };
    p.curve(12, 12, 32, 51.79475f, 52, 47.6f, 16, cableWidth, ink);
    p.curve(6, 12, -9, 52.21576f, -24, 48, 10, cableWidth, ink);
    if (detail) {
        const float hangers[8][2] = {{15.6f, 19.51905f}, {20.0f, 26.77386f}, {24.4f, 32.96411f},
                                     {28.8f, 38.08982f}, {33.2f, 42.15099f}, {37.6f, 45.14761f},
                                     {1.6f, 21.93431f},  {-2.8f, 31.0374f}};
        for (const auto& h : hangers) p.fill(h[0] - 0.4f, h[1], 0.8f, 47.6f - h[1], ink);
        p.circle(9, 9.4f, 0.7f, 0.8f, 0xE6FF3B2B);
    }

    //- The palm: trunk, fronds clipped to the box, coconuts.
    const uint32_t palm = 0xFF0C0820;
    p.curve(
        62.5f, 70, 63.5f, 52, 59.5f, 32.5f, detail ? 10 : 4,
        [&](float m) { return p.size(2.6f - 1.1f * m, 1); }, palm);
    const float fronds[6][4] = {{46.5f, 37.5f, 51.5f, 26.5f}, {47.5f, 26, 53, 23.5f},
                                {55.5f, 19, 57, 22.5f},       {67.5f, 21.5f, 64, 21},
                                {72, 29, 67.5f, 23.5f},       {69.5f, 37.5f, 67.5f, 30}};
    for (const auto& f : fronds)
        p.curve(
            59.5f, 32, f[2], f[3], f[0], f[1], detail ? 8 : 4,
            [&](float m) { return p.size(2.0f - 1.65f * m, 1); }, palm);
    if (detail) {
        p.circle(58.8f, 33.6f, 1.0f, 0, palm);
        p.circle(60.6f, 33.9f, 0.9f, 0, palm);
    }
    draw::popClip();
}

} // namespace

} // namespace screens
