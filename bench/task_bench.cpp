// A task's output through the runner (the process reader, App::tick, App::handleTaskLine and
// the 4000-line log) against a raw read of the same child's pipe, in lines per second. The
// child writes its whole output at once, so the reading side is what is measured.
#include "launcher/app.h"
#include "platform/python.h"
#include "platform/system.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
    // A frame loop: the reader thread fills the lines meanwhile, the tick takes them in bulk.
    while (app.task && !app.task->finished) {
        app.tick(platform::now());
        platform::sleepSeconds(0.001);
    }
    double seconds = platform::now() - start;
    lines = app.task->log.size();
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

} // namespace
