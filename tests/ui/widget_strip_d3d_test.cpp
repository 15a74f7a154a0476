// The widget strip drawn by Direct3D 11 under Wine and by the CPU rasteriser: the read-backs
// agree within the renderer tests' tolerance; both pictures are kept as PNG artefacts.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/renderer.h"
#include "tests/support/test_paths.h"
#include "tests/support/widget_strip.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The tolerance of the renderer tests: a few steps of 1/255 where the GPU's rounding and
// polynomial trigonometry part ways with the CPU's.
constexpr int maxTolerance = 4;
constexpr double meanTolerance = 0.1;

TEST(WidgetStripD3d, MatchesTheCpuRasteriser) {
    const int w = testsupport::kStripWidth, h = testsupport::kStripHeight;
    std::string error;
    ASSERT_TRUE(platform::initRenderer(nullptr, w, h, error)) << error;
    testui::Frames f;
    uint32_t clear = testsupport::buildWidgetStrip(f);
    std::vector<uint8_t> atlas = ui::glyphAtlas.pixels;
    const int32_t atlasSize = ui::glyphAtlas.size;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, clear, w, h);
    std::vector<uint8_t> gpu;
    int32_t gw = 0, gh = 0;
    ASSERT_TRUE(platform::readFramePixels(gpu, gw, gh));
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);

    platform::CpuTarget t;
    platform::cpuClear(t, w, h, clear);
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(), atlas.data(),
                               atlasSize);
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;

    std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(launcher::writePng(dir / "widget_strip_d3d.png", w, h, gpu.data()));
    EXPECT_TRUE(launcher::writePng(dir / "widget_strip_cpu.png", w, h, t.rgba.data()));

    ASSERT_EQ(gpu.size(), t.rgba.size());
    int maxDifference = 0;
    double sum = 0;
    for (size_t i = 0; i < gpu.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            int d = std::abs(int(gpu[i + c]) - int(t.rgba[i + c]));
            maxDifference = std::max(maxDifference, d);
            sum += d;
        }
    }
    double mean = sum / double(gpu.size() / 4 * 3);
    std::printf("widget strip: %zu instances, max difference %d, mean %.4f (of 255)\n",
                draw::list.main.size(), maxDifference, mean);
    EXPECT_LE(maxDifference, maxTolerance);
    EXPECT_LE(mean, meanTolerance);
    platform::shutdownRenderer();
    f.stop();
}

} // namespace
