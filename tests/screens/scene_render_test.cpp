// The backdrop in each view and palette drawn by the CPU rasteriser and kept as PNG artefacts;
// a few pixels show that each view's own scenery is there.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "tests/screens/scene_frame.h"
#include "tests/support/test_paths.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;
using scenetest::SceneCase;
using scenetest::View;

fs::path artifacts() {
    fs::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    fs::create_directories(dir);
    return dir;
}

platform::CpuTarget render(const SceneCase& c) {
    scenetest::drawSceneFrame(c);
    platform::CpuTarget t;
    platform::cpuClear(t, int32_t(c.width), int32_t(c.height), ui::palette[ui::role::window]);
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(), nullptr, 0);
    return t;
}

const uint8_t* pixel(const platform::CpuTarget& t, int x, int y) {
    return t.rgba.data() + (size_t(y) * size_t(t.width) + size_t(x)) * 4;
}

int luminance(const uint8_t* p) {
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

TEST(SceneRender, EachViewAndPaletteKeepsItsPng) {
    struct Row {
        View view;
        const char* name;
    } views[] = {{View::Sunset, "sunset"}, {View::City, "city"}, {View::Combined, "combined"}};
    for (const Row& row : views) {
        for (float dark : {1.0f, 0.0f}) {
            SceneCase c;
            c.view = row.view;
            c.dark = dark;
            c.now = 1000;
            platform::CpuTarget t = render(c);
            std::string name = std::string("scene_") + row.name + (dark > 0 ? "_dark" : "_light");
            EXPECT_TRUE(
                launcher::writePng(artifacts() / (name + ".png"), t.width, t.height, t.rgba.data()))
                << name;
            // The sky is darker than the sun on the dark palette, and the image is not flat.
            const uint8_t* sky = pixel(t, 20, 20);
            int lo = 255, hi = 0;
            for (int y = 0; y < t.height; y += 7)
                for (int x = 0; x < t.width; x += 7) {
                    int l = luminance(pixel(t, x, y));
                    lo = std::min(lo, l), hi = std::max(hi, l);
                }
            EXPECT_GT(hi - lo, 60) << name;
            if (dark > 0) {
                EXPECT_LT(luminance(sky), 60) << name;
            }
        }
    }
}

} // namespace
