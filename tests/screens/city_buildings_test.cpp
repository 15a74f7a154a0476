// The city's building layout as a pure function, one building's records per roof style and
// mirroring, the gradient slices, and the window grids' size and reflection rules.
#include "screens/backdrop/city_buildings.h"
#include "screens/backdrop/city_scene.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using screens::SceneBuilding;
using screens::SceneView;

SceneView viewOf(float w, float h, float m = -1) {
    return {w, h, m < 0 ? std::min(w, h) : m, std::round(0.7f * h), 123, false};
}

std::vector<SceneBuilding> layout(const SceneView& view) {
    screens::TmoSceneStyle style;
    screens::tmoSceneStyle(style, view, 1);
    std::vector<SceneBuilding> list;
    screens::layOutTmoSceneBuildings(view, style, list);
    return list;
}

bool sameLayout(const std::vector<SceneBuilding>& a, const std::vector<SceneBuilding>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
            a[i].height != b[i].height || a[i].style != b[i].style || a[i].seed != b[i].seed)
            return false;
    return true;
}

TEST(CityBuildings, LayoutIsAPureFunctionOfTheView) {
    ui::context.scale = 1;
    const float sizes[][2] = {{1100, 700}, {924, 700}, {1920, 1080}, {920, 600}, {600, 900}};
    for (const auto& size : sizes) {
        SceneView view = viewOf(size[0], size[1]);
        screens::TmoSceneStyle style;
        screens::tmoSceneStyle(style, view, 1);
        auto list = layout(view);
        ASSERT_FALSE(list.empty());
        // The clock and mirroring change nothing; a used list is cleared first.
        SceneView later = view;
        later.clock = 999, later.mirrored = true;
        std::vector<SceneBuilding> reused(3);
        screens::layOutTmoSceneBuildings(later, style, reused);
        EXPECT_TRUE(sameLayout(list, reused)) << size[0];

        const float m = view.minSide, Y = view.horizon;
        EXPECT_EQ(list[0].x, std::round(-0.02f * m));
        int landmarks = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const SceneBuilding& b = list[i];
            EXPECT_EQ(b.x, std::round(b.x));
            EXPECT_EQ(b.width - 1, std::round(b.width - 1));
            EXPECT_NEAR(b.y + b.height, Y + 1, 1e-3);
            EXPECT_EQ(b.seed, int32_t(7000 + i));
            EXPECT_LT(b.x, view.width);
            if (i > 0) {
                EXPECT_GT(b.x, list[i - 1].x);
            }
            EXPECT_TRUE(b.style >= 0 && b.style <= 3);
            if (b.style != 2) continue;
            ++landmarks;
            // Between the bridge towers, away from the sun, the tallest such.
            EXPECT_GT(b.x, style.nearTowerX + 0.05f * m - 1);
            EXPECT_LT(b.x, style.tallTowerX - 0.08f * m + 1);
            EXPECT_GT(std::fabs(b.x + b.width / 2 - style.sunX), 0.6f * style.sunRadius);
        }
        EXPECT_EQ(landmarks, 1) << size[0];
        // The city's row is short on the left and tall from 0.6 of the width.
        float leftMax = 0, middleMax = 0;
        for (const SceneBuilding& b : list) {
            if (b.x < 0.3f * view.width) leftMax = std::max(leftMax, b.height);
            if (b.x > 0.6f * view.width && b.x < 0.8f * view.width)
                middleMax = std::max(middleMax, b.height);
        }
        EXPECT_LT(leftMax, middleMax);
    }
}

TEST(CityBuildings, NoLandmarkWithoutRoomAndNoBuildingsWithoutWidth) {
    // The towers closer than 0.13m: no candidate stands between them.
    for (const SceneBuilding& b : layout(viewOf(1100, 700, 2000))) EXPECT_NE(b.style, 2);
    EXPECT_TRUE(layout(viewOf(-5, 700, 100)).empty());
    EXPECT_TRUE(layout(viewOf(0, 0)).empty());
}

size_t recordsOf(const std::function<void()>& body) {
    draw::beginFrame(2000, 2000);
    body();
    draw::endFrame();
    return draw::list.main.size();
}

TEST(CityBuildings, EachRoofStyleMakesItsRecordsAndOnlyUprightEdges) {
    struct Row {
        int32_t style;
        size_t upright, mirrored; // records: slices + edges (+ quad and slope line)
    } rows[] = {{0, 2, 1}, {1, 4, 2}, {2, 7, 4}, {3, 3, 2}};
    for (const Row& r : rows) {
        SceneView view = viewOf(1100, 700);
        SceneBuilding b{400, 300, 41, 191, r.style, 7};
        auto draw = [&] {
            screens::drawTmoSceneBuilding(view, b, 0xFF808080, 0xFF202020, 266, 490, 0xFFFFFFFF,
                                          0.8f);
        };
        EXPECT_EQ(recordsOf(draw), r.upright) << r.style;
        view.mirrored = true;
        EXPECT_EQ(recordsOf(draw), r.mirrored) << r.style;
        view.mirrored = false;
        EXPECT_EQ(recordsOf([&] {
                      screens::drawTmoSceneBuilding(view, b, 0xFF808080, 0xFF202020, 266, 490,
                                                    0xFFFFFFFF, 0.01f);
                  }),
                  r.mirrored)
            << r.style;
    }
}

TEST(CityBuildings, GradientSliceTakesItsPartOfTheSharedGradient) {
    draw::beginFrame(1000, 1000);
    // A from y 100 to B at y 300; the slice covers 200..300.
    screens::gradientSlice(400, false, {10, 200, 50, 100}, 0xFF000000, 0xFF0000C8, 100, 300);
    screens::gradientSlice(400, true, {10, 200, 50, 100}, 0xFF000000, 0xFF0000C8, 100, 300);
    screens::gradientSlice(400, false, {10, 200, 50, 100}, 0xFF000000, 0xFF0000C8, 300, 300);
    draw::endFrame();
    const auto& l = draw::list.main;
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].rect[1], 200.0f);
    EXPECT_EQ(l[0].color0, 0xFF000064u);
    EXPECT_EQ(l[0].color1, 0xFF0000C8u);
    // Mirrored about 400: placed at 500..600, bottom colour on top.
    EXPECT_EQ(l[1].rect[1], 500.0f);
    EXPECT_EQ(l[1].rect[3], 600.0f);
    EXPECT_EQ(l[1].color0, 0xFF0000C8u);
    EXPECT_EQ(l[1].color1, 0xFF000064u);
    // An empty gradient span colours the slice from the first colour.
    EXPECT_EQ(l[2].color0, 0xFF000000u);
}

TEST(CityBuildings, WindowGridsNeedRoomAndReflectionsFadeWithDepth) {
    ui::blendPalette(1, 1);
    SceneView view = viewOf(1000, 1000, 1000); // windows 4 x 5, pitch 9 x 11
    auto grid = [&](ui::Rect r) {
        return recordsOf([&] { screens::drawTmoSceneWindows(view, r, 17, 1, 1, 0xFFFFFFFF); });
    };
    // Columns trunc((w - 6.4) / 9) + 1, rows trunc((h - 20.9) / 11).
    EXPECT_EQ(grid({100, 100, -2.7f, 500}), 0u); // minus one column pitch: no grid
    EXPECT_EQ(grid({100, 100, 300, 31.8f}), 0u); // under 2.9 row pitches
    size_t narrow = 0;
    for (int32_t seed = 0; seed < 40; ++seed)
        narrow += recordsOf([&] {
            screens::drawTmoSceneWindows(view, {100, 100, 0, 500}, seed, 1, 1, ~0u);
        });
    EXPECT_GT(narrow, 0u); // a grid of width 0 still has one column
    EXPECT_LE(narrow, size_t(40 * 43));

    // A large grid: about 40 % lit, and 45 % of those reflected, none below 0.3m.
    const ui::Rect tall{100, 100, 906.4f, 630};
    const size_t cells = 101 * 55;
    const size_t lit = grid(tall);
    EXPECT_NEAR(double(lit) / cells, 0.4, 0.05);
    view.mirrored = true;
    draw::beginFrame(2000, 2000);
    screens::drawTmoSceneWindows(view, tall, 17, 1, 1, 0xFFFFFFFF);
    draw::endFrame();
    EXPECT_NEAR(double(draw::list.main.size()) / lit, 0.45, 0.06);
    for (const draw::Instance& i : draw::list.main) {
        EXPECT_EQ(i.rect[3] - i.rect[1], 11.0f); // 2.2 x the window height
        if (i.rect[1] - view.horizon >= 0.3f * view.minSide) {
            EXPECT_EQ(i.color0 >> 24, 0u);
        }
    }
}

// The reusable lists keep their capacity between frames.
TEST(CityBuildings, LayerListsKeepTheirCapacity) {
    ui::blendPalette(1, 1);
    SceneView view = viewOf(1100, 700);
    screens::TmoSceneStyle style;
    screens::tmoSceneStyle(style, view, 1);
    draw::beginFrame(1100, 700);
    screens::drawTmoSceneLayer(view, style, true, 0);
    const auto* data = screens::tmoLayerBuildings().data();
    const size_t capacity = screens::tmoLayerBuildings().capacity();
    screens::drawTmoSceneLayer(view, style, true, 0);
    draw::endFrame();
    EXPECT_EQ(screens::tmoLayerBuildings().data(), data);
    EXPECT_EQ(screens::tmoLayerBuildings().capacity(), capacity);
    EXPECT_FALSE(screens::tmoLayerBuildings().empty());
}

} // namespace
