/*
 * Turns a SceneCase into one drawn backdrop frame. The case is first written into the shared
 * palette, context and input state, because drawScene takes only the rectangle, home-ness and
 * animate flag as arguments. The records stay in draw::list until copied out.
 */
#include "tests/screens/scene_frame.h"

#include "platform/input.h"
#include "screens/backdrop/scene.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/palette.h"

#include <cmath>
#include <cstring>

namespace scenetest {

void applyInputs(const SceneCase& c) {
    float accent = c.accent, combined = c.combined;
    // Only negative factors come from the view: City gives accent 1, while an explicit 0 stays 0.
    if (accent < 0) accent = c.view == View::City ? 1.0f : 0.0f;
    if (combined < 0) combined = c.view == View::Combined ? 1.0f : 0.0f;
    ui::blendPalette(c.dark, accent);
    screens::setSceneCombinedFactor(combined);
    screens::setSceneClockOffset(c.clockOffset);
    ui::context.now = c.now;
    ui::context.scale = c.scale;
    ui::context.motion = c.reducedMotion ? 0.0f : 1.0f;
    // Zeroed so that the value read after drawing is this frame's own request.
    ui::context.nextWake = 0;
    platform::input.active = c.active;
}

void drawSceneFrame(const SceneCase& c, double* nextWake) {
    applyInputs(c);
    draw::beginFrame(c.width, c.height);
    screens::drawScene({0, 0, c.width, c.height}, c.homeness, c.animate);
    draw::endFrame();
    if (nextWake) *nextWake = ui::context.nextWake;
}

std::vector<draw::Instance> sceneRecords(const SceneCase& c, double* nextWake) {
    drawSceneFrame(c, nextWake);
    return draw::list.main;
}

bool finiteRecord(const draw::Instance& i) {
    float f[20];
    std::memcpy(f, &i, 16 * sizeof(float));
    std::memcpy(f + 16, i.params, 4 * sizeof(float));
    for (float v : f)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace scenetest
