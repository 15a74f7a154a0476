// Builds one backdrop frame outside the frame driver: sets the toolkit values the scene reads
// (clock, motion, scale, active window, palette factors, combined fade), draws it between
// draw::beginFrame and draw::endFrame, and hands back the records and the wake request.
#pragma once

#include "platform/draw_instance.h"
#include "screens/backdrop/scene.h"

#include <cstdint>
#include <vector>

namespace scenetest {

enum class View { Sunset, City, Combined };

struct SceneCase {
    float width = 1100, height = 700;
    View view = View::Sunset;
    float dark = 1;
    float homeness = 1;
    double now = 1000;
    double clockOffset = 0; // --clock
    bool animate = true;
    bool reducedMotion = false;
    bool active = true;
    float scale = 1;
    float accent = -1;   // from the view when negative
    float combined = -1; // from the view when negative
};

// Sets the toolkit's inputs (palette blended, clock, scale, motion, active window) without
// drawing, and gives the frame root's inputs for drawScene.
screens::SceneInputs applyInputs(const SceneCase& c);
// Draws the backdrop into draw::list; nextWake receives the wake request (0 none).
void drawSceneFrame(const SceneCase& c, double* nextWake = nullptr);
// The same, returning a copy of the records.
std::vector<draw::Instance> sceneRecords(const SceneCase& c, double* nextWake = nullptr);

// Every float of the record is finite.
bool finiteRecord(const draw::Instance& i);

} // namespace scenetest
