// Palette presets and the per-frame blend.
#include "ui/palette.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Holds four colour sets and mixes them into the current palette. blendPalette blends light with
// dark inside set A and, when accent is above 0, inside set B, then blends the two results by
// accent. It starts from the constant presets each time, not from the previous palette, so
// repeated calls do not build up rounding errors. The sets share one role order, so a role added
// to one needs a colour at the same place in the other three.
const Palette presets[4] = {
    // set A light
    {{
        0xFFF8F4FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFF6F0FF, 0xFFEEE3FF, 0xFF17151C, 0xFF625F67,
        0xFF99969F, 0xFF621AEC, 0xFF844CFF, 0xFFFFFFFF, 0xFF849C0B, 0xFF0077B5, 0xFF4A33D6,
        0xC826163A, 0x5557248C, 0xA0FAF6FF, 0xFFF2F0FF, 0xFFF6F9EE, 0xFFE8E4FF, 0xFFDBD4FF,
        0xFF3A24B0, 0xFFFCFAFF, 0xFFFFFFFF, 0xFFFBF8FF, 0xFFF2E8FF, 0xFFEADBFF, 0xFFE9D9FF,
        0xFFF1E8FF, 0xFFD6BBFF, 0xFF8F61D9, 0xFFFCFAFF, 0xFFF6F1FF, 0xFFFFFFFF,
    }},
    // set A dark
    {{
        0xFF0B0A0A, 0xFF121010, 0xFF1A1717, 0xFF231F1F, 0xFF2F2A2A, 0xFFF5F4F6, 0xFFA8A5A9,
        0xFF6D6A6E, 0xFF8B2EFF, 0xFFA862FF, 0xFFFFFFFF, 0xFFC6DB3D, 0xFF44B5F5, 0xFF6868F2,
        0xFFFFFFFF, 0xFF000000, 0xB4050405, 0xFF1A1326, 0xFF1E2112, 0xFF251C3A, 0xFF2E224A,
        0xFFC9C9FF, 0xFF0E0C0C, 0xFF151313, 0xFF100E0E, 0xFF1F0F2C, 0xFF170B21, 0xFF0F0A14,
        0xFF0B080F, 0xFF240E3A, 0xFF09070B, 0xFF150B1E, 0xFFD6B8FF, 0xFFDAC2FF,
    }},
    // set B light
    {{
        0xFFFBF7F6, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFE6F6FF, 0xFFC8EBFD, 0xFF1C1312, 0xFF70605E,
        0xFFA69896, 0xFF0CA2F2, 0xFF4AC0FF, 0xFF06121A, 0xFF9E6E2F, 0xFF1B56D2, 0xFF1C16C4,
        0xC83A1A1A, 0x46501A1A, 0xA0FBF7F6, 0xFFF0F0FF, 0xFFFAF4EE, 0xFFE4E4FF, 0xFFD6D6FF,
        0xFF221CB0, 0xFFFDFBFB, 0xFFFFFFFF, 0xFFFDFAFA, 0xFFDAF3FF, 0xFFC0E9FF, 0xFFF2E4DC,
        0xFFF7EDE8, 0xFFA8C9F5, 0xFF50312B, 0xFFFFFFFF, 0xFFB0E7FF, 0xFFFFFFFF,
    }},
    // set B dark
    {{
        0xFF0E0404, 0xFF1A0909, 0xFF220F0F, 0xFF2C1616, 0xFF3A2020, 0xFFF8F4F4, 0xFFBAA8A3,
        0xFF826C68, 0xFF35B0F9, 0xFF61C8FF, 0xFF06121A, 0xFFDAAE74, 0xFF457AFF, 0xFF4D48E5,
        0xFFFFFFFF, 0xFF000000, 0xB9080202, 0xFF0F1026, 0xFF261A0F, 0xFF17153A, 0xFF1E1B4A,
        0xFFC9C9FF, 0xFF0F0707, 0xFF1F0E0E, 0xFF170A0A, 0xFF08202A, 0xFF06181F, 0xFF1E0606,
        0xFF1A0303, 0xFF0A0A5A, 0xFF0A0202, 0xFF2C1010, 0xFF7AD2FF, 0xFFF0D9C9,
    }},
};

// trunc(v) kept within 0..255, without a library call for trunc: below 1 it is 0 (or below),
// from 255 on 255 (or above), and in between the conversion truncates as trunc does.
uint32_t mixByte(uint32_t a, uint32_t b, float t) {
    // The difference is taken as signed because b may be below a. Adding 0.5 makes the truncation
    // round: 255 to 0 at t = 0.25 gives 191.75, so 191.
    const float v = float(a) + float(int32_t(b) - int32_t(a)) * t + 0.5f;
    if (v < 1) return 0;
    if (v >= 255) return 255;
    return uint32_t(v);
}

} // namespace

// Starts as set A dark, matching the initial values of paletteDark and paletteAccent below.
Palette palette = presets[1];
float paletteDark = 1.0f;
float paletteAccent = 0.0f;

const Palette& palettePreset(int32_t index) {
    return presets[std::clamp(index, 0, 3)];
}

// Mixes the four bytes separately, alpha included, without weighting colour by alpha.
uint32_t mixColour(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= mixByte((a >> shift) & 0xFF, (b >> shift) & 0xFF, t) << shift;
    return out;
}

uint32_t scaleAlpha(uint32_t colour, float f) {
    float a = float(colour >> 24) * f;
    // A negative or NaN product fails the comparison and gives 0, and one above 255 is capped
    // before the conversion. Alpha 200 scaled by 0.5 gives 100.
    uint32_t alpha = a >= 0 ? uint32_t(std::min(a, 255.0f) + 0.5f) : 0u;
    return withAlpha(colour, std::min(alpha, 255u));
}

void blendPalette(float dark, float accent) {
    float t = std::clamp(dark, 0.0f, 1.0f);
    // clamp lets NaN through, so it is replaced here by fully light before it reaches the byte
    // conversion.
    if (std::isnan(dark)) t = 0;
    // Needs no lower bound: with accent at 0, below it or NaN, the branch that uses a is skipped.
    float a = std::min(accent, 1.0f);
    for (int32_t k = 0; k < role::count; ++k) {
        uint32_t x = mixColour(presets[0][size_t(k)], presets[1][size_t(k)], t);
        if (accent > 0) {
            uint32_t y = mixColour(presets[2][size_t(k)], presets[3][size_t(k)], t);
            x = mixColour(x, y, a);
        }
        palette[size_t(k)] = x;
    }
    // Stored as passed in, not clamped: a dark of 1.2 gives the colours of 1 but reads back as
    // 1.2.
    paletteDark = dark;
    paletteAccent = accent;
}

} // namespace ui
