// The shared formatting helpers: sizes, durations, the build line.
#include "screens/formatting.h"

#include "base/tool_numbers.h"
#include "launcher/app.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace screens {

namespace {

using launcher::App;
using launcher::Json;

// The format must take exactly one double. Text beyond 63 characters is cut off rather than
// written past the buffer.
std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string formatGigabytes(double bytes) {
    if (!launcher::plausibleSize(bytes)) return "an unknown amount";
    // A gigabyte here is 2^30 bytes, so 5,000,000,000 bytes become "4.7 GB".
    const double g = bytes / 1073741824.0;
    // The choice is made on the unrounded value: 9.96 still takes the first format and prints as
    // "10.0 GB".
    return printed(g < 10 ? "%.1f GB" : "%.0f GB", g);
}

std::string formatDuration(double seconds) {
    // The branch is taken on the truncated value before negatives count as 0.
    const double clamped = seconds < -2147483648.0  ? -2147483648.0
                           : seconds > 2147483647.0 ? 2147483647.0
                                                    : seconds;
    // The clamp makes this conversion defined for huge values. It drops the fraction, so 59.9
    // gives "59s".
    const int32_t truncated = int32_t(clamped);
    const int32_t n = truncated < 0 ? 0 : truncated;
    char buffer[48];
    // Seconds are dropped from an hour up: 7384 gives "2h 03m".
    if (truncated >= 3600)
        std::snprintf(buffer, sizeof buffer, "%dh %02dm", n / 3600, (n / 60) % 60);
    else if (truncated >= 60)
        std::snprintf(buffer, sizeof buffer, "%dm %02ds", n / 60, n % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ds", n);
    return buffer;
}

std::string buildInfoLine(const App& app, double nowSeconds) {
    const Json& info = app.report.get("build").get("info");
    std::string opt = info.get("opt").str();
    // Just the part before the first " - " is matched below; a text without one is used whole.
    const size_t dash = opt.find(" - ");
    if (dash != std::string::npos) opt.resize(dash);
    // An option that no branch recognises is shown as it stands, and an empty one leaves the type
    // out of the line.
    std::string type = opt;
    if (opt == "lto" || opt.rfind("ThinLTO", 0) == 0)
        type = "Standard";
    else if (opt == "pgo")
        type = "Fastest";
    else if (opt == "none")
        type = "Quick build";
    else if (opt.find("PGO") != std::string::npos)
        type = "Fastest";

    std::string age;
    const double time = info.get("time").num();
    std::time_t unused = 0;
    // Without a usable build time or a finite "now" the age stays empty. The converted time is not
    // needed, just whether the conversion works.
    if (time > 0 && launcher::timeFromSeconds(time, unused) && std::isfinite(nowSeconds)) {
        if (nowSeconds < 0)
            nowSeconds =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
        const double d = nowSeconds - time;
        // A build time ahead of the clock gives a negative d and lands here too.
        if (d < 120)
            age = "Built just now";
        else if (d < 3600)
            age = "Built " + std::to_string(int64_t(d / 60)) + " minutes ago";
        else if (d < 86400)
            age = "Built " + std::to_string(int64_t(d / 3600)) +
                  (d < 7200 ? " hour ago" : " hours ago");
        else {
            // Days are spans of 86400 s, not calendar days: 30 hours ago counts as 1 and reads
            // "Built yesterday".
            const int64_t days = int64_t(d / 86400);
            age = days == 1 ? std::string("Built yesterday")
                            : "Built " + std::to_string(days) + " days ago";
        }
    }

    const char* separator = "  \xC2\xB7  ";
    std::string line = age;
    if (!type.empty()) line += (age.empty() ? "" : separator) + type;
    const std::string cpu = info.get("cpu").str();
    if (!cpu.empty()) line += separator + cpu;
    return line;
}

} // namespace screens
