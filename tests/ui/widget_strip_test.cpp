// The widget strip drawn by the CPU rasteriser, kept as a PNG artefact.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "tests/support/test_paths.h"
#include "tests/support/widget_strip.h"
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(WidgetStrip, DrawsEveryWidgetAndKeepsThePng) {
    testui::Frames f;
    uint32_t clear = testsupport::buildWidgetStrip(f);
    const std::vector<draw::Instance>& list = draw::list.main;
    std::set<uint32_t> kinds;
    for (const draw::Instance& i : list) kinds.insert(i.kind);
    EXPECT_EQ(kinds.size(), 5u); // all but the quad, which no widget draws
    EXPECT_GT(list.size(), 300u);

    platform::CpuTarget t;
    platform::cpuClear(t, testsupport::kStripWidth, testsupport::kStripHeight, clear);
    platform::cpuDrawInstances(t, list.data(), list.size(), ui::glyphAtlas.pixels.data(),
                               ui::glyphAtlas.size);
    std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
    EXPECT_TRUE(launcher::writePng(dir / "widget_strip_cpu.png", t.width, t.height, t.rgba.data()));
    f.stop();
}

} // namespace
