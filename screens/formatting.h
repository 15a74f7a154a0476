// The formatting helpers several pages share: sizes, durations and the build line. The build
// line reads the App's doctor report, and the wall clock unless given "now".
#pragma once

#include <string>

namespace launcher {
struct App;
}

namespace screens {

// "1.5 GB" below 10 GB, "123 GB" from there; "an unknown amount" for a size that is negative,
// not finite or beyond any real disc.
std::string formatGigabytes(double bytes);
// "59s", "1m 15s", "1h 02m".
std::string formatDuration(double seconds);
// When, with which build type and for which processor the build was made. nowSeconds is
// the wall clock in seconds since 1970 (UTC); negative reads the system clock.
std::string buildInfoLine(const launcher::App& app, double nowSeconds = -1);

} // namespace screens
