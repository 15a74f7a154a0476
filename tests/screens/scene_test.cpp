// The backdrop as a pure function: geometric invariants over view sizes, determinism and the
// still picture under reduced motion, wake requests, which layers each factor draws, and no
// allocation once the first frame has sized everything.
#include "screens/backdrop/city_scene.h"
#include "screens/backdrop/scene.h"
#include "screens/backdrop/scene_maths.h"
#include "screens/backdrop/scene_pieces.h"
#include "tests/screens/alloc_counter.h"
#include "tests/screens/scene_frame.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using scenetest::SceneCase;
using scenetest::View;

bool sameRecords(const std::vector<draw::Instance>& a, const std::vector<draw::Instance>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(draw::Instance)) == 0);
}

const char* viewName(View v) {
    return v == View::Sunset ? "sunset" : v == View::City ? "city" : "combined";
}

TEST(Scene, HashIsTheFixedIntegerMix) {
    EXPECT_EQ(screens::sceneHash(0), 0.0f);
    // Keys differ in one bit; the results spread over [0, 1).
    float lo = 1, hi = 0, sum = 0;
    for (uint32_t k = 1; k <= 4096; ++k) {
        float h = screens::sceneHash(k);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
        lo = std::min(lo, h), hi = std::max(hi, h), sum += h;
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_NEAR(sum / 4096, 0.5f, 0.02f);
    // The word arithmetic wraps: (k ^ k >> 16) x 0x7FEB352D ... for k = 1.
    uint32_t k = 1;
    k ^= k >> 16, k *= 0x7FEB352Du, k ^= k >> 15, k *= 0x846CA68Bu, k ^= k >> 16;
    EXPECT_EQ(screens::sceneHash(1), float(k & 0xFFFFFF) / 16777216.0f);
}

// The scene's sine stays within 1e-5 of the library's over every phase the clock terms reach
// (the 3600 s wrap times the fastest rate, both signs), never exceeds 1 in size, and gives 0
// where a phase is too large to mean anything or not a number.
TEST(Scene, SineIsCloseBoundedAndFinite) {
    double worst = 0;
    for (int k = -200000; k <= 200000; ++k) {
        const float x = float(k) * 0.0473f; // about -9460 .. 9460
        const float s = screens::scenemath::sceneSin(x), c = screens::scenemath::sceneCos(x);
        worst = std::max(worst, std::fabs(double(s) - std::sin(double(x))));
        worst = std::max(worst, std::fabs(double(c) - std::cos(double(x))));
        ASSERT_LE(std::fabs(s), 1.0f) << x;
        ASSERT_LE(std::fabs(c), 1.0f) << x;
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_EQ(screens::scenemath::sceneSin(0), 0.0f);
    for (float x : {1e9f, -3e12f, INFINITY, -INFINITY, NAN})
        EXPECT_EQ(screens::scenemath::sceneSin(x), 0.0f) << x;
    // A sway worked out from the frame's turn is the sine of the summed phases.
    const screens::scenemath::SceneSway sway = screens::scenemath::sceneSway(3, 41.7f);
    const screens::scenemath::SceneTurn turn = screens::scenemath::sceneTurn(4679.3f);
    EXPECT_NEAR(screens::scenemath::swayAt(sway, turn), 3 * std::sin(41.7 + 4679.3), 1e-3);
}

// Every record of every view, palette and size is finite, ordered, inside the viewport's
// clip, and of the plain kinds; the wash always comes first and covers the view.
TEST(Scene, RecordsAreFiniteAndInsideTheViewForEverySize) {
    const float sizes[][2] = {{1100, 700}, {920, 600}, {1920, 1080}, {600, 1100}, {2400, 40},
                              {40, 900},   {12, 9},    {3, 2},       {1, 1}};
    for (const auto& size : sizes) {
        for (View view : {View::Sunset, View::City, View::Combined}) {
            for (float dark : {0.0f, 1.0f}) {
                for (float scale : {1.0f, 2.0f}) {
                    SceneCase c;
                    c.width = size[0], c.height = size[1], c.view = view, c.dark = dark;
                    c.scale = scale;
                    std::string name = std::to_string(int(size[0])) + "x" +
                                       std::to_string(int(size[1])) + " " + viewName(view) +
                                       " dark " + std::to_string(int(dark)) + " scale " +
                                       std::to_string(int(scale));
                    auto list = scenetest::sceneRecords(c);
                    ASSERT_FALSE(list.empty()) << name;
                    EXPECT_EQ(list[0].rect[0], 0.0f) << name;
                    EXPECT_EQ(list[0].rect[3], size[1]) << name;
                    EXPECT_LT(list.size(), 40000u) << name;
                    for (const draw::Instance& i : list) {
                        ASSERT_TRUE(scenetest::finiteRecord(i)) << name;
                        ASSERT_LE(i.rect[0], i.rect[2]) << name;
                        ASSERT_LE(i.rect[1], i.rect[3]) << name;
                        ASSERT_GE(i.clip[0], 0.0f) << name;
                        ASSERT_GE(i.clip[1], 0.0f) << name;
                        ASSERT_LE(i.clip[2], size[0]) << name;
                        ASSERT_LE(i.clip[3], size[1]) << name;
                        ASSERT_TRUE(i.kind == draw::KindRoundRect || i.kind == draw::KindShadow ||
                                    i.kind == draw::KindLine || i.kind == draw::KindQuad)
                            << name;
                    }
                }
            }
        }
    }
}

TEST(Scene, ViewsUnderOnePixelDrawNothingAndAskForNothing) {
    const float sizes[][2] = {{0, 0},     {0.5f, 400}, {400, 0.5f},
                              {-10, 300}, {NAN, 300},  {INFINITY, 300}};
    for (const auto& size : sizes) {
        SceneCase c;
        c.width = size[0], c.height = size[1], c.view = View::Combined, c.accent = 0.5f;
        double wake = -1;
        draw::beginFrame(100, 100);
        scenetest::applyInputs(c);
        screens::drawScene({0, 0, size[0], size[1]}, 1, true);
        draw::endFrame();
        EXPECT_TRUE(draw::list.main.empty()) << size[0] << "x" << size[1];
        wake = ui::context.nextWake;
        EXPECT_EQ(wake, 0.0) << size[0] << "x" << size[1];
    }
}

TEST(Scene, TheSameClockGivesTheSamePictureAndReducedMotionStandsStill) {
    for (View view : {View::Sunset, View::City, View::Combined}) {
        SceneCase c;
        c.view = view;
        c.now = 1234.5;
        auto first = scenetest::sceneRecords(c);
        auto again = scenetest::sceneRecords(c);
        EXPECT_TRUE(sameRecords(first, again)) << viewName(view);
        c.now += 0.5;
        EXPECT_FALSE(sameRecords(first, scenetest::sceneRecords(c))) << viewName(view);

        // --clock shifts the clock: offset 5 at now 100 is the picture of now 105.
        SceneCase shifted = c;
        shifted.now = 100, shifted.clockOffset = 5;
        SceneCase plain = c;
        plain.now = 105;
        EXPECT_TRUE(sameRecords(scenetest::sceneRecords(shifted), scenetest::sceneRecords(plain)))
            << viewName(view);
        // The clock wraps every 3600 s.
        plain.now = 105 + 3600;
        EXPECT_TRUE(sameRecords(scenetest::sceneRecords(shifted), scenetest::sceneRecords(plain)))
            << viewName(view);

        SceneCase still = c;
        still.reducedMotion = true;
        double wakeA = -1, wakeB = -1;
        still.now = 50;
        auto a = scenetest::sceneRecords(still, &wakeA);
        still.now = 2777.25;
        auto b = scenetest::sceneRecords(still, &wakeB);
        EXPECT_TRUE(sameRecords(a, b)) << viewName(view);
        EXPECT_EQ(wakeA, 0.0);
        EXPECT_EQ(wakeB, 0.0);
        // The still picture is the moving one at 20 s.
        SceneCase twenty = c;
        twenty.now = 20;
        EXPECT_TRUE(sameRecords(a, scenetest::sceneRecords(twenty))) << viewName(view);
    }
}

TEST(Scene, AsksForFramesOnlyWhileTheSceneryShowsAndMoves) {
    struct Row {
        float homeness;
        bool animate, reduced, active;
        double wakeAfter; // 0: no request
    } rows[] = {
        {1, true, false, true, 1.0 / 30},
        {1, true, false, false, 1.0 / 15},
        {0.5f, true, false, true, 1.0 / 30},
        {1, false, false, true, 0},
        {1, true, true, true, 0},
        {0.01f, true, false, true, 0},
        {0, true, false, true, 0},
    };
    for (const Row& r : rows) {
        SceneCase c;
        c.homeness = r.homeness, c.animate = r.animate, c.reducedMotion = r.reduced;
        c.active = r.active, c.now = 500;
        double wake = -1;
        scenetest::sceneRecords(c, &wake);
        if (r.wakeAfter == 0)
            EXPECT_EQ(wake, 0.0) << r.homeness << r.animate << r.reduced;
        else
            EXPECT_DOUBLE_EQ(wake, 500 + r.wakeAfter) << r.homeness << r.active;
    }
}

// Off the home page: the wash and the two glows only. The factors choose the layers: the
// city alone above the accent threshold, both scenes between, the overlay on top.
TEST(Scene, FactorsChooseTheLayers) {
    SceneCase off;
    off.homeness = 0.01f;
    auto calm = scenetest::sceneRecords(off);
    ASSERT_EQ(calm.size(), 3u);
    EXPECT_EQ(calm[0].kind, uint32_t(draw::KindRoundRect));
    EXPECT_EQ(calm[1].kind, uint32_t(draw::KindShadow));
    EXPECT_EQ(calm[2].kind, uint32_t(draw::KindShadow));
    const size_t base = 4; // with the horizon glow

    auto count = [](float accent, float combined) {
        SceneCase c;
        c.accent = accent, c.combined = combined;
        return scenetest::sceneRecords(c).size();
    };
    const size_t sunset = count(0, 0) - base, city = count(1, 0) - base;
    EXPECT_GT(sunset, 200u);
    EXPECT_GT(city, 500u);
    EXPECT_EQ(count(0.999f, 0), base + city);
    EXPECT_EQ(count(0.001f, 0), base + sunset);
    EXPECT_EQ(count(0.5f, 0), base + sunset + city);
    // The overlay brings its own sunset: the plain one fades out as the combined factor
    // rises, and is gone at 1.
    const size_t overlay = count(0, 1) - base;
    EXPECT_GT(overlay, sunset + city / 2);
    EXPECT_EQ(count(0.5f, 1), base + city + overlay);
    EXPECT_EQ(count(0, 0.001f), base + sunset);
    EXPECT_EQ(count(0, 0.999f), base + overlay);
    for (float combined : {0.0f, 0.25f, 0.75f}) {
        SceneCase c;
        c.accent = 0, c.combined = combined;
        auto list = scenetest::sceneRecords(c);
        ASSERT_GE(list.size(), base + sunset);
        // The sunset's first record, a star of the dark palette, at (1 - combined) of its alpha.
        SceneCase alone;
        alone.accent = 0, alone.combined = 0;
        const uint32_t full = scenetest::sceneRecords(alone)[base].color0 >> 24;
        EXPECT_NEAR(double(list[base].color0 >> 24), full * (1 - combined), 1.01) << combined;
    }

    // The city alone at accent 1 is drawn at opacity home-ness x accent.
    SceneCase half;
    half.accent = 1, half.homeness = 0.5f;
    auto list = scenetest::sceneRecords(half);
    ASSERT_GT(list.size(), base);
    // Its first record is the top sky band (opaque colour 0 of the style) at half opacity.
    EXPECT_EQ(list[base].color0 >> 24, 128u);
}

TEST(Scene, TheLightPaletteHasNoStarsStrobesOrUnderlines) {
    screens::SceneView view{1100, 700, 700, 490, 77, false};
    for (float dark : {0.0f, 0.009f, 0.01f, 1.0f}) {
        ui::blendPalette(dark, 0);
        draw::beginFrame(1100, 700);
        screens::drawStars(view);
        draw::endFrame();
        EXPECT_EQ(draw::list.main.size(), dark >= 0.01f ? 60u : 0u) << dark;
    }
    // The city's 45 stars follow the same rule.
    auto cityCount = [&](float dark) {
        ui::blendPalette(dark, 1);
        draw::beginFrame(1100, 700);
        screens::SceneView v = view;
        screens::drawTmoScene(v, 1);
        draw::endFrame();
        return draw::list.main.size();
    };
    EXPECT_EQ(cityCount(0.5f), cityCount(0.0f) + 45);
}

// The window grids of the skyline: no windows in a building too small for one cell.
TEST(Scene, SkylineWindowsNeedRoomForOneCell) {
    ui::blendPalette(1, 0);
    ui::context.scale = 1;
    screens::SceneView view{1100, 700, 700, 490, 77, false};
    auto count = [&](ui::Rect r) {
        draw::beginFrame(1100, 700);
        screens::drawLitWindows(view, r, 1, 1, 1);
        draw::endFrame();
        return draw::list.main.size();
    };
    // columns = (w - 6) / 5, rows = (h - 12) / 6.5, each at least 1.
    EXPECT_EQ(count({100, 100, 10.9f, 300}), 0u);
    EXPECT_EQ(count({100, 100, 300, 18.4f}), 0u);
    size_t big = count({100, 100, 200, 400});
    EXPECT_GT(big, 0u);
    EXPECT_LT(big, size_t(38 * 59));
}

// The cables and towers of views with tower tops at or below the lowest cable point.
TEST(Scene, CityMathsStaysFiniteForTinyAndOddViews) {
    const float sides[] = {1, 2, 4, 8, 8.5106f, 9, 12, 21.6f, 22, 40};
    for (float m : sides) {
        for (float wide : {1.0f, 3.0f, 40.0f}) {
            screens::SceneView view{m * wide, m, m, std::round(0.7f * m), 33, false};
            ui::blendPalette(1, 1);
            draw::beginFrame(view.width, view.height);
            screens::drawTmoScene(view, 1);
            draw::endFrame();
            EXPECT_FALSE(view.mirrored);
            for (const draw::Instance& i : draw::list.main)
                ASSERT_TRUE(scenetest::finiteRecord(i)) << m << " x" << wide;
            screens::TmoSceneStyle style;
            screens::tmoSceneStyle(style, view, 1);
            EXPECT_GE(style.sunRadius, 0.075f * m);
            EXPECT_LE(style.sunX, style.tallTowerX);
            EXPECT_GE(style.nearTowerX, 0.53f * view.width);
        }
    }
}

TEST(Scene, StyleTakesItsLightAndDarkValues) {
    screens::SceneView view{1100, 700, 700, 490, 0, false};
    screens::TmoSceneStyle style;
    ui::blendPalette(0, 1);
    screens::tmoSceneStyle(style, view, 0);
    EXPECT_EQ(style.colours[0], 0xFFF0DFD5u); // (213, 223, 240)
    EXPECT_EQ(style.colours[22], 0xFF2A39E5u);
    ui::blendPalette(1, 1);
    screens::tmoSceneStyle(style, view, 1);
    EXPECT_EQ(style.colours[0], 0xFF240A0Bu); // (11, 10, 36)
    ui::blendPalette(0.5f, 1);
    screens::tmoSceneStyle(style, view, 1);
    EXPECT_EQ(style.colours[0] & 0xFF, uint32_t(std::trunc(213 + (11 - 213) * 0.5f + 0.5f)));
    // Geometry at 1100 x 700: the sun between the towers and the roadway one unit high.
    EXPECT_EQ(style.unit, 11.0f);
    EXPECT_EQ(style.roadY, 479.0f);
    EXPECT_FLOAT_EQ(style.tallTowerX, 957.0f);
    EXPECT_FLOAT_EQ(style.nearTowerX, 583.0f);
    EXPECT_FLOAT_EQ(style.sunRadius, 87.5f);
    EXPECT_NEAR(style.sunX, 583 + 0.62f * 374, 1e-3);
    EXPECT_FLOAT_EQ(style.sunY, 490 - 0.3f * 700);
}

// Still parts are kept between frames: each frame of a run that steps past windows turning on
// and off, jumps the clock both ways and changes the palette, scale, size, fade and factors
// draws the records a frame with nothing kept draws.
TEST(Scene, KeptPiecesDrawWhatAFreshFrameDraws) {
    std::vector<SceneCase> run;
    for (View view : {View::Sunset, View::City, View::Combined}) {
        SceneCase c;
        c.view = view;
        for (int f = 0; f < 120; ++f) { // 4 s at 30 fps: many of the windows' 45 s epochs pass
            c.now = 1000 + f / 30.0;
            run.push_back(c);
        }
        for (double now : {1046.3, 1046.3, 1001.0, 3599.99, 3600.01, 20.0}) {
            c.now = now;
            run.push_back(c);
        }
        SceneCase other = c;
        other.dark = 0.4f, run.push_back(other);
        other.scale = 2, run.push_back(other);
        other.width = 920, other.height = 600, run.push_back(other);
        other.homeness = 0.5f, run.push_back(other);
        other.accent = 0.5f, other.combined = 0.3f, run.push_back(other);
        run.push_back(c);
    }
    std::vector<std::vector<draw::Instance>> kept;
    for (const SceneCase& c : run) kept.push_back(scenetest::sceneRecords(c));
    for (size_t i = 0; i < run.size(); ++i) {
        screens::dropScenePieces();
        EXPECT_TRUE(sameRecords(kept[i], scenetest::sceneRecords(run[i])))
            << "frame " << i << " " << viewName(run[i].view) << " at " << run[i].now;
    }
}

// Once the first frame has sized the draw list and the building lists, frames allocate nothing.
TEST(Scene, SteadyFramesAllocateNothing) {
    draw::list.main.reserve(200000);
    for (View view : {View::Sunset, View::City, View::Combined}) {
        SceneCase c;
        c.view = view, c.accent = view == View::Combined ? 0.4f : -1;
        scenetest::drawSceneFrame(c);
        uint64_t before = scenetest::allocations.load();
        for (int f = 1; f <= 30; ++f) {
            c.now = 1000 + f * 7.3;
            scenetest::drawSceneFrame(c);
        }
        EXPECT_EQ(scenetest::allocations.load(), before) << viewName(view);
    }
}

} // namespace
