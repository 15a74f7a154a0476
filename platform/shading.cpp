// Mirrors the instance shaders step by step, in 32-bit floats like the GPU. A function here
// and its HLSL namesake must change together.
#include "platform/shading.h"

#include <algorithm>
#include <cmath>

namespace platform::shading {

namespace {

// A full turn in radians, used by shadeArc to wrap angles.
constexpr float TAU = 6.28318530718f;

Float2 operator+(Float2 a, Float2 b) {
    return {a.x + b.x, a.y + b.y};
}
Float2 operator-(Float2 a, Float2 b) {
    return {a.x - b.x, a.y - b.y};
}
Float2 operator*(Float2 a, float s) {
    return {a.x * s, a.y * s};
}
Float2 operator*(float s, Float2 a) {
    return {a.x * s, a.y * s};
}
Float4 operator+(Float4 a, Float4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Float4 operator-(Float4 a, Float4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
Float4 operator*(Float4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}

// The argument order matters: std::max(0, NaN) gives 0 this way round, so NaN comes out as 0, as
// HLSL's saturate makes it.
float saturate(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
// Floor rather than truncation keeps the result in 0..1 for negative input too: -0.25 gives 0.75.
float frac(float v) {
    return v - std::floor(v);
}
float dot(Float2 a, Float2 b) {
    return a.x * b.x + a.y * b.y;
}
float length(Float2 a) {
    return std::sqrt(dot(a, a));
}
float cross2(Float2 a, Float2 b) {
    return a.x * b.y - a.y * b.x;
}
float sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
Float4 lerp(Float4 a, Float4 b, float t) {
    return a + (b - a) * t;
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Float2 xy(Float4 v) {
    return {v.x, v.y};
}
Float2 zw(Float4 v) {
    return {v.z, v.w};
}

// The alpha stays separate from the colour here; the shaders premultiply later. Byte 255 becomes
// exactly 1, so an opaque colour has w equal to 1.
Float4 unpack(uint32_t c) {
    return {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
            float((c >> 16) & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
}

Float4 load(const float v[4]) {
    return {v[0], v[1], v[2], v[3]};
}

// Size and centre of RECT, as shadeShadow and shadeRoundRect take them.
Float2 halfSize(const PixelIn& in) {
    return (zw(in.rect) - xy(in.rect)) * 0.5f;
}
Float2 middle(const PixelIn& in) {
    return (xy(in.rect) + zw(in.rect)) * 0.5f;
}

// Signed distance from p to the line through an edge, positive outside when s matches the winding.
// With s = 1 and an edge from (0, 0) to (10, 0), the point (5, -2) gives 2 and (5, 3) gives -3.
// The floor on the length avoids a division by zero when two corners coincide.
float quadEdge(Float2 p, Float2 from, Float2 to, float s) {
    Float2 e = to - from;
    Float2 n = Float2{e.y, -e.x} * (s / std::max(length(e), 0.00001f));
    return dot(p - from, n);
}

} // namespace

// Pixels a quad must reach beyond its rectangle to hold the soft edge. A shadow runs out three
// sigmas, so sigma 4 gives 13. Lines and arcs get none, so their rectangle must already hold the
// whole shape; shadow squares get none because neighbours would otherwise shade shared pixels
// twice.
float kindMargin(uint32_t kind, Float4 params) {
    if (kind == draw::KindShadow) return 3.0f * params.y + 1.0f;
    if (kind == draw::KindGlyph) return params.y > 0.0f ? params.y + 1.0f : 0.0f;
    if (kind == draw::KindLine || kind == draw::KindArc || kind == draw::KindShadowCell)
        return 0.0f;
    return 1.0f;
}

// Rounding the clip outwards loses nothing: a pixel beyond it has its centre at least half a pixel
// outside the clip, where clipCoverage is 0. The last two maxima turn a wholly clipped quad into
// an empty box instead of an inverted one.
Float4 instanceQuad(const draw::Instance& instance) {
    float margin = kindMargin(instance.kind, load(instance.params));
    float x0 = std::max(instance.rect[0] - margin, std::floor(instance.clip[0]));
    float y0 = std::max(instance.rect[1] - margin, std::floor(instance.clip[1]));
    float x1 = std::min(instance.rect[2] + margin, std::ceil(instance.clip[2]));
    float y1 = std::min(instance.rect[3] + margin, std::ceil(instance.clip[3]));
    return {x0, y0, std::max(x1, x0), std::max(y1, y0)};
}

// The record's uv becomes data, whose meaning depends on the kind: atlas texels for a glyph, end
// points for a line, angles and sizes for an arc, corner values for a shadow square. The texcoord
// stays at zero, so a caller must fill it per pixel with texcoordAt before shading a glyph.
PixelIn pixelInput(const draw::Instance& instance) {
    PixelIn in;
    in.rect = load(instance.rect);
    in.radii = load(instance.radii);
    in.color0 = unpack(instance.color0);
    in.color1 = unpack(instance.color1);
    in.color2 = unpack(instance.color2);
    in.kind = instance.kind;
    in.params = load(instance.params);
    in.data = load(instance.uv);
    in.clip = load(instance.clip);
    return in;
}

// Deliberately unclamped: in a blurred glyph's margin p lies outside the rectangle and the result
// outside the glyph's cell, where shadeGlyph drops the taps. Inside, a rectangle from 10 to 20
// with texels 100 to 120 maps x = 15 to texel 110.
Float2 texcoordAt(const PixelIn& in, Float2 p, float atlasInvSize) {
    Float2 size{std::max(in.rect.z - in.rect.x, 0.00001f),
                std::max(in.rect.w - in.rect.y, 0.00001f)};
    Float2 t{(p.x - in.rect.x) / size.x, (p.y - in.rect.y) / size.y};
    Float2 uv{in.data.x + t.x * (in.data.z - in.data.x), in.data.y + t.y * (in.data.w - in.data.y)};
    return uv * atlasInvSize;
}

// Turns a signed distance (negative inside) into a ramp one pixel wide: -0.5 gives 1, 0 gives 0.5,
// 0.5 gives 0.
float coverage(float d) {
    return saturate(0.5f - d);
}

Float4 premultiply(Float4 c, float a) {
    return {c.x * c.w * a, c.y * c.w * a, c.z * c.w * a, c.w * a};
}

// Interleaved gradient noise in 0..1. It depends on the pixel position alone, so a still picture
// does not flicker and a record cut into pieces dithers as the whole would.
float ditherNoise(Float2 p) {
    return frac(52.9829178f * frac(dot(p, Float2{0.0671105608f, 0.00583714992f})));
}

// The same one-pixel ramp on each side of the clip: with a left edge at 10.25, the pixel centred
// at 10.5 gets 0.75.
float clipCoverage(Float2 p, Float4 clip) {
    float cx = saturate(std::min(p.x - clip.x, clip.z - p.x) + 0.5f);
    float cy = saturate(std::min(p.y - clip.y, clip.w - p.y) + 0.5f);
    return cx * cy;
}

// Texture2D.Sample with a linear, clamping sampler over texel centres.
float sampleAtlas(const AtlasView& atlas, Float2 uv) {
    if (!atlas.pixels || atlas.size <= 0) return 0.0f;
    int32_t n = atlas.size;
    // Texel centres lie at index + 0.5, so sampling exactly at the centre of texel 3 gives fx = 3
    // and returns that texel unblended.
    float fx = uv.x * float(n) - 0.5f, fy = uv.y * float(n) - 0.5f;
    if (!(fx == fx) || !(fy == fy)) return 0.0f; // NaN coordinates
    // Bounds the value before the conversion to int, which is undefined for floats out of range.
    // The result is unchanged, since beyond -1 and n both neighbours clamp to the same edge texel.
    fx = std::clamp(fx, -1.0f, float(n));
    fy = std::clamp(fy, -1.0f, float(n));
    float bx = std::floor(fx), by = std::floor(fy);
    float tx = fx - bx, ty = fy - by;
    int32_t x0 = int32_t(bx), y0 = int32_t(by);
    int32_t xa = std::clamp(x0, 0, n - 1), xb = std::clamp(x0 + 1, 0, n - 1);
    const uint8_t* r0 = atlas.pixels + size_t(std::clamp(y0, 0, n - 1)) * size_t(n);
    const uint8_t* r1 = atlas.pixels + size_t(std::clamp(y0 + 1, 0, n - 1)) * size_t(n);
    float top = lerp(float(r0[xa]), float(r0[xb]), tx);
    float bottom = lerp(float(r1[xa]), float(r1[xb]), tx);
    return lerp(top, bottom, ty) / 255.0f;
}

// A rational approximation of erf, 1 - 1 / polynomial^4, off by at most about 0.0005. It holds for
// x >= 0, so it works on the magnitude and puts the sign back, erf being odd.
float erfApprox(float x) {
    float ax = std::fabs(x);
    float x2 = x * x;
    float t = 1.0f + 0.278393f * ax + 0.230389f * x2 + 0.078108f * x2 * x2;
    t *= t;
    return sign(x) * (1.0f - 1.0f / (t * t));
}

// Share of a Gaussian lying below x: 0.5 at 0, about 0.84 at one sigma. Sigma must be above 0;
// shadowValue keeps it at 0.5 or more.
float gaussCdf(float x, float sigma) {
    return 0.5f + 0.5f * erfApprox(x / (sigma * 1.41421356f));
}

// A capsule around the segment DATA.xy-DATA.zw of width PARAMS.z.
Float4 shadeLine(Float2 p, const PixelIn& in) {
    Float2 a = xy(in.data);
    Float2 ab = zw(in.data) - a;
    // Clamping the projection to the segment is what rounds the ends: past an end, distance is
    // measured to the end point. The floor lets a zero-length segment draw as a dot.
    float t = saturate(dot(p - a, ab) / std::max(dot(ab, ab), 0.000001f));
    float d = length(p - a - t * ab) - in.params.z * 0.5f;
    return premultiply(in.color0, coverage(d));
}

// A convex quadrilateral P0..P3 in either winding: the largest outward edge distance.
Float4 shadeQuad(Float2 p, const PixelIn& in) {
    Float2 p0 = xy(in.data), p1 = zw(in.data), p2 = xy(in.radii), p3 = zw(in.radii);
    // Twice the signed area by the shoelace formula; its sign tells the winding, and s turns the
    // edge normals outwards.
    float area = cross2(p0, p1) + cross2(p1, p2) + cross2(p2, p3) + cross2(p3, p0);
    float s = area > 0.0f ? 1.0f : -1.0f;
    float d = -1000000000.0f;
    d = std::max(d, quadEdge(p, p0, p1, s));
    d = std::max(d, quadEdge(p, p1, p2, s));
    d = std::max(d, quadEdge(p, p2, p3, s));
    d = std::max(d, quadEdge(p, p3, p0, s));
    return premultiply(in.color0, coverage(d));
}

// A ring of radius DATA.z and thickness DATA.w from angle DATA.x clockwise by DATA.y, round ends.
Float4 shadeArc(Float2 p, const PixelIn& in) {
    Float2 q = p - middle(in);
    float start = in.data.x, sweep = in.data.y, r = in.data.z;
    float ring = length(q) - r;
    float d;
    // A sweep within 0.001 of a full turn is drawn as a closed ring, without end caps that would
    // show at the seam.
    if (sweep < 6.28218508f) {
        float rel = std::atan2(q.y, q.x) - start;
        // Wraps the angle past the start into one turn: start 3 and pixel angle -3 give -6, which
        // becomes about 0.283.
        rel -= std::floor(rel / TAU) * TAU;
        if (sweep >= rel) {
            d = std::fabs(ring);
        } else {
            // Outside the sweep the nearer end point counts, which gives caps of half the
            // thickness in radius.
            Float2 e0 = r * Float2{std::cos(start), std::sin(start)};
            Float2 e1 = r * Float2{std::cos(start + sweep), std::sin(start + sweep)};
            d = std::min(length(q - e0), length(q - e1));
        }
    } else {
        d = std::fabs(ring);
    }
    d -= in.data.w * 0.5f;
    return premultiply(in.color0, coverage(d));
}

// Atlas coverage, optionally blurred by 7 x 7 Gaussian taps kept inside the glyph's cell.
Float4 shadeGlyph(const PixelIn& in, const AtlasView& atlas) {
    float blur = in.params.y;
    float c;
    if (blur <= 0.0f) {
        c = sampleAtlas(atlas, in.texcoord);
    } else {
        float inv = atlas.size > 0 ? 1.0f / float(atlas.size) : 1.0f;
        // Back to texels, the unit of data, so that each tap can be tested against the glyph's
        // cell.
        Float2 centre = in.texcoord * (1.0f / inv);
        float sum = 0.0f, weights = 0.0f;
        for (int y = -3; y <= 3; ++y) {
            for (int x = -3; x <= 3; ++x) {
                Float2 offset = Float2{float(x), float(y)} * (blur / 3.0f);
                // This is exp(-2 r² / blur²), the last factor being log2(e): a Gaussian of sigma
                // blur / 2, with the outermost taps along each axis at distance blur.
                float w = std::exp2(-2.0f * dot(offset, offset) / (blur * blur) * 1.44269502f);
                Float2 tap = centre + offset;
                bool inside = tap.x >= in.data.x && tap.y >= in.data.y && tap.x <= in.data.z &&
                              tap.y <= in.data.w;
                // A tap outside the cell adds its weight but no coverage, so neighbouring glyphs
                // in the atlas never bleed in and the blur fades out at the border.
                if (inside) sum += w * sampleAtlas(atlas, tap * inv);
                weights += w;
            }
        }
        c = sum / weights;
    }
    c = saturate(c);
    float luma = 0.2126f * in.color0.x + 0.7152f * in.color0.y + 0.0722f * in.color0.z;
    // Adjusts contrast by text brightness, leaving 0 and 1 as they are: coverage 0.5 becomes about
    // 0.45 for black text and 0.62 for white. The clamp above keeps pow from a negative base,
    // which would give NaN.
    float shaped = lerp(1.0f - std::pow(1.0f - c, 1.0f / 1.15f), std::pow(c, 1.0f / 1.45f), luma);
    return premultiply(in.color0, shaped);
}

// The rounded box blurred by a Gaussian of sigma PARAMS.y: exact across, 4 rows down.
float shadowValue(Float2 p, const PixelIn& in) {
    Float2 half = halfSize(in);
    Float2 q = p - middle(in);
    float sigma = std::max(in.params.y, 0.5f);
    float rho = std::min(std::min(half.x, half.y), in.radii.x);
    // y is the offset from the pixel to a source row, limited to rows inside the box and within
    // three sigmas. With half height 10, sigma 4 and q.y = 12 it runs from 2 to 12, sampled at
    // 3.25, 5.75, 8.25 and 10.75. An empty range makes the step, and so the shadow, 0.
    float lo = std::max(-3.0f * sigma, q.y - half.y);
    float hi = std::min(3.0f * sigma, q.y + half.y);
    float stepSize = std::max(hi - lo, 0.0f) * 0.25f;
    float shadow = 0.0f;
    for (int k = 0; k < 4; ++k) {
        float y = lo + (float(k) + 0.5f) * stepSize;
        float rowY = q.y - y;
        // How far the row reaches into the rounded corners, 0 on the straight part; ext is then
        // the row's half width.
        float inset = std::min((half.y - rho) - std::fabs(rowY), 0.0f);
        float ext = (half.x - rho) + std::sqrt(std::max(rho * rho - inset * inset, 0.0f));
        float across = gaussCdf(q.x + ext, sigma) - gaussCdf(q.x - ext, sigma);
        float weight = std::exp(-y * y / (2.0f * sigma * sigma)) / (sigma * 2.50662827f) * stepSize;
        shadow += across * weight;
    }
    return shadow;
}

Float4 shadeShadow(Float2 p, const PixelIn& in) {
    // The noise shifts alpha by up to half an 8-bit step to break up banding. This alpha already
    // includes the colour's own, so the return multiplies by it directly.
    float alpha = saturate(shadowValue(p, in) * in.color0.w + (ditherNoise(p) - 0.5f) / 255.0f);
    return {in.color0.x * alpha, in.color0.y * alpha, in.color0.z * alpha, alpha};
}

Float4 shadeShadowCell(Float2 p, const PixelIn& in) {
    // Divides by the square's size without a floor, so the rectangle must not be empty. The corner
    // values run top left, top right, bottom left, bottom right.
    float tx = (p.x - in.rect.x) / (in.rect.z - in.rect.x);
    float ty = (p.y - in.rect.y) / (in.rect.w - in.rect.y);
    float top = in.data.x + (in.data.y - in.data.x) * tx;
    float bottom = in.data.z + (in.data.w - in.data.z) * tx;
    float s = (top + (bottom - top) * ty) * in.color0.w;
    // The dither reaches full strength at half an alpha step. At a quarter step (s = 1/1020) it is
    // halved, so the sum stays below half a step and rounds to 0 in 8 bits.
    float alpha = saturate(s + (ditherNoise(p) - 0.5f) / 255.0f * saturate(s * 510.0f));
    return {in.color0.x * alpha, in.color0.y * alpha, in.color0.z * alpha, alpha};
}

// Rounded box with a two-colour fill (dithered when the colours differ) and an inner border.
Float4 shadeRoundRect(Float2 p, const PixelIn& in) {
    Float2 half = halfSize(in);
    Float2 q = p - middle(in);
    // Picks the corner radius by the quadrant of the pixel: x top left, y top right, z bottom
    // right, w bottom left.
    float radius = q.y < 0.0f ? (q.x < 0.0f ? in.radii.x : in.radii.y)
                              : (q.x < 0.0f ? in.radii.w : in.radii.z);
    radius = std::min(radius, std::min(half.x, half.y));
    Float2 k{std::fabs(q.x) - half.x + radius, std::fabs(q.y) - half.y + radius};
    // Signed distance to the rounded outline: the first term measures around the corner arc, the
    // second inside. For half size 50 x 20 and radius 8, q = (50, 0) gives k = (8, -12) and d = 0,
    // on the edge.
    float d = length(Float2{std::max(k.x, 0.0f), std::max(k.y, 0.0f)}) +
              std::min(std::max(k.x, k.y), 0.0f) - radius;

    float acrossX = saturate((p.x - in.rect.x) / std::max(in.rect.z - in.rect.x, 1.0f));
    float acrossY = saturate((p.y - in.rect.y) / std::max(in.rect.w - in.rect.y, 1.0f));
    float t = in.params.w > 0.5f ? acrossX : acrossY;
    Float4 fill = in.color0 + (in.color1 - in.color0) * t;
    const Float4 &c0 = in.color0, &c1 = in.color1;
    // Flat fills skip the noise and keep their exact colour. Alpha is never dithered, so a
    // gradient between opaque colours stays opaque.
    if (c0.x != c1.x || c0.y != c1.y || c0.z != c1.z || c0.w != c1.w) {
        float n = (ditherNoise(p) - 0.5f) / 255.0f;
        fill.x += n;
        fill.y += n;
        fill.z += n;
    }

    // Coverage of the shape shrunk by the border width. With a border of 2, d = -1 gives 0 (border
    // colour) and d = -3 gives 1 (fill).
    float inner = in.params.x > 0.0f ? coverage(d + in.params.x) : 1.0f;
    return lerp(premultiply(in.color2, 1.0f), premultiply(fill, 1.0f), inner) * coverage(d);
}

Float4 shadePixel(Float2 p, const PixelIn& in, const AtlasView& atlas) {
    Float4 colour;
    if (in.kind == draw::KindLine)
        colour = shadeLine(p, in);
    else if (in.kind == draw::KindQuad)
        colour = shadeQuad(p, in);
    else if (in.kind == draw::KindArc)
        colour = shadeArc(p, in);
    else if (in.kind == draw::KindGlyph)
        colour = shadeGlyph(in, atlas);
    else if (in.kind == draw::KindShadow)
        colour = shadeShadow(p, in);
    else if (in.kind == draw::KindShadowCell)
        colour = shadeShadowCell(p, in);
    else
        colour = shadeRoundRect(p, in);
    // Scaling all four channels is right because the colour is premultiplied.
    return colour * clipCoverage(p, in.clip);
}

} // namespace platform::shading
