// The draw list: every frame's shapes as 96-byte instances with clip, opacity and offset
// stacks. Filled by the toolkit and the pages between draw::beginFrame and draw::endFrame;
// the frame driver then hands draw::list.main to the renderer.
#pragma once

#include "platform/draw_instance.h"
#include "ui/rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw {

struct Radii {
    float tl = 0, tr = 0, br = 0, bl = 0;
};

// The same radius at all four corners.
inline Radii radii(float r) {
    return {r, r, r, r};
}

struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Vec2 {
    float x = 0, y = 0;
};

// The frame's instances and the stacks that shape them.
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
// glyphQuad for a run of glyphs of one colour and blur, the same instances in the same order:
// beginGlyphRun, then addGlyph for each. The run holds what glyphQuad reads of the list (clip,
// offset, opacity, layer) once, so nothing may change them while it is in use.
struct GlyphQuad {
    ui::Rect box;
    float left, top, right, bottom; // atlas pixels
};
struct GlyphRun {
    std::vector<Instance>* target = nullptr; // null: nothing is drawn (opacity 0)
    ClipRect clip;
    float ox = 0, oy = 0, margin = 0, softness = 0;
    uint32_t colour = 0;
};
GlyphRun beginGlyphRun(uint32_t colour, float blur);

// Blurred: the run was begun with a blur above 0; false leaves out its margin, which is 0.
template <bool Blurred = true> inline void addGlyph(const GlyphRun& run, const GlyphQuad& q) {
    float x = q.box.x + run.ox, y = q.box.y + run.oy;
    const ClipRect& c = run.clip;
    if (!run.target) return;
    if constexpr (Blurred) {
        if (c.x0 >= x + q.box.w + run.margin || c.y0 >= y + q.box.h + run.margin ||
            x - run.margin >= c.x1 || y - run.margin >= c.y1)
            return;
    } else if (c.x0 >= x + q.box.w || c.y0 >= y + q.box.h || x >= c.x1 || y >= c.y1) {
        return;
    }
    // Whole as one value: field-by-field writes into a cleared instance cost more.
    run.target->push_back({{x, y, x + q.box.w, y + q.box.h},
                           {q.left, q.top, q.right, q.bottom},
                           {0, 0, 0, 0},
                           {c.x0, c.y0, c.x1, c.y1},
                           run.colour,
                           0,
                           0,
                           KindGlyph,
                           {0, run.softness, 0, 0}});
}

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
