// Pictures of what a test drew: the last frame's main draw list through the CPU rasteriser,
// kept as PNG artefacts (build/<build>/artifacts) to be looked at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// The artefacts folder, made if missing.
std::filesystem::path artifactsDir();

// Draws the last frame's main list on a width x height picture filled with background, made
// opaque, and writes it into the artefacts folder as file; with rows >= 0 only its top rows.
void keepFramePng(const std::string& file, int32_t width, int32_t height, uint32_t background,
                  int32_t rows = -1);

} // namespace testsupport
