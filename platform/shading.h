// Per-pixel maths of the instance kinds: the quad a record covers and the premultiplied colour
// of one pixel of it. The CPU rasteriser calls these; the HLSL of the Direct3D renderer has one
// pixel shader for each kind below (psLine for shadeLine, ...) and must keep the same constants
// and steps.
#pragma once

#include "platform/draw_instance.h"

#include <cstdint>

namespace platform::shading {

struct Float2 {
    float x = 0, y = 0;
};

struct Float4 {
    float x = 0, y = 0, z = 0, w = 0; // r, g, b, a for colours
};

// The single-channel atlas as the pixel shader samples it: linear filter, clamp.
struct AtlasView {
    const uint8_t* pixels = nullptr; // size x size bytes
    int32_t size = 0;
};

// What the vertex shader hands to the pixel shader (PixelIn), colours normalised to 0..1.
struct PixelIn {
    Float4 rect, radii, color0, color1, color2, params, data, clip;
    uint32_t kind = 0;
    Float2 texcoord; // normalised atlas coordinates at the pixel
};

// The pixel box an instance's quad covers (vsMain): x0, y0, x1, y1, x1 >= x0 and y1 >= y0.
Float4 instanceQuad(const draw::Instance& instance);
float kindMargin(uint32_t kind, Float4 params);

// Unpacks the colours (red in the low byte) and takes the record's fields.
PixelIn pixelInput(const draw::Instance& instance);
// TEXCOORD at pixel position p: RECT mapped linearly onto the UV rectangle, times 1 / size.
Float2 texcoordAt(const PixelIn& in, Float2 p, float atlasInvSize);

float coverage(float d);
Float4 premultiply(Float4 c, float a);
float ditherNoise(Float2 p);
float clipCoverage(Float2 p, Float4 clip);
float sampleAtlas(const AtlasView& atlas, Float2 uv);
float erfApprox(float x);
float gaussCdf(float x, float sigma);

Float4 shadeLine(Float2 p, const PixelIn& in);
Float4 shadeQuad(Float2 p, const PixelIn& in);
Float4 shadeArc(Float2 p, const PixelIn& in);
Float4 shadeGlyph(const PixelIn& in, const AtlasView& atlas);
// The shadow's coverage at p before its colour's alpha: the rows' sum.
float shadowValue(Float2 p, const PixelIn& in);
Float4 shadeShadow(Float2 p, const PixelIn& in);
// A shadow's square: its value at p interpolated between the corners (DATA), dithered as the
// shadow is, the dither fading out with values below one alpha step (so a square whose
// corners all lie below a quarter step stores nothing anywhere and may be left out).
Float4 shadeShadowCell(Float2 p, const PixelIn& in);
Float4 shadeRoundRect(Float2 p, const PixelIn& in);

// The pixel shader of the instance's kind: the premultiplied colour of the pixel centred at p
// (SV_Position), clip applied.
Float4 shadePixel(Float2 p, const PixelIn& in, const AtlasView& atlas);

} // namespace platform::shading
