/*
 * Range checks on doubles, made before converting because casting an out-of-range double to an
 * integer is undefined behaviour.
 */
#include "base/tool_numbers.h"

#include <cmath>
#include <limits>

namespace launcher {

bool plausibleSize(double value) {
    return value >= 0 && value <= maxPlausibleBytes; // false for NaN too
}

bool timeFromSeconds(double seconds, std::time_t& out) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return false;
    const double whole = std::trunc(seconds);
    // Matters for a 32-bit time_t, where 3e9 stops here; 64 bits already hold anything within
    // 1e15.
    if (whole > double(std::numeric_limits<std::time_t>::max()) ||
        whole < double(std::numeric_limits<std::time_t>::min()))
        return false;
    out = std::time_t(whole);
    return true;
}

} // namespace launcher
