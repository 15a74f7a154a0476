// The draw list's state, stacks and makers. Every maker culls against the clip before it
// appends, writes its one record in place and stores colours with the current opacity applied.
#include "ui/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace draw {

// Collects a frame's shapes as flat records in two vectors: layer 1 fills the overlay, any other
// value fills main. beginFrame empties both and resets clip, opacity and offset. The makers then
// add the offset to their coordinates and bake the current clip and opacity into the record, so
// later pushes and pops do not affect shapes already appended. endFrame moves the overlay behind
// main, which leaves one vector in drawing order.
DrawList list;

namespace {

// Frees the vectors at process exit (registered before main runs).
const bool releaseRegistered = (std::atexit(releaseAll), true);

// Scales the alpha byte by the current opacity; colours pass unchanged at opacity 1.
uint32_t withOpacity(uint32_t colour) {
    if (list.opacity >= 1.0f) return colour;
    float a = float(colour >> 24) / 255.0f * list.opacity;
    // Adding 0.5 rounds to nearest: alpha 0x80 at opacity 0.5 gives 64.5, cut to 64, so 0x80FFFFFF
    // becomes 0x40FFFFFF.
    uint32_t alpha = a < 0 ? 0u : uint32_t(std::min(1.0f, a) * 255.0f + 0.5f);
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// Restores the saved value itself rather than undoing the push by arithmetic, so no rounding error
// builds up. A pop without a push leaves the current value alone.
template <typename T> void popInto(std::vector<T>& stack, T& value) {
    if (stack.empty()) return;
    value = stack.back();
    stack.pop_back();
}

// clear() would keep the capacity; swapping with a temporary hands it the storage, which is freed
// when the temporary dies.
template <typename T> void freeVector(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Whether a shape at x, y (the offset applied), w x h grown by margin on each side, lies wholly
// outside the clip.
bool outsideClip(const ClipRect& c, float x, float y, float w, float h, float margin) {
    // Touching edges count as outside: with the clip starting at 100, a shape at 80 of width 19
    // and margin 1 ends at 100 and is dropped.
    return c.x0 >= x + w + margin || c.y0 >= y + h + margin || x - margin >= c.x1 ||
           y - margin >= c.y1;
}

} // namespace

void beginFrame(float width, float height) {
    // Clearing keeps the capacity, so later frames reuse the memory. Emptying the stacks as well
    // stops a push left open in one frame from reaching the next.
    list.main.clear();
    list.overlay.clear();
    list.clipStack.clear();
    list.opacityStack.clear();
    list.offsetStack.clear();
    list.layer = 0;
    list.viewportWidth = width;
    list.viewportHeight = height;
    list.clip = {0, 0, width, height};
    list.opacity = 1;
    list.offset = {};
}

void endFrame() {
    list.main.insert(list.main.end(), list.overlay.begin(), list.overlay.end());
    list.overlay.clear();
}

// Layers have no stack: the caller keeps the returned value and passes it back to restore the
// layer.
int32_t setLayer(int32_t layer) {
    int32_t previous = list.layer;
    list.layer = layer;
    return previous;
}

void pushClip(ui::Rect rect) {
    list.clipStack.push_back(list.clip);
    float x = rect.x + list.offset.x, y = rect.y + list.offset.y;
    ClipRect& c = list.clip;
    // Intersects with the enclosing clip, so a nested clip can only shrink it. With a clip of
    // 0..100, an offset of 10 and a rect from 60 of width 80, 70..150 becomes 70..100. A disjoint
    // rect leaves x1 below x0, which clipRect reports as width 0.
    c = {std::max(x, c.x0), std::max(y, c.y0), std::min(x + rect.w, c.x1),
         std::min(y + rect.h, c.y1)};
}

void pushClipReplace(ui::Rect rect) {
    list.clipStack.push_back(list.clip);
    // Neither intersected nor moved by the offset: the rect is in window pixels and may reach
    // beyond the enclosing clip.
    list.clip = {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
}

void popClip() {
    popInto(list.clipStack, list.clip);
}

ui::Rect clipRect() {
    const ClipRect& c = list.clip;
    // Takes the offset off again, so the result is in the coordinates the makers and pushClip
    // expect.
    return {c.x0 - list.offset.x, c.y0 - list.offset.y, std::max(0.0f, c.x1 - c.x0),
            std::max(0.0f, c.y1 - c.y0)};
}

void pushOpacity(float factor) {
    list.opacityStack.push_back(list.opacity);
    // Nested factors multiply: 0.5 inside 0.5 gives 0.25. The clamp stops an inner factor from
    // raising the opacity above that of its surroundings.
    list.opacity *= std::clamp(factor, 0.0f, 1.0f);
}

void popOpacity() {
    popInto(list.opacityStack, list.opacity);
}

void pushOffset(float dx, float dy) {
    // Offsets add up. The current clip is already in window pixels and does not move with them.
    list.offsetStack.push_back(list.offset);
    list.offset.x += dx;
    list.offset.y += dy;
}

void popOffset() {
    popInto(list.offsetStack, list.offset);
}

// Also runs at exit, ahead of the destructor of list, because list is defined before the
// registration. The vectors are left empty but usable.
void releaseAll() {
    freeVector(list.main);
    freeVector(list.overlay);
    freeVector(list.clipStack);
    freeVector(list.opacityStack);
    freeVector(list.offsetStack);
}

// Returns a zeroed record with place, clip and kind set, or null when nothing would show. The
// caller fills in the rest and must apply withOpacity itself. The pointer lasts only until the
// next append to the same vector. The margin widens the culling test alone, not the stored rect.
Instance* addInstance(uint32_t kind, ui::Rect rect, float margin) {
    float x = rect.x + list.offset.x, y = rect.y + list.offset.y;
    const ClipRect& c = list.clip;
    if (outsideClip(c, x, y, rect.w, rect.h, margin) || list.opacity <= 0) return nullptr;
    std::vector<Instance>& target = list.layer == 1 ? list.overlay : list.main;
    // Copied from a zero instance: plain vector stores, where clearing in place costs a string
    // instruction per shape.
    static constexpr Instance zero{};
    Instance& inst = target.emplace_back(zero);
    inst.rect[0] = x;
    inst.rect[1] = y;
    inst.rect[2] = x + rect.w;
    inst.rect[3] = y + rect.h;
    inst.clip[0] = c.x0;
    inst.clip[1] = c.y0;
    inst.clip[2] = c.x1;
    inst.clip[3] = c.y1;
    inst.kind = kind;
    return &inst;
}

const std::vector<Instance>& layerRecords() {
    return list.layer == 1 ? list.overlay : list.main;
}

// The records must not lie in the target vector itself, as the insertion can move its storage;
// copy those from layerRecords out first.
void appendInstances(const Instance* records, size_t count) {
    std::vector<Instance>& target = list.layer == 1 ? list.overlay : list.main;
    target.insert(target.end(), records, records + count);
}

void roundRect(ui::Rect rect, uint32_t top, uint32_t bottom, Radii radii, uint32_t border,
               float borderWidth, int32_t horizontal) {
    // This also covers the wrappers below, so a circle of radius 0 adds no record.
    if (rect.w <= 0 || rect.h <= 0) return;
    // As addInstance culls, then the record whole as one value (see addGlyph).
    const float x = rect.x + list.offset.x, y = rect.y + list.offset.y;
    const ClipRect& c = list.clip;
    if (outsideClip(c, x, y, rect.w, rect.h, 1) || list.opacity <= 0) return;
    std::vector<Instance>& target = list.layer == 1 ? list.overlay : list.main;
    // The values are positional and must follow the field order of Instance. Only a horizontal of
    // exactly 1 sets the last parameter.
    target.push_back({{x, y, x + rect.w, y + rect.h},
                      {0, 0, 0, 0},
                      {radii.tl, radii.tr, radii.br, radii.bl},
                      {c.x0, c.y0, c.x1, c.y1},
                      withOpacity(top),
                      withOpacity(bottom),
                      withOpacity(border),
                      KindRoundRect,
                      {borderWidth, 0, 0, horizontal == 1 ? 1.0f : 0.0f}});
}

void fillRoundRect(ui::Rect rect, uint32_t colour, Radii radii) {
    roundRect(rect, colour, colour, radii, 0, 0, 0);
}

void fillRects(const FilledRect* rects, size_t count) {
    if (count == 0 || list.opacity <= 0) return; // as addInstance: nothing is drawn
    // Clip, offset, border and target are read once, since nothing in the loop changes them.
    const ClipRect c = list.clip;
    const float ox = list.offset.x, oy = list.offset.y;
    const uint32_t border = withOpacity(0);
    std::vector<Instance>& target = list.layer == 1 ? list.overlay : list.main;
    for (const FilledRect* r = rects; r != rects + count; ++r) {
        const ui::Rect& b = r->rect;
        if (b.w <= 0 || b.h <= 0) continue;
        float x = b.x + ox, y = b.y + oy;
        if (outsideClip(c, x, y, b.w, b.h, 1)) continue;
        const uint32_t colour = withOpacity(r->colour);
        target.push_back({{x, y, x + b.w, y + b.h},
                          {0, 0, 0, 0},
                          {0, 0, 0, 0},
                          {c.x0, c.y0, c.x1, c.y1},
                          colour,
                          colour,
                          border,
                          KindRoundRect,
                          {0, 0, 0, 0}});
    }
}

void shadows(const Shadow* shadows, size_t count) {
    if (count == 0 || list.opacity <= 0) return; // as addInstance: nothing is drawn
    const ClipRect c = list.clip;
    const float ox = list.offset.x, oy = list.offset.y;
    std::vector<Instance>& target = list.layer == 1 ? list.overlay : list.main;
    for (const Shadow* s = shadows; s != shadows + count; ++s) {
        const ui::Rect& b = s->rect;
        // The margin keeps shadows whose blur still reaches into the clip: a blur of 4 gives 13
        // pixels. The record holds the ungrown rect, with the blur in params[1].
        const float x = b.x + ox, y = b.y + oy, margin = 3 * s->blur + 1, r = s->radius;
        if (outsideClip(c, x, y, b.w, b.h, margin)) continue;
        target.push_back({{x, y, x + b.w, y + b.h},
                          {0, 0, 0, 0},
                          {r, r, r, r},
                          {c.x0, c.y0, c.x1, c.y1},
                          withOpacity(s->colour),
                          0,
                          0,
                          KindShadow,
                          {0, s->blur, 0, 0}});
    }
}

void gradientRect(ui::Rect rect, uint32_t a, uint32_t b, Radii radii, int32_t horizontal) {
    roundRect(rect, a, b, radii, 0, 0, horizontal);
}

void strokeRoundRect(ui::Rect rect, uint32_t colour, float width, Radii radii) {
    // Both fill colours are 0, fully transparent, so only the border shows.
    roundRect(rect, 0, 0, radii, colour, width, 0);
}

void circle(float cx, float cy, float radius, uint32_t colour) {
    roundRect({cx - radius, cy - radius, 2 * radius, 2 * radius}, colour, colour, radii(radius), 0,
              0, 0);
}

void shadow(ui::Rect rect, uint32_t colour, float blur, float radius) {
    const Shadow one{rect, colour, blur, radius};
    shadows(&one, 1);
}

void line(float x0, float y0, float x1, float y1, float width, uint32_t colour) {
    // The padding covers half the width plus one pixel and keeps the box of a level line from
    // being empty: (10,20) to (50,20) at width 2 gives a box at 8,18 of 44 x 4. Culling therefore
    // needs no further margin.
    float pad = 0.5f * width + 1;
    ui::Rect rect{std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::fabs(x1 - x0) + 2 * pad,
                  std::fabs(y1 - y0) + 2 * pad};
    Instance* inst = addInstance(KindLine, rect, 0);
    if (!inst) return;
    // addInstance moves only the rect, so the end points need the offset added here.
    inst->uv[0] = x0 + list.offset.x;
    inst->uv[1] = y0 + list.offset.y;
    inst->uv[2] = x1 + list.offset.x;
    inst->uv[3] = y1 + list.offset.y;
    inst->color0 = withOpacity(colour);
    inst->params[2] = width;
}

void arc(float cx, float cy, float radius, float thickness, float start, float sweep,
         uint32_t colour) {
    if (sweep <= 0) return;
    // The radius runs to the middle of the stroke: radius 20 and thickness 4 reach 22, plus one
    // pixel.
    float e = 0.5f * thickness + radius + 1;
    Instance* inst = addInstance(KindArc, {cx - e, cy - e, 2 * e, 2 * e}, 0);
    if (!inst) return;
    inst->uv[0] = start;
    // Capped at one full turn. These four values are angles and lengths, so no offset applies.
    inst->uv[1] = std::min(sweep, 6.2831855f);
    inst->uv[2] = radius;
    inst->uv[3] = thickness;
    inst->color0 = withOpacity(colour);
}

void quad(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, uint32_t colour) {
    float x0 = std::min({p1.x, p2.x, p3.x, p4.x}), x1 = std::max({p1.x, p2.x, p3.x, p4.x});
    float y0 = std::min({p1.y, p2.y, p3.y, p4.y}), y1 = std::max({p1.y, p2.y, p3.y, p4.y});
    Instance* inst = addInstance(KindQuad, {x0, y0, x1 - x0, y1 - y0}, 1);
    if (!inst) return;
    const Vec2& o = list.offset;
    float uv[4] = {p1.x + o.x, p1.y + o.y, p2.x + o.x, p2.y + o.y};
    // Four corners need eight floats, so the last two travel in the radii fields, which a quad
    // does not otherwise use.
    float radii[4] = {p3.x + o.x, p3.y + o.y, p4.x + o.x, p4.y + o.y};
    std::memcpy(inst->uv, uv, sizeof uv);
    std::memcpy(inst->radii, radii, sizeof radii);
    inst->color0 = withOpacity(colour);
}

void glyphQuad(ui::Rect box, float left, float top, float right, float bottom, uint32_t colour,
               float blur) {
    // Only blurred glyphs get a margin, for example 4 at blur 3; a negative blur counts as none.
    Instance* inst = addInstance(KindGlyph, box, blur > 0 ? blur + 1 : 0);
    if (!inst) return;
    inst->uv[0] = left;
    inst->uv[1] = top;
    inst->uv[2] = right;
    inst->uv[3] = bottom;
    inst->color0 = withOpacity(colour);
    inst->params[1] = std::max(0.0f, blur);
}

GlyphRun beginGlyphRun(uint32_t colour, float blur) {
    GlyphRun run;
    // Points at the vector, not its elements, so the run survives the growth that addGlyph causes.
    if (list.opacity > 0) run.target = list.layer == 1 ? &list.overlay : &list.main;
    run.clip = list.clip;
    run.ox = list.offset.x;
    run.oy = list.offset.y;
    run.margin = blur > 0 ? blur + 1 : 0;
    run.softness = std::max(0.0f, blur);
    run.colour = withOpacity(colour);
    return run;
}

} // namespace draw
