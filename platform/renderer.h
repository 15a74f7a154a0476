// The renderer: draws the frame's records it is handed, with the glyph atlas, as the batch's
// runs (platform/render_batch.h). Direct3D 11 on Windows (hardware, WARP as fallback); a CPU
// rasteriser of the same maths on POSIX, off-screen only. Both read the frame back as RGBA.
#pragma once

#include "platform/draw_instance.h"
#include "platform/glyph_atlas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RendererInfo {
    int32_t instances = 0;
    int32_t drawCalls = 0;
    uint64_t bytesUploaded = 0;
    std::string backend;
    std::string adapter;
    bool warp = false;
    bool tearing = false; // the display can present without vertical sync and waiting
};

extern RendererInfo rendererInfo;

// window: the native window handle, or null for an off-screen target of the given size.
bool initRenderer(void* window, int32_t width, int32_t height, std::string& error);
void shutdownRenderer();
void waitForFrame();
// The records in painter's order over the clear colour (red in the low byte); the atlas's dirty
// rectangle goes up and the atlas is marked clean.
void renderFrame(const std::vector<draw::Instance>& instances, ui::GlyphAtlas& atlas,
                 uint32_t clearColour, int32_t width, int32_t height);
void present(bool vsync);
bool readFramePixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);
void requestDeviceReset();

} // namespace platform
