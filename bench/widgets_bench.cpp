// One toolkit frame of about 40 widgets of every kind plus a log view of 4000 lines scrolled
// to its end: CPU time to run the widgets and build the draw list (no GPU), and the heap
// allocations of a steady frame (nothing changed since the last), beside the same kind of
// frame built with Dear ImGui (the anchor, benchmark build only). Prints both and the ratio.
#include "bench/imgui_anchor.h"
#include "platform/input.h"
#include "tests/support/alloc_counter.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/widgets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

//- our frame

struct Page {
    std::deque<std::string> log;
    std::vector<std::string> segments{"Debug", "Release", "Profile"};
    int32_t segment = 1;
    bool toggles[4] = {true, false, true, false};
    int32_t radio = 0;
    double now = 100;
};

std::string logLine(int i) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "[build] [%d/4000] Building CXX object generated/unit_%04d.cpp.obj with "
                  "flags -O2 -g (%d)",
                  i, i, i % 7);
    return buffer;
}

void widgets(Page& p) {
    using namespace ui;
    static const char* const buttons[8] = {"Play##b", "Stop##b", "Build##b", "Saves##b",
                                           "Mods##b", "Help##b", "Tools##b", "Report##b"};
    for (int i = 0; i < 8; ++i)
        button(buttons[i], {20 + float(i % 4) * 130, 20 + float(i / 4) * 46, 120, 36},
               ButtonStyle(i % 4), i % 3 == 0 ? 0xE768 : 0, i != 7, 0, 1, i == 2 ? "3" : "");
    static const char* const icons[6] = {"#i0", "#i1", "#i2", "#i3", "#i4", "#i5"};
    for (int i = 0; i < 6; ++i)
        iconButton(icons[i], 0xE713, {560 + float(i) * 40, 20, 36, 36}, "Settings", true);
    segmented("#seg", {560, 66, 300, 36}, p.segments, p.segment, true);
    static const char* const toggles[4] = {"#t0", "#t1", "#t2", "#t3"};
    for (int i = 0; i < 4; ++i)
        toggle(toggles[i], {880, 20 + float(i) * 30, 200, 28}, p.toggles[i]);
    static const char* const radios[3] = {"#r0", "#r1", "#r2"};
    for (int i = 0; i < 3; ++i)
        if (radioRow(radios[i], {20, 120 + float(i) * 50, 300, 44}, "Option", "Subtitle text",
                     p.radio == i))
            p.radio = i;
    card({340, 120, 220, 150}, 0, palette[role::accent]);
    card({580, 120, 220, 150}, 0, 0);
    pill({360, 140, pillWidth("Ready"), 22}, "Ready", palette[role::success]);
    pill({360, 170, pillWidth("Needs attention"), 22}, "Needs attention", palette[role::warning]);
    for (int32_t k = 0; k < 6; ++k)
        statusGlyph(getIdIndexed("#g", k), 840 + float(k) * 40, 140, 12, k, k + 1);
    drawCheckMark(840, 190, 20, palette[role::success], 2, 1);
    drawCrossMark(880, 190, 20, palette[role::danger], 2, 1);
    progressBar(getId("#p0"), {340, 290, 460, 8}, 0.4f, palette[role::accent],
                palette[role::accentHover]);
    progressBar(getId("#p1"), {340, 310, 460, 8}, 1, palette[role::accent],
                palette[role::accentHover]);
    float w = rollingNumber(getId("#pct"), 2, 60, 840, 330, palette[role::text], 42);
    drawText(2, 60, 840 + w, 330, palette[role::text], "%");
    logView(getId("#log"), {20, 360, 1060, 320}, p.log);
}

void frame(Page& p) {
    draw::beginFrame(1100, 700);
    ui::beginFrame(1.0f / 60, p.now);
    widgets(p);
    ui::endFrame();
    draw::endFrame();
    p.now += 1.0 / 60;
}

bool startFonts() {
    std::string error;
    if (ui::fontsReady || ui::initFonts(error)) return true;
    std::fprintf(stderr, "fonts: %s\n", error.c_str());
    return false;
}

Page& page() {
    static Page p = [] {
        Page out;
        for (int i = 0; i < 4000; ++i) out.log.push_back(logLine(i));
        return out;
    }();
    return p;
}

// The mouse away from every widget and reduced motion: nothing moves, the spinners aside
// (none is drawn), so each frame is the same as the last one.
void settle(Page& p) {
    platform::input = platform::InputState{};
    platform::input.inside = true;
    platform::input.mouseX = platform::input.mouseY = 1;
    platform::input.reducedMotion = true;
    for (int i = 0; i < 10; ++i) frame(p);
}

void ToolkitFrame(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    Page& p = page();
    settle(p);
    uint64_t before = testsupport::allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        frame(p);
        ++frames;
        benchmark::DoNotOptimize(draw::list.main.data());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        double(testsupport::allocations.load() - before) / double(std::max<int64_t>(1, frames)));
    state.counters["instances"] = double(draw::list.main.size());
}
BENCHMARK(ToolkitFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

//- the anchor: Dear ImGui's demo window and a 4000-line log, as bench/imgui_frame.cpp

void ImGuiAnchorFrame(benchmark::State& state) {
    static anchor::ImGuiFrame anchor;
    uint64_t before = testsupport::allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        anchor.frame();
        ++frames;
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        double(testsupport::allocations.load() - before) / double(std::max<int64_t>(1, frames)));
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
    reporter.printRatio("toolkit", "ToolkitFrame/");
    benchmark::Shutdown();
    return 0;
}
