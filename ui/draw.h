// The draw list: every frame's shapes as 96-byte instances with clip, opacity and offset
// stacks. Filled by the toolkit and the pages between draw::beginFrame and draw::endFrame;
// the renderer reads draw::list.main afterwards and draws it in one instanced call.
#pragma once

#include "platform/draw_instance.h"
#include "ui/rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw {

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
// A run of square fillRoundRect calls, in order: the same records, made in one pass.
struct FilledRect {
    ui::Rect rect;
    uint32_t colour;
};
void fillRects(const FilledRect* rects, size_t count);
// A run of shadow calls, in order: the same records, made in one pass.
struct Shadow {
    ui::Rect rect;
    uint32_t colour;
    float blur, radius;
};
void shadows(const Shadow* shadows, size_t count);
Instance* addInstance(uint32_t kind, ui::Rect rect, float margin);
// The current layer's records so far, and a bulk append to it of records made earlier under
// the same clip, opacity and offset (copied as they are: no culling, no opacity).
const std::vector<Instance>& layerRecords();
void appendInstances(const Instance* records, size_t count);

} // namespace draw
