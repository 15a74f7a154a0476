#include "platform/render_batch.h"

#include "platform/shading.h"

#include <cmath>

namespace platform {

namespace {

// The index of the first pixel whose centre lies at or after edge, clamped to 0 .. limit (the
// rasteriser's rule, as the CPU renderer applies it).
int32_t firstCentreAtOrAfter(float edge, int32_t limit) {
    float v = std::ceil(edge - 0.5f);
    if (!(v > 0.0f)) return 0; // also NaN
    return v >= float(limit) ? limit : int32_t(v);
}

} // namespace

PixelShader pixelShaderFor(const draw::Instance& instance) {
    switch (instance.kind) {
    case draw::KindGlyph: return instance.params[1] > 0.0f ? ShaderGlyphBlur : ShaderGlyph;
    case draw::KindShadow: return ShaderShadow;
    case draw::KindLine: return ShaderLine;
    case draw::KindArc: return ShaderArc;
    case draw::KindQuad: return ShaderQuad;
    default: return ShaderRoundRect;
    }
}

PixelBox quadPixels(const draw::Instance& instance, int32_t width, int32_t height) {
    const ui::shading::Float4 q = ui::shading::instanceQuad(instance);
    return {firstCentreAtOrAfter(q.x, width), firstCentreAtOrAfter(q.y, height),
            firstCentreAtOrAfter(q.z, width), firstCentreAtOrAfter(q.w, height)};
}

void buildBatch(const draw::Instance* instances, size_t count, int32_t width, int32_t height,
                RenderBatch& batch) {
    batch.instances.clear();
    batch.runs.clear();
    for (size_t n = 0; n < count; ++n) {
        const PixelBox b = quadPixels(instances[n], width, height);
        if (b.x0 < b.x1 && b.y0 < b.y1) batch.instances.push_back(instances[n]);
    }
    for (size_t i = 0; i < batch.instances.size(); ++i) {
        const PixelShader shader = pixelShaderFor(batch.instances[i]);
        if (!batch.runs.empty() && batch.runs.back().shader == shader) {
            ++batch.runs.back().count;
            continue;
        }
        batch.runs.push_back({shader, uint32_t(i), 1});
    }
}

} // namespace platform
