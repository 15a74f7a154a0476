// The first game's city scene: a banded sky, a low sun, three rows of buildings, a suspension
// bridge with its roadway and traffic, and water that reflects them. Drawn by the backdrop
// (screens/scene.h) over or instead of the sunset; its style block also feeds the combined
// mode's overlay.
#pragma once

#include "screens/backdrop/scene.h"

#include <array>
#include <cstdint>

namespace screens {

struct TmoSceneStyle {
    std::array<uint32_t, 23> colours{}; // colour words, mixed light to dark by the dark factor
    float roadY = 0;                    // top of the roadway band
    float unit = 0;                     // the roadway's height
    float tallTowerX = 0;               // the tall bridge tower
    float tallTowerTop = 0;
    float nearTowerX = 0; // the near, shorter tower
    float nearTowerTop = 0;
    float sunX = 0, sunY = 0, sunRadius = 0;
};

// Fills the whole block from the view and the progress (the eased home-ness, 0..1).
void tmoSceneStyle(TmoSceneStyle& style, const SceneView& view, float progress);

// Draws the scene; sets and clears view.mirrored while it draws the reflections.
void drawTmoScene(SceneView& view, float progress);

} // namespace screens
