// Small maths shared by the backdrop scenes: clamping, easing, rounding, remainders, the scene's
// sine, colour mixing by role, mirroring about the horizon, and the toolkit values the scenes
// read each frame.
// Header-only; included by the scene units only.
#pragma once

#include "screens/backdrop/scene.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace screens::scenemath {

// Limited to [0, 1]; NaN counts as 0, so a degenerate ratio never reaches a record.
inline float clamp01(float v) {
    return std::min(std::max(0.0f, v), 1.0f); // (0 < v ? v : 0), then (1 < that ? 1 : that)
}
inline float smooth(float v) {
    float u = clamp01(v);
    return u * u * (3 - 2 * u);
}
inline float frac(float v) {
    return v - std::floor(v);
}
// A ratio whose divisor is 0 (or not a number) reads as 0.
inline float ratio(float a, float b) {
    return b != 0 ? a / b : 0;
}
inline float roundAway(float v) {
    return std::round(v);
}

// std::fmod(x, y) of floats, exact as it is, without the library's bit-by-bit loop: the whole
// quotient from double division (one too high at most when the quotient lies just below a
// whole number, then given back), and the remainder exact in double (q y needs at most 48 bits,
// and the remainder is a float). Quotients from 2^24 on, zero, infinite or NaN operands go to
// std::fmod.
inline float sceneFmod(float x, float y) {
    const double ax = std::fabs(double(x)), ay = std::fabs(double(y));
    if (!(ay > 0 && ay < 1e30 && ax < 16777216.0 * ay)) return std::fmod(x, y);
    double r = ax - ay * double(int64_t(ax / ay));
    if (r < 0) r += ay;
    return std::copysign(float(r), x);
}

// The sine of everything that moves with the clock: within 6e-7 of sin(x) for |x| < 1e6, at
// most 1 in size, and 0 for |x| >= 1e9 or not a number, so no clock term makes a record's
// value infinite. No library call, so every build gives the same bits: reduced to
// [-pi/2, pi/2] in double, then an odd minimax polynomial of degree 7.
inline double sceneSinOf(double x) {
    if (!(std::fabs(x) < 1e9)) return 0;
    constexpr double pi = 3.14159265358979323846, twoPi = 2 * pi;
    const double turns = x * (1 / twoPi);
    const double r = x - twoPi * double(int64_t(turns + std::copysign(0.5, turns))); // |r| <= pi
    const double a = std::fabs(r), v = std::copysign(std::min(a, pi - a), r);
    const double v2 = v * v;
    const double low = 0.999996615906623 - 0.16664828381463406 * v2;
    const double high = 0.008306325223708678 - 0.00018363653897566172 * v2;
    return v * (low + v2 * v2 * high);
}
inline float sceneSin(float x) {
    return float(sceneSinOf(x));
}
inline float sceneCos(float x) {
    return float(sceneSinOf(double(x) + 1.57079632679489661923));
}

// A sway a sin(f + p) whose frame phase f is shared and whose own phase p stands still:
// worked out from the frame's sine and cosine with two products, the same wherever it is made.
struct SceneSway {
    float a = 0, b = 0; // amplitude x cos p, amplitude x sin p
};
struct SceneTurn {
    float sin = 0, cos = 0; // of the frame phase
};
inline SceneSway sceneSway(float amplitude, float phase) {
    return {amplitude * sceneCos(phase), amplitude * sceneSin(phase)};
}
inline SceneTurn sceneTurn(float phase) {
    return {sceneSin(phase), sceneCos(phase)};
}
inline float swayAt(const SceneSway& sway, const SceneTurn& turn) {
    return turn.sin * sway.a + turn.cos * sway.b;
}

inline uint32_t mix(uint32_t a, uint32_t b, float u) {
    return ui::mixColour(a, b, u);
}
constexpr draw::Radii square{};

// The rectangle as drawn: mirrored about the horizon while the view is.
inline ui::Rect placed(const SceneView& view, ui::Rect r) {
    if (view.mirrored) r.y = 2 * view.horizon - r.y - r.h;
    return r;
}
inline void fillPlaced(const SceneView& view, ui::Rect r, uint32_t colour) {
    draw::fillRoundRect(placed(view, r), colour, square);
}

// The UI scale (a missing scale counts as 1).
inline float uiScale() {
    float s = ui::context.scale;
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

// sceneHash of a slot number salted: (n x 0x9E3779B9) XOR salt, n as a signed 32-bit word.
inline float slotHash(int32_t n, uint32_t salt) {
    return sceneHash((uint32_t(n) * 0x9E3779B9u) ^ salt);
}

} // namespace screens::scenemath
