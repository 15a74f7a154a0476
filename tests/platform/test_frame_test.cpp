// The full test frame drawn by the CPU rasteriser, kept as a PNG artefact and read back.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "tests/support/frame_png.h"
#include "tests/support/test_frame.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <set>

#ifndef _WIN32
#include "platform/renderer.h"
#endif

namespace {

namespace fs = std::filesystem;

// Draws the shared test frame with the CPU rasteriser, checks some swatches, and writes it to a
// PNG that must load back byte for byte. Off Windows, the same instances and atlas then go through
// the renderer, whose frame must match the rasteriser's. This helper finds a pixel's four bytes in
// the row-major RGBA buffer; it checks no bounds, so x and y must lie inside the target.
const uint8_t* pixel(const platform::CpuTarget& t, int x, int y) {
    return t.rgba.data() + (size_t(y) * size_t(t.width) + size_t(x)) * 4;
}

TEST(TestFrame, DrawsEveryKindAndKeepsThePng) {
    ui::GlyphAtlas atlas;
    uint32_t clear = testsupport::buildTestFrame(atlas);
    // Refers to the global draw list that building the frame filled, so both drawing paths use the
    // same instances.
    const std::vector<draw::Instance>& list = draw::list.main;
    std::set<uint32_t> kinds;
    for (const draw::Instance& i : list) kinds.insert(i.kind);
    EXPECT_EQ(kinds.size(), 6u);

    platform::CpuTarget t;
    platform::cpuClear(t, testsupport::kTestFrameWidth, testsupport::kTestFrameHeight, clear);
    platform::cpuDrawInstances(t, list.data(), list.size(), atlas.pixels.data(), atlas.size);

    // Swatch centres show the role colours exactly (opaque roles over any ground).
    const ui::Palette& darkA = ui::palettePreset(1);
    for (int32_t k : {ui::role::window, ui::role::accent, ui::role::text, ui::role::sceneLights}) {
        // Swatches are 31 px apart from (20, 16), and (13, 12) leads to the centre: role 2 would
        // be read at (95, 28).
        const uint8_t* px = pixel(t, 20 + k * 31 + 13, 16 + 12);
        uint32_t c = darkA[size_t(k)];
        EXPECT_EQ(px[0], c & 0xFF) << k;
        EXPECT_EQ(px[1], (c >> 8) & 0xFF) << k;
        EXPECT_EQ(px[2], (c >> 16) & 0xFF) << k;
    }

    fs::path path = testsupport::artifactsDir() / "test_frame_cpu.png";
    ASSERT_TRUE(launcher::writePng(path, t.width, t.height, t.rgba.data()));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(launcher::loadPng(path, w, h, back));
    EXPECT_EQ(back, t.rgba);

#ifndef _WIN32
    // The POSIX renderer gives the same frame (alpha read back as 255).
    std::string error;
    ui::glyphAtlas = atlas;
    ASSERT_TRUE(platform::initRenderer(nullptr, w, h, error)) << error;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, clear, w, h);
    EXPECT_EQ(platform::rendererInfo.instances, int32_t(list.size()));
    std::vector<uint8_t> frame;
    ASSERT_TRUE(platform::readFramePixels(frame, w, h));
    // Done only after the PNG comparison, which needs the rasteriser's own alpha; from here on the
    // target matches the renderer's opaque read-back.
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
    EXPECT_EQ(frame, t.rgba);
    EXPECT_TRUE(launcher::writePng(testsupport::artifactsDir() / "test_frame_renderer.png", w, h,
                                   frame.data()));
    platform::shutdownRenderer();
#endif
}

} // namespace
