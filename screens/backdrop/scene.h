// The backdrop behind every page: a calm wash off the home page and, on it, the sunset scene
// with its layers (stars, sun, crossing lights, streaks, skyline, water) and the first game's
// city scene. A pure function of the view, the palette, a few factors and one clock; the frame
// root calls drawScene once per frame, first.
#pragma once

#include "ui/rect.h"

#include <array>
#include <cstdint>

namespace screens {

// The frame of reference every layer receives; origin at the window's top-left corner.
struct SceneView {
    float width = 0;       // px
    float height = 0;      // px
    float minSide = 0;     // min(width, height)
    float horizon = 0;     // y of the horizon: round(0.7 x height)
    float clock = 0;       // the scene clock, seconds
    bool mirrored = false; // the skyline is being drawn as its own reflection
};

// One landmark tower of the skyline: x as a fraction of the width, width and height as
// fractions of the view's shorter side, roof style 0-3.
struct LandmarkTower {
    float x, width, height;
    int32_t style;
};
extern const std::array<LandmarkTower, 8> landmarkTowers;

// The scenes' one source of randomness: a stateless integer hash of k into [0, 1).
inline float sceneHash(uint32_t k) {
    k ^= k >> 16;
    k *= 0x7FEB352Du;
    k ^= k >> 15;
    k *= 0x846CA68Bu;
    k ^= k >> 16;
    return float(k & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Inputs the frame root hands over each frame before drawScene: the combined mode's fade
// (0..1) and the --clock offset (seconds) added to the toolkit's clock.
void setSceneCombinedFactor(float factor);
void setSceneClockOffset(double seconds);

// The whole backdrop. Only rect's size is used; homeness 0..1 fades the home scenery in;
// animate asks for frames (30 fps active, 15 inactive) while the scenery shows and moves.
void drawScene(ui::Rect rect, float homeness, bool animate);

// The sunset scene's layers, back to front.
void drawStars(const SceneView& view);
void drawSun(const SceneView& view, float cx, float cy, float r);
void drawMovingLights(const SceneView& view);
void drawDriftingShapes(const SceneView& view, float sunX, float sunR);
void drawSkyline(const SceneView& view, bool lit, float tint);
void drawWater(SceneView& view, float sunX, float sunR);
// The window grid of one building; building is always the unmirrored rectangle.
void drawLitWindows(const SceneView& view, ui::Rect building, int32_t seed, float cellScale,
                    float brightness);

} // namespace screens
