// Text measuring and layout over a 4000-line build log per frame, on the real font back end
// (FreeType natively). Reported as lines per second.
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& logLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        char buffer[256];
        for (int i = 0; i < 4000; ++i) {
            std::snprintf(buffer, sizeof buffer,
                          "[%04d] compiling src/engine/module_%03d/unit_%04d.cpp -> "
                          "build/obj/unit_%04d.o (warning: %d, AVATAR Wavy)",
                          i, i % 97, i, i, i % 7);
            out.emplace_back(buffer);
        }
        return out;
    }();
    return lines;
}

bool startFonts() {
    std::string error;
    if (ui::fontsReady || ui::initFonts(error)) return true;
    std::fprintf(stderr, "fonts: %s\n", error.c_str());
    return false;
}

void measureLog(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        float total = 0;
        for (const std::string& line : lines) total += ui::measureText(4, 12.5f, line);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(measureLog)->Unit(benchmark::kMillisecond);

void drawLog(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        // Lines 19 px apart on a tall viewport, so none is culled: every glyph is an instance.
        draw::beginFrame(1600, 4000.0f * 19);
        for (size_t i = 0; i < lines.size(); ++i)
            ui::drawText(4, 12.5f, 14, 20 + float(i) * 19, 0xFFFFFFFF, lines[i]);
        draw::endFrame();
        benchmark::DoNotOptimize(draw::list.main.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(drawLog)->Unit(benchmark::kMillisecond);

void wrapLog(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        size_t count = 0;
        for (const std::string& line : lines) count += ui::wrapText(0, 14, line, 420).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(wrapLog)->Unit(benchmark::kMillisecond);

void ellipsizeLog(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& line : lines) bytes += ui::ellipsize(0, 14, line, 300).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(ellipsizeLog)->Unit(benchmark::kMillisecond);

} // namespace
