// The Dear ImGui anchor frame the page benchmarks are measured beside: the shared anchor
// program's frame (its demo window and a 4000-line log window, no renderer), and a console
// reporter that keeps each benchmark's median CPU time for the closing ratio lines.
#pragma once

#include <imgui/imgui.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace anchor {

struct ImGuiFrame {
    std::vector<std::string> log;
    ImGuiFrame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1100, 700);
        io.IniFilename = nullptr;
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        for (int i = 0; i < 4000; ++i)
            log.push_back("[build] [" + std::to_string(i) +
                          "/3400] Building CXX object generated/unit_" + std::to_string(i) +
                          ".cpp.obj");
        for (int i = 0; i < 50; ++i) frame();
    }
    void frame() {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::ShowDemoWindow();
        ImGui::SetNextWindowSize(ImVec2(700, 500));
        ImGui::Begin("Log");
        ImGuiListClipper clip;
        clip.Begin(int(log.size()));
        while (clip.Step())
            for (int i = clip.DisplayStart; i < clip.DisplayEnd; ++i)
                ImGui::TextUnformatted(log[size_t(i)].c_str());
        ImGui::End();
        ImGui::Render();
    }
};

// Medians by "function/args" ("ToolkitFrame/" for a benchmark without arguments).
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // "LABEL frame X us, Dear ImGui frame Y us (median CPU): ratio Z", when both ran.
    void printRatio(const char* label, const std::string& ours,
                    const std::string& anchorName = "ImGuiAnchorFrame/") const {
        auto o = medians.find(ours), a = medians.find(anchorName);
        if (o == medians.end() || a == medians.end() || a->second <= 0) return;
        std::printf("%s frame %.1f us, Dear ImGui frame %.1f us (median CPU): ratio %.2f\n", label,
                    o->second, a->second, o->second / a->second);
    }
};

} // namespace anchor
