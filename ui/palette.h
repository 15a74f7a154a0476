// The live palette: 34 colour words by role, blended every frame from four presets (two accent
// sets, light and dark) by the screens' frame root; read by widgets and pages through
// colour(role). Also the colour-word helpers that derive a colour from a role (alpha byte, mixing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ui {

// Colour words: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31, straight alpha.
using Palette = std::array<uint32_t, 34>;

namespace role {
enum : int32_t {
    window = 0,
    track = 1,
    card = 2,
    control = 3,
    raised = 4,
    text = 5,
    textSecondary = 6,
    muted = 7,
    accent = 8,
    accentHover = 9,
    onAccent = 10,
    success = 11,
    warning = 12,
    danger = 13,
    ink = 14,
    shadow = 15,
    scrim = 16,
    accentTint = 17,
    successTint = 18,
    dangerFill = 19,
    dangerHover = 20,
    dangerText = 21,
    logBackground = 22,
    dropTop = 23,
    dropBottom = 24,
    dropTopActive = 25,
    dropBottomActive = 26,
    sceneBase = 27,
    sceneSkyline = 28,
    sceneSkylineLight = 29,
    sceneTower = 30,
    sceneShapes = 31,
    sceneWindows = 32,
    sceneLights = 33,
    count = 34,
};
} // namespace role

extern Palette palette;     // the live colours; set A dark before the first blend
extern float paletteDark;   // the dark factor of the last blend, as passed; 1 at start
extern float paletteAccent; // the accent factor of the last blend, as passed; 0 at start

// The live colour of a role.
inline uint32_t colour(int32_t role) {
    return palette[size_t(role)];
}

// The presets in order: set A light, set A dark, set B light, set B dark.
const Palette& palettePreset(int32_t index);

// Recomputes the live palette from the dark factor (0 light, 1 dark) and the accent factor
// (0 set A, 1 set B); stores both factors as passed for the backdrop.
void blendPalette(float dark, float accent);

// Per channel trunc(a + (b - a) x t + 0.5), the difference taken as a signed integer; the
// result is kept within 0..255 for t outside 0..1.
uint32_t mixColour(uint32_t a, uint32_t b, float t);
// 0 when v < 0 (or not a number), else trunc(min(v, 1) x 255 + 0.5).
inline uint32_t alphaByte(float v) {
    if (!(v >= 0)) return 0;
    return uint32_t((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f);
}
// The colour with its alpha byte replaced (kept within 0..255).
inline uint32_t withAlpha(uint32_t colour, uint32_t alpha) {
    return (colour & 0x00FFFFFFu) | ((alpha < 255u ? alpha : 255u) << 24);
}
// The colour at alpha v (0..1): withAlpha(colour, alphaByte(v)).
inline uint32_t atAlpha(uint32_t colour, float v) {
    return withAlpha(colour, alphaByte(v));
}
// The live colour of a role at alpha v (0..1).
inline uint32_t colourAt(int32_t role, float v) {
    return atAlpha(colour(role), v);
}
// The colour with its alpha byte multiplied by f (rounded, kept within 0..255).
uint32_t scaleAlpha(uint32_t colour, float f);

} // namespace ui
