// A minimal PNG writer for test artefacts: RGBA8, uncompressed deflate blocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

bool writePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int32_t width,
              int32_t height);

} // namespace testsupport
