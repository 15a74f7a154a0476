// Writing a 1100 x 700 screenshot: our stored-block encoder beside libpng at level 0 (no
// filter), both into memory reserved up front (ours sizes its file exactly, libpng's vector is
// given a bound it never outgrows), so neither pays for regrowth; the ratio benchmark runs them
// alternately.
#include "base/png.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kW = 1100, kH = 700;

std::vector<uint8_t> frame() {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 2654435761u) >> 24);
    return px;
}

void appendOut(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Above libpng's output at level 0: the filtered rows plus every zlib stored block's and IDAT
// chunk's framing (libpng cuts IDAT at 8 KiB) and the fixed chunks.
constexpr size_t kLibpngBound = (size_t(kW) * 4 + 1) * kH * 65 / 64 + 4096;

std::vector<uint8_t> libpngEncode(const std::vector<uint8_t>& px) {
    std::vector<uint8_t> out;
    out.reserve(kLibpngBound);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendOut, nullptr);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 0);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < kH; ++y)
        png_write_row(png, const_cast<png_bytep>(px.data() + size_t(y) * kW * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_PngWriteOurs(benchmark::State& state) {
    std::vector<uint8_t> px = frame();
    for (auto _ : state) {
        std::vector<uint8_t> f = launcher::encodePng(kW, kH, px.data());
        benchmark::DoNotOptimize(f.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
}
BENCHMARK(BM_PngWriteOurs)->Unit(benchmark::kMillisecond);

void BM_PngWriteLibpngLevel0(benchmark::State& state) {
    std::vector<uint8_t> px = frame();
    size_t regrown = 0;
    for (auto _ : state) {
        std::vector<uint8_t> f = libpngEncode(px);
        regrown += f.capacity() != kLibpngBound;
        benchmark::DoNotOptimize(f.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
    state.counters["regrown"] = double(regrown); // must stay 0 for a fair comparison
}
BENCHMARK(BM_PngWriteLibpngLevel0)->Unit(benchmark::kMillisecond);

// ratio = our time / libpng's time (below 1: ours is faster).
void BM_PngWriteRatio(benchmark::State& state) {
    std::vector<uint8_t> px = frame();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::vector<uint8_t> a = launcher::encodePng(kW, kH, px.data());
        auto t1 = Clock::now();
        std::vector<uint8_t> b = libpngEncode(px);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["libpng_ms"] = theirs * 1000 / double(state.iterations());
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_PngWriteRatio)->Unit(benchmark::kMillisecond);

} // namespace
