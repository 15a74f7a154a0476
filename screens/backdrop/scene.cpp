// The backdrop and the sunset scene's layers, a function of the view, the palette and the
// clock; randomness is sceneHash of small keys. Parts that stand still or change only in steps
// are kept between frames as pieces (screens/scene_pieces.h); the rest is drawn each frame.
//
// Index:
//   [state]     what the layers share within a frame
//   [towers]    the landmark table
//   [backdrop]  drawScene, the sunset scene, the combined overlay
//   [sky]       stars, sun, crossing lights, drifting streaks
//   [skyline]   skyline, lit windows
//   [water]     water, reflection, glints, waves, horizon
#include "screens/backdrop/scene.h"

#include "platform/input.h"
#include "screens/backdrop/city_scene.h"
#include "screens/backdrop/scene_maths.h"
#include "screens/backdrop/scene_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace screens {

using namespace scenemath;

//~ [state]

namespace {

struct SceneState {
    bool layersAgain = false; // the combined overlay draws the sunset's layers again
};
SceneState sceneState;

} // namespace

//~ [towers]

const std::array<LandmarkTower, 8> landmarkTowers = {{
    {0.425f, 0.050f, 0.095f, 1},
    {0.468f, 0.036f, 0.158f, 3},
    {0.500f, 0.058f, 0.118f, 2},
    {0.551f, 0.040f, 0.072f, 0},
    {0.583f, 0.048f, 0.092f, 1},
    {0.900f, 0.046f, 0.084f, 2},
    {0.938f, 0.052f, 0.128f, 1},
    {0.982f, 0.044f, 0.070f, 0},
}};

//~ [backdrop]

namespace {

void drawSunset(SceneView& view, float sunX, float sunR, float lift) {
    drawStars(view);
    drawSun(view, sunX, view.horizon - lift * sunR, sunR);
    drawMovingLights(view);
    drawDriftingShapes(view, sunX, sunR);
    drawSkyline(view, true, 0);
    drawWater(view, sunX, sunR);
}

// Horizontal strips from the colour at the seam to transparent, b pixels high.
void drawSeamBands(float x, float width, float y0, float y1, float band, float span, float base,
                   const TmoSceneStyle& style, bool sky) {
    const auto& c = style.colours;
    for (float y = y0; y < y1; y += band) {
        float h = std::min(y1 - y, band);
        float v = (y + h / 2 - base) / span;
        uint32_t colour;
        if (sky) {
            if (v < 0.5f)
                colour = mix(c[0], c[1], clamp01(2 * v));
            else if (v < 0.82f)
                colour = mix(c[1], c[2], clamp01((v - 0.5f) / 0.32f));
            else
                colour = mix(c[2], c[3], clamp01((v - 0.82f) / 0.18f));
        } else {
            colour = v < 0.28f ? mix(c[4], c[5], clamp01(v / 0.28f))
                               : mix(c[5], c[6], clamp01((v - 0.28f) / 0.72f));
        }
        draw::gradientRect({x, y, width, h}, colour, ui::withAlpha(colour, 0), square, 1);
    }
}

void drawCombinedOverlay(SceneView& view, float progress, float lift) {
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    drawSunset(view, 0.88f * W, 0.17f * m, lift);

    SceneView city = view;
    city.width = 0.84f * W;
    TmoSceneStyle style;
    tmoSceneStyle(style, city, progress);
    const float seamX = roundAway((0.026f * m + style.tallTowerX) + 0.026f * m);
    const float seamW = std::max(0.16f * m, 0.14f * W);

    draw::pushClip({0, 0, seamX, H});
    drawTmoScene(city, progress);
    draw::popClip();

    //- The seam's bands and haze stand still: one piece.
    const uint32_t context = scenePieceContext(view, &style, sizeof style);
    drawScenePiece(PieceSeam, context, view.clock, [&](SceneSpan&) {
        const size_t before = draw::layerRecords().size();
        const float band = std::max(2.0f, roundAway(3 * uiScale()));
        drawSeamBands(seamX, seamW, 0, Y, band, Y, 0, style, true);
        drawSeamBands(seamX, seamW, Y, H, band, std::max(1.0f, H - Y), Y, style, false);
        const uint32_t haze = style.colours[14];
        draw::gradientRect({seamX - 1, style.roadY, 1.3f * seamW, Y - style.roadY + 1}, haze,
                           ui::withAlpha(haze, 0), square, 1);
        return draw::layerRecords().size() - before;
    });
}

} // namespace

void drawScene(ui::Rect rect, float homeness, bool animate, const SceneInputs& in) {
    const double now = ui::context.now;
    const float motion = ui::context.motion; // 0 under reduced motion
    //- The view; a view under one pixel (or not a number) draws nothing.
    SceneView view;
    view.width = rect.w;
    view.height = rect.h;
    if (!(view.width >= 1 && view.height >= 1) || !std::isfinite(view.width) ||
        !std::isfinite(view.height))
        return;
    view.minSide = std::min(view.width, view.height);
    view.horizon = roundAway(0.7f * view.height);
    view.clock = motion > 0 ? float(std::fmod(now + in.clockOffset, 3600.0)) : 20.0f;
    view.dark = in.dark;
    view.accent = in.accent;
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    // The fade's last steps draw as its end: from there an opaque colour's alpha would round
    // to 254 at most one below 255, no stroke of it shows, and the scene stands still (the
    // renderer keeps it as a picture and leaves out what its opaque parts hide) half a second
    // sooner.
    const float s = uiScale(), x = homeness >= 253.5f / 255 ? 1.0f : homeness;

    //- Base wash, horizon glow and the two soft glows.
    draw::gradientRect({0, 0, W, H}, ui::colour(ui::role::sceneBase), ui::colour(ui::role::window),
                       square, 0);
    if (x > 0.01f) {
        const uint32_t glow = ui::colour(ui::role::sceneSkylineLight);
        draw::gradientRect({0, Y - 0.42f * H, W, 0.42f * H + s}, ui::atAlpha(glow, 0),
                           ui::atAlpha(glow, std::min(x, 1.0f)), square, 0);
    }
    draw::shadow({0.62f * W, -0.25f * H, 0.5f * W, 0.55f * H},
                 ui::colourAt(ui::role::accent, 0.05f * x + 0.09f), 0.22f * m, 0.2f * m);
    draw::shadow({-0.2f * W, 0.65f * H, 0.55f * W, 0.5f * H},
                 ui::withAlpha(ui::colour(ui::role::accentHover), 0x0F), 0.25f * m, 0.2f * m);
    if (!(x > 0.01f)) return;

    //- The scenes, faded by the home-ness, the accent and the combined factor.
    const float e = 1 - std::pow(1 - std::min(x, 1.0f), 3.0f);
    const float lift = 0.15f + 0.45f * e;
    const float a = in.accent, c = in.combined;
    beginScenePieces(view);
    // The combined overlay draws its own sunset: the plain one gives way as it comes in.
    const bool sunset = a < 0.999f && c < 0.999f;
    sceneState.layersAgain = sunset && c > 0.001f;
    if (sunset) {
        draw::pushOpacity(x * (1 - c));
        drawSunset(view, 0.73f * W, 0.24f * m, lift);
        draw::popOpacity();
    }
    if (a > 0.001f) {
        draw::pushOpacity(a * x);
        drawTmoScene(view, e);
        draw::popOpacity();
    }
    if (c > 0.001f) {
        draw::pushOpacity(x * c);
        drawCombinedOverlay(view, e, lift);
        draw::popOpacity();
    }
    endScenePieces();
    sceneState.layersAgain = false;

    //- Frames only while the scenery shows and moves.
    if (animate && motion > 0)
        ui::requestWakeAt(now + (platform::input.active ? 1.0 / 30 : 1.0 / 15));
}

//~ [sky]

namespace {

// The stars' still values for one view and scale, worked out once; only the twinkle moves.
struct Star {
    float x, y, r, speed, phase, strength;
};
struct Stars {
    float key[3] = {}; // width, horizon, scale
    bool made = false;
    std::array<Star, 60> stars{};
};

const Stars& sunsetStars(float W, float Y, float s) {
    thread_local Stars cache;
    const float key[3] = {W, Y, s};
    if (cache.made && std::memcmp(key, cache.key, sizeof key) == 0) return cache;
    for (uint32_t i = 0; i < 60; ++i) {
        Star& star = cache.stars[i];
        star.x = sceneHash(3 * i) * W;
        star.y = std::pow(sceneHash(3 * i + 1), 1.6f) * Y * 0.62f;
        star.speed = 0.6f + 1.4f * sceneHash(5 * i);
        star.phase = 6.28f * sceneHash(7 * i);
        star.strength = 0.25f + 0.55f * sceneHash(3 * i + 2);
        star.r = s * (0.55f + 0.7f * sceneHash(11 * i));
    }
    std::memcpy(cache.key, key, sizeof key);
    cache.made = true;
    return cache;
}

// A layer that changes with every clock value and that the combined overlay draws again in
// the same frame under the same inputs (the sunset's stars and crossing lights): its last
// records and what they were drawn under.
struct Repeat {
    uint32_t context = 0;
    float clock = 0;
    std::vector<draw::Instance> records;
};

// Draws a layer through its repeat: copied while the context (the view, the draw state and the
// tag) and the clock match, else drawn and, when the overlay follows, kept (at most most
// records, so steady frames allocate nothing).
template <typename Draw>
void drawRepeatable(Repeat& repeat, uint32_t tag, const SceneView& view, size_t most, Draw&& draw) {
    const uint32_t context = scenePieceContext(view, &tag, sizeof tag);
    if (context != 0 && repeat.context == context && repeat.clock == view.clock) {
        draw::appendInstances(repeat.records.data(), repeat.records.size());
        return;
    }
    const size_t before = draw::layerRecords().size();
    draw();
    if (context == 0 || !sceneState.layersAgain) return;
    const std::vector<draw::Instance>& records = draw::layerRecords();
    repeat.records.reserve(most);
    repeat.records.assign(records.begin() + std::ptrdiff_t(before), records.end());
    repeat.context = context;
    repeat.clock = view.clock;
}

Repeat& starsRepeat() {
    thread_local Repeat repeat;
    return repeat;
}

} // namespace

void drawStars(const SceneView& view) {
    const float dark = view.dark;
    if (!(dark >= 0.01f)) return;
    const float t = view.clock;
    const Stars& stars = sunsetStars(view.width, view.horizon, uiScale());
    drawRepeatable(starsRepeat(), PieceStars, view, stars.stars.size(), [&] {
        for (const Star& star : stars.stars) {
            float twinkle = sceneSin(star.speed * t + star.phase);
            float strength = star.strength * (0.55f + 0.45f * twinkle) * dark;
            draw::circle(star.x, star.y, star.r, ui::colourAt(ui::role::text, strength));
        }
    });
}

void drawSun(const SceneView& view, float cx, float cy, float r) {
    const float W = view.width, Y = view.horizon, t = view.clock;
    //- Glows and the disc's colours.
    draw::shadow({cx - 1.3f * r, cy - 1.2f * r, 2.6f * r, 2.4f * r},
                 ui::withAlpha(ui::colour(ui::role::accentHover), 0x29), 0.6f * r, r);
    draw::shadow({cx - 1.05f * r, cy - 1.05f * r, 2.1f * r, 2.1f * r},
                 ui::withAlpha(ui::colour(ui::role::accent), 0x38), 0.18f * r, r);
    const uint32_t crest = mix(ui::colour(ui::role::onAccent), 0xFFFFFFFFu, clamp01(view.accent));
    const uint32_t top = mix(ui::colour(ui::role::accentHover), crest, 0.22f);
    const uint32_t bottom = ui::colour(ui::role::accent);
    auto disc = [&] {
        draw::gradientRect({cx - r, cy - r, 2 * r, 2 * r}, top, bottom, draw::radii(r), 0);
    };

    //- Whole above the cut, then seven stripes sliding down to the horizon.
    const float yc = roundAway(cy - 0.05f * r);
    draw::pushClip({0, 0, W, Y});
    draw::pushClip({0, cy - r, W, yc - (cy - r)});
    disc();
    draw::popClip();
    const float D = Y - yc, ph = frac(0.1f * t);
    auto bandY = [&](float u) { return yc + D * u * (1.35f - 0.35f * u); };
    for (int j = -1; j <= 5; ++j) {
        float lo = (float(j) + ph) / 6, hi = (float(j) + 1 + ph) / 6, mid = (lo + hi) / 2;
        float q = mid < 0 ? 0.9f : 1 - (0.1f + 0.55f * std::min(mid, 1.0f));
        float y0 = bandY(std::max(lo, 0.0f)), y1 = bandY(std::min(lo + q * (hi - lo), 1.0f));
        if (!(y0 < y1)) continue;
        draw::pushClip({0, y0, W, y1 - y0});
        disc();
        draw::popClip();
    }
    draw::popClip();
}

namespace {

// The trails' dimming near the top edge and in the left half at mid height, its divisions
// turned into products once per frame; each factor's far edge, past which it is 1.
struct SkyDimming {
    float topFrom, topScale, topTo, midFrom, midScale, leftFrom, leftScale, leftTo;
    float lowFrom, lowScale, lowTo;
};

SkyDimming skyDimmingOf(float W, float H, float s) {
    SkyDimming d;
    d.topFrom = 35.2f * s, d.topScale = 1 / (30.8f * s), d.topTo = 66 * s;
    d.midFrom = 0.17f * H, d.midScale = 1 / (0.06f * H);
    d.leftFrom = 0.5f * W, d.leftScale = 1 / (0.08f * W), d.leftTo = 0.58f * W;
    d.lowFrom = 0.56f * H, d.lowScale = 1 / (0.07f * H), d.lowTo = 0.63f * H;
    return d;
}

float skyDimming(const SkyDimming& d, float x, float y) {
    const float top = y >= d.topTo ? 1.0f : 0.15f + 0.85f * smooth((y - d.topFrom) * d.topScale);
    if (y <= d.midFrom || x >= d.leftTo || y >= d.lowTo) return top;
    const float middle = 1 - 0.7f * smooth((y - d.midFrom) * d.midScale) *
                                 (1 - smooth((x - d.leftFrom) * d.leftScale)) *
                                 (1 - smooth((y - d.lowFrom) * d.lowScale));
    return top * middle;
}

// The lights' repeat, and the trail being drawn, handed to the draw list in one run.
struct LightsState {
    Repeat repeat;
    std::vector<draw::Shadow> puffs;
};

LightsState& lightsState() {
    thread_local LightsState state;
    return state;
}

// One slot's light, its trail and head, when the slot holds one (its hashes in hs).
template <typename Hash>
void drawLight(const SceneView& view, int32_t n, const Hash& hs, const SkyDimming& dimming,
               std::vector<draw::Shadow>& puffs) {
    const float W = view.width, H = view.height, m = view.minSide, Y = view.horizon;
    const float t = view.clock, s = uiScale(), dark = view.dark;
    //- Which slots hold a light, when it starts and where it heads.
    if (hs(0x27D4EB2F) < 0.15f) return;
    const float age = t - (24 * float(n) + 20 * hs(0xADC0B59A));
    if (age < 0) return;
    const float angle = (2 * hs(0x4B5BA9B1) - 1) * (24.0f * 3.14159265f / 180.0f);
    float dx = sceneCos(angle), dy = sceneSin(angle);
    const int32_t pair = int32_t(std::floor(float(n) / 2));
    if ((n % 2 == 0) != (slotHash(pair, 0xC56FDF46) < 0.5f)) dx = -dx;
    const float px = W * (0.1f + 0.8f * hs(0xD147741C));
    const float py = H * (0.08f + 0.24f * hs(0x6EE26833));

    //- The part of its line inside the sky box.
    float lo = -1e9f, hi = 1e9f;
    auto cut = [&](float p, float d, float min, float max) {
        if (std::fabs(d) < 1e-6f) return;
        float a = (min - p) / d, b = (max - p) / d;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    cut(px, dx, -0.05f * W, 1.05f * W);
    cut(py, dy, -0.04f * H, Y - 0.05f * m);
    const float L = hi - lo;
    const float sx = px + lo * dx, sy = py + lo * dy;

    const float v = hs(0x33AC8005);
    const float T = (30 + 22 * hs(0xB9984A70)) * (0.9f + 0.3f * v);
    const float D = L * T / (1.1f * W);
    const float life = 22 + 18 * hs(0x3F8414DB);
    const float f = 1.25f - 0.5f * v;
    if (!(L > 0) || age > life + D) return;
    const float p = std::min(1.0f, age / D);

    //- The trail of puffs, oldest at the start of the path; a puff too faint for one alpha
    //- step draws nothing and is left out.
    const float flicker = 0.6f * hs(0x57333E87), wiggle = 8 + 14 * hs(0xDD1F08F2);
    const float phase = 6.28f * hs(0x630AD35D);
    const float base = (0.85f - 0.35f * dark) * (1 - 0.35f * v);
    const float fadeFrom = 0.3f * life, fadeScale = 1 / (0.7f * life), perLength = 1 / L;
    const float alongX = dx * L, alongY = dy * L, minStep = 2.5f * s;
    const float sizeAt0 = 1.4f * s * f, sizePerAge = 0.45f * s * f, sink = 0.12f * s;
    const uint32_t lights = ui::colour(ui::role::sceneLights);
    // The step is 0.55 z of the puff at u, at least 2.5s; z shrinks along the trail by the
    // same share of each step, carried as its own sum so each puff waits only on the last.
    const float reachPerStep = 0.55f * sizePerAge * D * perLength;
    float u = 0, reach = 0.55f * (sizePerAge * age + sizeAt0);
    puffs.clear();
    while (u < p) {
        const float step = std::max(reach, minStep);
        const float a = age - u * D;
        if (a > 0.35f) {
            const float fade = 1 - smooth((a - fadeFrom) * fadeScale);
            if (fade > 0.01f) {
                const float z = sizePerAge * a + sizeAt0;
                const float x = sx + u * alongX, y = sy + u * alongY + sink * a;
                const float strength =
                    std::min(1.0f, 1.6f * step / z) * skyDimming(dimming, x, y) * fade * base *
                    (1 - flicker * (0.5f + 0.5f * sceneSin(u * wiggle + phase))) *
                    smooth((a - 0.35f) * (1 / 0.85f));
                const uint32_t alpha = ui::alphaByte(strength);
                if (alpha > 0)
                    puffs.push_back({{x - z / 2, y - z / 2, z, z},
                                     ui::withAlpha(lights, alpha),
                                     0.35f * z,
                                     0.5f * z});
            }
        }
        u += step * perLength;
        reach -= reachPerStep * step;
    }
    draw::shadows(puffs.data(), puffs.size());

    //- The light itself, with a strobe on the dark palette.
    if (age < D) {
        const float hx = sx + p * L * dx, hy = sy + p * L * dy;
        draw::circle(hx, hy, 1.1f * s * f, ui::withAlpha(ui::colour(ui::role::sceneLights), 0xE6));
        if (dark > 0.01f && sceneFmod(hs(0xE8F69DC8) + t, 1.3f) < 0.08f) {
            draw::shadow({hx - 3 * s, hy - 3 * s, 6 * s, 6 * s},
                         ui::colourAt(ui::role::text, 0.5f * dark), 1.5f * s, 3 * s);
            draw::circle(hx, hy, s * f, ui::colourAt(ui::role::text, dark));
        }
    }
}

} // namespace

void drawMovingLights(const SceneView& view) {
    const float W = view.width, H = view.height, t = view.clock, s = uiScale();
    if (!(W > 0 && H > 0)) return;
    LightsState& st = lightsState();
    // A trail has at most one puff per 2.5s pixels of a path across the sky box; seven trails
    // and their heads (at most three records each).
    const size_t mostPuffs = size_t(std::hypot(1.1f * W, 1.1f * H) / (2.5f * s)) + 2;
    drawRepeatable(st.repeat, PieceLights, view, 7 * (mostPuffs + 3), [&] {
        st.puffs.reserve(mostPuffs);
        const SkyDimming dimming = skyDimmingOf(W, H, s);
        const int32_t slotNow = int32_t(std::floor(t / 24));
        for (int32_t n = slotNow - 6; n <= slotNow; ++n)
            drawLight(
                view, n, [n](uint32_t salt) { return slotHash(n, salt); }, dimming, st.puffs);
    });
}

void drawDriftingShapes(const SceneView& view, float sunX, float sunR) {
    const float W = view.width, H = view.height, m = view.minSide, t = view.clock;
    const float s = uiScale(), dark = view.dark;
    const int32_t slotNow = int32_t(std::floor(t / 10));
    for (int32_t n = slotNow - 6; n <= slotNow; ++n) {
        const uint32_t key = uint32_t(n + 6) * 0x9E3779B9u + 0x4AB325AAu;
        auto hs = [key](uint32_t salt) { return sceneHash(key ^ salt); };
        const float life = 35 + 20 * hs(0x242C85F6);
        const float age = t - (10 * float(n) + 10 * hs(0x9E40BB8B));
        if (age < 0 || age > life) continue;
        const float y = H * (0.36f + 0.25f * hs(0xB5EFE537));
        const float l = m * (0.16f + 0.24f * hs(0xAA185061));
        const float x = sunX - 1.5f * sunR + 2.3f * sunR * hs(0x3BDBAFA2) - l / 2 +
                        (3 + 5 * hs(0xC1C77A0D)) * s * age;
        const float A = (1 - smooth((age - life + 9) / 9)) * smooth(age / 6) *
                        smooth((x + l / 2 - 0.5f * W) / (0.14f * W));
        if (!(A > 0.01f)) continue;
        const float bh = std::max(2.5f * s, m * (0.0045f + 0.0035f * hs(0x30041ACC)));
        const int32_t streak = ui::role::sceneShapes;
        draw::shadow({x - 0.1f * l, y - bh, 1.2f * l, 3 * bh}, ui::colourAt(streak, 0.25f * A),
                     1.2f * bh, bh);
        draw::fillRoundRect({x, y, l, bh}, ui::colourAt(streak, 0.92f * A), draw::radii(bh / 2));
        if (hs(0x47B34478) < 0.6f)
            draw::fillRoundRect({x + l * (0.1f + 0.3f * hs(0xCD9F0EE3)), y - 1.7f * bh,
                                 l * (0.3f + 0.25f * hs(0x538AD94E)), 0.7f * bh},
                                ui::colourAt(streak, 0.85f * A), draw::radii(0.35f * bh));
        if (dark > 0.01f)
            draw::fillRoundRect({x + 0.08f * l, y + bh - s, 0.84f * l, s},
                                ui::colourAt(ui::role::accentHover, 0.3f * A * dark),
                                draw::radii(s / 2));
    }
}

//~ [skyline]

namespace {

// A building's lit windows; returns its number of cells. With span, narrows it to the clock
// values over which no window turns on or off.
size_t drawWindowCells(const SceneView& view, ui::Rect building, int32_t seed, float cellScale,
                       float brightness, SceneSpan* span) {
    const float s = uiScale(), k = cellScale, t = view.clock;
    const float cw = 5 * s * k, ch = 6.5f * s * k;
    if (!(cw > 0 && ch > 0)) return 0;
    const int32_t columns = int32_t((building.w - 6 * s * k) / cw);
    const int32_t rows = int32_t((building.h - 8 * s * k - 4 * s * k) / ch);
    if (columns < 1 || rows < 1) return 0;
    const float x0 = building.x + (building.w - float(columns - 1) * cw - 2 * s * k) / 2;
    const float base = (0.45f + 0.4f * view.dark) * brightness;
    const uint32_t sd = uint32_t(seed);
    for (int32_t j = 0; j < rows; ++j) {
        const float top = building.y + 8 * s * k + float(j) * ch;
        for (int32_t i = 0; i < columns; ++i) {
            const uint32_t uj = uint32_t(j), ui_ = uint32_t(i);
            const uint32_t ka = sd * 2931u + 93u * uj + 3u * ui_;
            const uint32_t kb = sd * 4885u + 155u * uj + 5u * ui_;
            const uint32_t kc = sd * 8793u + 279u * uj + 9u * ui_;
            const float phase = 50 * sceneHash(ka);
            const int64_t epoch = int64_t(std::floor(phase + t / 50));
            if (span) limitToEpoch(*span, phase, 50, epoch);
            if (sceneHash(uint32_t(epoch) * 7919u + kb) > 0.3f) continue;
            float alpha = (0.6f + 0.4f * sceneHash(kc)) * base;
            fillPlaced(view, {x0 + cw * float(i), top, 2 * s * k, 2.6f * s * k},
                       ui::colourAt(ui::role::sceneWindows, alpha));
        }
    }
    return size_t(columns) * size_t(rows);
}

// The far row and the towers; lit, each building with its windows is one piece. Returns the
// tallest tower's body.
ui::Rect drawSkylineBuildings(const SceneView& view, bool lit, float tint, uint32_t context) {
    const float W = view.width, m = view.minSide, Y = view.horizon;
    const float s = uiScale();
    const uint32_t far =
        mix(mix(ui::colour(ui::role::sceneTower), ui::colour(ui::role::sceneSkylineLight), 0.55f),
            ui::colour(ui::role::sceneSkyline), tint);
    const uint32_t tower =
        mix(ui::colour(ui::role::sceneTower), ui::colour(ui::role::sceneSkyline), tint);
    // A building and, when lit, its windows: drawn, or as a piece while lit.
    auto building = [&](uint32_t tag, auto&& body, ui::Rect r, int32_t seed, float cellScale,
                        float brightness) {
        if (!lit) {
            body();
            return;
        }
        drawScenePiece(tag, context, view.clock, [&](SceneSpan& span) {
            const size_t records = body();
            return records + drawWindowCells(view, r, seed, cellScale, brightness, &span);
        });
    };

    //- The far row.
    float x = 0.3f * W;
    for (uint32_t i = 0; x < W; ++i) {
        float hb = m * (0.016f + 0.045f * sceneHash(13 * i + 2));
        float wb = m * (0.022f + 0.03f * sceneHash(13 * i + 1));
        ui::Rect r{x, Y - hb, wb + s, hb + s};
        auto body = [&] {
            fillPlaced(view, r, far);
            return size_t(1);
        };
        building(PieceSkylineFar | i, body, r, int32_t(5000 + i), 0.7f, 0.55f);
        x += wb;
    }

    //- The landmark towers and their roofs.
    ui::Rect tallest{};
    for (size_t k = 0; k < landmarkTowers.size(); ++k) {
        const LandmarkTower& lt = landmarkTowers[k];
        float tx = lt.x * W, tw = lt.width * m, ht = lt.height * m, y = Y - ht;
        ui::Rect body{tx, y, tw, ht + s};
        auto shapes = [&] {
            fillPlaced(view, body, tower);
            switch (lt.style) {
            case 1:
                fillPlaced(view, {tx + 0.14f * tw, y - 0.08f * ht, 0.72f * tw, 0.08f * ht + s},
                           tower);
                fillPlaced(view, {tx + 0.3f * tw, y - 0.15f * ht, 0.4f * tw, 0.07f * ht + s},
                           tower);
                break;
            case 2:
                fillPlaced(view, {tx + 0.08f * tw, y - 0.035f * ht, 0.84f * tw, 0.035f * ht + s},
                           tower);
                fillPlaced(view, {tx + 0.38f * tw, y - 0.09f * ht, 0.24f * tw, 0.055f * ht + s},
                           tower);
                break;
            case 3:
                fillPlaced(view, {tx + 0.2f * tw, y - 0.06f * ht, 0.6f * tw, 0.06f * ht + s},
                           tower);
                fillPlaced(view, {tx + 0.5f * tw - s, y - 0.3f * ht, 2 * s, 0.25f * ht}, tower);
                break;
            default: break;
            }
            return size_t(3);
        };
        building(PieceSkylineTower | uint32_t(k), shapes, body, int32_t(k), 1, 1);
        if (body.h > tallest.h) tallest = body;
    }
    return tallest;
}

} // namespace

void drawSkyline(const SceneView& view, bool lit, float tint) {
    const float m = view.minSide, t = view.clock;
    const float s = uiScale();
    if (!(m > 0)) return;
    tint = std::min(tint, 1.0f);
    //- The tint and lit: what the records depend on besides the view, palette and clock.
    const float inputs[2] = {tint, lit ? 1.0f : 0.0f};
    const uint32_t context = scenePieceContext(view, inputs, sizeof inputs);
    ui::Rect tallest{};
    if (lit) {
        tallest = drawSkylineBuildings(view, lit, tint, context);
    } else {
        // Unlit, nothing moves: the whole skyline is one piece.
        drawScenePiece(PieceSkylineReflection, context, t, [&](SceneSpan&) {
            const size_t before = draw::layerRecords().size();
            drawSkylineBuildings(view, lit, tint, context);
            return draw::layerRecords().size() - before;
        });
    }

    //- The beacon on the tallest tower's mast.
    if (lit && sceneFmod(t, 1.6f) < 0.18f) {
        float bx = tallest.x + tallest.w / 2, by = tallest.y - 0.3f * tallest.h - s;
        draw::shadow({bx - 4 * s, by - 4 * s, 8 * s, 8 * s},
                     ui::withAlpha(ui::colour(ui::role::accentHover), 0x99), 2.5f * s, 4 * s);
        draw::circle(bx, by, 1.5f * s, ui::colour(ui::role::accentHover));
    }
}

void drawLitWindows(const SceneView& view, ui::Rect building, int32_t seed, float cellScale,
                    float brightness) {
    drawWindowCells(view, building, seed, cellScale, brightness, nullptr);
}

//~ [water]

void drawWater(SceneView& view, float sunX, float sunR) {
    const float W = view.width, H = view.height, Y = view.horizon, t = view.clock;
    const float s = uiScale(), wh = H - Y;
    const uint32_t water = ui::colour(ui::role::sceneSkyline), deep = ui::colour(ui::role::window);
    const uint32_t accent = ui::colour(ui::role::accent), hover = ui::colour(ui::role::accentHover);

    //- The water and the skyline's reflection.
    draw::gradientRect({0, Y, W, wh}, water, deep, square, 0);
    draw::pushClip({0, Y, W, wh});
    view.mirrored = true;
    draw::pushClip({0, Y, W, 0.45f * wh});
    drawSkyline(view, false, 0.8f);
    draw::popClip();
    view.mirrored = false;
    draw::gradientRect({0, Y, W, 0.45f * wh + s}, ui::withAlpha(water, 0), mix(water, deep, 0.45f),
                       square, 0);

    //- The sun's path and its glints.
    draw::shadow({sunX - 0.6f * sunR, Y, 1.2f * sunR, 0.75f * wh}, ui::withAlpha(accent, 0x1A),
                 0.3f * sunR, 0.5f * sunR);
    for (int i = 0; i <= 8; ++i) {
        const float fi = float(i);
        const float y = Y + 7 * s + 9 * s * fi * (1 + 0.35f * fi);
        if (y > H) break;
        const float gl =
            (0.82f + 0.18f * sceneSin(1.1f * t + 1.7f * fi)) * (1.45f - 0.14f * fi) * sunR;
        const float x = sunX - gl / 2 + 5 * s * sceneSin(0.7f * t + 2.3f * fi);
        const uint32_t colour = ui::withAlpha(mix(hover, accent, std::min(1.0f, fi / 9)),
                                              ui::alphaByte(0.34f - 0.032f * fi));
        draw::fillRoundRect({x, roundAway(y), gl, 2.5f * s}, colour, draw::radii(1.25f * s));
    }

    //- Wave lines running from the horizon to the bottom every 20 s.
    for (int i = 0; i <= 10; ++i) {
        const float f = frac((float(i) + 0.55f * t) / 11);
        const float strength = smooth(f / 0.06f) * (0.03f + 0.13f * (1 - f));
        draw::fillRoundRect({0, Y + wh * f * f, W, std::max(1.0f, s)},
                            ui::atAlpha(accent, strength), square);
    }
    draw::popClip();

    //- The horizon line.
    draw::shadow({0, Y - 2 * s, W, 4 * s}, ui::withAlpha(accent, 0x59), 3 * s, 0);
    draw::fillRoundRect({0, Y, W, std::max(1.0f, s)}, ui::withAlpha(accent, 0x99), square);
}

} // namespace screens
