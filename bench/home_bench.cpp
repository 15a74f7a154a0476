// The home page over the animated backdrop at 1100 x 700: CPU time per frame to run the page's
// widgets, the scene and build the whole draw list (no GPU), for the single home page (Play
// offered, saves and an update in the cards) and the combined home page, beside the Dear ImGui
// frame of bench/imgui_frame.cpp (demo window and a 4000-line log, benchmark build only).
// Prints the medians and the ratios.
#include "bench/imgui_anchor.h"
#include "launcher/app.h"
#include "platform/input.h"
#include "screens/backdrop/scene.h"
#include "screens/home/home.h"
#include "screens/loop_entry.h"
#include "screens/state.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

//- our frame

bool startFonts() {
    std::string error;
    if (ui::fontsReady || ui::initFonts(error)) return true;
    std::fprintf(stderr, "fonts: %s\n", error.c_str());
    return false;
}

launcher::App& homeApp(bool combined) {
    static launcher::App app;
    app.noSave = true;
    app.versionText = "1.4.2";
    app.discSet = true;
    app.discCheck.ok = true;
    app.report = launcher::Json::parse(
        R"({"next": "play", "build": {"built": true, "current": true,
            "info": {"opt": "lto", "time": 1766700000}}})");
    app.reportReady = true;
    app.otherReport = app.report;
    app.otherReportReady = true;
    app.saves = launcher::Json::parse(R"([{"slot": 1, "name": "Harnvik docks"}, {"slot": 2}])");
    app.backups = launcher::Json::parse(R"([{"name": "2026-12-24 18-02"}])");
    app.updateCheck = launcher::Json::parse(R"({"newer": true, "latest": "1.5.0"})");
    app.combinedMode = combined;
    return app;
}

struct Clock {
    double now = 1000, elapsed = 0;
};

void frame(Clock& c, bool scene = true) {
    const ui::Rect window{0, 0, 1100, 700};
    draw::beginFrame(window.w, window.h);
    ui::beginFrame(1.0f / 60, c.now);
    if (scene) screens::drawScene(window, 1, true);
    screens::homePage({0, 40, window.w, window.h - 40});
    ui::endFrame();
    draw::endFrame();
    c.now += 1.0 / 60;
}

// Argument: 0 the single home page, 1 the combined one; 2 and 3 the same pages without the
// backdrop (the page's own share).
void HomePageFrame(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const bool combined = state.range(0) % 2 == 1;
    const bool scene = state.range(0) < 2;
    launcher::App& app = homeApp(combined);
    screens::init(app, {});
    screens::state.page = screens::PageHome;
    screens::state.pageChangedAt = -10;
    platform::input = platform::InputState{};
    platform::input.inside = true;
    platform::input.active = true;
    platform::input.mouseX = platform::input.mouseY = 1;
    ui::blendPalette(1, combined ? 0.0f : 1.0f);
    screens::setSceneCombinedFactor(combined ? 1.0f : 0.0f);
    Clock clock;
    for (int i = 0; i < 60; ++i) frame(clock, scene); // entrances done, glyphs cached
    size_t records = 0;
    for (auto _ : state) {
        frame(clock, scene);
        records += draw::list.main.size();
        benchmark::DoNotOptimize(draw::list.main.data());
    }
    state.counters["instances/frame"] = double(records) / double(state.iterations());
    state.SetLabel(std::string(combined ? "combined" : "home") + (scene ? "" : ", no backdrop"));
}
BENCHMARK(HomePageFrame)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

//- the anchor: Dear ImGui's demo window and a 4000-line log, as bench/imgui_frame.cpp

void ImGuiAnchorFrame(benchmark::State& state) {
    static anchor::ImGuiFrame anchor;
    for (auto _ : state) {
        anchor.frame();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
}
BENCHMARK(ImGuiAnchorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    anchor::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("single home page", "HomePageFrame/0");
    reporter.printRatio("combined home page", "HomePageFrame/1");
    reporter.printRatio("single (no backdrop) home page", "HomePageFrame/2");
    reporter.printRatio("combined (no backdrop) home page", "HomePageFrame/3");
    benchmark::Shutdown();
    return 0;
}
