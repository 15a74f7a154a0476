// The portable window rules: hit testing, click counting, the events that wait for a later
// frame, typed text, the wait's time-out.
#include "platform/window_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::HitCode;

platform::HitRegions titleBar() {
    platform::HitRegions r;
    r.caption = {0, 0, 1000, 40};
    r.maxButton = {900, 0, 46, 40};
    r.noDrag = {{600, 0, 100, 40}, {946, 0, 54, 40}};
    return r;
}

TEST(WindowRules, HitTestsBordersThenRegions) {
    struct Case {
        float x, y;
        bool maximised;
        HitCode code;
    };
    // 1000 x 700 client, border 8 at 96 DPI: the top band is 4 pixels, the others 8.
    const Case cases[] = {
        {2, 2, false, HitCode::TopLeft},
        {997, 2, false, HitCode::TopRight},
        {2, 695, false, HitCode::BottomLeft},
        {997, 695, false, HitCode::BottomRight},
        {500, 3, false, HitCode::Top},
        {500, 4, false, HitCode::Caption}, // below the thin top band
        {500, 692, false, HitCode::Bottom},
        {500, 691, false, HitCode::Client},
        {7, 300, false, HitCode::Left},
        {8, 300, false, HitCode::Client},
        {992, 300, false, HitCode::Right},
        {7, 6, false, HitCode::Left}, // left band, under the top one
        {920, 20, false, HitCode::MaxButton},
        {650, 20, false, HitCode::Client}, // a control in the caption
        {960, 20, false, HitCode::Client},
        {300, 20, false, HitCode::Caption},
        {300, 40, false, HitCode::Client}, // right and bottom edges are outside
        {300, 300, false, HitCode::Client},
        // Maximised: no sizing borders at all.
        {2, 2, true, HitCode::Caption},
        {500, 0, true, HitCode::Caption},
        {997, 695, true, HitCode::Client},
        {920, 0, true, HitCode::MaxButton},
    };
    const platform::HitRegions regions = titleBar();
    for (const Case& c : cases)
        EXPECT_EQ(platform::hitTest(c.x, c.y, 1000, 700, c.maximised, 8, regions), c.code)
            << c.x << "," << c.y << (c.maximised ? " maximised" : "");
}

TEST(WindowRules, TopBandAndMinimumSize) {
    EXPECT_EQ(platform::topBorderBand(8), 4);
    EXPECT_EQ(platform::topBorderBand(9), 4);
    EXPECT_EQ(platform::topBorderBand(10), 5);
    EXPECT_EQ(platform::topBorderBand(16), 8);
    EXPECT_EQ(platform::minTrackSize(920, 96), 920);
    EXPECT_EQ(platform::minTrackSize(920, 192), 1840);
    EXPECT_EQ(platform::minTrackSize(600, 144), 900);
    EXPECT_EQ(platform::minTrackSize(920, 72), 920); // below 96 counts as 96
}

TEST(WindowRules, WaitTimeOut) {
    struct Case {
        double seconds;
        uint32_t ms;
    };
    const Case cases[] = {
        {-1, platform::waitForever},
        {-0.001, platform::waitForever},
        {0, 1},
        {0.0005, 1},
        {0.016, 17},
        {1.9999, 2000},
        {3599.999, 3600000},
        {3600, 3600000},
        {1e12, 3600000},
        {std::numeric_limits<double>::infinity(), 3600000},
        {std::nan(""), 3600000},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::waitTimeoutMs(c.seconds), c.ms) << c.seconds;
    EXPECT_EQ(platform::frameTimerMs(60), 16u);
    EXPECT_EQ(platform::frameTimerMs(144), 6u);
    EXPECT_EQ(platform::frameTimerMs(2000), 1u);
}

// A left click at time t and position (x, y), its press and release each in frames of their
// own; returns the click count of the frame that took the press.
struct Clicker {
    platform::InputState in;
    platform::ClickMemory memory;
    int press(double t, float x, float y) {
        platform::mouseButton(in, memory, 0, true, x, y, t);
        int count = 0;
        for (int frame = 0; frame < 3 && count == 0; ++frame) {
            count = in.clickCount;
            platform::beginInputFrame(in);
        }
        platform::mouseButton(in, memory, 0, false, x, y, t + 0.01);
        platform::beginInputFrame(in);
        return count;
    }
};

TEST(WindowRules, CountsDoubleClicksByTimeAndDistance) {
    struct Step {
        double t;
        float x, y;
        int count;
    };
    struct Case {
        const char* name;
        float scale;
        float doubleClickTime;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"double then a fresh third",
         1,
         0.5f,
         {{1, 10, 10, 1}, {1.3, 13, 10, 2}, {1.35, 13, 10, 1}}},
        {"too slow", 1, 0.5f, {{1, 10, 10, 1}, {1.51, 10, 10, 1}, {1.8, 10, 10, 2}}},
        {"at the time limit", 1, 0.5f, {{1, 10, 10, 1}, {1.5, 10, 10, 2}}},
        {"5 px apart at scale 1", 1, 0.5f, {{1, 10, 10, 1}, {1.2, 15, 10, 1}}},
        {"5 px apart at scale 2", 2, 0.5f, {{1, 10, 10, 1}, {1.2, 15, 10, 2}}},
        {"4 px on both axes", 1, 0.5f, {{1, 10, 10, 1}, {1.2, 6, 14, 2}}},
        {"distance from the last press",
         1,
         0.5f,
         {{1, 10, 10, 1}, {1.6, 14, 10, 1}, {1.7, 17, 10, 2}}},
        // The first press is never a double click, even near the start of the clock, at the
        // origin, with a long double-click time; nor the first after a double click.
        {"first press at the origin", 1, 5.0f, {{0, 0, 0, 1}, {0.5, 0, 0, 2}, {0.7, 0, 0, 1}}},
        {"first press before the clock's first second", 1, 1.5f, {{0.2, 2, 2, 1}}},
    };
    for (const Case& c : cases) {
        Clicker clicker;
        clicker.in.scale = c.scale;
        clicker.in.doubleClickTime = c.doubleClickTime;
        for (const Step& s : c.steps)
            EXPECT_EQ(clicker.press(s.t, s.x, s.y), s.count) << c.name << " at " << s.t;
    }
}

TEST(WindowRules, ButtonsPressAndReleaseOnlyOnChange) {
    platform::InputState in;
    platform::ClickMemory memory;
    in.needsRedraw = false;
    platform::mouseButton(in, memory, 1, true, 5, 6, 1);
    EXPECT_TRUE(in.moved && in.inside && in.needsRedraw);
    EXPECT_EQ(in.mouseX, 5);
    EXPECT_EQ(in.mouseY, 6);
    EXPECT_FALSE(in.pressed[1]) << "the press follows its move a frame later";
    platform::beginInputFrame(in);
    EXPECT_TRUE(in.pressed[1] && in.down[1] && !in.moved);
    EXPECT_EQ(in.clickCount, 0); // only the left button counts clicks
    platform::beginInputFrame(in);
    platform::mouseButton(in, memory, 1, true, 5, 6, 1.1); // already down: no new press
    EXPECT_FALSE(in.pressed[1] || in.moved);
    platform::mouseButton(in, memory, 2, false, 5, 6, 1.2); // never down: no release
    EXPECT_FALSE(in.released[2]);
    platform::mouseButton(in, memory, 1, false, 5, 6, 1.3);
    EXPECT_TRUE(in.released[1]);
    EXPECT_FALSE(in.down[1]);
    platform::pointerLeft(in);
    EXPECT_TRUE(in.inside) << "the frame sees the release where it happened";
    platform::beginInputFrame(in);
    EXPECT_FALSE(in.inside);
    EXPECT_EQ(in.mouseX, -1000000);
    EXPECT_TRUE(in.waiting.empty());
    platform::beginInputFrame(in); // a frame that took nothing that waited

    //- A press given up: no longer down, no release, in a frame after the press.
    platform::movePointer(in, 8, 8);
    platform::beginInputFrame(in);
    platform::mouseButton(in, memory, 0, true, 8, 8, 2);
    platform::abandonPress(in, 0);
    EXPECT_FALSE(platform::buttonHeld(in, 0));
    EXPECT_TRUE(in.pressed[0] && in.down[0]);
    platform::beginInputFrame(in);
    EXPECT_FALSE(in.down[0] || in.released[0]);
    EXPECT_TRUE(in.waiting.empty());
}

// What each frame sees of events that came faster than the frames: a frame takes the pointer
// where it is and one change of each button; the rest waits, in order.
TEST(WindowRules, EventsWaitForTheFramesThatCanTakeThem) {
    using Events = std::function<void(platform::InputState&, platform::ClickMemory&)>;
    const auto down = [](float x, float y) {
        return [x, y](platform::InputState& in, platform::ClickMemory& m) {
            platform::mouseButton(in, m, 0, true, x, y, 1);
        };
    };
    const auto up = [](float x, float y) {
        return [x, y](platform::InputState& in, platform::ClickMemory& m) {
            platform::mouseButton(in, m, 0, false, x, y, 1.05);
        };
    };
    const auto move = [](float x, float y) {
        return [x, y](platform::InputState& in, platform::ClickMemory&) {
            platform::movePointer(in, x, y);
        };
    };
    const auto key = [](platform::InputState& in, platform::ClickMemory&) {
        platform::keyEvent(in, 'A', true, {});
        platform::keyEvent(in, 'A', false, {});
    };
    const auto typeAndTurn = [](platform::InputState& in, platform::ClickMemory&) {
        uint16_t pending = 0;
        platform::typeUnit(in, pending, 'x');
        platform::wheelTurned(in, 120);
    };
    // A frame: "move X,Y" when the pointer moved, "press N" with its click count, "release",
    // "down" while the left button is held, "key" for a press of A, "text", "wheel".
    const auto seen = [](const platform::InputState& in) {
        std::string s;
        if (in.moved)
            s += " move " + std::to_string(int(in.mouseX)) + "," + std::to_string(int(in.mouseY));
        if (in.pressed[0]) s += " press " + std::to_string(in.clickCount);
        if (in.released[0]) s += " release";
        if (in.down[0]) s += " down";
        if (in.keyPressed['A']) s += " key";
        if (!in.text.empty()) s += " text";
        if (in.wheel != 0) s += " wheel";
        return s.empty() ? std::string() : s.substr(1);
    };
    struct Case {
        const char* name;
        bool heldAt10; // the left button went down at (10, 10) in an earlier frame
        std::vector<Events> events;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"press and release before one frame",
         false,
         {down(10, 10), up(10, 10)},
         {"press 1 down", "release"}},
        {"moved onto it, pressed and released",
         false,
         {move(40, 40), down(40, 40), up(40, 40)},
         {"move 40,40", "press 1 down", "release"}},
        {"the press brings its own move",
         false,
         {down(40, 40), up(40, 40)},
         {"move 40,40", "press 1 down", "release"}},
        {"release and a move away",
         true,
         {up(10, 10), move(300, 300)},
         {"release", "move 300,300"}},
        {"a press dragged and released",
         false,
         {down(10, 10), move(30, 10), up(30, 10)},
         {"press 1 down", "move 30,10 release"}},
        {"a double click before one frame",
         false,
         {down(10, 10), up(10, 10), down(10, 10), up(10, 10)},
         {"press 1 down", "release", "press 2 down", "release"}},
        {"keys never wait, not even behind a click",
         false,
         {down(10, 10), up(10, 10), key},
         {"press 1 down key", "release"}},
        {"keys, text and the wheel alone take one frame",
         false,
         {key, typeAndTurn},
         {"key text wheel"}},
        {"moves merge", false, {move(20, 20), move(30, 30)}, {"move 30,30"}},
    };
    for (const Case& c : cases) {
        platform::InputState in;
        platform::ClickMemory memory;
        platform::movePointer(in, 10, 10);
        if (c.heldAt10) {
            platform::beginInputFrame(in);
            platform::mouseButton(in, memory, 0, true, 10, 10, 0);
        }
        platform::beginInputFrame(in);
        for (const Events& e : c.events) e(in, memory);
        std::vector<std::string> frames;
        for (int frame = 0; frame < 8; ++frame) {
            const std::string s = seen(in);
            if (s.empty() || s == "down") break;
            frames.push_back(s);
            in.needsRedraw = false;
            platform::beginInputFrame(in);
            if (!in.needsRedraw) break; // nothing was waiting
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_TRUE(in.waiting.empty()) << c.name;
    }

    //- What comes a frame later is never seen with what waited: a wheel turned after the frame
    //  that took a waiting press comes in a frame of its own.
    platform::InputState in;
    platform::ClickMemory memory;
    down(40, 40)(in, memory); // its move first
    EXPECT_EQ(seen(in), "move 40,40");
    platform::beginInputFrame(in);
    platform::wheelTurned(in, 120);
    EXPECT_EQ(seen(in), "press 1 down") << "the wheel waits";
    platform::beginInputFrame(in);
    up(40, 40)(in, memory);
    EXPECT_EQ(seen(in), "down wheel");
    platform::beginInputFrame(in);
    EXPECT_EQ(seen(in), "release");
    EXPECT_TRUE(in.waiting.empty());
}

TEST(WindowRules, JoinsSurrogatesAndDropsControlCharacters) {
    struct Case {
        const char* name;
        std::vector<uint16_t> units;
        std::u32string text;
    };
    const Case cases[] = {
        {"plain", {'a', 0xE9, 0x20AC}, U"a\u00E9\u20AC"},
        {"pair", {0xD83D, 0xDE00}, U"\U0001F600"},
        {"two pairs", {0xD83D, 0xDE00, 0xD834, 0xDD1E}, U"\U0001F600\U0001D11E"},
        {"lone low", {0xDE00, 'x'}, U"x"},
        {"high then plain", {0xD83D, 'x', 0xDE00}, U"x"},
        {"high replaced by high", {0xD83D, 0xD83E, 0xDD14}, U"\U0001F914"},
        {"controls", {8, 9, 13, 27, 0x7F, 0x1F, ' '}, U" "},
    };
    for (const Case& c : cases) {
        platform::InputState in;
        uint16_t pending = 0;
        for (uint16_t u : c.units) platform::typeUnit(in, pending, u);
        EXPECT_EQ(in.text, c.text) << c.name;
    }
}

TEST(WindowRules, KeysWheelAndPerFrameClearing) {
    platform::InputState& in = platform::input;
    in = platform::InputState{};
    platform::keyEvent(in, 8, true, {});
    platform::keyEvent(in, 8, true, {}); // a repeat
    platform::keyEvent(in, 300, true, {});
    platform::wheelTurned(in, 120);
    platform::wheelTurned(in, -360);
    in.text.push_back(U'x');
    in.dropped.push_back("a.iso");
    in.clickCount = 2;
    in.down[0] = true;
    EXPECT_TRUE(in.keyDown[8] && in.keyPressed[8]);
    EXPECT_FLOAT_EQ(in.wheel, -2);
    platform::beginInputFrame();
    EXPECT_FALSE(in.keyPressed[8]);
    EXPECT_TRUE(in.keyDown[8] && in.down[0]); // held state carries over
    EXPECT_EQ(in.wheel, 0);
    EXPECT_TRUE(in.text.empty() && in.dropped.empty());
    EXPECT_EQ(in.clickCount, 0);
    platform::keyEvent(in, 8, false, {});
    EXPECT_FALSE(in.keyDown[8] || in.keyPressed[8]);
    in.keyDown[65] = true;
    in.needsRedraw = false;
    platform::releaseAllInput();
    EXPECT_FALSE(in.keyDown[65] || in.down[0]);
    EXPECT_TRUE(in.needsRedraw);
    in = platform::InputState{};
}

} // namespace
