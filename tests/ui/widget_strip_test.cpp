// The widget strip drawn by the CPU rasteriser, kept as a PNG artefact.
#include "tests/support/frame_png.h"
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

    testsupport::keepFramePng("widget_strip_cpu.png", testsupport::kStripWidth,
                              testsupport::kStripHeight, clear);
    f.stop();
}

} // namespace
