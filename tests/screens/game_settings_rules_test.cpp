// The game settings page's pure rules: tabs, value texts, the first sentence, the slider's
// maths, headings and ARO_GAME_SETTING's reading.
#include "screens/sheets/game_settings.h"
#include "screens/sheets/setting_rows.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace {

// Rows keep their JSON as text, so a failing check can print the very item it was about; parsing
// waits until the item is used.
launcher::Json item(const char* json) {
    return testsupport::parsedJson(json);
}

// The numbers are those gameSettingsGroup() returns in the last test below, where "audio" is 2 and
// "controls" is 3. An item expected at -1 belongs to no tab, whatever its page says: {"page":
// "Display"} gives 0, but the same page with "type": "key" gives -1.
TEST(SettingRules, GroupOfAnItem) {
    struct Case {
        const char* item;
        int32_t group;
    };
    // A section can overrule its page: "Audio" alone gives 2, with section "World" it gives 1.
    // "Gamepad" with "Sticks" gives 3, with "Buttons" -1. A page that is unknown, missing or not a
    // string lands in group 4 and is not dropped.
    const Case cases[] = {
        {R"({"type": "key", "page": "Display"})", -1},
        {R"({"type": "action", "page": "Display"})", -1},
        {R"({"hidden": true, "page": "Display"})", -1},
        {R"({"hidden": 1, "page": "Display"})", 0}, // only a JSON true hides
        {R"({"otherGame": true, "page": "Audio"})", -1},
        {R"({"page": "Audio", "section": "World"})", 1},
        {R"({"page": "Graphics"})", 0},
        {R"({"page": "Display"})", 0},
        {R"({"page": "Camera", "section": "Effects"})", 0},
        {R"({"page": "Audio"})", 2},
        {R"({"page": "audio"})", 4}, // case-sensitive
        {R"({"page": "Gamepad", "section": "Buttons"})", -1},
        {R"({"page": "Gamepad", "section": "Shortcuts, hold"})", -1},
        {R"({"page": "Gamepad", "section": "Sticks"})", 3},
        {R"({"page": "Keyboard"})", 3},
        {R"({"page": "Keyboard 2"})", 3},
        {R"({"page": "Sound"})", 4},
        {R"({"page": 7})", 4},
        {R"({})", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(screens::settingGroupOf(item(c.item)), c.group) << c.item;
}

// The format is read from left to right: %% becomes a percent sign, %d becomes the value each time
// it occurs, and other characters are copied. So "%%d" with 3 gives "%d", because the second % is
// already used up when the d is reached.
TEST(SettingRules, ValueTextsAreBuiltByTheFormatter) {
    struct Case {
        const char* item;
        int32_t value;
        const char* text;
    };
    // An empty format is still a string and gives an empty text, while a missing or non-string one
    // falls back to plain digits. The smallest int32_t is written as -2147483647 - 1 since
    // 2147483648 alone does not fit in a 32-bit int.
    const Case cases[] = {
        {R"({})", 50, "50"},
        {R"({"format": 5})", -7, "-7"}, // not a string: the default
        {R"({"format": ""})", 50, ""},
        {R"({"format": "%d%%"})", 50, "50%"},
        {R"({"format": "%d fps"})", 144, "144 fps"},
        {R"({"format": "%d %"})", 80, "80 %"},   // a trailing % is copied
        {R"({"format": "%x"})", 255, "%x"},      // no other conversion exists
        {R"({"format": "%s%n%d"})", 3, "%s%n3"}, // never handed to a printf
        {R"({"format": "%%d"})", 3, "%d"},       // %% first, then a plain d
        {R"({"format": "x%d/%d"})", 2, "x2/2"},
        {R"({"format": "%d"})", -2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screens::formatSettingValue(item(c.item), c.value), c.text) << c.item;
}

// The cut comes behind the first stop that has a space after it and stands at index 13 or later,
// so short openings such as "E.g." do not end the sentence. The stop is kept, the space and the
// rest go. Without such a stop the whole text comes back.
TEST(SettingRules, FirstSentence) {
    struct Case {
        const char* help;
        const char* first;
    };
    const Case cases[] = {
        {"", ""},
        {"Frames per second at most.", "Frames per second at most."},
        {"Frames per second at most. Higher needs a faster PC.", "Frames per second at most."},
        {"E.g. this. Is not cut before index thirteen. Rest.",
         "E.g. this. Is not cut before index thirteen."},
        {"Twelve chars. Then more", "Twelve chars. Then more"}, // its stop is at index 12
        {"Version 1.5.0 fixed it. Rest", "Version 1.5.0 fixed it."},
        {"No stop followed by a space.End", "No stop followed by a space.End"},
        {"\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7. Rest",
         "\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7."},
    };
    for (const Case& c : cases) EXPECT_EQ(screens::firstSentence(c.help), c.first) << c.help;
}

TEST(SettingRules, SliderMaths) {
    struct Steps {
        int32_t lo, hi, step;
    };
    // The step follows the width of the range: 10 from 500 up, 5 from 100 up, otherwise 1; 499 and
    // 99 sit just below the two limits. The last row's width is 4294967295, so it must be worked
    // out in more than 32 bits or it would overflow.
    const Steps steps[] = {{0, 1000, 10}, {0, 500, 10}, {0, 499, 5},
                           {0, 200, 5},   {0, 100, 5},  {0, 99, 1},
                           {0, 50, 1},    {7, 7, 1},    {-2147483647 - 1, 2147483647, 10}};
    for (const Steps& c : steps) EXPECT_EQ(screens::sliderStep(c.lo, c.hi), c.step) << c.hi;

    struct At {
        int32_t lo, hi;
        float t;
        int32_t value;
    };
    // The position is turned into whole steps from min, rounded, then capped at max. For 30..240
    // at 0.99 the step is 5: 207.9 / 5 = 41.58 rounds to 42 steps, 30 + 210 = 240. For 3..206 at
    // 0.99 it is 40 steps, so 203. Positions outside 0..1 end at min or max.
    const At ats[] = {
        {0, 1000, 0, 0},
        {0, 1000, 1, 1000},
        {0, 1000, 0.5f, 500},
        {0, 40, 0.0625f, 3}, // 2.5 steps round away from zero
        {30, 240, 0.5f, 135},
        {30, 240, 1, 240},
        {30, 240, 0.99f, 240},
        {3, 206, 1, 206},     // the last step (208) capped at max
        {3, 206, 0.99f, 203}, // steps counted from min
        {0, 50, 0.33f, 17},
        {5, 5, 0.8f, 5},
        {0, 100, -1, 0},
        {0, 100, 2, 100},
        {-2147483647 - 1, 2147483647, 1, 2147483647},
    };
    for (const At& c : ats)
        EXPECT_EQ(screens::sliderValueAt(c.lo, c.hi, c.t), c.value)
            << c.lo << ".." << c.hi << " at " << c.t;

    // The way back from value to knob: (135 - 30) / (240 - 30) = 0.5. Equal ends would divide by
    // zero, so that case has a fixed answer, and values outside the range are held at 0 or 1.
    EXPECT_FLOAT_EQ(screens::sliderFraction(30, 240, 135), 0.5f);
    EXPECT_FLOAT_EQ(screens::sliderFraction(5, 5, 5), 0) << "min equal to max: the knob at left";
    EXPECT_FLOAT_EQ(screens::sliderFraction(0, 100, 500), 1);
    EXPECT_FLOAT_EQ(screens::sliderFraction(0, 100, -5), 0);

    EXPECT_EQ(screens::sliderNudge(0, 1000, 500, true), 510);
    EXPECT_EQ(screens::sliderNudge(0, 200, 200, true), 200);
    EXPECT_EQ(screens::sliderNudge(0, 200, 3, false), 0);
    EXPECT_EQ(screens::sliderNudge(0, 50, 20, false), 19);
    EXPECT_EQ(screens::sliderNudge(0, 2147483647, 2147483640, true), 2147483647);
}

TEST(GameSettingsRules, Headings) {
    struct Case {
        const char* item;
        const char* heading;
    };
    // The section stands alone for the Display and Graphics pages and for section "World"; the
    // other rows join page and section. A missing part counts as empty text but the separator
    // stays, hence the odd last two headings.
    const Case cases[] = {
        {R"({"page": "Display", "section": "Window"})", "Window"},
        {R"({"page": "Graphics", "section": "Detail"})", "Detail"},
        {R"({"page": "Camera", "section": "World"})", "World"},
        {R"({"page": "Camera", "section": "Effects"})", "Camera  \u00B7  Effects"},
        {R"({"page": "Audio"})", "Audio  \u00B7  "},
        {R"({})", "  \u00B7  "},
    };
    for (const Case& c : cases) EXPECT_EQ(screens::settingHeading(item(c.item)), c.heading);
}

TEST(GameSettingsRules, EnvironmentSettingIsReadWithoutOverflow) {
    struct Case {
        const char* text;
        bool split;
        const char* key;
        int32_t value;
        bool inRange;
        const char* number;
    };
    // After the split, leading spaces are skipped and a sign and digits are read up to the first
    // other character: "  -12abc" gives -12. No digits give 0, still in range. A number beyond
    // int32_t gives value 0 with inRange false, while numberText keeps its digits.
    const Case cases[] = {
        {"fps_limit=90", true, "fps_limit", 90, true, "90"},
        {"fps_limit", false, "", 0, true, ""},
        {"fps_limit=", true, "fps_limit", 0, true, ""},
        {"fps_limit=  -12abc", true, "fps_limit", -12, true, "-12"},
        {"fps_limit=+7", true, "fps_limit", 7, true, "+7"},
        {"a=b=3", true, "a", 0, true, ""}, // split at the first "="
        {"=5", true, "", 5, true, "5"},
        {"x=2147483647", true, "x", 2147483647, true, "2147483647"},
        {"x=-2147483648", true, "x", -2147483647 - 1, true, "-2147483648"},
        {"x=2147483648", true, "x", 0, false, "2147483648"},
        {"x=-2147483649", true, "x", 0, false, "-2147483649"},
        {"x=99999999999999999999999999", true, "x", 0, false, "99999999999999999999999999"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so that no field can pass with what the row before left in
        // it.
        screens::EnvSetting s;
        EXPECT_EQ(screens::parseEnvSetting(c.text, s), c.split) << c.text;
        // Without a "=" the return value is all that is checked; the other columns of that row are
        // not compared.
        if (!c.split) continue;
        EXPECT_EQ(s.key, c.key) << c.text;
        EXPECT_EQ(s.value, c.value) << c.text;
        EXPECT_EQ(s.inRange, c.inRange) << c.text;
        EXPECT_EQ(s.numberText, c.number) << c.text;
    }
}

TEST(GameSettingsRules, TabsByTheirLowerCaseName) {
    // The selected tab outlives a call and would outlive this test, so it is reset before the
    // first check and again at the end.
    screens::resetGameSettingsPage();
    screens::selectGameSettingsGroup("controls");
    EXPECT_EQ(screens::gameSettingsGroup(), 3);
    screens::selectGameSettingsGroup("Audio");
    EXPECT_EQ(screens::gameSettingsGroup(), 3) << "the capital matches nothing";
    screens::selectGameSettingsGroup("audio");
    EXPECT_EQ(screens::gameSettingsGroup(), 2);
    screens::selectGameSettingsGroup("");
    // A name that matches no tab, the empty one included, leaves the selection where it was.
    EXPECT_EQ(screens::gameSettingsGroup(), 2);
    screens::resetGameSettingsPage();
}

} // namespace
