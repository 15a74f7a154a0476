// The renderer: draws draw::list.main (after draw::endFrame) with the glyph atlas in one
// instanced draw. Direct3D 11 on Windows (hardware, WARP as fallback); a CPU rasteriser of the
// same maths on POSIX, off-screen only. Both read the frame back as RGBA.
#pragma once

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
void renderFrame(uint32_t clearColour, int32_t width, int32_t height);
void present(bool vsync);
bool readFramePixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);
void requestDeviceReset();

} // namespace platform
