// One row of the game settings page: a game setting's name, the first sentence of its help,
// its notes and its control (a switch, a slider or choice segments), with the locked and
// overridden states; the tab a setting belongs to, its value text, and the one place where a
// change is made and reported on the page's status line.
#pragma once

#include "base/json.h"
#include "ui/rect.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {
struct App;
}

namespace screens {

// The tab of a schema item: 0 Display, 1 World, 2 Audio, 3 Controls, 4 Game; -1 not shown.
int32_t settingGroupOf(const launcher::Json& item);
// The item's "format" (default "%d") with %d as the value and %% as one percent sign; every
// other character, any other % included, is copied.
std::string formatSettingValue(const launcher::Json& item, int32_t value);
// The help text up to the first full stop at code point 13 or later that a space follows (the
// stop kept); the whole text when there is none.
std::string firstSentence(std::string_view help);

//- Slider maths over the range lo..hi
// The arrow keys' step: 10 from a range of 500, 5 from 100, else 1.
int32_t sliderStep(int32_t lo, int32_t hi);
// The value at t (0..1 along the track): whole steps from lo, rounded half away from zero,
// capped at hi.
int32_t sliderValueAt(int32_t lo, int32_t hi, float t);
// Where a value sits along the track, 0..1 (the span is at least 1).
float sliderFraction(int32_t lo, int32_t hi, int32_t value);
// One arrow key press: right adds a step, left takes one, kept within lo..hi.
int32_t sliderNudge(int32_t lo, int32_t hi, int32_t value, bool right);

// Draws the row at (rect.x, rect.y) across rect.w; returns its height.
float settingRow(launcher::App& app, const launcher::Json& item, ui::Rect rect, bool disabled);
// Sets the value through the App's model and reports it (or the refusal) on the status line.
void applyGameSetting(launcher::App& app, const std::string& key, int32_t value,
                      const std::string& label, const std::string& valueText);

} // namespace screens
