// Animated read-outs of progress: the determinate bar with its sheen and the indeterminate
// sweep, and the rolling number whose digits roll like an odometer. Both keep their shown
// value in the widget state of the caller's id.
#pragma once

#include "ui/rect.h"

#include <cstdint>

namespace ui {

// fraction < 0: indeterminate; above 1 shows as 1. Fill from colour a to colour b.
void progressBar(uint64_t id, Rect rect, float fraction, uint32_t a, uint32_t b);
// Draws value (negative shows as 0) from x on the baseline; returns the width taken: the digit
// count times the widest digit, so whatever follows does not jitter while digits roll.
float rollingNumber(uint64_t id, int32_t slot, float px, float x, float baseline, uint32_t colour,
                    int32_t value);

} // namespace ui
