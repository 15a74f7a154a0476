// The city scene's building rows: layout, one building with its roof and edges, the window
// grids and their reflections, and the gradient slices that colour them. The two building
// lists are per thread and keep their capacity, so a steady frame allocates nothing.
//
// Index:
//   [buildings]    the lists, gradient slices, one building with its roof and edges
//   [windows]      the window grid
//   [reflections]  kept layouts, the windows' wavering reflections
//   [layer]        the layout, the layer's rows
#include "screens/backdrop/city_buildings.h"

#include "screens/backdrop/scene_maths.h"
#include "screens/backdrop/scene_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace screens {

using namespace scenemath;

//~ [buildings]

std::vector<SceneBuilding>& tmoLayerBuildings() {
    thread_local std::vector<SceneBuilding> list;
    return list;
}

std::vector<SceneBuilding>& tmoReflectionBuildings() {
    thread_local std::vector<SceneBuilding> list;
    return list;
}

void gradientSlice(float mirrorY, bool mirrored, ui::Rect rect, uint32_t a, uint32_t b, float y0,
                   float y1) {
    const float span = y1 - y0;
    const uint32_t top = mix(a, b, clamp01(ratio(rect.y - y0, span)));
    const uint32_t bottom = mix(a, b, clamp01(ratio(rect.y + rect.h - y0, span)));
    if (!mirrored) {
        draw::gradientRect(rect, top, bottom, square, 0);
        return;
    }
    rect.y = 2 * mirrorY - rect.y - rect.h;
    draw::gradientRect(rect, bottom, top, square, 0);
}

void drawTmoSceneBuilding(const SceneView& view, const SceneBuilding& b, uint32_t top,
                          uint32_t bottom, float g0, float g1, uint32_t edgeColour, float e) {
    const float m = view.minSide, Y = view.horizon;
    const bool mirrored = view.mirrored;
    const float et = std::max(1.0f, roundAway(0.0035f * m));
    const bool edges = e > 0.01f && !mirrored;
    auto slice = [&](ui::Rect r) { gradientSlice(Y, mirrored, r, top, bottom, g0, g1); };
    auto edge = [&](float x, float y, float w) {
        if (edges) draw::fillRoundRect({x, y, w, et}, ui::atAlpha(edgeColour, e), square);
    };

    slice({b.x, b.y, b.width, b.height});
    switch (b.style) {
    case 1: {
        ui::Rect block{roundAway(b.x + 0.2f * b.width), b.y - 0.016f * m, roundAway(0.6f * b.width),
                       0.016f * m + 1};
        slice(block);
        edge(b.x, b.y, b.width);
        edge(block.x, block.y, block.w);
        break;
    }
    case 2: {
        ui::Rect lower{roundAway(b.x + 0.15f * b.width), b.y - 0.018f * m,
                       roundAway(0.7f * b.width), 0.018f * m + 1};
        ui::Rect upper{roundAway(b.x + 0.32f * b.width), b.y - 0.036f * m,
                       roundAway(0.36f * b.width), 0.018f * m + 1};
        const float sw = std::max(1.5f, 0.004f * m);
        slice(lower);
        slice(upper);
        slice({b.x + 0.5f * b.width - sw / 2, b.y - 0.086f * m, sw, 0.05f * m + 1});
        edge(b.x, b.y, b.width);
        edge(lower.x, lower.y, lower.w);
        edge(upper.x, upper.y, upper.w);
        break;
    }
    case 3: {
        const float rh = 0.022f * m, span = g1 - g0;
        float yb, ya;
        uint32_t colour;
        if (!mirrored) {
            yb = b.y + 0.5f;
            ya = yb - rh;
            colour = mix(top, bottom, clamp01(ratio(b.y - rh - g0, span)));
        } else {
            yb = 2 * Y - b.y;
            ya = yb + rh;
            colour = mix(top, bottom, clamp01(ratio(b.y - g0, span)));
        }
        const float mid = b.x + b.width / 2;
        draw::quad({b.x, yb}, {mid - 0.5f, ya}, {mid + 0.5f, ya}, {b.x + b.width, yb}, colour);
        if (edges)
            draw::line(mid, ya, b.x + b.width - 0.5f, yb, et, ui::atAlpha(edgeColour, 0.8f * e));
        break;
    }
    default: edge(b.x, b.y, b.width); break;
    }
}

//~ [windows]

namespace {

// A window grid's geometry: sizes and pitches in whole pixels, n + 1 centred columns.
struct WindowGrid {
    float ww = 0, wh = 0, px = 0, py = 0, x0 = 0;
    int32_t n = 0, rows = 0;
    size_t cells() const { return size_t(n + 1) * size_t(rows); }
    float rowY(ui::Rect r, int32_t j) const { return roundAway(r.y + 0.9f * py + float(j) * py); }
};

bool windowGridOf(float m, ui::Rect r, float k, WindowGrid& g) {
    g.ww = std::max(1.0f, roundAway(0.0044f * m * k));
    g.wh = std::max(1.0f, roundAway(1.35f * g.ww));
    g.px = roundAway(2.2f * g.ww), g.py = roundAway(2.15f * g.wh);
    if (!(g.px > 0 && g.py > 0)) return false;
    const float columnsF = std::trunc((r.w - 1.6f * g.ww) / g.px);
    const float rowsF = std::trunc((r.h - 0.9f * g.py - g.py) / g.py);
    if (!(columnsF >= 0 && rowsF >= 1)) return false;
    g.n = int32_t(std::min(columnsF, 1e5f)), g.rows = int32_t(std::min(rowsF, 1e5f));
    g.x0 = roundAway(r.x + (r.w - float(g.n) * g.px - g.ww) / 2);
    return true;
}

// The four keys of the window in row j, column i.
struct WindowKeys {
    uint32_t ka, kb, kc, kd;
};
WindowKeys windowKeys(uint32_t sd, int32_t j, int32_t i) {
    const uint32_t uj = uint32_t(j), ui_ = uint32_t(i);
    return {sd * 2931u + 93u * uj + 3u * ui_, sd * 4885u + 155u * uj + 5u * ui_,
            sd * 8793u + 279u * uj + 9u * ui_, sd * 12701u + 1u + 403u * uj + 13u * ui_};
}

// Each window turns on or off every 45 s at its own phase; with span, narrows it to the clock
// values over which this one does not.
bool windowLit(const WindowKeys& keys, float t, SceneSpan* span) {
    const float phase = 45 * sceneHash(keys.ka);
    const int64_t epoch = int64_t(std::floor(phase + t / 45));
    if (span) limitToEpoch(*span, phase, 45, epoch);
    return sceneHash(uint32_t(epoch) * 7919u + keys.kb) <= 0.4f;
}

// Only 45 % of the windows have a reflection.
bool windowReflected(const WindowKeys& keys) {
    return sceneHash(keys.kd) < 0.45f;
}

} // namespace

void drawTmoSceneWindows(const SceneView& view, ui::Rect r, int32_t seed, float k, float brightness,
                         uint32_t colour) {
    const float W = view.width, m = view.minSide, Y = view.horizon, t = view.clock;
    WindowGrid g;
    if (!windowGridOf(m, r, k, g)) return;
    const float ww = g.ww, wh = g.wh;
    const float base = (0.35f + 0.65f * darkFactor()) * brightness;
    const float dim = 0.55f + 0.45f * smooth((g.x0 - 0.42f * W) / (0.16f * W));
    const uint32_t sd = uint32_t(seed);
    const SceneTurn turn = sceneTurn(1.3f * t);

    for (int32_t j = 0; j < g.rows; ++j) {
        const float rowY = g.rowY(r, j);
        const float ym = 2 * Y - rowY - 2.2f * wh;
        const float depth = ratio(ym - Y, 0.3f * m);
        const float fade = depth < 0 ? 1 : 1 - std::min(depth, 1.0f);
        for (int32_t i = 0; i <= g.n; ++i) {
            const WindowKeys keys = windowKeys(sd, j, i);
            if (view.mirrored && !windowReflected(keys)) continue;
            if (!windowLit(keys, t, nullptr)) continue;
            float v = (0.55f + 0.45f * sceneHash(keys.kc)) * base;
            const float x = g.x0 + float(i) * g.px;
            if (!view.mirrored) {
                draw::fillRoundRect({x, rowY, ww, wh}, ui::atAlpha(colour, v * dim), square);
                continue;
            }
            //- Reflections: longer, wavering and fading with depth.
            const float wx = x + swayAt(sceneSway(0.6f * ww, 0.21f * ym + float(i)), turn);
            draw::fillRoundRect({wx, ym, ww, 2.2f * wh}, ui::atAlpha(colour, v * 0.24f * fade),
                                square);
        }
    }
}

//~ [reflections]

// Kept layouts and reflected windows: the drawn values of the lines above, so the records stay
// the same; only the sway is worked out each frame.

namespace {

// What a layout reads; the list is laid out again when any of it changes.
struct LayoutKey {
    float width = 0, minSide = 0, horizon = 0;
    float nearTowerX = 0, tallTowerX = 0, sunX = 0, sunRadius = 0;
};

void layOutOnce(const SceneView& view, const TmoSceneStyle& style, std::vector<SceneBuilding>& list,
                LayoutKey& kept) {
    const LayoutKey key{view.width,       view.minSide, view.horizon,   style.nearTowerX,
                        style.tallTowerX, style.sunX,   style.sunRadius};
    if (std::memcmp(&key, &kept, sizeof key) == 0 && !list.empty()) return;
    layOutTmoSceneBuildings(view, style, list);
    kept = key;
}

struct ReflectedWindow {
    float x, ym, width, height;
    SceneSway sway;
    uint32_t colour;
};

// One building's lit reflected windows over a clock span, and what they were worked out from.
struct ReflectionGrid {
    struct Key {
        float width = 0, minSide = 0, horizon = 0, dark = 0;
        uint32_t generation = 0;
        float rect[4] = {};
        int32_t seed = 0;
        uint32_t colour = 0;
    } key;
    bool kept = false;
    SceneSpan span;
    std::vector<ReflectedWindow> windows;
};

struct ReflectionCache {
    LayoutKey layerLayout, reflectionLayout;
    std::vector<ReflectionGrid> grids;
    std::vector<draw::FilledRect> rects; // the frame's reflections, drawn in one run
};

ReflectionCache& reflectionCache() {
    thread_local ReflectionCache cache;
    return cache;
}

// The reflected windows of the city row's building b (cell scale 1, brightness 0.9).
void keepReflections(const SceneView& view, ui::Rect r, int32_t seed, uint32_t colour,
                     ReflectionGrid& grid) {
    const float m = view.minSide, Y = view.horizon, t = view.clock;
    grid.windows.clear();
    grid.span = {};
    grid.kept = true;
    WindowGrid g;
    if (!windowGridOf(m, r, 1.0f, g)) return;
    grid.windows.reserve(g.cells());
    const float ww = g.ww, wh = g.wh;
    const float base = (0.35f + 0.65f * darkFactor()) * 0.9f;
    for (int32_t j = 0; j < g.rows; ++j) {
        const float rowY = g.rowY(r, j);
        const float ym = 2 * Y - rowY - 2.2f * wh;
        const float depth = ratio(ym - Y, 0.3f * m);
        const float fade = depth < 0 ? 1 : 1 - std::min(depth, 1.0f);
        for (int32_t i = 0; i <= g.n; ++i) {
            const WindowKeys keys = windowKeys(uint32_t(seed), j, i);
            if (!windowReflected(keys) || !windowLit(keys, t, &grid.span)) continue;
            float v = (0.55f + 0.45f * sceneHash(keys.kc)) * base;
            grid.windows.push_back({g.x0 + float(i) * g.px, ym, ww, 2.2f * wh,
                                    sceneSway(0.6f * ww, 0.21f * ym + float(i)),
                                    ui::atAlpha(colour, v * 0.24f * fade)});
        }
    }
}

} // namespace

void drawTmoSceneWindowReflections(const SceneView& view, const TmoSceneStyle& style) {
    ReflectionCache& cache = reflectionCache();
    std::vector<SceneBuilding>& list = tmoReflectionBuildings();
    layOutOnce(view, style, list, cache.reflectionLayout);
    if (cache.grids.size() < list.size()) cache.grids.resize(list.size());
    const float t = view.clock;
    const uint32_t colour = style.colours[13];
    //- Each building's lit reflected windows, worked out again when its span has passed.
    size_t most = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const SceneBuilding& b = list[k];
        ReflectionGrid& grid = cache.grids[k];
        ReflectionGrid::Key key;
        key.width = view.width, key.minSide = view.minSide, key.horizon = view.horizon;
        key.dark = darkFactor();
        key.generation = scenePiecesGeneration();
        key.rect[0] = b.x, key.rect[1] = b.y, key.rect[2] = b.width, key.rect[3] = b.height;
        key.seed = b.seed, key.colour = colour;
        if (!(grid.kept && std::memcmp(&key, &grid.key, sizeof key) == 0 && grid.span.from <= t &&
              t < grid.span.until)) {
            grid.key = key;
            keepReflections(view, {b.x, b.y, b.width, b.height}, b.seed, colour, grid);
        }
        most += grid.windows.capacity(); // every cell of the grid: steady frames never grow
    }
    //- Swayed this frame, drawn in one run.
    cache.rects.clear();
    cache.rects.reserve(most);
    const SceneTurn turn = sceneTurn(1.3f * t);
    for (size_t k = 0; k < list.size(); ++k) {
        for (const ReflectedWindow& w : cache.grids[k].windows) {
            const float wx = w.x + swayAt(w.sway, turn);
            cache.rects.push_back({{wx, w.ym, w.width, w.height}, w.colour});
        }
    }
    draw::fillRects(cache.rects.data(), cache.rects.size());
}

//~ [layer]

void layOutTmoSceneBuildings(const SceneView& view, const TmoSceneStyle& style,
                             std::vector<SceneBuilding>& list) {
    list.clear();
    const float W = view.width, m = view.minSide, Y = view.horizon;
    if (!(m > 0)) return;
    float x = -0.02f * m;
    int64_t landmark = -1;
    float tallest = -1e30f;
    for (uint32_t i = 0; x < W; ++i) {
        const uint32_t q = 104 + 13 * i;
        const float a = sceneHash(q - 1);
        const float rise = clamp01((x / W - 0.4f) / 0.2f), fall = clamp01((x / W - 0.8f) / 0.13f);
        const float bw = m * (0.036f + 0.028f * sceneHash(q - 3));
        const float ht =
            m * (0.045f + 0.21f * (0.45f + 0.55f * sceneHash(q - 2)) *
                              (0.22f + 0.78f * smooth(rise) * (1 - 0.5f * smooth(fall))));
        const int32_t roof = a < 0.42f ? 0 : a < 0.78f ? 1 : 3;
        const SceneBuilding b{roundAway(x), Y - ht, roundAway(bw) + 1,
                              ht + 1,       roof,   int32_t(7000 + i)};
        //- The landmark: the tallest between the bridge towers, away from the sun.
        if (b.height > tallest && x > style.nearTowerX + 0.05f * m &&
            x < style.tallTowerX - 0.08f * m &&
            std::fabs(b.x + b.width / 2 - style.sunX) > 0.6f * style.sunRadius) {
            tallest = b.height;
            landmark = int64_t(list.size());
        }
        list.push_back(b);
        x += bw * (0.98f + 0.1f * sceneHash(q));
    }
    if (landmark >= 0) list[size_t(landmark)].style = 2;
}

namespace {

// An upright window of a kept layer's building: where it is and its colour, and whether it is
// lit over the clock span [from, until).
struct WindowCell {
    float x, y, phase;
    uint32_t kb, colour, lit;
    double from, until;
};

// A kept building's upright window grid from its cells (made on first use): only a window whose
// span has passed is worked out again. The same records as drawWindowGrid; narrows span.
size_t drawKeptWindows(const SceneView& view, ui::Rect r, int32_t seed, float k, float brightness,
                       uint32_t colour, std::vector<WindowCell>& cells, bool& celled,
                       SceneSpan& span) {
    const float W = view.width, m = view.minSide, t = view.clock;
    WindowGrid g;
    if (!windowGridOf(m, r, k, g)) return 0;
    if (!celled) {
        const float base = (0.35f + 0.65f * darkFactor()) * brightness;
        const float dim = 0.55f + 0.45f * smooth((g.x0 - 0.42f * W) / (0.16f * W));
        cells.clear();
        cells.reserve(g.cells());
        for (int32_t j = 0; j < g.rows; ++j) {
            for (int32_t i = 0; i <= g.n; ++i) {
                const WindowKeys keys = windowKeys(uint32_t(seed), j, i);
                float v = (0.55f + 0.45f * sceneHash(keys.kc)) * base;
                cells.push_back({g.x0 + float(i) * g.px, g.rowY(r, j), 45 * sceneHash(keys.ka),
                                 keys.kb, ui::atAlpha(colour, v * dim), 0, 1e300, -1e300});
            }
        }
        celled = true;
    }
    const double td = t;
    for (WindowCell& c : cells) {
        if (!(c.from <= td && td < c.until)) {
            const int64_t epoch = int64_t(std::floor(c.phase + t / 45));
            SceneSpan own;
            limitToEpoch(own, c.phase, 45, epoch);
            c.from = own.from, c.until = own.until;
            c.lit = sceneHash(uint32_t(epoch) * 7919u + c.kb) <= 0.4f ? 1 : 0;
        }
        if (c.from > span.from) span.from = c.from;
        if (c.until < span.until) span.until = c.until;
        if (c.lit) draw::fillRoundRect({c.x, c.y, g.ww, g.wh}, c.colour, square);
    }
    return cells.size();
}

// One building of the layer's three rows as laid out: 0 low blocks, 1 the city row, 2 the
// front rows; its piece tag.
struct LayerItem {
    uint32_t tag = 0;
    int32_t row = 0;
    SceneBuilding b;
    std::vector<WindowCell> cells; // its upright windows, once first drawn as a piece
    bool celled = false;
};

void layOutLayer(const SceneView& view, const TmoSceneStyle& style, std::vector<LayerItem>& items) {
    items.clear();
    const float W = view.width, m = view.minSide, Y = view.horizon;

    //- Low blocks in the distance, higher toward the right.
    float x = 0;
    for (uint32_t i = 0; x < W; ++i) {
        const uint32_t q = 6 + 7 * i;
        const float ramp = clamp01((x / W - 0.3f) / 0.4f);
        const float bh = (0.7f + 0.5f * smooth(ramp)) * (0.018f + 0.05f * sceneHash(q)) * m;
        const float bw = (0.022f + 0.03f * sceneHash(q - 1)) * m;
        items.push_back({PieceCityLowBlock | i,
                         0,
                         {roundAway(x), Y - bh, roundAway(bw) + 1, bh + 1, 0, int32_t(3000 + i)},
                         {},
                         false});
        x += bw;
    }

    //- The city row.
    std::vector<SceneBuilding>& list = tmoLayerBuildings();
    layOutOnce(view, style, list, reflectionCache().layerLayout);
    for (size_t i = 0; i < list.size(); ++i)
        items.push_back({PieceCityBuilding | uint32_t(i), 1, list[i], {}, false});

    //- Front rows: lower toward the middle on the left, full height right of the tall tower.
    auto frontRow = [&](int32_t firstSeed, float from, float to, bool left) {
        float fx = from;
        for (int32_t sd = firstSeed; fx < to; ++sd) {
            const uint32_t q = 3 * uint32_t(sd) + 4;
            const float f = left ? 1 - 0.65f * smooth((fx - 0.05f * W) / (0.25f * W)) : 1;
            const float ht = (0.04f + 0.08f * sceneHash(q - 2)) * m * f;
            const float a = sceneHash(q - 1);
            const int32_t roof = a < 0.5f ? 0 : a >= 0.8f ? 3 : 1;
            const float bw = (0.05f + 0.035f * sceneHash(q - 3)) * m;
            items.push_back({PieceCityFront | uint32_t(sd),
                             2,
                             {roundAway(fx), Y - ht, roundAway(bw) + 1, ht + 1, roof, sd},
                             {},
                             false});
            fx += bw * (1 + 0.25f * sceneHash(q));
        }
    };
    frontRow(9000, -0.03f * m, 0.3f * W, true);
    frontRow(9100, style.tallTowerX + 0.06f * m, W + 0.03f * m, false);
}

// The laid-out lit layers of the last two contexts (the city and the combined mode's city),
// and a scratch list for the rest: unlit layers, drawn once as a piece, and layers drawn
// outside drawScene.
struct LayerCache {
    uint32_t contexts[2] = {};
    std::vector<LayerItem> items[2], scratch;
    uint32_t turn = 0;
};

std::vector<LayerItem>& layerItems(const SceneView& view, const TmoSceneStyle& style,
                                   uint32_t context) {
    thread_local LayerCache cache;
    if (context == 0) {
        layOutLayer(view, style, cache.scratch);
        return cache.scratch;
    }
    for (size_t k = 0; k < 2; ++k)
        if (cache.contexts[k] == context) return cache.items[k];
    const size_t k = cache.turn++ % 2;
    layOutLayer(view, style, cache.items[k]);
    cache.contexts[k] = context;
    return cache.items[k];
}

// The layer's buildings, back to front; lit, each building with its window grid is one piece.
void drawLayerBuildings(SceneView& view, const TmoSceneStyle& style, bool lit, float tint,
                        uint32_t context) {
    const float m = view.minSide, Y = view.horizon;
    const auto& c = style.colours;
    const float k = std::min(tint, 1.0f);
    auto col = [&](int n) { return mix(c[size_t(n)], c[5], k); };
    const uint32_t low = col(7), cityTop = col(8), cityBottom = col(9);
    const uint32_t frontTop = col(10), frontBottom = col(11);
    const float edge = tint <= 0 ? 0.8f : 0.0f, frontEdge = tint <= 0 ? 0.45f : 0.0f;
    // Each row's window cell scale and brightness.
    const float cellScales[3] = {0.7f, 1.0f, 1.15f}, brightness[3] = {0.35f, 0.9f, 1.0f};

    auto body = [&](const LayerItem& item) {
        const SceneBuilding& b = item.b;
        if (item.row == 0)
            fillPlaced(view, {b.x, b.y, b.width, b.height}, low);
        else if (item.row == 1)
            drawTmoSceneBuilding(view, b, cityTop, cityBottom, Y - 0.32f * m, Y, c[12], edge);
        else
            drawTmoSceneBuilding(view, b, frontTop, frontBottom, Y - 0.14f * m, Y, c[12],
                                 frontEdge);
    };
    for (LayerItem& item : layerItems(view, style, lit ? context : 0)) {
        const SceneBuilding& b = item.b;
        const ui::Rect r{b.x, b.y, b.width, b.height};
        const size_t n = size_t(item.row);
        if (!lit || context == 0) {
            body(item);
            if (lit) drawTmoSceneWindows(view, r, b.seed, cellScales[n], brightness[n], c[13]);
            continue;
        }
        //- A building with its windows: a piece, drawn again when one of them turns.
        drawScenePiece(item.tag, context, view.clock, [&](SceneSpan& span) {
            body(item);
            return 8 + drawKeptWindows(view, r, b.seed, cellScales[n], brightness[n], c[13],
                                       item.cells, item.celled, span);
        });
    }
}

} // namespace

void drawTmoSceneLayer(SceneView& view, const TmoSceneStyle& style, bool lit, float tint) {
    const float W = view.width, m = view.minSide;
    if (!(m > 0 && W > 0)) return;
    //- The style, the tint and lit: what the records depend on besides the view and the clock.
    struct LayerInputs {
        TmoSceneStyle style;
        float tint;
        uint32_t lit;
    } inputs{style, tint, lit ? 1u : 0u};
    // Lit windows reflected in a mirrored view sway with the clock: drawn afresh.
    const uint32_t context =
        lit && view.mirrored ? 0 : scenePieceContext(view, &inputs, sizeof inputs);
    if (lit) return drawLayerBuildings(view, style, lit, tint, context);
    // Unlit, nothing moves: the whole layer is one piece.
    drawScenePiece(PieceCityReflection, context, view.clock, [&](SceneSpan&) {
        const size_t before = draw::layerRecords().size();
        drawLayerBuildings(view, style, lit, tint, context);
        return draw::layerRecords().size() - before;
    });
}

} // namespace screens
