// The frame as the renderers draw it: the instance list with what later opaque shapes hide cut
// away, in ordered runs of one pixel shader each (a software rasteriser runs every branch of a
// shader for every pixel, so each kind has its own), one draw call per run. Portable: the
// Direct3D 11 and the CPU renderer draw the same batch, and the tests check it natively.
#pragma once

#include "platform/draw_instance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The pixel shaders, in the order of platform::shaders::instancePixelShaders.
enum PixelShader : uint8_t {
    ShaderRoundRect, // kind 0, and any unknown kind
    ShaderGlyph,     // kind 1 without blur
    ShaderGlyphBlur, // kind 1 with a blur above 0
    ShaderShadow,
    ShaderLine,
    ShaderArc,
    ShaderQuad,
    ShaderShadowCell, // the squares of a wide shadow, made by the batch
    ShaderCount,
};

PixelShader pixelShaderFor(const draw::Instance& instance);

// Pixels by index: columns x0 .. x1 - 1, rows y0 .. y1 - 1 (the pixel centres at index + 0.5).
struct PixelBox {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The pixels whose centres the instance's quad covers, within a target of the given size.
PixelBox quadPixels(const draw::Instance& instance, int32_t width, int32_t height);
// Pixels the instance paints opaque (alpha 1 whatever lies below, so nothing drawn before it
// shows there): inside its fill, clear of its edge's and its clip's soft ramps and of a
// translucent border; empty for every kind but the rounded rectangle with opaque fill colours.
PixelBox opaquePixels(const draw::Instance& instance, int32_t width, int32_t height);

// Instances first .. first + count - 1 of the batch, drawn with one shader.
struct DrawRun {
    PixelShader shader = ShaderRoundRect;
    uint32_t first = 0, count = 0;
};

// A wide shadow's values at the points of its squares' grid, kept between frames while its shape
// holds (its rectangle, corner radius and blur; neither its colour nor its clip enters them).
struct ShadowGrid {
    float shape[6] = {}; // x0, y0, x1, y1, radius, blur
    int32_t side = 0, width = 0, height = 0;
    int32_t x0 = 0, y0 = 0, columns = 0, rows = 0; // points x0 + i side, i = 0 .. columns
    std::vector<float> values;                     // NaN until needed
    uint32_t usedAt = 0;
};

struct RenderBatch {
    // The records drawn: the list's own, without those a later opaque shape hides wholly, and
    // a partly hidden one as the pieces that show (copies whose clip is cut to whole pixels,
    // which shade exactly as the record would there). A wide, faint shadow is drawn as the
    // squares of a grid fixed to the window (draw::KindShadowCell), each shading the shadow's
    // value interpolated between its corners, within half an alpha step of the shadow's own;
    // squares that store nothing are left out. The grid is the same for every piece of a
    // record, so a piece shades as the whole record's squares would.
    std::vector<draw::Instance> instances;
    std::vector<DrawRun> runs; // over instances, in painter's order, each as long as it can be
    // Working space, kept for its capacity.
    std::vector<PixelBox> occluders;
    std::vector<draw::Instance> reversed;
    std::vector<draw::Instance> pieces;
    std::vector<ShadowGrid> shadowGrids;
    uint32_t builds = 0;
};

// The side of the squares a shadow record is drawn as, in pixels; 0 when it is drawn whole.
int32_t shadowCellSide(const draw::Instance& instance);

// The batch of a frame of the given size; the same pixels as drawing the list in order, but for
// wide, faint shadows, which come within a step of them.
void buildBatch(const draw::Instance* instances, size_t count, int32_t width, int32_t height,
                RenderBatch& batch);

// The still start of the list kept as a picture: the records at the list's start that have
// stayed the same over the last frames are drawn once over the clear into a picture of their
// own; while the list starts with them (same clear colour, size and atlas), a frame begins with
// a copy of that picture and draws only the rest. The picture is exactly what drawing those
// records in order gives, so the frame is the same pixels.
//
// Where little of a frame moves (a twinkle, a small animation over a still page), the picture
// holds the whole list, and a frame is drawn as the picture with the squares where its records
// differ from the picture's (changed, added, dropped) drawn anew: every record's part within
// them, in order over the clear, so those pixels are what drawing the whole list gives.
struct StillStart {
    static constexpr size_t settleFrames = 8; // frames a start must stand still to be kept
    static constexpr int32_t tile = 16;       // the squares damage is drawn anew in, in pixels
    std::vector<draw::Instance> records;      // what the picture holds; valid only while held
    bool held = false;
    bool whole = false; // the picture holds all of the list it was drawn from
    uint32_t clear = 0;
    int32_t width = 0, height = 0;
    uint32_t lastClear = 0;
    int32_t lastWidth = 0, lastHeight = 0;
    size_t stood[settleFrames] = {}; // the records that stood still, over the last frames
    uint32_t frame = 0;              // frames planned
    // Each tile's last frame of change (0: none), and the first frame from which every frame's
    // changes are known (none across a change of clear, size or atlas).
    std::vector<uint32_t> movedAt;
    uint32_t knownFrom = 0;
    // Each record's key (equal records, equal keys) and the pixels it may touch: this frame's,
    // the last's (to find what stood still and what moved), a whole picture's.
    std::vector<uint64_t> keys, lastKeys, recordKeys;
    std::vector<PixelBox> boxes, lastBoxes, recordBoxes;
    std::vector<uint32_t> differs; // working space: where the list differs from the picture
    std::vector<PixelBox> damage;  // this frame's squares drawn anew, when it has them
};

// What a frame does with the picture: the records it begins with (0: none), whether the
// picture is to be drawn anew from them first, and whether the frame then draws its damage
// (StillStart::damage) rather than the records after them.
struct StillPlan {
    size_t count = 0;
    bool redraw = false;
    bool damaged = false;
};

// atlasChanged: the glyph atlas's texture changed this frame (a picture drawn from it before is
// stale).
StillPlan planStillStart(StillStart& still, const draw::Instance* instances, size_t count,
                         uint32_t clear, int32_t width, int32_t height, bool atlasChanged);

// What the frame draws after its picture, as a batch: the records after the picture's, or
// each record's part within the damaged squares.
void buildFrameRest(const StillPlan& plan, const StillStart& still, const draw::Instance* instances,
                    size_t count, int32_t width, int32_t height, RenderBatch& batch);

} // namespace platform
