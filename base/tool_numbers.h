// Numbers from a tool's or the game's answer as the pages show them: sizes and counts within
// what a real disc holds, and times that a time_t holds. Anything else reads as unknown, and
// every cast to an integer type is range-checked here first.
#pragma once

#include <ctime>

namespace launcher {

// 2^53 bytes (8 PiB): beyond any real disc, and every whole number up to it is exact.
constexpr double maxPlausibleBytes = 9007199254740992.0;

// A size or count that can be real: not negative, finite, at most maxPlausibleBytes.
bool plausibleSize(double value);

// Seconds since 1970 as a time_t, truncated toward zero; false when not finite or beyond
// 1e15 s (about 30 million years, so a time_t of 32 or 64 bits always holds it).
bool timeFromSeconds(double seconds, std::time_t& out);

} // namespace launcher
