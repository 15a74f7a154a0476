// The portable rasteriser: draws draw::Instance records with the instance-shader maths
// (platform/shading.h) into an RGBA8 image. Used by the POSIX renderer, and by the Windows tests
// to compare the Direct3D frame with the same frame drawn here.
#pragma once

#include "platform/draw_instance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct CpuTarget {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // width x height x 4, rows packed; alpha is the blended alpha
};

// Sizes the target (negative sizes count as 0) and fills it with the clear colour
// (red in the low byte).
void cpuClear(CpuTarget& target, int32_t width, int32_t height, uint32_t clearColour);

// Draws the records in order: one quad each, cut to its clip, its premultiplied colour rounded
// to 8 bits and blended ONE / INV_SRC_ALPHA over the target in 8-bit fixed point, like the
// GPU's blend unit on the Direct3D renderer's 8-bit unorm target.
// atlas: atlasSize x atlasSize coverage bytes (may be null: glyphs sample 0).
void cpuDrawInstances(CpuTarget& target, const draw::Instance* instances, size_t count,
                      const uint8_t* atlas, int32_t atlasSize);

} // namespace platform
