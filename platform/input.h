// The shared input state: written by the window procedure (or a test, or the automation run)
// between frames, read directly by the toolkit and the pages; the per-frame events are cleared
// by the frame driver after each frame, which also hands on the events that waited for it
// (platform/window_rules.h). Also the mouse cursor the toolkit asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Virtual-key codes the toolkit and the pages name, as InputState::keyDown and keyPressed index
// them. A letter or digit key's code is its upper-case ASCII character ('L').
constexpr int32_t keyBackspace = 0x08, keyTab = 0x09, keyEnter = 0x0D, keyShift = 0x10,
                  keyControl = 0x11, keyAlt = 0x12, keyEscape = 0x1B, keySpace = 0x20;
constexpr int32_t keyLeft = 0x25, keyUp = 0x26, keyRight = 0x27, keyDown = 0x28;
constexpr int32_t keyF1 = 0x70, keyF10 = 0x79, keyF11 = 0x7A, keyF12 = 0x7B;

// A pointer event that reached the window but waits for a later frame, so that each frame sees
// a button's press and its release, and a release and the move after it, apart (the rules are
// in platform/window_rules.h). Keys and text pass through the same rules but never wait.
struct WaitingEvent {
    enum Kind : uint8_t { Move, Leave, Button, Abandon, Wheel, Key, Text };
    Kind kind = Move;
    float x = 0, y = 0;     // Move
    int32_t button = 0;     // Button, Abandon: 0 left, 1 right, 2 middle
    bool isDown = false;    // Button, Key
    int32_t clickCount = 0; // Button: a left press's count, as it was at its arrival
    int32_t value = 0;      // Wheel: system units; Key: the virtual-key code
    bool ctrl = false, shift = false, alt = false; // Key: the modifiers it came with
    char32_t codePoint = 0;                        // Text
    uint64_t arrived = 0; // InputState::inputFrame when it came: events of one wait together
};

struct InputState {
    float mouseX = -1000000, mouseY = -1000000; // client pixels; -1000000 when the pointer left
    bool inside = false;                        // the pointer is over the client area
    bool moved = false;                         // per frame
    bool down[3] = {false, false, false};       // left, right, middle held
    bool pressed[3] = {false, false, false};    // went down; per frame
    bool released[3] = {false, false, false};   // went up after being down; per frame
    int32_t clickCount = 0;                     // 1 a left press, 2 a double click; per frame
    float wheel = 0;                            // notches, positive away from the user; per frame
    bool keyDown[256] = {};                     // by virtual-key code
    bool keyPressed[256] = {};                  // also each auto-repeat; per frame
    std::u32string text;                        // typed characters; per frame
    bool ctrl = false, shift = false, alt = false; // as the frame's last key press saw them
    bool modifiersOfKey = false; // ctrl, shift and alt came with a key press; per frame
    bool dragOver = false;       // acceptable files are dragged over the window
    float dragX = 0, dragY = 0;
    std::vector<std::filesystem::path> dropped; // per frame
    int32_t width = 0, height = 0;              // client pixels
    float scale = 1;                            // display scale: DPI / 96
    float refreshHz = 60;
    bool minimised = false, maximised = false;
    bool active = true;
    bool closeRequested = false;
    bool needsRedraw = true;
    bool reducedMotion = false;
    bool darkMode = true;
    float doubleClickTime = 0.5f;      // seconds
    int32_t captionDark = -1;          // -1 none yet, 0 light, 1 dark
    double lastLeftPress = -1;         // platform::now seconds; -1 after a double click
    std::vector<WaitingEvent> waiting; // events for the next frames, in their order
    uint64_t inputFrame = 0;           // beginInputFrame calls so far
    bool handedOn = false; // this frame holds waiting events: new ones wait for the next frame
};

extern InputState input;

// 0 arrow, 1 hand, 2 I-beam; the same kind again does nothing. A new kind shows at once while
// the pointer is over the window, otherwise at the window's next cursor query.
void setCursor(int32_t kind);
// The kind last set (0 until the first call).
int32_t currentCursor();

// Clears the per-frame events: moved, pressed, released, clickCount, wheel, keyPressed,
// modifiersOfKey, text and dropped. Held state (down, keyDown, the pointer) carries over. Then
// the waiting events go to the new frame, as many as it can take (asking for a redraw). The
// frame driver calls it after each frame.
void beginInputFrame();
void beginInputFrame(InputState& in);
// Clears every held button and key, drops the waiting presses and releases, and asks for a
// redraw (after a modal loop took the releases, or the window lost the focus).
void releaseAllInput();

} // namespace platform
