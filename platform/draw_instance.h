// The drawing record the renderers consume: 96-byte instances and their kinds. Made by the
// draw list (ui/draw.h); the frame driver hands the frame's records to the renderer
// (platform/renderer.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace draw {

enum InstanceKind : uint32_t {
    KindRoundRect = 0,
    KindGlyph = 1,
    KindShadow = 2,
    KindLine = 3,
    KindArc = 4,
    KindQuad = 5,
    // Made by the renderers' batch only: a square of a wide shadow, its value interpolated
    // between the square's corners (UV: the values at x0 y0, x1 y0, x0 y1, x1 y1 of RECT).
    KindShadowCell = 6,
};

// The vertex-buffer element of the renderer: a GPU format, fixed to the byte.
// Colours: red in bits 0-7 ... alpha in bits 24-31, straight alpha.
struct Instance {
    float rect[4];   // RECT: x0, y0, x1, y1 in window pixels
    float uv[4];     // UV: kind-specific
    float radii[4];  // RADII: tl, tr, br, bl; quad: points 3 and 4
    float clip[4];   // CLIP: x0, y0, x1, y1 in window pixels
    uint32_t color0; // COLOR0
    uint32_t color1; // COLOR1
    uint32_t color2; // COLOR2
    uint32_t kind;   // KIND
    float params[4]; // PARAMS: x, y, z, w
};
static_assert(sizeof(Instance) == 96, "draw::Instance is the renderer's 96-byte input layout");
static_assert(offsetof(Instance, color0) == 64 && offsetof(Instance, kind) == 76 &&
              offsetof(Instance, params) == 80);

} // namespace draw
