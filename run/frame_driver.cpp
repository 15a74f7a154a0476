// Index: clocks and redraw requests; hot keys; the frame; the statistics overlay.
#include "run/frame_driver.h"

#include "base/paths.h"
#include "base/png.h"
#include "launcher/app.h"
#include "platform/glyph_atlas.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/system.h"
#include "run/capture.h"
#include "run/screen_calls.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <algorithm>
#include <cstdio>

namespace launcher {

FrameState frameState;

namespace {

constexpr double virtualStep = 1.0 / 60.0;
constexpr float maxTimeStep = 0.1f;
constexpr uint32_t overlayFill = 0xBE000000u;
constexpr uint32_t overlayText = 0xFFEEF5D8u;
constexpr int32_t monoSlot = 4;

//- Clocks and redraw requests

// The time step of this frame; advances the virtual clock in the automation run.
double advanceClocks(double t) {
    FrameState& fs = frameState;
    double dt = 0;
    if (fs.capture) {
        dt = virtualStep;
        ++fs.virtualFrames;
        fs.virtualNow = fs.virtualBase + double(fs.virtualFrames) / 60.0;
        if (!fs.capture->action.empty() && fs.virtualNow < t) {
            // With an action the virtual clock never runs behind the real one.
            fs.virtualBase = t;
            fs.virtualFrames = 0;
            fs.virtualNow = t;
        }
    } else {
        dt = t - fs.lastFrameTime;
        fs.gapMs = float(dt * 1000);
        if (!fs.frameClockRunning) dt = 1.0 / double(platform::input.refreshHz);
    }
    fs.lastFrameTime = t;
    fs.frameClockRunning = true;
    fs.redrawAfterWait = false;
    return dt;
}

void takeRedrawRequest() {
    FrameState& fs = frameState;
    if (platform::input.needsRedraw)
        fs.pendingFrames = 1;
    else if (fs.pendingFrames > 0)
        --fs.pendingFrames;
    platform::input.needsRedraw = false;
}

//- Hot keys

// The frame on the screen now, as the renderer read it back, to the file ARO_FRAME_DUMP names
// (for comparing with a capture of the screen); nothing when the variable is unset.
void dumpLastFrame() {
    std::string path = platform::environmentVariable("ARO_FRAME_DUMP");
    if (path.empty()) return;
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (platform::readFramePixels(rgba, width, height))
        writePng(pathFromUtf8(path), width, height, rgba.data());
}

void handleHotKeys() {
    const platform::InputState& in = platform::input;
    if (!in.ctrl || !in.shift) return;
    if (in.keyPressed[overlayKey]) frameState.statsOverlay = !frameState.statsOverlay;
    if (in.keyPressed[deviceResetKey]) platform::requestDeviceReset();
    if (in.keyPressed[frameDumpKey]) dumpLastFrame();
}

//- The statistics overlay

// The panel keeps 16 px from the right edge, 220 x 92 at the least, and grows to its widest line
// (the first needs about 300 px at scale 1).
void drawStatsOverlay() {
    const float s = ui::context.scale;
    int32_t previous = draw::setLayer(1);
    OverlayLines lines = overlayLines();
    const float textPx = 11.5f * s;
    float widest = 0;
    for (const char* line : lines.line)
        widest = std::max(widest, ui::measureText(monoSlot, textPx, line));
    const float w = std::max(220 * s, widest + 20 * s);
    const float x = float(platform::input.width) - 16 * s - w;
    draw::fillRoundRect(ui::Rect{x, 52 * s, w, 92 * s}, overlayFill, draw::radii(8 * s));
    const float baselines[4] = {72, 91, 110, 129};
    for (int i = 0; i < 4; ++i)
        ui::drawText(monoSlot, textPx, x + 10 * s, baselines[i] * s, overlayText, lines.line[i]);
    draw::setLayer(previous);
}

} // namespace

OverlayLines overlayLines() {
    const FrameState& fs = frameState;
    const platform::RendererInfo& info = platform::rendererInfo;
    OverlayLines lines;
    std::snprintf(lines.line[0], sizeof lines.line[0], "frame %.2f ms (%.2f render), %.1f apart",
                  double(fs.frameMs), double(fs.renderMs), double(fs.gapMs));
    std::snprintf(lines.line[1], sizeof lines.line[1], "%d instances, %d draw, %zu B up",
                  int(info.instances), int(info.drawCalls), size_t(info.bytesUploaded));
    std::snprintf(lines.line[2], sizeof lines.line[2], "atlas %d, %s", int(ui::glyphAtlas.size),
                  info.warp ? "WARP" : "GPU");
    std::snprintf(lines.line[3], sizeof lines.line[3], "%.0f Hz, scale %.2f%s",
                  double(platform::input.refreshHz), double(ui::context.scale),
                  platform::input.reducedMotion ? ", reduced motion" : "");
    return lines;
}

//- The frame

void drawFrame() {
    FrameState& fs = frameState;
    const ScreenCalls& calls = screenCalls();
    const double t = platform::now();
    const double dt = advanceClocks(t);
    takeRedrawRequest();

    const double frameTime = fs.capture ? fs.virtualNow : t;
    if (fs.app) fs.app->tick(frameTime);
    // A tick takes a bounded share of a flood of output: the rest is taken in the next frame.
    if (fs.app && fs.app->outputWaiting) fs.pendingFrames = std::max(fs.pendingFrames, 1);
    handleHotKeys();

    ui::flushAtlasIfFull();
    draw::beginFrame(float(platform::input.width), float(platform::input.height));
    ui::beginFrame(float(std::min(double(maxTimeStep), dt)), frameTime);
    if (fs.app) calls.drawFrame(*fs.app);
    if (fs.statsOverlay) drawStatsOverlay();
    ui::endFrame();
    platform::beginInputFrame();
    draw::endFrame();

    // A minimised window has no pixels: its frames (a child is being followed) are not drawn.
    const double r0 = platform::now();
    if (!platform::input.minimised)
        platform::renderFrame(draw::list.main, ui::glyphAtlas, calls.backgroundColour(),
                              platform::input.width, platform::input.height);
    const double r1 = platform::now();

    fs.renderMs = float((r1 - r0) * 1000);
    fs.totalRenderMs += fs.renderMs;
    fs.frameMs = float((r1 - t) * 1000);
    ++fs.framesDrawn;
    fs.totalFrameMs += fs.frameMs;
    fs.worstFrameMs = std::max(double(fs.frameMs), fs.worstFrameMs);
}

} // namespace launcher
