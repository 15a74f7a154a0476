// The draw list: every frame's shapes as 96-byte instances with clip, opacity and offset
// stacks. Filled by the toolkit and the pages between draw::beginFrame and draw::endFrame;
// the renderer reads draw::list.main afterwards and draws it in one instanced call.
#pragma once

#include "ui/rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw {

struct Radii {
    float tl = 0, tr = 0, br = 0, bl = 0;
};

struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Vec2 {
    float x = 0, y = 0;
};

enum InstanceKind : uint32_t {
    KindRoundRect = 0,
    KindGlyph = 1,
    KindShadow = 2,
    KindLine = 3,
    KindArc = 4,
    KindQuad = 5,
};

// The vertex-buffer element of the renderer: a GPU format, fixed to the byte.
// Colours: red in bits 0-7 ... alpha in bits 24-31, straight alpha.
struct Instance {
    float rect[4];   // RECT: x0, y0, x1, y1 in window pixels
    float uv[4];     // UV: kind-specific
    float radii[4];  // RADII: tl, tr, br, bl; quad: points 3 and 4
    float clip[4];   // CLIP: x0, y0, x1, y1 in window pixels
    uint32_t color0; // COLOR0
    uint32_t color1; // COLOR1
    uint32_t color2; // COLOR2
    uint32_t kind;   // KIND
    float params[4]; // PARAMS: x, y, z, w
};
static_assert(sizeof(Instance) == 96, "draw::Instance is the renderer's 96-byte input layout");
static_assert(offsetof(Instance, color0) == 64 && offsetof(Instance, kind) == 76 &&
              offsetof(Instance, params) == 80);

struct DrawList {
    std::vector<Instance> main;
    std::vector<Instance> overlay;
    int32_t layer = 0;
    float viewportWidth = 0;
    float viewportHeight = 0;
    ClipRect clip;
    float opacity = 1;
    Vec2 offset;
    std::vector<ClipRect> clipStack;
    std::vector<float> opacityStack;
    std::vector<Vec2> offsetStack;
};

extern DrawList list;

void beginFrame(float width, float height);
void endFrame();
int32_t setLayer(int32_t layer);
void pushClip(ui::Rect rect);
void pushClipReplace(ui::Rect rect);
void popClip();
ui::Rect clipRect();
void pushOpacity(float factor);
void popOpacity();
void pushOffset(float dx, float dy);
void popOffset();
void releaseAll();

void roundRect(ui::Rect rect, uint32_t top, uint32_t bottom, Radii radii, uint32_t border,
               float borderWidth, int32_t horizontal);
void fillRoundRect(ui::Rect rect, uint32_t colour, Radii radii);
void gradientRect(ui::Rect rect, uint32_t a, uint32_t b, Radii radii, int32_t horizontal);
void strokeRoundRect(ui::Rect rect, uint32_t colour, float width, Radii radii);
void circle(float cx, float cy, float radius, uint32_t colour);
void shadow(ui::Rect rect, uint32_t colour, float blur, float radius);
void line(float x0, float y0, float x1, float y1, float width, uint32_t colour);
void arc(float cx, float cy, float radius, float thickness, float start, float sweep,
         uint32_t colour);
void quad(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, uint32_t colour);
void glyphQuad(ui::Rect box, float left, float top, float right, float bottom, uint32_t colour,
               float blur);
// A run of glyphQuad calls with one colour and blur, in order: the text layer's bulk path.
struct GlyphQuad {
    ui::Rect box;
    float left, top, right, bottom; // atlas pixels
};
void glyphQuads(const GlyphQuad* quads, size_t count, uint32_t colour, float blur);
Instance* addInstance(uint32_t kind, ui::Rect rect, float margin);

} // namespace draw
