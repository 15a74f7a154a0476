// The POSIX renderer: the CPU rasteriser over an off-screen target, drawing the batch's runs and
// the still start's picture as Direct3D draws them. It keeps its own copy of the glyph atlas,
// updated from the dirty rectangle like a GPU texture, so the upload counts and the atlas's
// clean marking behave as on Windows.
#include "platform/renderer.h"

#include "platform/cpu_renderer.h"
#include "platform/draw_instance.h"
#include "platform/glyph_atlas.h"
#include "platform/render_batch.h"

#include <algorithm>
#include <cstring>

namespace platform {

RendererInfo rendererInfo;

namespace {

struct RendererState {
    bool created = false;
    int32_t width = 1, height = 1;
    CpuTarget target;
    bool targetValid = false;
    std::vector<uint8_t> atlas; // the "texture": a copy of the glyph atlas
    int32_t atlasSize = 0, atlasGeneration = 0;
    bool atlasValid = false;
    bool resetRequested = false;
    RenderBatch batch; // this frame's runs; kept for its capacity
    StillStart still;  // the list's still start and its picture
    CpuTarget picture;
};

RendererState state;

// Copies the atlas's dirty rectangle into the texture copy (all of it after growth); true when
// the copy changed.
bool uploadAtlas(ui::GlyphAtlas& a) {
    int32_t size = std::max(a.size, 0);
    if (!state.atlasValid || state.atlasSize != size || state.atlasGeneration != a.generation) {
        state.atlas.assign(size_t(size) * size_t(size), 0);
        state.atlasSize = size;
        state.atlasGeneration = a.generation;
        state.atlasValid = true;
        ui::markAtlasDirty(a);
    }
    int32_t x0 = std::max(a.dirtyX0, 0), y0 = std::max(a.dirtyY0, 0);
    int32_t x1 = std::min(a.dirtyX1, size), y1 = std::min(a.dirtyY1, size);
    bool whole = a.pixels.size() >= size_t(size) * size_t(size);
    bool changed = x0 < x1 && y0 < y1 && whole;
    if (changed) {
        for (int32_t y = y0; y < y1; ++y) {
            size_t at = size_t(y) * size_t(size) + size_t(x0);
            std::memcpy(state.atlas.data() + at, a.pixels.data() + at, size_t(x1 - x0));
        }
        rendererInfo.bytesUploaded += uint64_t(x1 - x0) * uint64_t(y1 - y0);
    }
    if (a.dirtyX0 < a.dirtyX1 && a.dirtyY0 < a.dirtyY1) {
        ui::markAtlasClean(a);
    }
    return changed;
}

// Draws the batch's runs over the target; counts its records and calls.
void drawBatch(CpuTarget& target, const RenderBatch& batch) {
    for (const DrawRun& run : batch.runs)
        cpuDrawInstances(target, batch.instances.data() + run.first, run.count, state.atlas.data(),
                         state.atlasSize);
    rendererInfo.bytesUploaded += uint64_t(batch.instances.size()) * sizeof(draw::Instance);
    rendererInfo.drawCalls += int32_t(batch.runs.size());
}

} // namespace

// The stand-in window has no pixels of its own: with or without it the frame is off-screen.
bool initRenderer(void*, int32_t width, int32_t height, std::string&) {
    state = RendererState{};
    state.width = std::max(width, 1);
    state.height = std::max(height, 1);
    state.created = true;
    rendererInfo = RendererInfo{};
    rendererInfo.backend = "CPU";
    rendererInfo.adapter = "Software rasteriser";
    return true;
}

void shutdownRenderer() {
    state = RendererState{};
}

void waitForFrame() {}

void renderFrame(const std::vector<draw::Instance>& list, ui::GlyphAtlas& atlas,
                 uint32_t clearColour, int32_t width, int32_t height) {
    rendererInfo.instances = 0;
    rendererInfo.drawCalls = 0;
    rendererInfo.bytesUploaded = 0;
    if (!state.created) return;
    if (width != state.width || height != state.height) {
        if (width < 1 || height < 1) return; // minimised: keep the old target
        state.width = width;
        state.height = height;
    }
    const bool atlasChanged = uploadAtlas(atlas);
    //- The still start: drawn into its picture when it is new, then the frame begins with it.
    const StillPlan plan = planStillStart(state.still, list.data(), list.size(), clearColour,
                                          state.width, state.height, atlasChanged);
    if (plan.redraw) {
        buildBatch(list.data(), plan.count, state.width, state.height, state.batch);
        cpuClear(state.picture, state.width, state.height, clearColour);
        drawBatch(state.picture, state.batch);
    }
    if (plan.count > 0)
        state.target = state.picture;
    else
        cpuClear(state.target, state.width, state.height, clearColour);
    state.targetValid = true;
    //- The rest, or the damage drawn anew over the picture.
    buildFrameRest(plan, state.still, list.data(), list.size(), state.width, state.height,
                   state.batch);
    drawBatch(state.target, state.batch);
    if (!list.empty()) rendererInfo.instances = int32_t(list.size());
}

void present(bool) {
    if (!state.created || !state.resetRequested) return;
    // A reset re-creates the "device": the atlas copy goes, and the next frame makes it anew
    // and uploads the whole atlas.
    state.resetRequested = false;
    state.atlas.clear();
    state.atlasValid = false;
    state.still = StillStart{};
}

bool readFramePixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
    if (!state.created) return false;
    if (!state.targetValid) cpuClear(state.target, state.width, state.height, 0);
    width = state.target.width;
    height = state.target.height;
    rgba = state.target.rgba;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

void requestDeviceReset() {
    state.resetRequested = true;
}

} // namespace platform
