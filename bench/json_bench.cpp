// Reading a doctor-report-sized document and a stream of progress messages.
#include "base/json.h"

#include <benchmark/benchmark.h>

#include <string>

// Times launcher::Json::parse on two inputs, a short progress message and a report of 200 checks,
// each built before the timed loop. Every iteration parses the same text into a fresh value and
// passes its kind to DoNotOptimize, so the compiler cannot drop the parse. Byte rates are the
// input's length times the iterations.
static std::string progressLine(int i) {
    return R"({"type":"progress","stage":"compile","done":)" + std::to_string(i) +
           R"(,"total":5000,"eta":42,"note":"recompiling function 0x)" + std::to_string(i) + "\"}";
}

static void BM_ParseProgressMessages(benchmark::State& state) {
    std::string line = progressLine(1234);
    for (auto _ : state) {
        launcher::Json value = launcher::Json::parse(line);
        benchmark::DoNotOptimize(value.kind);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_ParseProgressMessages);

static void BM_ParseReport(benchmark::State& state) {
    std::string report = "{\"checks\":[";
    for (int i = 0; i < 200; ++i) {
        if (i) report += ",";
        report += R"({"id":"check)" + std::to_string(i) +
                  R"(","ok":true,"title":"A check \u00e9","detail":"all is well","value":3.25})";
    }
    report += "],\"next\":\"build\"}";
    for (auto _ : state) {
        launcher::Json value = launcher::Json::parse(report);
        benchmark::DoNotOptimize(value.kind);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(report.size()));
}
BENCHMARK(BM_ParseReport);
