// A task's output through the runner (the process reader, App::tick, App::handleTaskLine and
// the 4000-line log) against a raw read of the same child's pipe, in lines per second. The
// child writes its whole output at once, so the reading side is what is measured. Then the
// sample tools' floods (1 MiB lines, an endless line, progress messages, stage messages) and
// bursts of messages written faster than any tick parses them:
// the resident memory above the idle launcher and the longest tick, against the goals of
// 100 MB and 50 ms.
#include "launcher/app.h"
#include "platform/python.h"
#include "platform/system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int lineCount = 1000000;

// Blocks of 100 lines, one of them a progress message, the rest ordinary build output; built
// once and written in one call, so Python's own speed does not limit the reader.
std::string producer() {
    return "import sys\n"
           "block = '@aro {\"progress\": 5, \"total\": 100, \"eta\": 12}\\n'\n"
           "block += ''.join('[%6d/1000000] compiling src/module_%d.cpp\\n' % (i, i) "
           "for i in range(99))\n"
           "sys.stdout.write(block * " +
           std::to_string(lineCount / 100) + ")\n";
}

// Seconds to read the child's whole output through the task runner.
double throughRunner(const std::string& python, const std::string& code, size_t& lines) {
    launcher::App app;
    app.pythonCommand = {python};
    app.tick(platform::now());
    double start = platform::now();
    app.startTask("build", "Building", {"-c", code});
    // A frame loop: the reader thread fills the lines meanwhile, the tick takes them in bulk
    // (its share of them, with the next frame at once when more waits, as the window runs).
    while (app.task && !app.task->finished) {
        app.tick(platform::now());
        if (!app.outputWaiting) platform::sleepSeconds(0.001);
    }
    double seconds = platform::now() - start;
    lines = app.task->log.lines.size();
    return seconds;
}

// Seconds to read the same child's pipe directly, counting line feeds.
double rawRead(const std::string& python, const std::string& code, size_t& lines) {
    std::string script = "/tmp/kol-task-bench-" + std::to_string(platform::processId()) + ".py";
    if (FILE* file = std::fopen(script.c_str(), "w")) {
        std::fputs(code.c_str(), file);
        std::fclose(file);
    }
    std::string command = python + " -I " + script;
    double start = platform::now();
    FILE* pipe = popen(command.c_str(), "r");
    lines = 0;
    if (pipe) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            for (size_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
        pclose(pipe);
    }
    double seconds = platform::now() - start;
    std::remove(script.c_str());
    return seconds;
}

void BM_TaskOutputLines(benchmark::State& state) {
    std::string python = platform::searchPath("python3");
    if (python.empty()) {
        state.SkipWithError("python3 is not on PATH");
        return;
    }
    std::string code = producer();
    double runnerSeconds = 0, rawSeconds = 0;
    size_t kept = 0, counted = 0;
    for (auto _ : state) {
        runnerSeconds += throughRunner(python, code, kept);
        rawSeconds += rawRead(python, code, counted);
    }
    double n = double(state.iterations()) * lineCount;
    state.counters["runner_lines_per_s"] = n / runnerSeconds;
    state.counters["raw_lines_per_s"] = n / rawSeconds;
    state.counters["runner_to_raw"] = rawSeconds / runnerSeconds;
    state.counters["log_kept"] = double(kept);
    state.counters["raw_lines"] = double(counted);
}
BENCHMARK(BM_TaskOutputLines)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident and peak resident memory of this process in MiB (from /proc/self/status).
double statusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0;
}

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One flood through the runner with a frame loop like the window's: a tick, then at once the
// next when output waits, else a short wait standing in for the wake-up.
void BM_TaskFlood(benchmark::State& state) {
    std::string python = platform::searchPath("python3");
    if (python.empty()) {
        state.SkipWithError("python3 is not on PATH");
        return;
    }
    struct Flood {
        const char* kind;
        int count;
        const char* burst; // a message written count times in one call, faster than any tick
    };
    const Flood floods[] = {
        {"lines", 2000000, nullptr},
        {"long", 400, nullptr},
        {"endless", 400, nullptr},
        {"progress", 2000000, nullptr},
        {"stages", 1000000, nullptr},
        {"progress_burst", 2000000, "{\\\"progress\\\": 5, \\\"total\\\": 100, \\\"eta\\\": 3}"},
        {"stages_burst", 2000000, "{\\\"stage\\\": \\\"s\\\", \\\"title\\\": \\\"Stage\\\"}"},
    };
    const Flood& flood = floods[state.range(0)];
    state.SetLabel(flood.kind);
    const std::string code =
        flood.burst ? "import sys\nsys.stdout.write('@aro " + std::string(flood.burst) + "\\n' * " +
                          std::to_string(flood.count) + ")\n"
                    : "import sys\n"
                      "sys.path.insert(0, '" KOL_SOURCE_DIR "/examples/sample-project/tools')\n"
                      "import _sample\n"
                      "_sample._state['json'] = True\n"
                      "_sample.flood(" +
                          std::to_string(flood.count) + ", '" + flood.kind + "')\n";
    double longestTick = 0, seconds = 0, aboveIdle = 0;
    size_t stages = 0, logLines = 0;
    for (auto _ : state) {
        launcher::App app;
        app.pythonCommand = {python};
        app.tick(platform::now());
        resetPeakResident();
        const double idle = statusMiB("VmRSS:");
        const double start = platform::now();
        app.startTask("report", "Flooding", {"-c", code});
        while (app.task && !app.task->finished) {
            const double t0 = platform::now();
            app.tick(t0);
            longestTick = std::max(longestTick, platform::now() - t0);
            if (!app.outputWaiting) platform::sleepSeconds(0.001);
        }
        seconds = platform::now() - start;
        aboveIdle = std::max(aboveIdle, statusMiB("VmHWM:") - idle);
        stages = app.task->stages.size();
        logLines = app.task->log.lines.size();
        if (app.task->exitCode != 0) state.SkipWithError("the flood failed");
    }
    state.counters["rss_above_idle_MiB"] = aboveIdle;
    state.counters["goal_MiB"] = 100;
    state.counters["longest_tick_ms"] = longestTick * 1e3;
    state.counters["goal_tick_ms"] = 50;
    state.counters["seconds"] = seconds;
    state.counters["stages_kept"] = double(stages);
    state.counters["log_lines_kept"] = double(logLines);
}
BENCHMARK(BM_TaskFlood)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
