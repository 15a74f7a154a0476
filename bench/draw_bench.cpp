// Draw-list building in instances per second, and the CPU rasteriser on the test frame.
#include "platform/cpu_renderer.h"
#include "platform/render_batch.h"
#include "tests/support/test_frame.h"
#include "ui/draw.h"

#include <benchmark/benchmark.h>

// A scrolled list: cards, texts as glyph quads, lines; a third of it culled by the clip.
static void buildScrolledList(float scroll) {
    draw::beginFrame(1100, 700);
    draw::pushClip({0, 80, 1100, 560});
    draw::pushOffset(0, -scroll);
    for (int i = 0; i < 100; ++i) {
        float y = float(i) * 12;
        draw::shadow({20, y, 500, 10}, 0x40000000, 6, 4);
        draw::roundRect({20, y, 500, 10}, 0xFF202020, 0xFF181818, {4, 4, 4, 4}, 0x10FFFFFF, 1, 0);
        draw::pushOpacity(0.8f);
        for (int g = 0; g < 40; ++g)
            draw::glyphQuad({30 + float(g) * 8, y + 1, 7, 9}, 0, 0, 7, 9, 0xFFFFFFFF, 0);
        draw::popOpacity();
        draw::line(20, y + 11, 520, y + 11, 1, 0x20FFFFFF);
    }
    draw::popOffset();
    draw::popClip();
    draw::endFrame();
}

static void BM_DrawListBuild(benchmark::State& state) {
    int64_t made = 0;
    for (auto _ : state) {
        buildScrolledList(200);
        made += int64_t(draw::list.main.size());
        benchmark::DoNotOptimize(draw::list.main.data());
    }
    state.SetItemsProcessed(made);
    state.counters["instances/frame"] = double(draw::list.main.size());
}
BENCHMARK(BM_DrawListBuild);

static void BM_CpuRenderTestFrame(benchmark::State& state) {
    ui::GlyphAtlas atlas;
    uint32_t clear = testsupport::buildTestFrame(atlas);
    platform::CpuTarget target;
    for (auto _ : state) {
        platform::cpuClear(target, testsupport::kTestFrameWidth, testsupport::kTestFrameHeight,
                           clear);
        platform::cpuDrawInstances(target, draw::list.main.data(), draw::list.main.size(),
                                   atlas.pixels.data(), atlas.size);
        benchmark::DoNotOptimize(target.rgba.data());
    }
    state.counters["instances"] = double(draw::list.main.size());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CpuRenderTestFrame)->Unit(benchmark::kMillisecond);

// The renderer's planning of a frame against the last ones and its picture (what stood still,
// the tiles that changed): argument 0, the scrolled list scrolling (every record moves);
// 1, the list standing still but for one record.
static void BM_StillPlan(benchmark::State& state) {
    buildScrolledList(200);
    const std::vector<draw::Instance> still = draw::list.main;
    buildScrolledList(201);
    std::vector<draw::Instance> other = draw::list.main;
    if (state.range(0) == 1) {
        other = still;
        other[other.size() / 2].color0 ^= 0x01000000;
    }
    platform::StillStart start;
    for (int i = 0; i < 16; ++i)
        platform::planStillStart(start, still.data(), still.size(), 0xFF000000, 1100, 700, false);
    bool flip = false;
    for (auto _ : state) {
        const std::vector<draw::Instance>& list = (flip = !flip) ? other : still;
        benchmark::DoNotOptimize(platform::planStillStart(start, list.data(), list.size(),
                                                          0xFF000000, 1100, 700, false));
    }
    state.counters["instances"] = double(still.size());
    state.SetLabel(state.range(0) == 0 ? "scrolling" : "one record changes");
}
BENCHMARK(BM_StillPlan)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
