// The UI context: ids, per-id widget state, hover, press, keyboard focus, input layers,
// disabled scopes, cursor, tooltip, the approach and spring animations and the frame and
// wake-up requests. One global record, ui::context; ui::beginFrame / ui::endFrame bracket
// each frame (called by the frame driver); input is read from platform::input.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

// Per-id state kept across frames. A fresh state has every float 0 and both kinds -1.
struct WidgetState {
    float hover = 0, press = 0, focus = 0; // animated amounts, 0..1
    float values[13] = {};                 // the owning widget's slots; a Spring takes four
    int32_t kinds[2] = {-1, -1};           // two small integers for the owning widget
    uint64_t lastFrame = 0;                // frame of the last lookup
    bool fresh = false;                    // created or reset by this frame's first lookup
};

// An animated value with velocity. Inside a WidgetState it takes four slots, the flag the
// fourth (stored as 0.0 or 1.0); see loadSpring / storeSpring.
struct Spring {
    float position = 0, velocity = 0, target = 0;
    bool initialised = false;
};

// One call of interact in this frame: what a test or a tool needs to find a widget on screen.
struct ItemRecord {
    uint64_t id = 0;
    Rect rect;                // window pixels: the draw offset applied
    Rect shown;               // the part of rect inside the clip
    int32_t layer = 0;        // input layer
    bool interactive = false; // enabled and reached by input
};

struct Interaction {
    bool hovered = false;      // hovered now (the claim of the previous frame)
    bool held = false;         // the left button went down here and is still down
    bool clicked = false;      // released over it, or Enter/Space with the focus ring
    bool rightPressed = false; // right button pressed while hovered
    bool pressed = false;      // the left press began this frame
    bool focused = false;      // has the keyboard focus
    WidgetState* state = nullptr;
};

struct Context {
    float scale = 1;      // physical pixels per logical pixel
    float dt = 0;         // time step of this frame, seconds
    double elapsed = 0;   // sum of all time steps: the animation clock
    double now = 0;       // this frame's time on the platform's steady clock
    uint64_t frame = 0;   // the first frame is 1
    float motion = 1;     // 0 under reduced motion: every animated value jumps to its target
    uint64_t hotPrev = 0; // claimant of the mouse in the previous frame
    uint64_t hot = 0;     // claimant so far in this frame; 1 = a hover blocker
    uint64_t active = 0;  // the left button went down on it and is held
    uint64_t focus = 0;   // keyboard focus
    bool focusVisible = false;
    std::vector<uint64_t> focusOrder;     // focusable, interactive ids of this frame
    std::vector<uint64_t> focusOrderPrev; // the Tab order
    std::vector<ItemRecord> items;        // this frame's interact calls, in call order
    uint64_t focusRequest = 0;            // takes the focus at the next frame start
    int32_t layer = 0;                    // current input layer
    int32_t modalPrev = 0;                // highest modal layer of the previous frame
    int32_t modal = 0;                    // highest modal layer so far in this frame
    int32_t disabledDepth = 0;
    bool animating = false; // something asked for another frame at once
    double nextWake = 0;    // earliest wanted frame time (now seconds); 0 none
    int32_t cursor = 0;     // 0 arrow, 1 hand, 2 text
    uint64_t tooltipOwner = 0;
    double tooltipSince = 0;
    std::string tooltipText;
    Rect tooltipAnchor; // window coordinates
    std::unordered_map<uint64_t, WidgetState> states;
    std::vector<uint64_t> idStack;
};

extern Context context;
extern std::vector<int32_t> layerStack;

constexpr uint64_t hoverBlockerId = 1;

// Ids: FNV-1a over the whole label, seeded by the top of the id stack.
uint64_t getId(std::string_view label);
uint64_t getIdIndexed(std::string_view label, int32_t index);
void pushId(std::string_view label);
void pushIndexId(int32_t index);
void popId();

// The id's state: created, or reset when it was not looked up in the previous frame.
WidgetState& widgetState(uint64_t id);

void beginFrame(float dt, double now);
void endFrame();

void requestFrame();
void requestWakeAt(double t);

// Exponential approach at rate per second; returns the new value.
float approach(float& value, float target, float rate);
// Damped spring (stiffness k, damping ratio zeta); true while still moving.
bool spring(Spring& s, float target, float stiffness, float damping);
// A spring kept in four consecutive slots of a widget state (the flag in the fourth).
Spring loadSpring(const WidgetState& state, int32_t firstSlot);
void storeSpring(WidgetState& state, int32_t firstSlot, const Spring& s);

bool inputEnabled();
// Enter takes the default button of a page or dialog: pressed this frame, input enabled and the
// focus ring hidden (while it shows, Enter is the focused widget's).
bool enterTakesDefault();
bool isHovered(Rect rect);
void blockHover(Rect rect);
Interaction interact(uint64_t id, Rect rect, bool focusable, bool enabled);
void requestFocus(uint64_t id);

void pushLayer(int32_t layer, bool modal);
void popLayer();
void beginDisabled();
void endDisabled();

void setCursor(int32_t kind);
void setTooltip(uint64_t id, Rect rect, std::string_view text);

// Width of a hairline: max(1, floor(scale)).
float pixelScale();
// Edges rounded to whole pixels.
Rect snapRect(Rect rect);

// The widgets' channel mix: mixColour with t clamped to 0..1 first.
uint32_t mixClamped(uint32_t a, uint32_t b, float t);

} // namespace ui
