// Pictures of what a test drew: the last frame's main draw list through the CPU rasteriser,
// kept as PNG artefacts (build/<build>/artifacts) to be looked at, and PNGs read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The artefacts folder, made if missing.
std::filesystem::path artifactsDir();

// Draws the last frame's main list on a width x height picture filled with background, made
// opaque, and writes it into the artefacts folder as file; with rows >= 0 only its top rows.
void keepFramePng(const std::string& file, int32_t width, int32_t height, uint32_t background,
                  int32_t rows = -1);

// A PNG read back for checks on its pixels.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Red + green + blue of the pixel at (x, y).
    int brightness(int32_t x, int32_t y) const;
};
bool loadPicture(const std::filesystem::path& path, Picture& picture);

} // namespace testsupport
