// The Windows launcher's 10 s hidden run on the home page (the combined mode, whose page is
// always home) with the backdrop animating, under Wine: frames drawn, average and worst frame
// time and process CPU, read from the run's own timing line. One run; scripts/bench-home makes
// the prefix and the display and names the executable in KOL_WIN_LAUNCHER. Without it the
// benchmark reports an error and skips.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

void BM_HiddenHomeRunUnderWine(benchmark::State& state) {
    const char* exe = std::getenv("KOL_WIN_LAUNCHER");
    const char* sample = std::getenv("KOL_SAMPLE_PROJECT");
    if (!exe || !sample || !std::getenv("WINEPREFIX")) {
        state.SkipWithError("needs KOL_WIN_LAUNCHER, KOL_SAMPLE_PROJECT and WINEPREFIX "
                            "(scripts/bench-home)");
        for (auto _ : state) {
        }
        return;
    }
    const fs::path project = fs::temp_directory_path() / "kol-hidden-home-bench";
    fs::remove_all(project);
    fs::copy(sample, project, fs::copy_options::recursive);
    fs::remove_all(project / "build");
    fs::create_directories(project / "build");
    std::ofstream(project / "build" / "launcher.ini") << "game=ondrel\n";
    fs::copy_file(exe, project / "KavroOndrelLauncher.exe");
    const std::string cd = "cd '" + project.string() + "' && ";
    // A first short run warms the prefix and leaves the doctor's report in the cache.
    run(cd + "wine KavroOndrelLauncher.exe --hidden --quit-after 1 --out warm.txt");

    long long frames = 0;
    double seconds = 0, average = 0, renderer = 0, worst = 0, cpu = 0;
    for (auto _ : state) {
        if (!run(cd + "wine KavroOndrelLauncher.exe --hidden --quit-after 10 --out home.txt")) {
            state.SkipWithError("the hidden run failed");
            break;
        }
        std::ifstream in(project / "home.txt");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("frames drawn:", 0) == 0 &&
                std::sscanf(line.c_str(),
                            "frames drawn: %lld in %lf s; frame %lf ms average (renderer %lf), "
                            "%lf ms worst; process CPU %lf ms",
                            &frames, &seconds, &average, &renderer, &worst, &cpu) == 6)
                break;
    }
    state.counters["frames_drawn"] = double(frames);
    state.counters["run_s"] = seconds;
    state.counters["frame_avg_ms"] = average;
    state.counters["renderer_avg_ms"] = renderer;
    state.counters["frame_worst_ms"] = worst;
    state.counters["process_cpu_ms"] = cpu;
    fs::remove_all(project);
}
BENCHMARK(BM_HiddenHomeRunUnderWine)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
