// The combined mode's emblem: a square of sky and sea at sunset with a bridge tower and a small
// skyline under a golden sun on the left and a palm before a pink sun on the right, drawn from
// fixed shapes at any size. Used by the title bar and the combined home page.
#pragma once

#include "ui/rect.h"

#include <array>
#include <cstdint>

namespace screens {

// The emblem's 72 x 72 box: its top-left corner and one box unit in pixels.
struct EmblemBox {
    float x = 0, y = 0, unit = 0;
};

// A stop table: positions 0..1 (the last is 1) and colours 0x00RRGGBB.
struct EmblemStop {
    float position;
    uint32_t rgb;
};

// The emblem in the largest centred square of rect; rounded rounds the outer corners.
void drawOndrelEmblem(ui::Rect rect, bool rounded);

// One band of the background from y0 to y1 (box units) in twelve vertical gradient columns.
// A band that does not round its bottom is the top of the next one: it reaches 0.75 pixel
// further down, under that band's edge, so no seam shows between them.
void drawEmblemBand(const EmblemBox& box, float y0, float y1, float radius, bool roundTop,
                    bool roundBottom);

// The background's colour word (opaque, red in the low byte) at a box point.
uint32_t emblemColourAt(float x, float y);

uint32_t sampleSkyGradient(const std::array<EmblemStop, 4>& stops, float t);
uint32_t sampleSeaGradient(const std::array<EmblemStop, 3>& stops, float t);

} // namespace screens
