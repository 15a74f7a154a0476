// The home page's backdrop: CPU time per frame to build the scene's draw list at 1100 x 700 in
// the sunset, city and combined views on the dark palette, the clock advancing 1/30 s a frame
// (no renderer). The anchor is Dear ImGui's frame of bench/imgui_frame.cpp.
#include "platform/input.h"
#include "screens/backdrop/scene.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <benchmark/benchmark.h>

namespace {

// Argument: 0 sunset, 1 city, 2 combined.
void BM_SceneBackdrop(benchmark::State& state) {
    const int64_t view = state.range(0);
    ui::context.scale = 1;
    ui::context.motion = 1;
    platform::input.active = true;
    ui::blendPalette(1, view == 1 ? 1.0f : 0.0f);
    screens::setSceneCombinedFactor(view == 2 ? 1.0f : 0.0f);
    screens::setSceneClockOffset(0);
    double now = 1000;
    size_t records = 0;
    for (auto _ : state) {
        ui::context.now = now;
        ui::context.nextWake = 0;
        draw::beginFrame(1100, 700);
        screens::drawScene({0, 0, 1100, 700}, 1, true);
        draw::endFrame();
        records += draw::list.main.size();
        benchmark::DoNotOptimize(draw::list.main.data());
        now += 1.0 / 30;
    }
    state.counters["instances/frame"] = double(records) / double(state.iterations());
    state.SetLabel(view == 0 ? "sunset" : view == 1 ? "city" : "combined");
}
BENCHMARK(BM_SceneBackdrop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
