// The city scene's building rows: layout, one building with its roof and edges, the window
// grids and their reflections, and the gradient slices that colour them. The two building
// lists are per thread and keep their capacity, so a steady frame allocates nothing.
#include "screens/city_buildings.h"

#include "screens/scene_maths.h"

#include <algorithm>
#include <cmath>

namespace screens {

using namespace scenemath;

// The reference is to one list per thread: the next layout into it on the same thread clears what
// an earlier caller still holds. Take it, fill it and use it up before laying out again.
std::vector<SceneBuilding>& tmoLayerBuildings() {
    thread_local std::vector<SceneBuilding> list;
    return list;
}

// A list of its own, so filling it leaves the one from tmoLayerBuildings intact.
std::vector<SceneBuilding>& tmoReflectionBuildings() {
    thread_local std::vector<SceneBuilding> list;
    return list;
}

// Colours a rectangle as a cut from a vertical gradient that runs from a at y0 to b at y1, so
// separate rectangles given the same range match in colour at the same height. With y0 = 0 and y1
// = 100, a rectangle from 25 to 75 gets the colours at 25 % and 75 %.
void gradientSlice(float mirrorY, bool mirrored, ui::Rect rect, uint32_t a, uint32_t b, float y0,
                   float y1) {
    const float span = y1 - y0;
    const uint32_t top = mix(a, b, clamp01(ratio(rect.y - y0, span)));
    const uint32_t bottom = mix(a, b, clamp01(ratio(rect.y + rect.h - y0, span)));
    if (!mirrored) {
        draw::gradientRect(rect, top, bottom, square, 0);
        return;
    }
    // Reflecting swaps the edges: with mirrorY = 100, a rectangle from 80 to 90 lands on 110 to
    // 120. What was its top edge is now its bottom one, so the colours are swapped as well.
    rect.y = 2 * mirrorY - rect.y - rect.h;
    draw::gradientRect(rect, bottom, top, square, 0);
}

void drawTmoSceneBuilding(const SceneView& view, const SceneBuilding& b, uint32_t top,
                          uint32_t bottom, float g0, float g1, uint32_t edgeColour, float e) {
    const float m = view.minSide, Y = view.horizon;
    const bool mirrored = view.mirrored;
    // Edge lines scale with the view but stay at least one pixel thick, so they do not vanish in
    // small windows.
    const float et = std::max(1.0f, roundAway(0.0035f * m));
    const bool edges = e > 0.01f && !mirrored;
    // The wall and the roof blocks share g0 and g1, so the colour runs on from one to the next
    // without a step.
    auto slice = [&](ui::Rect r) { gradientSlice(Y, mirrored, r, top, bottom, g0, g1); };
    auto edge = [&](float x, float y, float w) {
        if (edges) draw::fillRoundRect({x, y, w, et}, ui::atAlpha(edgeColour, e), square);
    };

    slice({b.x, b.y, b.width, b.height});
    switch (b.style) {
    case 1: {
        // The extra pixel of height takes the block down to b.y + 1, overlapping the wall so that
        // rounding leaves no gap between them.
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
        // The mast is centred on the building and runs from 0.086 m above the wall's top to one
        // pixel inside the upper block.
        slice({b.x + 0.5f * b.width - sw / 2, b.y - 0.086f * m, sw, 0.05f * m + 1});
        edge(b.x, b.y, b.width);
        edge(lower.x, lower.y, lower.w);
        edge(upper.x, upper.y, upper.w);
        break;
    }
    case 3: {
        // The pitched roof is a quad in one flat colour and does not go through gradientSlice, so
        // it has to be reflected by hand here.
        const float rh = 0.022f * m, span = g1 - g0;
        float yb, ya;
        uint32_t colour;
        if (!mirrored) {
            // The foot of the roof sits half a pixel inside the wall to hide the seam.
            yb = b.y + 0.5f;
            ya = yb - rh;
            colour = mix(top, bottom, clamp01(ratio(b.y - rh - g0, span)));
        } else {
            // Below the horizon the roof points downwards: its foot is the reflection of the
            // wall's top and its ridge lies rh further down.
            yb = 2 * Y - b.y;
            ya = yb + rh;
            colour = mix(top, bottom, clamp01(ratio(b.y - g0, span)));
        }
        const float mid = b.x + b.width / 2;
        // The ridge is one pixel wide rather than a point.
        draw::quad({b.x, yb}, {mid - 0.5f, ya}, {mid + 0.5f, ya}, {b.x + b.width, yb}, colour);
        // Just the slope to the right of the ridge gets an edge line, a little fainter than the
        // flat edges.
        if (edges)
            draw::line(mid, ya, b.x + b.width - 0.5f, yb, et, ui::atAlpha(edgeColour, 0.8f * e));
        break;
    }
    default: edge(b.x, b.y, b.width); break;
    }
}

// Draws the lit windows of one wall. Nothing is stored between frames: each choice is a hash of
// the seed, row and column, so the same seed gives the same wall. Pass the unreflected rectangle
// in both cases; for a mirrored view the rows are reflected below, which keeps reflections matched
// to their windows.
void drawTmoSceneWindows(const SceneView& view, ui::Rect r, int32_t seed, float k, float brightness,
                         uint32_t colour) {
    const float W = view.width, m = view.minSide, Y = view.horizon, t = view.clock;
    //- The grid: window and pitch sizes in whole pixels, centred columns.
    const float ww = std::max(1.0f, roundAway(0.0044f * m * k));
    // With m = 1000 and k = 1, ww is 4.4 rounded to 4, wh is 5.4 rounded to 5, and the pitches are
    // 9 across and 11 down.
    const float wh = std::max(1.0f, roundAway(1.35f * ww));
    const float px = roundAway(2.2f * ww), py = roundAway(2.15f * wh);
    // Written as a negated test so that NaN sizes return here too.
    if (!(px > 0 && py > 0)) return;
    // Continuing with ww = 4 and px = 9, a wall 60 wide gives (60 - 6.4) / 9, cut to 5. The column
    // loop runs to n inclusive, so that is six windows; this is why 0 columns passes the test
    // below while 0 rows does not.
    const float columnsF = std::trunc((r.w - 1.6f * ww) / px);
    const float rowsF = std::trunc((r.h - 0.9f * py - py) / py);
    if (!(columnsF >= 0 && rowsF >= 1)) return;
    // The cap comes before the conversion because turning a float beyond the range of int32_t into
    // one is undefined.
    const int32_t n = int32_t(std::min(columnsF, 1e5f)), rows = int32_t(std::min(rowsF, 1e5f));
    // The grid is n pitches plus one window wide, 49 in the example, and the rest is split between
    // both sides.
    const float x0 = roundAway(r.x + (r.w - float(n) * px - ww) / 2);
    const float base = (0.35f + 0.65f * darkFactor()) * brightness;
    const float dim = 0.55f + 0.45f * smooth((x0 - 0.42f * W) / (0.16f * W));
    const uint32_t sd = uint32_t(seed);

    for (int32_t j = 0; j < rows; ++j) {
        const float rowY = roundAway(r.y + 0.9f * py + float(j) * py);
        // The reflected window is 2.2 times as tall, and its whole height is subtracted so that
        // its lower edge lies at the reflection of rowY.
        const float ym = 2 * Y - rowY - 2.2f * wh;
        const float depth = ratio(ym - Y, 0.3f * m);
        const float fade = depth < 0 ? 1 : 1 - std::min(depth, 1.0f);
        for (int32_t i = 0; i <= n; ++i) {
            //- Each window turns on or off every 45 s at its own phase.
            const uint32_t uj = uint32_t(j), ui_ = uint32_t(i);
            // Four separate keys keep the phase, the on or off choice, the brightness and the
            // presence of a reflection independent of each other. The sums are unsigned, so they
            // wrap without undefined behaviour.
            const uint32_t ka = sd * 2931u + 93u * uj + 3u * ui_;
            const uint32_t kb = sd * 4885u + 155u * uj + 5u * ui_;
            const uint32_t kc = sd * 8793u + 279u * uj + 9u * ui_;
            const uint32_t kd = sd * 12701u + 1u + 403u * uj + 13u * ui_;
            // Only 45 % of the windows have a reflection.
            if (view.mirrored && sceneHash(kd) >= 0.45f) continue;
            // With a hash of 0.5 the phase is 22.5, so the epoch goes from 22 to 23 at t = 22.5 s
            // and on to 24 at 67.5 s.
            const int64_t epoch = int64_t(std::floor(45 * sceneHash(ka) + t / 45));
            // A new epoch means a new hash, not a forced flip: a window may keep its state across
            // the step.
            if (sceneHash(uint32_t(epoch) * 7919u + kb) > 0.4f) continue;
            float v = (0.55f + 0.45f * sceneHash(kc)) * base;
            const float x = x0 + float(i) * px;
            if (!view.mirrored) {
                draw::fillRoundRect({x, rowY, ww, wh}, ui::atAlpha(colour, v * dim), square);
                continue;
            }
            //- Reflections: longer, wavering and fading with depth.
            const float wx = x + 0.6f * ww * std::sin(1.3f * t + 0.21f * ym + float(i));
            draw::fillRoundRect({wx, ym, ww, 2.2f * wh}, ui::atAlpha(colour, v * 0.24f * fade),
                                square);
        }
    }
}

void layOutTmoSceneBuildings(const SceneView& view, const TmoSceneStyle& style,
                             std::vector<SceneBuilding>& list) {
    list.clear();
    const float W = view.width, m = view.minSide, Y = view.horizon;
    // The loop advances by a multiple of m, so without a positive m it would never reach W.
    if (!(m > 0)) return;
    float x = -0.02f * m;
    int64_t landmark = -1;
    float tallest = -1e30f;
    for (uint32_t i = 0; x < W; ++i) {
        // Each building reads the keys q - 3 to q; the step of 13 keeps neighbours from sharing
        // any.
        const uint32_t q = 104 + 13 * i;
        const float a = sceneHash(q - 1);
        // Heights swell toward the right and sink again near the edge: rise goes from 0 at 0.4 W
        // to 1 at 0.6 W, fall from 0 at 0.8 W to 1 at 0.93 W.
        const float rise = clamp01((x / W - 0.4f) / 0.2f), fall = clamp01((x / W - 0.8f) / 0.13f);
        const float bw = m * (0.036f + 0.028f * sceneHash(q - 3));
        const float ht =
            m * (0.045f + 0.21f * (0.45f + 0.55f * sceneHash(q - 2)) *
                              (0.22f + 0.78f * smooth(rise) * (1 - 0.5f * smooth(fall))));
        // Style 2 does not come from the hash; it is kept for the landmark set after the loop.
        const int32_t roof = a < 0.42f ? 0 : a < 0.78f ? 1 : 3;
        // The extra pixel of height reaches just below the horizon, and the one of width covers
        // gaps left by rounding x.
        const SceneBuilding b{roundAway(x), Y - ht, roundAway(bw) + 1,
                              ht + 1,       roof,   int32_t(7000 + i)};
        //- The landmark: the tallest between the bridge towers, away from the sun.
        if (b.height > tallest && x > style.nearTowerX + 0.05f * m &&
            x < style.tallTowerX - 0.08f * m &&
            std::fabs(b.x + b.width / 2 - style.sunX) > 0.6f * style.sunRadius) {
            tallest = b.height;
            // An index taken before push_back, so it names the building about to be added and
            // survives the list growing.
            landmark = int64_t(list.size());
        }
        list.push_back(b);
        x += bw * (0.98f + 0.1f * sceneHash(q));
    }
    // Done last because the tallest is known once all are placed. If no building qualified,
    // landmark is still -1 and the row has none.
    if (landmark >= 0) list[size_t(landmark)].style = 2;
}

void drawTmoSceneLayer(SceneView& view, const TmoSceneStyle& style, bool lit, float tint) {
    const float W = view.width, m = view.minSide, Y = view.horizon;
    // As in the layout, m must be positive or the loops below would not advance.
    if (!(m > 0 && W > 0)) return;
    const auto& c = style.colours;
    const float k = std::min(tint, 1.0f);
    // Tint pulls the wall colours toward colours[5], completely from 1 upwards. Edge and window
    // colours are passed on unmixed, and a tint above 0 switches the edges off instead.
    auto col = [&](int n) { return mix(c[size_t(n)], c[5], k); };

    //- Low blocks in the distance, higher toward the right.
    float x = 0;
    // The rows are drawn from back to front, so the order of the three parts decides what covers
    // what.
    for (uint32_t i = 0; x < W; ++i) {
        const uint32_t q = 6 + 7 * i;
        const float ramp = clamp01((x / W - 0.3f) / 0.4f);
        const float bh = (0.7f + 0.5f * smooth(ramp)) * (0.018f + 0.05f * sceneHash(q)) * m;
        const float bw = (0.022f + 0.03f * sceneHash(q - 1)) * m;
        const ui::Rect r{roundAway(x), Y - bh, roundAway(bw) + 1, bh + 1};
        fillPlaced(view, r, col(7));
        if (lit) drawTmoSceneWindows(view, r, int32_t(3000 + i), 0.7f, 0.35f, c[13]);
        x += bw;
    }

    //- The city row.
    std::vector<SceneBuilding>& list = tmoLayerBuildings();
    layOutTmoSceneBuildings(view, style, list);
    for (const SceneBuilding& b : list) {
        // The gradient range belongs to the row, not to the building, so walls of different
        // heights have the same colour at the same level.
        drawTmoSceneBuilding(view, b, col(8), col(9), Y - 0.32f * m, Y, c[12],
                             tint <= 0 ? 0.8f : 0.0f);
        if (lit)
            drawTmoSceneWindows(view, {b.x, b.y, b.width, b.height}, b.seed, 1.0f, 0.9f, c[13]);
    }

    //- Front rows: lower toward the middle on the left, full height right of the tall tower.
    auto frontRow = [&](int32_t firstSeed, float from, float to, bool left) {
        float fx = from;
        for (int32_t sd = firstSeed; fx < to; ++sd) {
            // Keys advance by 3 while four are read, so the hash that sets the gap after one
            // building also sets the width of the next.
            const uint32_t q = 3 * uint32_t(sd) + 4;
            const float f = left ? 1 - 0.65f * smooth((fx - 0.05f * W) / (0.25f * W)) : 1;
            const float ht = (0.04f + 0.08f * sceneHash(q - 2)) * m * f;
            const float a = sceneHash(q - 1);
            const int32_t roof = a < 0.5f ? 0 : a >= 0.8f ? 3 : 1;
            const float bw = (0.05f + 0.035f * sceneHash(q - 3)) * m;
            const SceneBuilding b{roundAway(fx), Y - ht, roundAway(bw) + 1, ht + 1, roof, sd};
            drawTmoSceneBuilding(view, b, col(10), col(11), Y - 0.14f * m, Y, c[12],
                                 tint <= 0 ? 0.45f : 0.0f);
            if (lit)
                drawTmoSceneWindows(view, {b.x, b.y, b.width, b.height}, sd, 1.15f, 1.0f, c[13]);
            fx += bw * (1 + 0.25f * sceneHash(q));
        }
    };
    // Both rows reach a little past the window's sides so no bare strip shows there. Their seeds
    // start 100 apart, which makes them differ.
    frontRow(9000, -0.03f * m, 0.3f * W, true);
    frontRow(9100, style.tallTowerX + 0.06f * m, W + 0.03f * m, false);
}

} // namespace screens
