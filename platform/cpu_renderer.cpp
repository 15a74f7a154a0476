// Rasterises each instance's quad with the top-left fill rule over pixel centres, like the
// GPU, and shades each covered pixel with platform/shading.
#include "platform/cpu_renderer.h"

#include "platform/shading.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The shader's output stored to an 8-bit unorm: clamped (NaN to 0), nearest step.
uint32_t toUnorm(float v) {
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint32_t(v * 255.0f + 0.5f);
}

// One channel of ONE / INV_SRC_ALPHA in the target's 8-bit fixed point, as the software GPU
// under Wine blends (every destination under every alpha agrees to the step): source and alpha
// already in 8 bits, the destination scaled by 255 - alpha with the division by 255 done as
// (t + (t >> 8) + 128) >> 8, and a saturating add. Rounding the float sum once instead leaves
// about one channel in seven a step away from it.
uint8_t blendUnorm(uint32_t src, uint32_t dst, uint32_t keep) {
    uint32_t t = dst * keep;
    uint32_t v = src + ((t + (t >> 8) + 128) >> 8);
    return uint8_t(v < 255 ? v : 255);
}

// First pixel index whose centre lies at or after edge, clamped to 0..limit.
int32_t firstCentreAtOrAfter(float edge, int32_t limit) {
    float v = std::ceil(edge - 0.5f);
    if (!(v > 0.0f)) return 0; // also NaN
    return v >= float(limit) ? limit : int32_t(v);
}

} // namespace

void cpuClear(CpuTarget& target, int32_t width, int32_t height, uint32_t clearColour) {
    target.width = std::max(width, 0);
    target.height = std::max(height, 0);
    size_t pixels = size_t(target.width) * size_t(target.height);
    target.rgba.resize(pixels * 4);
    uint8_t c[4] = {uint8_t(clearColour), uint8_t(clearColour >> 8), uint8_t(clearColour >> 16),
                    uint8_t(clearColour >> 24)};
    for (size_t i = 0; i < pixels; ++i) std::copy(c, c + 4, target.rgba.begin() + i * 4);
}

void cpuDrawInstances(CpuTarget& target, const draw::Instance* instances, size_t count,
                      const uint8_t* atlas, int32_t atlasSize) {
    using namespace shading;
    AtlasView view{atlas, atlas ? atlasSize : 0};
    float atlasInv = 1.0f / float(std::max(atlasSize, 1));
    for (size_t n = 0; n < count; ++n) {
        const draw::Instance& instance = instances[n];
        Float4 quad = instanceQuad(instance);
        int32_t x0 = firstCentreAtOrAfter(quad.x, target.width);
        int32_t x1 = firstCentreAtOrAfter(quad.z, target.width);
        int32_t y0 = firstCentreAtOrAfter(quad.y, target.height);
        int32_t y1 = firstCentreAtOrAfter(quad.w, target.height);
        if (x0 >= x1 || y0 >= y1) continue;
        PixelIn in = pixelInput(instance);
        bool glyph = in.kind == draw::KindGlyph;
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* row = target.rgba.data() + (size_t(y) * size_t(target.width)) * 4;
            for (int32_t x = x0; x < x1; ++x) {
                Float2 p{float(x) + 0.5f, float(y) + 0.5f};
                if (glyph) in.texcoord = texcoordAt(in, p, atlasInv);
                Float4 src = shadePixel(p, in, view);
                uint8_t* d = row + size_t(x) * 4;
                uint32_t alpha = toUnorm(src.w), keep = 255 - alpha;
                d[0] = blendUnorm(toUnorm(src.x), d[0], keep);
                d[1] = blendUnorm(toUnorm(src.y), d[1], keep);
                d[2] = blendUnorm(toUnorm(src.z), d[2], keep);
                d[3] = blendUnorm(alpha, d[3], keep);
            }
        }
    }
}

} // namespace platform
