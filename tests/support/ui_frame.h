// Drives the toolkit frame by frame for widget and page tests: a fake clock, input written
// into platform::input, the fixed-metric fake fonts (tests/support/fake_fonts), and helpers that
// read the draw list. Add ${KOL_UI_FRAME_SOURCES} to a kol_test to use it.
#pragma once

#include "ui/draw.h"
#include "ui/rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace testui {

struct Frames {
    double now = 100;     // the fake steady clock, seconds
    float dt = 1.0f / 60; // the step of the next frame
    float width = 1100, height = 700;

    // Fresh toolkit state (context, layers, scroll areas, input), fake fonts started.
    void start();
    void stop();

    // Input for the next frame; per-frame events are cleared after each frame.
    void mouse(float x, float y); // moves the pointer (inside the window)
    void leave();                 // the pointer leaves the window
    void press(int button = 0);   // goes down
    void release(int button = 0); // goes up
    // Moves there and presses in the next frame, releasing in the one after. Hover is claimed
    // one frame late, so the pointer must already have been over the widget for a frame.
    void click(float x, float y);
    void key(int virtualKey); // pressed in the next frame
    void shift(bool held);
    void wheel(float notches);
    void reducedMotion(bool on);

    // One whole frame: draw and UI begin, body, UI and draw end, per-frame input cleared,
    // clock advanced by dt.
    void frame(const std::function<void()>& body);
    // n frames of the same body.
    void frames(int n, const std::function<void()>& body);

    // A whole mouse click on the centre of r: a frame of hover, the press, the release (the
    // frame in which widgets report the click). Then the pointer stays there.
    void clickOn(ui::Rect r, const std::function<void()>& body);
    // One frame with a key pressed (Tab 9, Enter 13, Space 32), Shift held as asked.
    void pressKey(int virtualKey, const std::function<void()>& body, bool withShift = false);
};

// A test fixture whose frame harness f is started before each test and stopped after it.
class FramesTest : public ::testing::Test {
  protected:
    Frames f;
    void SetUp() override { f.start(); }
    void TearDown() override { f.stop(); }
};

// Instances of the last frame's main list (the overlay appended) of a kind, or all.
std::vector<draw::Instance> instances(int kind = -1);
// Instances whose rectangle overlaps r.
std::vector<draw::Instance> instancesIn(ui::Rect r, int kind = -1);

} // namespace testui
