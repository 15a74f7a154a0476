// The UI context: ids, widget states, hover and press, keyboard focus, layers, the tooltip
// and the animation primitives.
//
// Index: ids | widget states | frame | animation | input tests and interaction | layers,
// scopes, cursor | tooltip | pixels
#include "ui/context.h"

#include "platform/input.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

// Holds the state shared by immediate-mode widgets and runs their frame. beginFrame moves last
// frame's hover, modal layer and focus order aside and settles keyboard focus; widgets then call
// interact in drawing order; endFrame shows the tooltip, sets the cursor and drops stale states.
// Hover and modality are decided from the previous frame, because what is drawn later may cover
// what was drawn earlier. Animations mark the context as animating or set a wake time, and both
// are cleared at each beginFrame, so they must be asked for again.
Context context;
// The outer layers saved by pushLayer, innermost last; the current one is in context.layer.
std::vector<int32_t> layerStack;

namespace {

constexpr uint64_t emptyStackSeed = 0x9e3779b97f4a7c15ull;
constexpr uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;
constexpr double tooltipDelay = 0.55;

// Runs once during static initialisation and must stay below context, since globals in one file
// are initialised in order of definition. The bool merely carries the comma expression.
const bool statesSized = (context.states.max_load_factor(1.0f), true);

uint64_t seed() {
    return context.idStack.empty() ? emptyStackSeed : context.idStack.back();
}

uint64_t hashLabel(uint64_t start, std::string_view label) {
    uint64_t h = start ^ fnvOffset;
    // The uint8_t step keeps ids the same whether char is signed or not. An empty label leaves
    // just the start mixed with the offset.
    for (char c : label) h = (h ^ uint64_t(uint8_t(c))) * fnvPrime;
    return h;
}

// The geometric part of the hover test: mouse in the window, in the offset rect and the clip.
bool mouseOver(Rect rect) {
    const platform::InputState& in = platform::input;
    if (!in.inside) return false;
    float mx = in.mouseX, my = in.mouseY;
    float x = rect.x + draw::list.offset.x, y = rect.y + draw::list.offset.y;
    // Right and bottom edges are excluded, so two rectangles sharing an edge are never both hit.
    if (!(x <= mx && mx < x + rect.w && y <= my && my < y + rect.h)) return false;
    Rect clip = draw::clipRect();
    float cx = clip.x + draw::list.offset.x, cy = clip.y + draw::list.offset.y;
    return cx <= mx && mx < cx + clip.w && cy <= my && my < cy + clip.h;
}

// An interact call's record: its rectangle in window pixels and the part inside the clip.
ItemRecord itemRecord(uint64_t id, Rect rect, bool interactive) {
    const draw::Vec2 o = draw::list.offset;
    const draw::ClipRect& c = draw::list.clip;
    const Rect r{rect.x + o.x, rect.y + o.y, rect.w, rect.h};
    const float x0 = std::max(r.x, c.x0), y0 = std::max(r.y, c.y0);
    const float x1 = std::min(r.x + r.w, c.x1), y1 = std::min(r.y + r.h, c.y1);
    // An item scrolled fully out of the clip keeps its place but gets a visible part of size 0,
    // never a negative one.
    return {id,
            r,
            {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)},
            context.layer,
            interactive};
}

void drawTooltip() {
    Context& c = context;
    const float s = c.scale;
    const float px = 13 * s;
    const float vw = draw::list.viewportWidth, vh = draw::list.viewportHeight;
    const float w = measureText(0, px, c.tooltipText) + 20 * s;
    const float h = 28 * s;
    const Rect& a = c.tooltipAnchor;
    float x = a.x + a.w / 2 - w / 2;
    // Keeps a 6-unit margin on both sides. At scale 1 in an 800-pixel view, a 200-pixel tip
    // wanting x 700 moves to 594; one too wide for the view is pinned to the left margin.
    if (x < 6 * s)
        x = 6 * s;
    else
        x = std::min(x, std::max(vw - w - 6 * s, 6 * s));
    float below = a.y + a.h + 8 * s;
    // Goes above the anchor when less than 4 units would remain at the bottom.
    float y = below + h > vh - 4 * s ? a.y - h - 8 * s : below;

    // Fade, kept in slot 0 of the "#tooltip" state (a state not seen last frame starts at 0).
    WidgetState& st = widgetState(getId("#tooltip"));
    float t = st.fresh ? 0 : st.values[0];
    if (c.motion <= 0) {
        t = 1;
    } else {
        float d = t - 1;
        if (std::fabs(d) >= 0.002f) {
            t = 1 + d * std::exp(-22 * c.dt);
            if (std::fabs(t - 1) < 0.002f) t = 1;
        } else {
            t = 1;
        }
        if (t != 1) c.animating = true;
    }
    st.values[0] = t;

    int32_t previousLayer = draw::setLayer(1);
    // Replaces the clip instead of narrowing it, so a clip still in force cannot cut the tip. The
    // layer, clip and opacity are restored in reverse order below.
    draw::pushClipReplace({0, 0, vw, vh});
    draw::pushOpacity(t);
    // The tip rises by 4 units as it fades in.
    y += (1 - t) * 4 * s;
    float x0 = std::floor(x + 0.5f), y0 = std::floor(y + 0.5f);
    float x1 = std::floor(x + w + 0.5f), y1 = std::floor(y + h + 0.5f);
    Rect box{x0, y0, x1 - x0, y1 - y0};
    draw::shadow({box.x, box.y + 4 * s, box.w, box.h}, scaleAlpha(colour(role::shadow), 0.67f),
                 10 * s, 8 * s);
    float r = 7 * s;
    draw::roundRect(box, colour(role::raised), colour(role::raised), draw::radii(r),
                    scaleAlpha(colour(role::ink), 0.055f), pixelScale(), 0);
    drawText(0, px, x0 + 10 * s, y0 + 19 * s, colour(role::text), c.tooltipText);
    draw::popOpacity();
    draw::popClip();
    draw::setLayer(previousLayer);
}

} // namespace

//~ ids

uint64_t getId(std::string_view label) {
    return hashLabel(seed(), label);
}

uint64_t getIdIndexed(std::string_view label, int32_t index) {
    // The added 1 keeps index 0 apart from the plain getId of the same label. Negative indices
    // wrap in unsigned arithmetic and stay distinct from their positive twins.
    uint64_t start = seed() + uint64_t(int64_t(index)) * 2654435761ull + 1;
    return hashLabel(start, label);
}

void pushId(std::string_view label) {
    // The new seed already contains its parents, so equal labels in different scopes get different
    // ids.
    context.idStack.push_back(getId(label));
}

void pushIndexId(int32_t index) {
    context.idStack.push_back(getIdIndexed("#", index));
}

void popId() {
    if (!context.idStack.empty()) context.idStack.pop_back();
}

//~ widget states

WidgetState& widgetState(uint64_t id) {
    auto [it, inserted] = context.states.try_emplace(id);
    WidgetState& st = it->second;
    // A state survives only if it is used every frame: last used in frame 10, it continues in 11
    // but is reset in 12. A second call for the same id within a frame clears fresh, so read the
    // flag after the first call.
    if (inserted || st.lastFrame + 1 < context.frame) {
        st = WidgetState{};
        st.fresh = true;
    } else {
        st.fresh = false;
    }
    st.lastFrame = context.frame;
    return st;
}

//~ frame

void beginFrame(float dt, double now) {
    Context& c = context;
    const platform::InputState& in = platform::input;
    c.dt = dt;
    c.elapsed += dt;
    c.now = now;
    c.frame += 1;
    c.motion = in.reducedMotion ? 0.0f : 1.0f;
    c.hotPrev = c.hot;
    c.hot = 0;
    c.modalPrev = c.modal;
    c.layer = 0;
    c.modal = 0;
    c.disabledDepth = 0;
    c.nextWake = 0;
    c.cursor = 0;
    c.animating = false;
    c.idStack.clear();
    layerStack.clear();
    std::swap(c.focusOrderPrev, c.focusOrder); // keeps both capacities: no allocation
    c.focusOrder.clear();
    c.items.clear();
    // A mouse press hides the focus ring without dropping the focus; Tab shows it again.
    if (in.pressed[0]) c.focusVisible = false;
    // Applied before Tab is handled, so a Tab in the same frame moves on from the requested
    // widget.
    if (c.focusRequest != 0) {
        c.focus = c.focusRequest;
        c.focusRequest = 0;
    }
    // Steps through last frame's order, as this frame's is still empty. Adding n avoids going
    // below zero: with 3 widgets, Shift+Tab from index 0 gives (0 + 3 - 1) % 3 = 2. If the focused
    // widget is gone, it starts at either end.
    if (in.keyPressed[platform::keyTab] && !c.focusOrderPrev.empty()) {
        const std::vector<uint64_t>& order = c.focusOrderPrev;
        size_t n = order.size();
        auto found = std::find(order.begin(), order.end(), c.focus);
        size_t next;
        if (found != order.end()) {
            size_t i = size_t(found - order.begin());
            next = in.shift ? (i + n - 1) % n : (i + 1) % n;
        } else {
            next = in.shift ? n - 1 : 0;
        }
        c.focus = order[next];
        c.focusVisible = true;
    }
    // Lets go of a press whose release never arrived. In the release frame itself active is kept,
    // because interact needs it to report the click.
    if (c.active != 0 && !in.down[0] && !in.released[0]) c.active = 0;
}

void endFrame() {
    Context& c = context;
    // Compared with hotPrev, the same value setTooltip checks, so ownership ends once another id,
    // or none, is hovered.
    if (c.tooltipOwner != 0 && c.tooltipOwner != c.hotPrev) {
        c.tooltipOwner = 0;
        c.tooltipText.clear();
    }
    if (c.tooltipOwner != 0 && !c.tooltipText.empty()) {
        // A wake at the exact due time shows the tip over a resting mouse without drawing frames
        // in between.
        if (c.now - c.tooltipSince < tooltipDelay)
            requestWakeAt(c.tooltipSince + tooltipDelay);
        else
            drawTooltip();
    }
    platform::setCursor(c.cursor);
    // Only frees memory, since widgetState would reset such old entries anyway. A state last used
    // in frame 100 goes in frame 720, the first multiple of 120 past 700.
    if (c.frame % 120 == 0 && !c.states.empty()) {
        std::erase_if(c.states,
                      [&](const auto& entry) { return entry.second.lastFrame + 600 < c.frame; });
    }
}

void requestFrame() {
    context.animating = true;
}

void requestWakeAt(double t) {
    // The earliest request wins; 0 means none.
    if (context.nextWake == 0 || context.nextWake > t) context.nextWake = t;
}

//~ animation

float approach(float& value, float target, float rate) {
    if (context.motion <= 0) {
        value = target;
    } else if (std::fabs(value - target) < 0.002f) {
        value = target;
    } else {
        // The exponential makes the speed independent of the frame rate: two half steps equal one
        // whole. At rate 22 and 60 frames a second, a value going from 0 to 1 reaches about 0.31
        // in the first frame.
        float next = target + (value - target) * std::exp(-rate * context.dt);
        // Far from 0 (a long log's offset) a float step can round back onto the old value
        // one ulp short of the target: no progress counts as arrived, so it never animates on.
        if (std::fabs(next - target) < 0.002f || next == value) {
            value = target;
        } else {
            value = next;
            context.animating = true;
        }
    }
    return value;
}

bool spring(Spring& s, float goal, float k, float zeta) {
    s.target = goal;
    // The first call places the spring on its goal, so nothing flies in from 0.
    if (context.motion <= 0 || !s.initialised) {
        s.position = goal;
        s.velocity = 0;
        s.initialised = true;
        return false;
    }
    const float damping = 2 * zeta * std::sqrt(k);
    float remaining = context.dt;
    // Long frames are cut into steps of at most 1/240 s, about 24 for 0.1 s, because a stiff
    // spring can blow up with large ones. Velocity is updated before position, which also helps
    // stability.
    while (remaining > 0) {
        float h = std::min(1.0f / 240.0f, remaining);
        s.velocity += ((goal - s.position) * k - damping * s.velocity) * h;
        s.position += s.velocity * h;
        remaining -= h;
    }
    // Both must be small, as a spring swinging through its goal is close but still fast.
    if (std::fabs(goal - s.position) < 0.0005f && std::fabs(s.velocity) < 0.005f) {
        s.position = goal;
        s.velocity = 0;
        return false;
    }
    context.animating = true;
    return true;
}

Spring loadSpring(const WidgetState& state, int32_t firstSlot) {
    // A spring takes four consecutive slots from firstSlot, in the order storeSpring writes them.
    // A 0 in the fourth makes spring() start at its goal.
    const float* v = state.values + firstSlot;
    Spring s;
    s.position = v[0];
    s.velocity = v[1];
    s.target = v[2];
    s.initialised = v[3] != 0;
    return s;
}

void storeSpring(WidgetState& state, int32_t firstSlot, const Spring& s) {
    float* v = state.values + firstSlot;
    v[0] = s.position;
    v[1] = s.velocity;
    v[2] = s.target;
    v[3] = s.initialised ? 1.0f : 0.0f;
}

//~ input tests and interaction

bool inputEnabled() {
    // Layers below last frame's topmost modal layer get no input, including widgets drawn before
    // that modal is pushed again.
    return context.disabledDepth == 0 && context.layer >= context.modalPrev;
}

bool enterTakesDefault() {
    // While the focus ring shows, Enter belongs to the focused widget in interact, so one key
    // press cannot trigger both.
    return platform::input.keyPressed[platform::keyEnter] && !context.focusVisible &&
           inputEnabled();
}

bool isHovered(Rect rect) {
    return inputEnabled() && mouseOver(rect);
}

void blockHover(Rect rect) {
    // Takes the hover from widgets drawn earlier beneath rect; those drawn later can still claim
    // it.
    if (isHovered(rect)) context.hot = hoverBlockerId;
}

Interaction interact(uint64_t id, Rect rect, bool focusable, bool enabled) {
    Context& c = context;
    const platform::InputState& in = platform::input;
    Interaction r;
    WidgetState& st = widgetState(id);
    r.state = &st;
    const bool interactive = enabled && inputEnabled();
    // Recorded even when disabled, with the flag telling the two apart.
    c.items.push_back(itemRecord(id, rect, interactive));
    if (interactive) {
        bool inside = mouseOver(rect);
        // Each later widget under the mouse overwrites the claim, so the topmost one has it at the
        // end and counts as hovered in the next frame.
        if (inside) c.hot = id;
        r.hovered = inside && c.hotPrev == id;
        if (focusable) c.focusOrder.push_back(id);
        if (in.pressed[0] && r.hovered) {
            c.active = id;
            if (focusable) c.focus = id;
            r.pressed = true;
        }
    }
    // Stays true while the mouse is dragged off the widget with the button down.
    r.held = interactive && c.active == id && in.down[0];
    if (c.active == id && in.released[0]) {
        // Releasing outside cancels the click, and so does a widget that became disabled, since
        // hovered is then false.
        r.clicked = r.hovered;
        c.active = 0;
    }
    if (c.active == id && !interactive) c.active = 0;
    r.rightPressed = r.hovered && in.pressed[1];
    r.focused = interactive && c.focus == id;
    if (r.focused && c.focusVisible &&
        (in.keyPressed[platform::keyEnter] || in.keyPressed[platform::keySpace])) {
        r.clicked = true;
        // A key has no held phase, so the press amount is set to full and fades out below.
        st.press = 1;
    }
    if (st.fresh) st.hover = st.press = st.focus = 0;
    approach(st.hover, r.hovered ? 1.0f : 0.0f, r.hovered ? 22.0f : 12.0f);
    approach(st.press, r.held ? 1.0f : 0.0f, r.held ? 40.0f : 14.0f);
    approach(st.focus, r.focused && c.focusVisible ? 1.0f : 0.0f, 20.0f);
    // A widget wanting another cursor must call setCursor after interact, as the last value
    // written is used.
    if (r.hovered) c.cursor = 1;
    return r;
}

void requestFocus(uint64_t id) {
    context.focusRequest = id;
}

//~ layers, scopes, cursor

void pushLayer(int32_t layer, bool modal) {
    layerStack.push_back(context.layer);
    context.layer = layer;
    // The highest modal layer counts, whatever the order of pushes; it takes effect next frame
    // through modalPrev.
    if (modal) context.modal = std::max(context.modal, layer);
}

void popLayer() {
    if (layerStack.empty()) return;
    context.layer = layerStack.back();
    layerStack.pop_back();
}

void beginDisabled() {
    context.disabledDepth += 1;
}

void endDisabled() {
    context.disabledDepth = std::max(0, context.disabledDepth - 1);
}

void setCursor(int32_t kind) {
    context.cursor = kind;
}

//~ tooltip

void setTooltip(uint64_t id, Rect rect, std::string_view text) {
    Context& c = context;
    if (id != c.hotPrev || text.empty() || !inputEnabled()) return;
    // The delay restarts only for a new owner, so text that changes while hovered updates in
    // place.
    if (id != c.tooltipOwner) {
        c.tooltipOwner = id;
        c.tooltipSince = c.now;
    }
    c.tooltipText.assign(text.data(), text.size());
    // Stored in window coordinates, because the tip is drawn in endFrame, when this offset may no
    // longer apply.
    c.tooltipAnchor = {rect.x + draw::list.offset.x, rect.y + draw::list.offset.y, rect.w, rect.h};
}

//~ pixels

float pixelScale() {
    // Hairlines keep a whole pixel width: scale 1.75 gives 1, and scales below 1 give 1 too.
    return std::max(1.0f, std::floor(context.scale));
}

Rect snapRect(Rect rect) {
    // Rounds the edges, not the size, so neighbours that share an edge stay flush. x 10.4 with
    // width 10.4 becomes 10 to 21, width 11.
    float x0 = std::floor(rect.x + 0.5f), y0 = std::floor(rect.y + 0.5f);
    return {x0, y0, std::floor(rect.x + rect.w + 0.5f) - x0,
            std::floor(rect.y + rect.h + 0.5f) - y0};
}

uint32_t mixClamped(uint32_t a, uint32_t b, float t) {
    return mixColour(a, b, std::clamp(t, 0.0f, 1.0f));
}

} // namespace ui
