// Text measuring and layout over a 4000-line build log per frame, on the real font back end
// (FreeType natively), beside two anchors on the same font files: FreeType measuring with a
// flat advance table plus its kerning, and Dear ImGui's ImDrawList building the draw list for
// the same lines. Reported as lines per second.
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <imgui.h>

#include <algorithm>
#include <chrono>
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

// The file the stand-in back end loads for a slot's primary face (its aliases, regular weight).
std::string fontFile(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

const char* const monoFamily = "DejaVu Sans Mono"; // slot 4 on this back end
const char* const bodyFamily = "Liberation Sans";  // slot 0

// FreeType measuring the way a tuned text layer would: a flat table of design advances for
// ASCII, FreeType's own lookups beyond it, and FT_Get_Kerning for faces with kerning.
struct FreeTypeMeasure {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    float scale = 0; // pixels per design unit
    bool kerns = false;
    float advance[128] = {};
    FT_UInt glyph[128] = {};

    FreeTypeMeasure(const std::string& path, int32_t pixels) {
        if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) return;
        scale = float(pixels) / float(face->units_per_EM);
        kerns = FT_HAS_KERNING(face);
        for (uint32_t c = 0; c < 128; ++c) {
            glyph[c] = FT_Get_Char_Index(face, c);
            advance[c] = designAdvance(glyph[c]) * scale;
        }
    }
    ~FreeTypeMeasure() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    float designAdvance(FT_UInt g) const {
        FT_Fixed a = 0;
        return FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &a) ? 0 : float(a);
    }

    float measure(std::string_view text) const {
        float width = 0;
        FT_UInt previous = 0;
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = ui::decodeUtf8(text, i);
            FT_UInt g = cp < 128 ? glyph[cp] : FT_Get_Char_Index(face, cp);
            if (kerns && previous && g) {
                FT_Vector k{0, 0};
                FT_Get_Kerning(face, previous, g, FT_KERNING_UNSCALED, &k);
                width += float(k.x) * scale;
            }
            width += cp < 128 ? advance[cp] : designAdvance(g) * scale;
            previous = g;
        }
        return width;
    }
};

void measureWith(benchmark::State& state, int32_t slot, float px) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        float total = 0;
        for (const std::string& line : lines) total += ui::measureText(slot, px, line);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}

void measureWithFreeType(benchmark::State& state, const char* family, float px) {
    FreeTypeMeasure ft(fontFile(family), ui::pixelSize(px));
    if (!ft.face) return state.SkipWithError("FreeType could not open the face");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) {
        float total = 0;
        for (const std::string& line : lines) total += ft.measure(line);
        benchmark::DoNotOptimize(total);
    }
    state.counters["kerning"] = ft.kerns ? 1 : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}

void measureLog(benchmark::State& state) {
    measureWith(state, 4, 12.5f);
}
BENCHMARK(measureLog)->Unit(benchmark::kMillisecond);

void measureLogFreeType(benchmark::State& state) {
    measureWithFreeType(state, monoFamily, 12.5f);
}
BENCHMARK(measureLogFreeType)->Unit(benchmark::kMillisecond);

// The body face has kerning pairs: the kerning path on both sides.
void measureLogBody(benchmark::State& state) {
    measureWith(state, 0, 14);
}
BENCHMARK(measureLogBody)->Unit(benchmark::kMillisecond);

void measureLogBodyFreeType(benchmark::State& state) {
    measureWithFreeType(state, bodyFamily, 14);
}
BENCHMARK(measureLogBodyFreeType)->Unit(benchmark::kMillisecond);

// Lines 19 px apart on a tall viewport, so none is culled: every glyph is an instance.
void drawOurFrame(const std::vector<std::string>& lines) {
    draw::beginFrame(1600, 4000.0f * 19);
    for (size_t i = 0; i < lines.size(); ++i)
        ui::drawText(4, 12.5f, 14, 20 + float(i) * 19, 0xFFFFFFFF, lines[i]);
    draw::endFrame();
    benchmark::DoNotOptimize(draw::list.main.data());
}

void drawLog(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) drawOurFrame(lines);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(drawLog)->Unit(benchmark::kMillisecond);

// The same lines through ImDrawList::AddText with the same face at the same whole pixel size:
// four vertices and six indices per glyph.
struct ImGuiAnchor {
    ImFont* font = nullptr;
    float px = float(ui::pixelSize(12.5f));
    ImVec2 display{1600, 4000.0f * 19};
    ImDrawList* list = nullptr;

    ImGuiAnchor() {
        const std::string path = fontFile(monoFamily);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // no imgui.ini
        if (!path.empty()) font = io.Fonts->AddFontFromFileTTF(path.c_str(), px);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(1)));
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60;
        // Over 64K vertices: vertex offsets, as a renderer would ask, not wrapped indices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        ImGui::NewFrame(); // sets the shared draw data's font and white pixel
        ImGui::EndFrame();
        list = new ImDrawList(ImGui::GetDrawListSharedData());
    }
    ~ImGuiAnchor() {
        delete list;
        ImGui::DestroyContext();
    }

    void frame(const std::vector<std::string>& lines) {
        list->_ResetForNewFrame();
        list->PushClipRect(ImVec2(0, 0), display);
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        for (size_t i = 0; i < lines.size(); ++i)
            list->AddText(font, px, ImVec2(14, 20 + float(i) * 19), 0xFFFFFFFF, lines[i].data(),
                          lines[i].data() + lines[i].size());
        benchmark::DoNotOptimize(list->VtxBuffer.Data);
    }
};

void drawLogImDrawList(benchmark::State& state) {
    ImGuiAnchor anchor;
    if (!anchor.font) return state.SkipWithError("no font file");
    const std::vector<std::string>& lines = logLines();
    for (auto _ : state) anchor.frame(lines);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(drawLogImDrawList)->Unit(benchmark::kMillisecond);

// Ours and the anchor alternately in one loop, so a loaded machine slows both alike; ratio =
// our time / the anchor's (the goals: measuring at most 1, the draw list at most 1.5).
template <typename Ours, typename Theirs>
void alternate(benchmark::State& state, Ours ours, Theirs theirs) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> a, b;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        theirs();
        auto t2 = Clock::now();
        a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    double mine = median(a), anchor = median(b);
    state.counters["ours_ms"] = mine;
    state.counters["anchor_ms"] = anchor;
    state.counters["ratio"] = anchor > 0 ? mine / anchor : 0;
}

void measureLogBesideFreeType(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    FreeTypeMeasure ft(fontFile(monoFamily), ui::pixelSize(12.5f));
    if (!ft.face) return state.SkipWithError("FreeType could not open the face");
    const std::vector<std::string>& lines = logLines();
    alternate(
        state,
        [&] {
            float total = 0;
            for (const std::string& line : lines) total += ui::measureText(4, 12.5f, line);
            benchmark::DoNotOptimize(total);
        },
        [&] {
            float total = 0;
            for (const std::string& line : lines) total += ft.measure(line);
            benchmark::DoNotOptimize(total);
        });
}
BENCHMARK(measureLogBesideFreeType)->Unit(benchmark::kMillisecond);

void drawLogBesideImDrawList(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    ImGuiAnchor anchor;
    if (!anchor.font) return state.SkipWithError("no font file");
    const std::vector<std::string>& lines = logLines();
    alternate(
        state, [&] { drawOurFrame(lines); }, [&] { anchor.frame(lines); });
}
BENCHMARK(drawLogBesideImDrawList)->Unit(benchmark::kMillisecond);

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

// A paragraph of one 250 000-character word (a tool's message without a space) beside the same
// length in ordinary words, both wrapped at 420 px, alternately; ratio = the word's time / the
// words' (the goal: at most 2).
void wrapLongWordBesideWords(benchmark::State& state) {
    if (!startFonts()) return state.SkipWithError("no fonts");
    constexpr size_t length = 250000;
    const std::string word(length, 'w');
    std::string words;
    const char* const pieces[] = {"the", "build", "stopped", "while", "linking", "a", "module"};
    for (size_t i = 0; words.size() < length; ++i) {
        if (!words.empty()) words += ' ';
        words += pieces[i % 7];
    }
    words.resize(length);
    alternate(
        state, [&] { benchmark::DoNotOptimize(ui::wrapText(0, 14, word, 420).size()); },
        [&] { benchmark::DoNotOptimize(ui::wrapText(0, 14, words, 420).size()); });
}
BENCHMARK(wrapLongWordBesideWords)->Unit(benchmark::kMillisecond);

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
