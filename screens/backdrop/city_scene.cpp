// The first game's city scene: its style block and its composition, back to front. The
// building rows are in screens/city_buildings.cpp.
//
// Index:
//   [style]   the colour table, tmoSceneStyle
//   [scene]   drawTmoScene: sky, stars, sun, city, water, reflections, glints, waves
//   [bridge]  towers, roadway, cables and hangers, warning lights, traffic, veil
#include "screens/backdrop/city_scene.h"

#include "screens/backdrop/city_buildings.h"
#include "screens/backdrop/scene_maths.h"
#include "screens/backdrop/scene_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace screens {

using namespace scenemath;

//~ [style]

namespace {

struct StyleColour {
    uint8_t light[3], dark[3]; // red, green, blue
};

const StyleColour styleColours[23] = {
    {{213, 223, 240}, {11, 10, 36}},    // sky, top
    {{228, 221, 232}, {42, 16, 52}},    // sky at half the horizon height
    {{244, 207, 184}, {134, 28, 36}},   // sky at 0.82 of the horizon height
    {{247, 185, 140}, {224, 88, 47}},   // sky at the horizon; wave lines
    {{237, 201, 184}, {94, 26, 36}},    // water at the horizon
    {{226, 224, 236}, {42, 16, 40}},    // water at 0.28 depth; reflection fade; building tint
    {{234, 238, 247}, {10, 9, 32}},     // water at the bottom
    {{198, 179, 198}, {92, 28, 46}},    // low far blocks
    {{142, 124, 162}, {85, 36, 74}},    // city buildings, top
    {{94, 86, 128}, {38, 16, 48}},      // city buildings, bottom
    {{76, 70, 112}, {36, 16, 48}},      // front buildings, top
    {{56, 52, 88}, {18, 8, 28}},        // front buildings, bottom
    {{255, 240, 210}, {240, 122, 74}},  // lit roof edges; tower highlights
    {{255, 231, 176}, {255, 197, 96}},  // windows
    {{42, 46, 82}, {7, 6, 26}},         // bridge, roadway, cables
    {{255, 252, 242}, {255, 220, 144}}, // sun, top; glints
    {{255, 227, 166}, {240, 134, 26}},  // sun, bottom
    {{255, 204, 106}, {249, 176, 53}},  // sun glow and path
    {{242, 162, 12}, {249, 176, 53}},   // glints (mixed with the sun's top)
    {{255, 255, 255}, {244, 232, 224}}, // stars
    {{229, 57, 42}, {255, 59, 43}},     // warning lights
    {{255, 255, 255}, {255, 241, 214}}, // traffic, first lane
    {{229, 57, 42}, {255, 70, 54}},     // traffic, second lane
};

} // namespace

void tmoSceneStyle(TmoSceneStyle& style, const SceneView& view, float progress) {
    const float d = clamp01(view.dark);
    for (size_t k = 0; k < style.colours.size(); ++k) {
        uint32_t word = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            float l = styleColours[k].light[c], dk = styleColours[k].dark[c];
            word |= uint32_t(std::trunc(l + (dk - l) * d + 0.5f)) << (8 * c);
        }
        style.colours[k] = word;
    }
    const float W = view.width, m = view.minSide, Y = view.horizon, s = uiScale();
    style.unit = std::max(4.0f, roundAway(0.016f * m));
    style.roadY = Y - style.unit;
    style.tallTowerX = W - std::max(0.17f * m, 0.13f * W);
    style.tallTowerTop = Y - 0.5f * m;
    style.nearTowerX = std::max(0.53f * W, style.tallTowerX - 1.05f * m);
    style.nearTowerTop = Y - 0.215f * m;
    const float K = 530 * s + std::max(0.07f * W, 56 * s);
    const float v = (style.tallTowerX - K) / 2;
    style.sunRadius = v < 0.075f * m ? 0.075f * m : std::min(0.125f * m, v);
    style.sunX =
        std::min(style.tallTowerX,
                 std::max(style.sunRadius + K,
                          style.nearTowerX + 0.62f * (style.tallTowerX - style.nearTowerX)));
    style.sunY = Y - (0.25f + 0.05f * progress) * m;
}

//~ [scene]

namespace {

void drawBridge(const SceneView& view, const TmoSceneStyle& style);

// The stars' still values for one view and scale, worked out once; only the twinkle moves.
struct CityStar {
    float x, y, r, speed, phase, strength, top, middle;
};
struct CityStars {
    float key[5] = {}; // width, height, minSide, horizon, scale
    bool made = false;
    std::array<CityStar, 45> stars{};
};

const CityStars& cityStars(const SceneView& view, float s) {
    thread_local CityStars cache;
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    const float key[5] = {W, H, m, Y, s};
    if (cache.made && std::memcmp(key, cache.key, sizeof key) == 0) return cache;
    for (uint32_t i = 0; i < 45; ++i) {
        CityStar& star = cache.stars[i];
        star.x = W * sceneHash(400 + 3 * i);
        star.y = 0.5f * Y * std::pow(sceneHash(401 + 3 * i), 1.4f);
        star.r = std::max(0.6f, m * (0.0008f + 0.0012f * sceneHash(400 + 11 * i)));
        star.speed = 0.5f + 1.3f * sceneHash(400 + 5 * i);
        star.phase = 6.28f * sceneHash(400 + 7 * i);
        const float x = star.x, y = star.y;
        star.top = 0.15f + 0.85f * smooth((y - 35.2f * s) / (30.8f * s));
        star.middle = 1 - 0.7f * smooth((y - 0.17f * H) / (0.06f * H)) *
                              (1 - smooth((x - 0.5f * W) / (0.08f * W))) *
                              (1 - smooth((y - 0.56f * H) / (0.07f * H)));
        star.strength = 0.25f + 0.5f * sceneHash(402 + 3 * i);
    }
    std::memcpy(cache.key, key, sizeof key);
    cache.made = true;
    return cache;
}

} // namespace

void drawTmoScene(SceneView& view, float progress) {
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    const float t = view.clock, s = uiScale(), dark = view.dark, wh = H - Y;
    if (!(m > 0)) return;
    TmoSceneStyle style;
    tmoSceneStyle(style, view, progress);
    const auto& c = style.colours;

    //- Sky bands.
    draw::gradientRect({0, 0, W, 0.5f * Y + 1}, c[0], c[1], square, 0);
    draw::gradientRect({0, 0.5f * Y, W, 0.32f * Y + 1}, c[1], c[2], square, 0);
    draw::gradientRect({0, 0.82f * Y, W, 0.18f * Y + 1}, c[2], c[3], square, 0);

    //- Stars on the dark palette.
    if (dark >= 0.01f) {
        const CityStars& stars = cityStars(view, s);
        for (const CityStar& star : stars.stars) {
            float twinkle = sceneSin(star.speed * t + star.phase);
            float strength =
                (0.6f + 0.4f * twinkle) * star.strength * star.top * star.middle * dark;
            draw::circle(star.x, star.y, star.r, ui::atAlpha(c[19], strength));
        }
    }

    //- The sun and its glow.
    const float r = style.sunRadius, sx = style.sunX, sy = style.sunY;
    draw::shadow({sx - 2.4f * r, sy - 2.4f * r, 4.8f * r, 4.8f * r}, ui::withAlpha(c[17], 0x1A),
                 0.9f * r, 2.4f * r);
    draw::shadow({sx - 1.6f * r, sy - 1.6f * r, 3.2f * r, 3.2f * r}, ui::withAlpha(c[17], 0x29),
                 0.35f * r, 1.6f * r);
    draw::shadow({sx - 1.18f * r, sy - 1.18f * r, 2.36f * r, 2.36f * r}, ui::withAlpha(c[17], 0x4D),
                 0.12f * r, 1.18f * r);
    draw::gradientRect({sx - r, sy - r, 2 * r, 2 * r}, c[15], c[16], draw::radii(r), 0);

    //- The city, then the water.
    drawTmoSceneLayer(view, style, true, 0);
    draw::gradientRect({0, Y, W, 0.28f * wh + 1}, c[4], c[5], square, 0);
    draw::gradientRect({0, Y + 0.28f * wh, W, 0.72f * wh + 1}, c[5], c[6], square, 0);
    draw::pushClip({0, Y, W, wh});

    //- The city's reflection, the near tower's mirrored legs, the fade.
    view.mirrored = true;
    draw::pushClip({0, Y, W, 0.5f * wh});
    drawTmoSceneLayer(view, style, false, 0.7f);
    const uint32_t legs = mix(c[14], c[5], 0.45f);
    const float nx = style.nearTowerX, legH = Y - style.nearTowerTop;
    draw::fillRoundRect({nx - 0.013f * m - 0.012f * m, Y, 0.012f * m, legH}, legs, square);
    draw::fillRoundRect({nx + 0.013f * m, Y, 0.012f * m, legH}, legs, square);
    draw::popClip();
    draw::gradientRect({0, Y, W, 0.5f * wh + 1}, ui::withAlpha(c[5], 0), c[5], square, 0);

    //- The windows' wavering reflections.
    drawTmoSceneWindowReflections(view, style);
    view.mirrored = false;

    //- The sun's path and its split glints.
    draw::shadow({sx - 0.7f * r, Y, 1.4f * r, 0.8f * wh}, ui::withAlpha(c[17], 0x1F), 0.35f * r,
                 0.5f * r);
    const float g = std::max(2.0f, 0.0085f * m);
    float y = Y + 1.2f * g;
    for (int i = 0; i <= 8 && y < H; ++i) {
        const float fi = float(i);
        const float gh = std::max(1.0f, roundAway((1 - 0.07f * fi) * g));
        const float L =
            (1.75f - 0.17f * fi) * r * (0.85f + 0.15f * sceneSin(1.05f * t + 1.9f * fi));
        const float shift = 0.06f * r * sceneSin(0.65f * t + 2.4f * fi);
        const float split = 0.3f + 0.4f * (0.5f + 0.5f * sceneSin(0.4f * t + 1.3f * fi));
        const float gap = (1 + 0.08f * fi) * 0.09f * r;
        const float x0 = sx - L / 2 + shift;
        const uint32_t colour =
            ui::withAlpha(mix(c[15], c[18], std::min(1.0f, 0.4f + 0.06f * fi)),
                          ui::alphaByte((0.75f - 0.07f * fi) * (0.55f + 0.45f * dark)));
        draw::fillRoundRect({roundAway(x0), roundAway(y), roundAway(L * split - gap / 2), gh},
                            colour, draw::radii(gh / 2));
        draw::fillRoundRect({roundAway(x0 + L * split + gap / 2), roundAway(y),
                             roundAway(L * (1 - split) - gap / 2), gh},
                            colour, draw::radii(gh / 2));
        y += 1.9f * gh + 0.55f * fi * gh;
    }

    //- Wave lines, one pixel high at every scale.
    for (int i = 0; i <= 9; ++i) {
        const float f = frac((float(i) + 0.4f * t) / 10);
        const float strength = smooth(f / 0.08f) * (0.015f + 0.07f * (1 - f));
        draw::fillRoundRect({0, Y + wh * f * f, W, 1}, ui::atAlpha(c[3], strength), square);
    }
    draw::popClip();

    drawBridge(view, style);

    //- The veil over the left of the sky on the dark palette.
    const uint32_t veil = mix(c[1], c[0], 0.5f);
    draw::gradientRect({0, 0, 0.62f * W, Y}, ui::atAlpha(veil, 0.35f * dark), ui::atAlpha(veil, 0),
                       square, 1);
}

//~ [bridge]

namespace {

// A parabola y = a (x - x0)^2 + y0.
struct Curve {
    float a = 0, x0 = 0, y0 = 0;
    float at(float x) const { return a * (x - x0) * (x - x0) + y0; }
};

float rootOrZero(float v) {
    return v > 0 ? std::sqrt(v) : 0;
}

// Through (x, y) with its vertex at (x0, y0); flat when x is within 0.001 of x0.
Curve curveThrough(float x0, float y0, float x, float y) {
    const float dx = x - x0;
    return {std::fabs(dx) > 0.001f ? (y - y0) / (dx * dx) : 0, x0, y0};
}

void drawHangers(const Curve& curve, float from, float to, float p, float hw, float roadY,
                 uint32_t colour) {
    for (float x = from + 0.7f * p; x < to - 0.4f * p; x += p) {
        float y = curve.at(x);
        if (y < roadY - 2)
            draw::fillRoundRect({roundAway(x - hw / 2), y, hw, roadY - y + 1}, colour, square);
    }
}

void drawCable(const Curve& curve, float from, float to, float width, float limit,
               uint32_t colour) {
    float px = from, py = curve.at(from);
    for (int k = 1; k <= 48; ++k) {
        float x = from + (to - from) * float(k) / 48;
        float y = std::min(limit, curve.at(x));
        draw::line(px, py, x, y, width, colour);
        px = x, py = y;
    }
}

void drawWarningLight(float cx, float cy, float size, float strength, uint32_t colour) {
    draw::shadow({cx - 3 * size, cy - 3 * size, 6 * size, 6 * size},
                 ui::atAlpha(colour, 0.5f * strength), 1.4f * size, 3 * size);
    draw::circle(cx, cy, size, ui::atAlpha(colour, strength));
}

// The towers, the roadway, the hangers and the cables.
void drawBridgeFrame(const SceneView& view, const TmoSceneStyle& style) {
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    const float wh = H - Y;
    const auto& c = style.colours;
    const uint32_t ink = c[14];
    const float nx = style.nearTowerX, nTop = style.nearTowerTop;
    const float tx = style.tallTowerX, tTop = style.tallTowerTop, roadY = style.roadY;

    //- The near tower and the roadway.
    draw::fillRoundRect({nx - 0.025f * m, nTop, 0.012f * m, Y - nTop}, ink, square);
    draw::fillRoundRect({nx + 0.013f * m, nTop, 0.012f * m, Y - nTop}, ink, square);
    draw::fillRoundRect({nx - 0.013f * m - 0.0168f * m, nTop - 0.008f * m, 0.0596f * m, 0.011f * m},
                        ink, square);
    draw::fillRoundRect({nx - 0.013f * m, nTop + 0.36f * (Y - nTop), 0.026f * m, 0.008f * m}, ink,
                        square);
    draw::fillRoundRect({0, roadY, W, Y - roadY + 1}, ink, square);

    //- Cable geometry: the main span's vertex between the tops, the side spans' anchors.
    const float yv = roadY - 0.03f * m;
    const float rootTall = rootOrZero(yv - tTop), rootNear = rootOrZero(yv - nTop);
    const float xv = (rootTall * nx + rootNear * tx) / std::max(0.001f, rootNear + rootTall);
    const Curve main = curveThrough(xv, yv, nx, nTop);
    const float D = tx - nx, ya = roadY + 0.001f * m;
    const float R = tx + 0.62f * D, Lx = nx - 0.62f * D;
    const Curve right = curveThrough(R, ya, tx, tTop);
    const Curve left = curveThrough(Lx, ya, nx, nTop);

    //- Hangers, then the three cables.
    const float p = 0.034f * m, hw = std::max(1.0f, 0.0018f * m);
    if (p > 0) {
        drawHangers(main, nx, tx, p, hw, roadY, ink);
        drawHangers(left, Lx, nx, p, hw, roadY, ink);
        drawHangers(right, tx, std::min(R, W + p), p, hw, roadY, ink);
    }
    const float cw = std::max(1.5f, 0.0055f * m), limit = roadY - 0.002f * m;
    drawCable(main, nx, tx, cw, limit, ink);
    drawCable(left, nx, Lx, 0.85f * cw, limit, ink);
    drawCable(right, tx, R, cw, limit, ink);

    //- The tall tower: legs through the water, cap, beams, highlights.
    const float xL = tx - 0.052f * m, xR = tx + 0.026f * m, leg = 0.026f * m;
    draw::fillRoundRect({xL, tTop, leg, H - tTop + 1}, ink, square);
    draw::fillRoundRect({xR, tTop, leg, H - tTop + 1}, ink, square);
    draw::fillRoundRect({xL - 0.008f * m, tTop - 0.016f * m, 0.12f * m, 0.026f * m}, ink, square);
    const float beamX = tx - 0.026f * m - 1, beamW = 0.052f * m + 2;
    draw::fillRoundRect({beamX, tTop + 0.3f * (roadY - tTop), beamW, 0.02f * m}, ink, square);
    draw::fillRoundRect({beamX, tTop + 0.66f * (roadY - tTop), beamW, 0.018f * m}, ink, square);
    draw::fillRoundRect({beamX, Y + 0.35f * wh, beamW, 0.016f * m}, ink, square);
    const float hlW = std::max(1.0f, 0.0025f * m), hlH = roadY - tTop - 0.01f * m;
    draw::fillRoundRect({xL, tTop + 0.01f * m, hlW, hlH}, ui::withAlpha(c[12], 0x38), square);
    draw::fillRoundRect({xR, tTop + 0.01f * m, hlW, hlH}, ui::withAlpha(c[12], 0x24), square);
}

void drawBridge(const SceneView& view, const TmoSceneStyle& style) {
    const float W = view.width, m = view.minSide, t = view.clock, dark = view.dark;
    const auto& c = style.colours;
    const float nx = style.nearTowerX, nTop = style.nearTowerTop;
    const float tx = style.tallTowerX, tTop = style.tallTowerTop, roadY = style.roadY;

    //- Everything but the lights and the traffic stands still: one piece.
    const uint32_t context = scenePieceContext(view, &style, sizeof style);
    drawScenePiece(PieceCityBridge, context, view.clock, [&](SceneSpan&) {
        const size_t before = draw::layerRecords().size();
        drawBridgeFrame(view, style);
        return draw::layerRecords().size() - before;
    });
    const float xL = tx - 0.052f * m, xR = tx + 0.026f * m;

    //- Warning lights blinking every 2.2 s, the near tower's half a period later.
    const float lw = std::max(1.2f, 0.0032f * m), glow = 0.45f + 0.55f * dark;
    const float A = glow * (sceneFmod(t, 2.2f) < 1.1f ? 1.0f : 0.25f);
    drawWarningLight(xL + 0.013f * m, tTop - 0.02f * m, lw, A, c[20]);
    drawWarningLight(xR + 0.013f * m, tTop - 0.02f * m, lw, A, c[20]);
    const float An = glow * (sceneFmod(t + 1.1f, 2.2f) < 1.1f ? 1.0f : 0.25f);
    drawWarningLight(nx, nTop - 0.012f * m, 0.8f * lw, An, c[20]);

    //- Traffic: two lanes of paired lights, right at 0.024m/s and left at 0.03m/s.
    const float quotient = W / (0.13f * m);
    if (!(quotient >= -1)) return;
    const int32_t count = std::max(1, int32_t(quotient) + 2);
    const float dr = std::max(0.8f, 0.0015f * m), yc = roadY + 0.5f * style.unit;
    const float strength = (0.35f + 0.65f * dark) * 0.7f, P = W + 0.2f * m;
    const uint32_t laneOne = ui::atAlpha(c[21], strength), laneTwo = ui::atAlpha(c[22], strength);
    for (int32_t k = 0; k < count; ++k) {
        float pos = sceneFmod(sceneHash(7u * uint32_t(k)) * P + 0.024f * m * t, P);
        float x = pos - 0.1f * m, y = yc - 0.8f * dr;
        draw::circle(x, y, dr, laneOne);
        draw::circle(x + 3 * dr, y, dr, laneOne);
    }
    for (int32_t k = 0; k < count; ++k) {
        float pos = sceneFmod(sceneHash(7000u + 7u * uint32_t(k)) * P + 0.03f * m * t, P);
        float x = P - pos - 0.1f * m, y = yc + 0.8f * dr;
        draw::circle(x, y, dr, laneTwo);
        draw::circle(x + 3 * dr, y, dr, laneTwo);
    }
}

} // namespace

} // namespace screens
