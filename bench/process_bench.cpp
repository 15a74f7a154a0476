// Lines per second through platform::Process (pipe, reader thread, splitter, takeLines polled
// on wake) against a plain read() of the same child's pipe split into lines on one thread.
// The child is cat of a file of 200 000 lines; the Process run reports its rate as a ratio of
// the raw run's (ratio_vs_raw). Run both together: the ratio needs the raw run first.
#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times how a child's output becomes a vector of lines, by a hand-written spawn and read loop and
// through platform::Process. Both benchmarks run cat on one generated file and compare the final
// line count with lineCount. The raw run leaves its seconds per iteration in rawSecondsPerRun,
// which the Process run divides by its own.
extern char** environ;

namespace {

constexpr int lineCount = 200000;
double rawSecondsPerRun = 0; // set by BM_RawPipeRead, read by BM_ProcessTakeLines

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::string& fixture() {
    // Written once, on the first call; both benchmarks call this before starting their clock. The
    // stream closes as the lambda returns, so cat finds the whole file.
    static const std::string path = [] {
        std::string file =
            (std::filesystem::temp_directory_path() / "kol-process-bench.txt").string();
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < lineCount; ++i)
            out << "progress line " << i << " of the build, some text after it\n";
        return file;
    }();
    return path;
}

void BM_RawPipeRead(benchmark::State& state) {
    const std::string& file = fixture();
    size_t lines = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) state.SkipWithError("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string cat = "cat";
        std::vector<char*> argv = {cat.data(), const_cast<char*>(file.c_str()), nullptr};
        pid_t pid = 0;
        posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // read() reports end of file only once every write end is closed; with this one open the
        // loop below would never finish.
        close(fds[1]);
        std::vector<std::string> out;
        std::string partial;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
            const char* p = buffer;
            const char* end = buffer + n;
            // A read can end inside a line: "ab\ncd" pushes "ab" and keeps "cd" in partial for the
            // next read to extend.
            while (const char* lf = static_cast<const char*>(memchr(p, '\n', size_t(end - p)))) {
                partial.append(p, size_t(lf - p));
                out.push_back(std::move(partial));
                partial.clear();
                p = lf + 1;
            }
            partial.append(p, size_t(end - p));
        }
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        lines = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The library may call this function several times with growing iteration counts; the last
    // call's average stays.
    rawSecondsPerRun = secondsSince(start) / double(state.iterations());
    if (lines != size_t(lineCount)) state.SkipWithError("lines lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * lineCount);
}

void BM_ProcessTakeLines(benchmark::State& state) {
    const std::string& file = fixture();
    std::mutex mutex;
    std::condition_variable woken;
    bool wake = false;
    platform::setProcessWakeCallback([&] {
        std::lock_guard lock(mutex);
        wake = true;
        woken.notify_one();
    });
    size_t lines = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        platform::Process process;
        std::string error;
        if (!process.start({"cat", file}, {}, error)) state.SkipWithError(error.c_str());
        std::vector<std::string> out;
        for (;;) {
            for (std::string& line : process.takeLines()) out.push_back(std::move(line));
            if (!process.running()) break;
            std::unique_lock lock(mutex);
            // The predicate catches a wake that came before the wait began; the 5 ms limit makes
            // the loop check running() again even without one.
            woken.wait_for(lock, std::chrono::milliseconds(5), [&] { return wake; });
            wake = false;
        }
        // Takes lines that arrived between the last takeLines and running() turning false.
        for (std::string& line : process.takeLines()) out.push_back(std::move(line));
        lines = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    double secondsPerRun = secondsSince(start) / double(state.iterations());
    // The callback refers to this function's locals, so it must be removed before they go.
    platform::setProcessWakeCallback(nullptr);
    if (lines != size_t(lineCount)) state.SkipWithError("lines lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * lineCount);
    // The Process run's line rate as a fraction of the raw read's (1 = as fast).
    if (rawSecondsPerRun > 0) state.counters["ratio_vs_raw"] = rawSecondsPerRun / secondsPerRun;
}

} // namespace

// Wall time, because the child and the reader work outside this thread's CPU time. Registered
// first so that it runs first.
BENCHMARK(BM_RawPipeRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessTakeLines)->Unit(benchmark::kMillisecond)->UseRealTime();
