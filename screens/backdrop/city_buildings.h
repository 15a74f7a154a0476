// The city scene's building layers: low blocks, the laid-out city row with its landmark, the
// front rows at both ends, each building's roof and lit edges, the window grids and their
// reflections, all coloured from gradient slices. Drawn by the city scene (screens/city_scene.h).
#pragma once

#include "screens/backdrop/city_scene.h"
#include "screens/backdrop/scene.h"
#include "ui/rect.h"

#include <cstdint>
#include <vector>

namespace screens {

struct SceneBuilding {
    float x = 0;       // left edge, a whole number
    float y = 0;       // top of the body (unmirrored)
    float width = 0;   // a whole number + 1
    float height = 0;  // down to the horizon, + 1
    int32_t style = 0; // 0 flat, 1 stepped top block, 2 landmark (tiers and spire), 3 pointed
    int32_t seed = 0;  // the window grid's seed
};

// One layer of the city: upright and lit, or (view mirrored, tint 0.7) its reflection.
void drawTmoSceneLayer(SceneView& view, const TmoSceneStyle& style, bool lit, float tint);

// The city row's layout into list (cleared first; its capacity is kept).
void layOutTmoSceneBuildings(const SceneView& view, const TmoSceneStyle& style,
                             std::vector<SceneBuilding>& list);

// One building from one vertical gradient (top colour at gradientTop, bottom colour at
// gradientBottom) shared by its row; edges in edgeColour at edgeStrength, upright only.
void drawTmoSceneBuilding(const SceneView& view, const SceneBuilding& building, uint32_t top,
                          uint32_t bottom, float gradientTop, float gradientBottom,
                          uint32_t edgeColour, float edgeStrength);

// The part of the gradient from a at y0 to b at y1 that rect covers; mirrored about mirrorY.
void gradientSlice(float mirrorY, bool mirrored, ui::Rect rect, uint32_t a, uint32_t b, float y0,
                   float y1);

// A building's window grid; in a mirrored view their wavering reflections.
void drawTmoSceneWindows(const SceneView& view, ui::Rect rect, int32_t seed, float cellScale,
                         float brightness, uint32_t colour);

// The wavering reflections of the city row's windows (the view mirrored), from the second
// list; the lit windows of each building are kept while none of them turns on or off.
void drawTmoSceneWindowReflections(const SceneView& view, const TmoSceneStyle& style);

// The two reusable building lists of the calling thread: the layer's and the reflections'.
std::vector<SceneBuilding>& tmoLayerBuildings();
std::vector<SceneBuilding>& tmoReflectionBuildings();

} // namespace screens
