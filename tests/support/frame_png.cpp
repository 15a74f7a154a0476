/*
 * Renders the main draw list with the glyph atlas on the CPU and writes the result as a PNG, or
 * reads a PNG back into RGBA bytes for checks.
 */
#include "tests/support/frame_png.h"

#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "tests/support/test_paths.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

std::filesystem::path artifactsDir() {
    const std::filesystem::path dir = hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    return dir;
}

void keepFramePng(const std::string& file, int32_t width, int32_t height, uint32_t background,
                  int32_t rows) {
    platform::CpuTarget t;
    platform::cpuClear(t, width, height, background);
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(),
                               ui::glyphAtlas.pixels.data(), ui::glyphAtlas.size);
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
    // Rows beyond the picture's height are cut to it, so the writer stays within the buffer: 900
    // asked of 700 keeps 700.
    const int32_t kept = rows < 0 ? t.height : std::min(rows, t.height);
    EXPECT_TRUE(launcher::writePng(artifactsDir() / file, t.width, kept, t.rgba.data())) << file;
}

// The pixel must lie inside the picture, as nothing checks it. The sum runs from 0 to 765.
int Picture::brightness(int32_t x, int32_t y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return int(p[0]) + int(p[1]) + int(p[2]);
}

bool loadPicture(const std::filesystem::path& path, Picture& picture) {
    return launcher::loadPng(path, picture.width, picture.height, picture.rgba);
}

} // namespace testsupport
