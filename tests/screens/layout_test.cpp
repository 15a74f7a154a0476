// The pages' own geometry, one table of page states over window sizes, UI scales and both
// themes, drawn through the whole frame root on the machine's fonts (reduced motion, so every
// entrance stands at rest):
//   - no widget is covered by a widget drawn after it (the later one would take its clicks);
//   - the main action and its caption lie inside the window;
//   - no text is cut by its clip, and text runs on one line stand apart;
//   - toasts leave a page's footer free;
//   - what a scroll area holds below its fold is announced by its bar;
//   - the cards show at the default size where the page has room for them;
//   - body text on the home pages reaches 4.5:1 (WCAG 2 AA) against what the CPU rasteriser
//     drew behind it (at scale 1, where the pictures are smallest).
// A combination that fails keeps its picture as an artefact.
#include "tests/screens/home_fixture.h"

#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/input.h"
#include "platform/utf8.h"
#include "screens/frame_root.h"
#include "screens/loop_entry.h"
#include "tests/support/fake_fonts.h"
#include "ui/context.h"
#include "ui/fonts.h"
#include "ui/scroll.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <unordered_map>

namespace screenstest {
namespace {

using launcher::Json;

//~ What the last frame drew

// One glyph record with its code point, slot and size, read back through the glyph cache.
struct Glyph {
    uint32_t codePoint = 0;
    int32_t slot = 0, px = 0;
    ui::Rect box;
    draw::ClipRect clip;
    uint32_t colour = 0;
};

std::vector<Glyph> glyphsOf(const std::vector<draw::Instance>& records) {
    std::unordered_map<uint32_t, uint64_t> byAtlas; // (u << 16 | v) -> glyph cache key
    for (const auto& [key, entry] : ui::glyphCache)
        if (entry.width > 0) byAtlas[uint32_t(entry.u) << 16 | entry.v] = key;
    std::vector<Glyph> out;
    for (const draw::Instance& i : records) {
        if (i.kind != draw::KindGlyph) continue;
        auto it = byAtlas.find(uint32_t(i.uv[0]) << 16 | uint32_t(i.uv[1]));
        if (it == byAtlas.end()) continue;
        Glyph g;
        g.codePoint = uint32_t(it->second >> 15);
        g.slot = int32_t(it->second & 15);
        g.px = int32_t(it->second >> 4 & 511);
        g.box = {i.rect[0], i.rect[1], i.rect[2] - i.rect[0], i.rect[3] - i.rect[1]};
        g.clip = {i.clip[0], i.clip[1], i.clip[2], i.clip[3]};
        g.colour = i.color0;
        out.push_back(g);
    }
    return out;
}

// Runs of glyphs drawn one after the other in one slot, size and colour on one baseline: one
// drawn text (a line of a paragraph, a label).
struct TextRun {
    std::string text;
    ui::Rect box;
    int32_t slot = 0;
    uint32_t colour = 0;
    size_t first = 0, count = 0; // in the glyph list
};

ui::Rect unite(ui::Rect a, ui::Rect b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

std::vector<TextRun> runsOf(const std::vector<Glyph>& glyphs) {
    std::vector<TextRun> runs;
    float pen = 0, middle = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const bool joins = !runs.empty() && runs.back().slot == g.slot &&
                           runs.back().colour == g.colour && glyphs[i - 1].px == g.px &&
                           g.box.x > glyphs[i - 1].box.x && g.box.x < pen + 2.5f * float(g.px) &&
                           std::abs(g.box.y + g.box.h / 2 - middle) < 0.6f * float(g.px);
        if (!joins) runs.push_back({{}, g.box, g.slot, g.colour, i, 0});
        TextRun& r = runs.back();
        platform::appendUtf8(r.text, char32_t(g.codePoint));
        r.box = unite(r.box, g.box);
        r.count += 1;
        pen = g.box.x + g.box.w;
        middle = r.box.y + r.box.h / 2;
    }
    return runs;
}

std::string squeeze(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

float overlapArea(ui::Rect a, ui::Rect b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f ? w * h : 0;
}

bool inside(ui::Rect r, ui::Rect outer, float slack = 0.5f) {
    return r.x >= outer.x - slack && r.y >= outer.y - slack &&
           r.x + r.w <= outer.x + outer.w + slack && r.y + r.h <= outer.y + outer.h + slack;
}

std::string describe(ui::Rect r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return o.str();
}

//~ Contrast

float linear(uint32_t channel) {
    const float c = float(channel) / 255;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(float r, float g, float b) {
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// The contrast of a glyph's colour (straight alpha, drawn over what lies behind it) against the
// picture behind its box; the background's channels are averaged in linear light.
float contrastOver(const platform::CpuTarget& behind, ui::Rect box, uint32_t colour) {
    const int32_t x0 = std::max(0, int32_t(box.x)), y0 = std::max(0, int32_t(box.y));
    const int32_t x1 = std::min(behind.width, int32_t(std::ceil(box.x + box.w)));
    const int32_t y1 = std::min(behind.height, int32_t(std::ceil(box.y + box.h)));
    double sum[3] = {0, 0, 0};
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x, ++n) {
            const uint8_t* p = &behind.rgba[(size_t(y) * size_t(behind.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += linear(p[c]);
        }
    if (n == 0) return 21;
    float bg[3], fg[3];
    const float a = float(colour >> 24) / 255;
    for (int c = 0; c < 3; ++c) {
        bg[c] = float(sum[c] / n);
        fg[c] = a * linear(colour >> (8 * c) & 0xFF) + (1 - a) * bg[c];
    }
    const float lb = luminance(bg[0], bg[1], bg[2]), lf = luminance(fg[0], fg[1], fg[2]);
    return (std::max(lb, lf) + 0.05f) / (std::min(lb, lf) + 0.05f);
}

//~ The table

struct Size {
    float w, h;
};
const Size sizes[] = {{920, 600}, {1100, 700}, {1100, 960}};
const float scales[] = {1, 1.5f};
const char* const themes[] = {"dark", "light"};

class Layout;

struct PageCase {
    const char* name;
    std::function<void(Layout&)> setUp;
    std::string action;  // the main action's label ("" none)
    std::string caption; // its caption ("" none)
    std::string cards;   // a card's title that shows from the default size up ("" none)
    bool home = false;   // a home page: its body text's contrast is measured
    bool toast = false;  // a toast is up
};

class Layout : public Screens, public ::testing::WithParamInterface<PageCase> {
  public:
    launcher::App& model() { return app; }

    void freshReport(const std::string& json) {
        verifiedDisc();
        app.current.report = Json::parse(json);
        app.reportReady = true;
        app.reportFromCache = false;
    }
    launcher::Task& task(const std::string& kind) { return giveTask(kind); }

  protected:
    static int failures() {
        return ::testing::UnitTest::GetInstance()
            ->current_test_info()
            ->result()
            ->total_part_count();
    }
    void SetUp() override {
        Screens::SetUp();
        fake::useMachineFonts();
        fakePhaseMarks = false;
        app.reduceMotion = true;
        app.versionText = "1.4.2";
        app.current.saves = Json::parse(R"([{"slot": 1, "name": "Harnvik docks"}, {"slot": 2}])");
        app.current.backups = Json::parse(R"([{"name": "2026-12-24 18-02"}])");
    }
    void TearDown() override {
        fakePhaseMarks = true;
        Screens::TearDown();
    }

    // A few frames at one size, scale and theme; the last one's records are kept.
    void drawAt(Size size, float scale, const char* theme) {
        ui::context = ui::Context{};
        ui::scrollStates.clear();
        ui::context.scale = scale;
        platform::input.scale = scale;
        ui.width = std::round(size.w * scale);
        ui.height = std::round(size.h * scale);
        app.theme = theme;
        screens::darkFactor = screens::accentFactor = screens::combinedFactor = -1;
        screens::homeness = 1;
        for (screens::Toast& t : screens::state.toasts) t.shownAt = -1; // new in the first frame
        for (int i = 0; i < 4; ++i)
            ui.frame([this] {
                screens::drawFrame(app);
                overlayAt = draw::list.main.size();
            });
    }

    size_t overlayAt = 0; // the first overlay record of the last frame
};

// The folder step's report: one warning about the folder, tools missing, nothing built.
const char* const folderReport = R"({"next": "tools",
    "folder": {"free_bytes": 48000000000, "need_bytes": 30000000000,
        "warnings": [{"message": "The build folder is in OneDrive: syncing slows the build"}]},
    "memory": {"ok": true, "message": "16.0 GB of memory"},
    "compiler": {"ok": false, "code": "no_compiler", "message": "No C++ compiler was found"},
    "build": {"built": false}})";

const PageCase pageCases[] = {
    {"home_play",
     [](Layout& t) {
         t.freshReport(R"({"next": "play", "build": {"built": true, "current": true}})");
         screens::forcedPage = screens::PageHome;
     },
     "Play", "", "Setup", true},
    {"home_update",
     [](Layout& t) {
         t.freshReport(R"({"next": "build", "build": {"built": true,
             "reasons": ["the source changed since the last build"]}})");
         screens::forcedPage = screens::PageHome;
     },
     "Play", "", "Setup", true},
    {"home_crash_banner",
     [](Layout& t) {
         t.freshReport(R"({"next": "play", "build": {"built": true, "current": true}})");
         t.model().gameEnded = true;
         t.model().gameExitCode = 5; // the longest message: three lines at the smaller widths
         screens::forcedPage = screens::PageHome;
     },
     "Play", "", "", true},
    {"home_check_error",
     [](Layout& t) {
         t.freshReport("null");
         t.model().current.checkError =
             "Traceback (most recent call last):\n  File \"tools/doctor.py\", "
             "line 12, in <module>\n    import json\nImportError: bad magic "
             "number in 'json': b'\\x03\\xf3\\r\\n'\nThe doctor ended with "
             "code 1 before it printed its report.";
         screens::forcedPage = screens::PageHome;
     },
     "Check again", "The check of this PC gave no answer.", "", true},
    {"combined_none",
     [](Layout& t) {
         t.model().combinedMode = true;
         screens::state.demo = "ondrelnone";
         screens::forcedPage = screens::PageHome;
     },
     "Choose Tesmire Ondrel disc", "Both cities are built from your own two discs", "Ondrel packs",
     true},
    {"combined_discs",
     [](Layout& t) {
         t.model().combinedMode = true;
         screens::state.demo = "ondreldiscs";
         screens::forcedPage = screens::PageHome;
     },
     "Build and play", "Builds both cities from your discs", "Ondrel packs", true},
    {"combined_ready",
     [](Layout& t) {
         t.model().combinedMode = true;
         screens::state.demo = "ondrelready";
         screens::forcedPage = screens::PageHome;
     },
     "Play", "Two games at once: a strong PC helps.", "Ondrel packs", true},
    {"setup_folder",
     [](Layout& t) {
         t.freshReport(folderReport);
         screens::state.setupMode = true;
         screens::state.stepOverride = 0;
         screens::forcedPage = screens::PageSetup;
         screens::toast("Tesmire Ondrel disc verified: tmo.iso", 0);
     },
     "Looks good", "", "", false, true},
    {"setup_disc",
     [](Layout& t) {
         t.freshReport(folderReport);
         t.model().current.discCheck.ok = false;
         t.model().current.discSet = false;
         screens::state.setupMode = true;
         screens::state.stepOverride = 1;
         screens::forcedPage = screens::PageSetup;
         screens::toast("That isn't a disc the game can use: its boot file is not known", 0);
     },
     "Choose your .iso", "", "", false, true},
    {"task_running",
     [](Layout& t) {
         launcher::Task& task = t.task("build");
         task.title = "Building the game";
         task.stages = {{"compile", "Compiling the game", 0, 0}};
         task.progress = 1180;
         task.total = 3400;
         task.eta = 1420;
         task.note = "compiling";
         screens::forcedPage = screens::PageTask;
     },
     "", "", "", false},
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

TEST_P(Layout, EveryWindowSizeScaleAndTheme) {
    const PageCase& c = GetParam();
    c.setUp(*this);
    for (const Size size : sizes)
        for (const float scale : scales)
            for (const char* theme : themes) {
                drawAt(size, scale, theme);
                const float s = scale;
                const int failuresBefore = failures();
                std::ostringstream at;
                at << c.name << " at " << size.w << "x" << size.h << " x" << scale << " " << theme;
                SCOPED_TRACE(at.str());
                const ui::Rect window{0, 0, ui.width, ui.height};
                const std::vector<draw::Instance> all = draw::list.main;
                const std::vector<Glyph> glyphs = glyphsOf(all);
                const std::vector<TextRun> runs = runsOf(glyphs);
                const size_t overlayGlyphs = size_t(std::count_if(
                    all.begin(), all.begin() + std::ptrdiff_t(overlayAt),
                    [](const draw::Instance& i) { return i.kind == draw::KindGlyph; }));
                auto textIn = [&](ui::Rect r) {
                    std::string out;
                    for (const Glyph& g : glyphs)
                        if (g.box.x + g.box.w / 2 >= r.x && g.box.x + g.box.w / 2 < r.x + r.w &&
                            g.box.y + g.box.h / 2 >= r.y && g.box.y + g.box.h / 2 < r.y + r.h)
                            platform::appendUtf8(out, char32_t(g.codePoint));
                    return out;
                };
                auto runWith = [&](const std::string& text) -> const TextRun* {
                    const std::string want = squeeze(text);
                    for (const TextRun& r : runs)
                        if (r.text.find(want) != std::string::npos) return &r;
                    return nullptr;
                };
                const std::vector<ui::ItemRecord>& items = ui::context.items;

                //- No widget is covered by one drawn after it.
                for (size_t i = 0; i < items.size(); ++i)
                    for (size_t j = i + 1; j < items.size(); ++j)
                        if (items[i].layer == items[j].layer &&
                            overlapArea(items[i].shown, items[j].shown) > 0)
                            ADD_FAILURE()
                                << "\"" << textIn(items[i].shown) << "\" "
                                << describe(items[i].shown) << " is covered by \""
                                << textIn(items[j].shown) << "\" " << describe(items[j].shown);

                //- The main action and its caption inside the window.
                if (!c.action.empty()) {
                    const TextRun* label = runWith(c.action);
                    const ui::ItemRecord* action = nullptr;
                    for (const ui::ItemRecord& item : items)
                        if (label && inside(label->box, item.rect, 2)) action = &item;
                    if (!action) {
                        ADD_FAILURE() << "no action \"" << c.action << "\"";
                    } else {
                        EXPECT_TRUE(inside(action->rect, window))
                            << c.action << " at " << describe(action->rect);
                    }
                }
                if (!c.caption.empty()) {
                    const TextRun* caption = runWith(c.caption);
                    if (!caption)
                        ADD_FAILURE() << "no caption \"" << c.caption << "\"";
                    else
                        EXPECT_TRUE(inside(caption->box, window)) << describe(caption->box);
                }

                //- No text is cut by its clip (scroll areas cut theirs at the fold); the runs
                // of one line stand apart.
                auto scrollView = [&](const draw::ClipRect& k) {
                    for (const auto& [id, st] : ui::scrollStates)
                        if (st.lastFrame == ui::context.frame && std::abs(st.view.x - k.x0) < 1 &&
                            std::abs(st.view.y - k.y0) < 1)
                            return true;
                    return false;
                };
                for (const TextRun& r : runs) {
                    const Glyph& g = glyphs[r.first];
                    const ui::Rect clip{g.clip.x0, g.clip.y0, g.clip.x1 - g.clip.x0,
                                        g.clip.y1 - g.clip.y0};
                    if (!inside(r.box, clip, 1) && !scrollView(g.clip))
                        ADD_FAILURE() << "\"" << r.text << "\" " << describe(r.box)
                                      << " cut by its clip " << describe(clip);
                }
                for (size_t i = 0; i < runs.size(); ++i)
                    for (size_t j = i + 1; j < runs.size(); ++j) {
                        if (runs[i].slot == 3 || runs[j].slot == 3) continue; // icons by labels
                        if (runs[j].first >= overlayGlyphs)
                            continue; // overlays stand over the page
                        const ui::Rect a = runs[i].box, b = runs[j].box;
                        const ui::Rect grown{a.x - 6 * s, a.y, a.w + 12 * s, a.h};
                        if (overlapArea(grown, b) > 0 &&
                            std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) >
                                0.5f * std::min(a.h, b.h))
                            ADD_FAILURE() << "\"" << runs[i].text << "\" " << describe(a)
                                          << " touches \"" << runs[j].text << "\" " << describe(b);
                    }

                //- Toasts leave the footer free: the row below the step's scroll area.
                if (c.toast) {
                    float footer = 1e9f;
                    for (const auto& [id, st] : ui::scrollStates)
                        if (st.lastFrame == ui::context.frame)
                            footer = std::min(footer, st.view.y + st.view.h);
                    bool seen = false;
                    for (size_t k = overlayAt; k < all.size(); ++k) {
                        const draw::Instance& i = all[k];
                        if (i.kind != draw::KindRoundRect ||
                            std::abs(i.rect[3] - i.rect[1] - 42 * s) > 1 ||
                            std::abs(i.radii[0] - 21 * s) > 0.5f)
                            continue;
                        seen = true;
                        const ui::Rect box{i.rect[0], i.rect[1], i.rect[2] - i.rect[0],
                                           i.rect[3] - i.rect[1]};
                        for (const ui::ItemRecord& item : items)
                            if (item.layer == 0 && item.rect.y >= footer &&
                                overlapArea(item.shown, box) > 0)
                                ADD_FAILURE()
                                    << "a toast " << describe(box) << " covers \""
                                    << textIn(item.shown) << "\" " << describe(item.shown);
                    }
                    EXPECT_TRUE(seen) << "no toast";
                }

                //- Content below a scroll area's fold: its bar shows.
                for (const auto& [id, st] : ui::scrollStates) {
                    if (st.lastFrame != ui::context.frame) continue;
                    const float most = st.contentHeight - st.view.h;
                    if (most > 2 * s && st.shown < most - 2 * s) {
                        EXPECT_GT(st.barAlpha, 0.5f)
                            << "a scroll area " << describe(st.view) << " hides " << most
                            << " px below its fold without its bar";
                    }
                }

                //- The cards at the default size and up.
                if (!c.cards.empty() && size.h >= 700) {
                    EXPECT_TRUE(runWith(c.cards)) << "no card \"" << c.cards << "\"";
                }

                //- Body text reaches 4.5:1 against the pixels behind it.
                if (c.home && scale == 1) {
                    std::vector<draw::Instance> behind;
                    for (const draw::Instance& i : all)
                        if (i.kind != draw::KindGlyph) behind.push_back(i);
                    platform::CpuTarget t;
                    platform::cpuClear(t, int32_t(ui.width), int32_t(ui.height),
                                       screens::backgroundColour());
                    platform::cpuDrawInstances(t, behind.data(), behind.size(),
                                               ui::glyphAtlas.pixels.data(), ui::glyphAtlas.size);
                    for (const TextRun& r : runs) {
                        // Body text of the page: the title bar above it is no home page's.
                        if (r.slot != 0 || r.box.y < 44 * s) continue;
                        float worst = 21;
                        for (size_t k = r.first; k < r.first + r.count; ++k)
                            worst =
                                std::min(worst, contrastOver(t, glyphs[k].box, glyphs[k].colour));
                        EXPECT_GE(worst, 4.5f) << "\"" << r.text << "\" " << describe(r.box)
                                               << std::hex << " colour " << r.colour;
                    }
                }
                if (failures() > failuresBefore)
                    keepPng(std::string("layout-") + c.name + "-" + std::to_string(int(size.w)) +
                            "x" + std::to_string(int(size.h)) + (scale > 1 ? "-x1.5-" : "-x1-") +
                            theme + ".png");
            }
}

INSTANTIATE_TEST_SUITE_P(Pages, Layout, ::testing::ValuesIn(pageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace screenstest
