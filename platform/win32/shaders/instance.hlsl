// Instance shaders (vs_4_0, ps_4_0): one screen-aligned quad per draw::Instance, covered per
// pixel by the instance's kind and softly clipped. One pixel shader per kind (the unblurred and
// the blurred glyph apart), since a software rasteriser runs every branch of a shader for every
// pixel: the renderer draws each run of instances of one shader with its own call. Output is
// premultiplied colour for the renderer's ONE / INV_SRC_ALPHA blend. platform/shading.cpp runs
// the same maths on the CPU: each pixel shader is its namesake there (psLine: shadeLine, ...);
// keep the constants and the order of the steps identical in both.
//
// Written for the HLSL compiler the build has (Wine's d3dcompiler_47): no calls to functions
// of our own, no ?:, no loops (they compile but do not run), and of the intrinsics only abs,
// floor, pow, length, dot, lerp, saturate, min and max. Helpers are therefore macros (whose
// parameters must not be named like a swizzle, and whose bodies pass none of their own
// parameters on to another macro); sin, cos, atan2, exp and sqrt are spelled out below, each
// within 1e-5 of the exact value.

cbuffer Frame : register(b0) {
    float2 viewport_size;  // render target in pixels
    float2 atlas_inv_size; // 1 / atlas side, twice
};

Texture2D<float> glyph_atlas : register(t0);
SamplerState atlas_sampler : register(s0);

// The 96-byte draw::Instance, one per instance (step rate 1).
struct InstanceIn {
    float4 rect : RECT;
    float4 uv : UV;
    float4 radii : RADII;
    float4 clip : CLIP;
    float4 color0 : COLOR0;
    float4 color1 : COLOR1;
    float4 color2 : COLOR2;
    uint kind : KIND;
    float4 params : PARAMS;
    uint vertex : SV_VertexID;
};

// What the pixel shaders read: all of it constant over the quad. The pixel position is
// SV_Position, the pixel's centre, so a pixel shades the same whatever quad it belongs to.
struct PixelIn {
    float4 position : SV_Position;
    nointerpolation float4 rect : RECT;
    nointerpolation float4 radii : RADII;
    nointerpolation float4 color0 : COLOR0;
    nointerpolation float4 color1 : COLOR1;
    nointerpolation float4 color2 : COLOR2;
    nointerpolation float4 params : PARAMS;
    nointerpolation float4 data : DATA;
    nointerpolation float4 clip : CLIP;
};

static const float PI = 3.14159265359;
static const float TAU = 6.28318530718;

//- Helpers

// A one-pixel ramp centred on the edge at signed distance d (negative inside).
#define COVERAGE(d) saturate(0.5 - (d))
// Straight-alpha colour c at coverage a, premultiplied.
#define PREMULTIPLY(col, cov) float4((col).rgb * ((col).a * (cov)), (col).a * (cov))
#define EXP2(x) pow(2.0, (x))
#define SQRT(x) pow((x), 0.5)
// Interleaved gradient noise of the pixel position, 0..1.
#define DITHER_NOISE(n, p)                                                                     \
    {                                                                                          \
        float f_ = dot((p), float2(0.0671105608, 0.00583714992));                              \
        f_ = 52.9829178 * (f_ - floor(f_));                                                    \
        n = f_ - floor(f_);                                                                    \
    }

// Taylor series of sin to the r^17 term for r in [-pi, pi] (error below 3e-8).
#define SIN_SERIES(r, r2)                                                                      \
    ((r) * (1.0 + (r2) * (-1.0 / 6.0 + (r2) * (1.0 / 120.0 + (r2) * (-1.0 / 5040.0 +           \
    (r2) * (1.0 / 362880.0 + (r2) * (-1.0 / 39916800.0 + (r2) * (1.0 / 6227020800.0 +          \
    (r2) * (-1.0 / 1307674368000.0 + (r2) * (1.0 / 355687428096000.0))))))))))

// s = sin(x), c = cos(x) = sin(x + pi/2), each argument first reduced to [-pi, pi].
#define SIN_COS(s, c, x)                                                                       \
    {                                                                                          \
        float x_ = (x);                                                                        \
        float rs_ = x_ - TAU * floor(x_ / TAU + 0.5);                                          \
        float rc_ = (x_ + 0.5 * PI) - TAU * floor((x_ + 0.5 * PI) / TAU + 0.5);                \
        float rs2_ = rs_ * rs_;                                                                \
        float rc2_ = rc_ * rc_;                                                                \
        s = SIN_SERIES(rs_, rs2_);                                                             \
        c = SIN_SERIES(rc_, rc2_);                                                             \
    }

// a = atan2(y, x) in (-pi, pi]: atan on [0, 1] by a degree-9 polynomial (error 1e-5), then
// the octant and quadrant folded back.
#define ATAN2(a, y, x)                                                                         \
    {                                                                                          \
        float ax_ = abs(x), ay_ = abs(y);                                                      \
        float t_ = min(ax_, ay_) / max(max(ax_, ay_), 1e-30);                                  \
        float t2_ = t_ * t_;                                                                   \
        a = t_ * (0.9998660 + t2_ * (-0.3302995 + t2_ * (0.1801410 + t2_ * (-0.0851330 +       \
            t2_ * 0.0208351))));                                                               \
        if (ay_ > ax_) a = 0.5 * PI - a;                                                       \
        if ((x) < 0.0) a = PI - a;                                                             \
        if ((y) < 0.0) a = -a;                                                                 \
    }

// erf(x) = sign(x) (1 - 1 / (1 + a|x| + b x^2 + c x^4)^4), then the Gaussian's cdf.
#define GAUSS_CDF(out, x, sigma)                                                               \
    {                                                                                          \
        float u_ = (x) / ((sigma) * 1.41421356);                                               \
        float uu_ = u_ * u_;                                                                   \
        float t_ = 1.0 + 0.278393 * abs(u_) + 0.230389 * uu_ + 0.078108 * uu_ * uu_;           \
        t_ *= t_;                                                                              \
        float e_ = 1.0 - 1.0 / (t_ * t_);                                                      \
        if (u_ < 0.0) e_ = -e_;                                                                \
        out = 0.5 + 0.5 * e_;                                                                  \
    }

//- Vertex shader

PixelIn vsMain(InstanceIn v) {
    // How far the kind paints outside its rectangle, in pixels.
    float margin = 1.0;
    if (v.kind == 2) {
        margin = 3.0 * v.params.y + 1.0;
    } else if (v.kind == 1) {
        margin = 0.0;
        if (v.params.y > 0.0) margin = v.params.y + 1.0;
    } else if (v.kind == 3 || v.kind == 4) {
        margin = 0.0; // the draw list already grew their rectangles
    } else if (v.kind == 6) {
        margin = 0.0; // a shadow's square is its pixels
    }

    // The quad: the rectangle grown by the margin, cut to the clip rounded out to whole pixels.
    float2 lo = max(v.rect.xy - margin, floor(v.clip.xy));
    float2 hi = min(v.rect.zw + margin, -floor(-v.clip.zw));
    hi = max(hi, lo);

    // Strip order: top-left, top-right, bottom-left, bottom-right.
    uint one = 1;
    float2 corner = float2((float)(v.vertex & one), (float)(v.vertex >> one));
    float2 pos = lo + corner * (hi - lo);

    PixelIn o;
    o.position = float4(pos.x * 2.0 / viewport_size.x - 1.0, 1.0 - pos.y * 2.0 / viewport_size.y,
                        0.0, 1.0);
    o.rect = v.rect;
    o.radii = v.radii;
    o.color0 = v.color0;
    o.color1 = v.color1;
    o.color2 = v.color2;
    o.params = v.params;
    o.data = v.uv;
    o.clip = v.clip;
    return o;
}

//- Pixel shader

// Distance from p to the quad's edge from a to b, positive outside (s: the winding's sign).
#define QUAD_EDGE(a, b)                                                                        \
    {                                                                                          \
        float2 e_ = (b) - (a);                                                                 \
        float2 n_ = float2(e_.y, -e_.x) * s / max(length(e_), 0.00001);                        \
        d = max(d, dot(p - (a), n_));                                                          \
    }
#define CROSS2(a, b) ((a).x * (b).y - (a).y * (b).x)

// One tap of the glyph blur at offset (tx, ty) x blur / 3 atlas pixels: weighted, and read
// only inside the glyph's cell (DATA), though its weight always counts. (Macro parameters
// must not be named like a swizzle: they would replace .x and .y too.)
#define BLUR_TAP(tx, ty)                                                                       \
    {                                                                                          \
        float2 offset_ = float2(tx, ty) * (blur / 3.0);                                        \
        float w_ = EXP2(-2.0 * dot(offset_, offset_) / (blur * blur) * 1.44269502);            \
        float2 tap_ = centre + offset_;                                                        \
        if (tap_.x >= i.data.x && tap_.y >= i.data.y && tap_.x <= i.data.z &&                  \
            tap_.y <= i.data.w)                                                                \
            sum += w_ * glyph_atlas.Sample(atlas_sampler, tap_ * atlas_inv_size);              \
        weights += w_;                                                                         \
    }

// One of the shadow's four rows, at lo + (k + 0.5) (hi - lo) / 4 for kk = k + 0.5.
#define SHADOW_ROW(kk)                                                                         \
    {                                                                                          \
        float y_ = lo + (kk) * step_size;                                                      \
        float inset_ = min((half_size.y - rho) - abs(q.y - y_), 0.0);                          \
        float ext_ = (half_size.x - rho) + SQRT(max(rho * rho - inset_ * inset_, 0.0));        \
        float right_, left_;                                                                   \
        GAUSS_CDF(right_, q.x + ext_, sigma)                                                   \
        GAUSS_CDF(left_, q.x - ext_, sigma)                                                    \
        float weight_ = EXP2(-y_ * y_ / (2.0 * sigma * sigma) * 1.44269502) /                  \
                        (sigma * 2.50662827) * step_size;                                      \
        shadow += (right_ - left_) * weight_;                                                  \
    }

// The soft clip of every kind: per axis a one-pixel ramp at the clip rectangle's edges.
#define CLIP_COVERAGE(p)                                                                       \
    (saturate(min((p).x - i.clip.x, i.clip.z - (p).x) + 0.5) *                                 \
     saturate(min((p).y - i.clip.y, i.clip.w - (p).y) + 0.5))

//- shadeLine: a capsule around the segment, round ends.
float4 psLine(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float2 a = i.data.xy;
    float2 ab = i.data.zw - a;
    float t = saturate(dot(p - a, ab) / max(dot(ab, ab), 0.000001));
    float d = length(p - a - t * ab) - i.params.z * 0.5;
    return PREMULTIPLY(i.color0, COVERAGE(d)) * CLIP_COVERAGE(p);
}

//- shadeQuad: a convex quadrilateral, the largest signed distance to its four edges.
float4 psQuad(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float2 p0 = i.data.xy;
    float2 p1 = i.data.zw;
    float2 p2 = i.radii.xy;
    float2 p3 = i.radii.zw;
    float s = -1.0;
    if (CROSS2(p0, p1) + CROSS2(p1, p2) + CROSS2(p2, p3) + CROSS2(p3, p0) > 0.0) s = 1.0;
    float d = -1000000000.0;
    QUAD_EDGE(p0, p1)
    QUAD_EDGE(p1, p2)
    QUAD_EDGE(p2, p3)
    QUAD_EDGE(p3, p0)
    return PREMULTIPLY(i.color0, COVERAGE(d)) * CLIP_COVERAGE(p);
}

//- shadeArc: a ring of the given thickness over the sweep, round ends; clockwise on screen.
float4 psArc(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float2 q = p - (i.rect.xy + i.rect.zw) * 0.5;
    float start = i.data.x;
    float sweep = i.data.y;
    float r = i.data.z;
    float ring = length(q) - r;
    float d = abs(ring);
    if (sweep < 6.28218508) {
        float angle;
        ATAN2(angle, q.y, q.x)
        float rel = angle - start;
        rel -= floor(rel / TAU) * TAU;
        if (sweep < rel) {
            float end = start + sweep;
            float c0, s0, c1, s1;
            SIN_COS(s0, c0, start)
            SIN_COS(s1, c1, end)
            d = min(length(q - r * float2(c0, s0)), length(q - r * float2(c1, s1)));
        }
    }
    d -= i.data.w * 0.5;
    return PREMULTIPLY(i.color0, COVERAGE(d)) * CLIP_COVERAGE(p);
}

// The glyph's atlas position at the pixel: RECT mapped linearly onto its atlas cell (DATA), in
// atlas pixels.
#define GLYPH_CENTRE(p)                                                                        \
    (i.data.xy + ((p) - i.rect.xy) / max(i.rect.zw - i.rect.xy, 0.00001) *                     \
                     (i.data.zw - i.data.xy))

// colour = the text colour at coverage c after the contrast curve: light text on dark grounds
// slightly heavier, dark text slightly lighter.
#define GLYPH_COLOUR                                                                           \
    {                                                                                          \
        float c_ = saturate(c);                                                                \
        float luma_ = dot(i.color0.rgb, float3(0.2126, 0.7152, 0.0722));                       \
        float shaped_ = lerp(1.0 - pow(1.0 - c_, 1.0 / 1.15), pow(c_, 1.0 / 1.45), luma_);     \
        colour = PREMULTIPLY(i.color0, shaped_);                                               \
    }

//- shadeGlyph without blur (PARAMS.y <= 0): one atlas sample.
float4 psGlyph(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float c = glyph_atlas.Sample(atlas_sampler, GLYPH_CENTRE(p) * atlas_inv_size);
    float4 colour;
    GLYPH_COLOUR
    return colour * CLIP_COVERAGE(p);
}

//- shadeGlyph with blur b = PARAMS.y > 0: 7 x 7 Gaussian taps (sigma = b / 2) that read only
//  the glyph's own cell; the atlas has one mip level, so Sample reads level 0. Unrolled by
//  hand: loops compiled by this compiler do not run.
float4 psGlyphBlur(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float blur = i.params.y;
    float2 centre = GLYPH_CENTRE(p);
    float sum = 0.0;
    float weights = 0.0;
    BLUR_TAP(-3, -3) BLUR_TAP(-2, -3) BLUR_TAP(-1, -3) BLUR_TAP(0, -3) BLUR_TAP(1, -3) BLUR_TAP(2, -3) BLUR_TAP(3, -3)
    BLUR_TAP(-3, -2) BLUR_TAP(-2, -2) BLUR_TAP(-1, -2) BLUR_TAP(0, -2) BLUR_TAP(1, -2) BLUR_TAP(2, -2) BLUR_TAP(3, -2)
    BLUR_TAP(-3, -1) BLUR_TAP(-2, -1) BLUR_TAP(-1, -1) BLUR_TAP(0, -1) BLUR_TAP(1, -1) BLUR_TAP(2, -1) BLUR_TAP(3, -1)
    BLUR_TAP(-3, 0) BLUR_TAP(-2, 0) BLUR_TAP(-1, 0) BLUR_TAP(0, 0) BLUR_TAP(1, 0) BLUR_TAP(2, 0) BLUR_TAP(3, 0)
    BLUR_TAP(-3, 1) BLUR_TAP(-2, 1) BLUR_TAP(-1, 1) BLUR_TAP(0, 1) BLUR_TAP(1, 1) BLUR_TAP(2, 1) BLUR_TAP(3, 1)
    BLUR_TAP(-3, 2) BLUR_TAP(-2, 2) BLUR_TAP(-1, 2) BLUR_TAP(0, 2) BLUR_TAP(1, 2) BLUR_TAP(2, 2) BLUR_TAP(3, 2)
    BLUR_TAP(-3, 3) BLUR_TAP(-2, 3) BLUR_TAP(-1, 3) BLUR_TAP(0, 3) BLUR_TAP(1, 3) BLUR_TAP(2, 3) BLUR_TAP(3, 3)
    float c = sum / weights;
    float4 colour;
    GLYPH_COLOUR
    return colour * CLIP_COVERAGE(p);
}

//- shadeShadow: the rounded box blurred by a Gaussian, exact across, 4 rows down.
float4 psShadow(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float2 half_size = (i.rect.zw - i.rect.xy) * 0.5;
    float2 q = p - (i.rect.xy + i.rect.zw) * 0.5;
    float sigma = max(i.params.y, 0.5);
    float rho = min(min(half_size.x, half_size.y), i.radii.x);
    float lo = max(-3.0 * sigma, q.y - half_size.y);
    float hi = min(3.0 * sigma, q.y + half_size.y);
    float step_size = max(hi - lo, 0.0) * 0.25;
    float shadow = 0.0;
    SHADOW_ROW(0.5)
    SHADOW_ROW(1.5)
    SHADOW_ROW(2.5)
    SHADOW_ROW(3.5)
    float noise;
    DITHER_NOISE(noise, p)
    float alpha = saturate(shadow * i.color0.a + (noise - 0.5) / 255.0);
    return float4(i.color0.rgb * alpha, alpha) * CLIP_COVERAGE(p);
}

//- shadeShadowCell: a square of a wide shadow, its value interpolated between its corners'
//  (DATA), the dither fading out with values below one step.
float4 psShadowCell(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float tx = (p.x - i.rect.x) / (i.rect.z - i.rect.x);
    float ty = (p.y - i.rect.y) / (i.rect.w - i.rect.y);
    float top = i.data.x + (i.data.y - i.data.x) * tx;
    float bottom = i.data.z + (i.data.w - i.data.z) * tx;
    float s = (top + (bottom - top) * ty) * i.color0.a;
    float noise;
    DITHER_NOISE(noise, p)
    float alpha = saturate(s + (noise - 0.5) / 255.0 * saturate(s * 510.0));
    return float4(i.color0.rgb * alpha, alpha) * CLIP_COVERAGE(p);
}

//- shadeRoundRect (also any unknown kind): gradient fill, inner border.
float4 psRoundRect(PixelIn i) : SV_Target {
    float2 p = i.position.xy;
    float2 half_size = (i.rect.zw - i.rect.xy) * 0.5;
    float2 q = p - (i.rect.xy + i.rect.zw) * 0.5;
    float radius = i.radii.z;
    if (q.y < 0.0) {
        radius = i.radii.y;
        if (q.x < 0.0) radius = i.radii.x;
    } else if (q.x < 0.0) {
        radius = i.radii.w;
    }
    radius = min(radius, min(half_size.x, half_size.y));
    float2 k = abs(q) - half_size + radius;
    float d = length(max(k, 0.0)) + min(max(k.x, k.y), 0.0) - radius;

    float2 across = saturate((p - i.rect.xy) / max(i.rect.zw - i.rect.xy, 1.0));
    float t = across.y;
    if (i.params.w > 0.5) t = across.x;
    float4 fill = i.color0 + (i.color1 - i.color0) * t;
    if (dot(abs(i.color0 - i.color1), float4(1.0, 1.0, 1.0, 1.0)) > 0.0) {
        float noise;
        DITHER_NOISE(noise, p)
        fill.rgb += (noise - 0.5) / 255.0;
    }

    float inner = 1.0;
    if (i.params.x > 0.0) inner = COVERAGE(d + i.params.x);
    float4 colour = lerp(PREMULTIPLY(i.color2, 1.0), PREMULTIPLY(fill, 1.0), inner) * COVERAGE(d);
    return colour * CLIP_COVERAGE(p);
}
