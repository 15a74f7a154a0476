// Test hooks of the Direct3D 11 renderer (platform/win32/renderer.cpp): force the WARP device,
// make device creation or a resize fail, and replace the clock of the recovery back-off.
// Only the Windows renderer tests set them; the program leaves them at their defaults.
#pragma once

#include <cstdint>

namespace platform {

struct RendererTestHooks {
    bool forceWarp = false;       // skip the hardware driver
    int32_t failCreations = 0;    // the next N device creations fail as D3D11CreateDevice
    int32_t creationAttempts = 0; // counts every device creation, real or failed
    int32_t failResizes = 0;      // the next N swap-chain resizes fail
    bool truncateShaders = false; // the vertex shader's bytecode is cut off (creation fails)
    double (*clock)() = nullptr;  // seconds; platform::now when null
};

extern RendererTestHooks rendererTestHooks;

// Instances the GPU instance buffer holds now (0 before the first frame that drew).
int32_t rendererInstanceCapacity();
// A device exists (false after a failed recovery until a retry succeeds).
bool rendererHasDevice();

} // namespace platform
