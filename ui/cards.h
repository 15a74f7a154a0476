// The non-interactive building blocks: cards, status pills, the spinner, the check and cross
// marks, and the status glyph of a set-up step, which animates from one kind to the next.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string_view>

namespace ui {

// The kind of a status glyph. Other values draw nothing.
enum GlyphKind : int32_t {
    GlyphChecking = 0,
    GlyphDone = 1,
    GlyphAttention = 2,
    GlyphTodo = 3,    // shows the number
    GlyphBlocked = 4, // a cross
    GlyphRunning = 5,
};

// fill 0: the card role; stripe 0: none (else a 3-unit bar along the left edge).
void card(Rect rect, uint32_t fill = 0, uint32_t stripe = 0);
float pillWidth(std::string_view text);
void pill(Rect rect, std::string_view text, uint32_t colour);
// A breathing, spinning arc; asks for another frame.
void spinner(float cx, float cy, float radius, uint32_t colour, float thickness);
void drawCheckMark(float cx, float cy, float size, uint32_t colour, float width, float progress);
void drawCrossMark(float cx, float cy, float size, uint32_t colour, float width, float progress);
// The glyph of a kind; a change of kind for the same id animates over 0.45 s.
void statusGlyph(uint64_t id, float cx, float cy, float size, int32_t kind, int32_t number = 0);
// One kind at an appearance amount (0..1), without state.
void drawStatusGlyph(int32_t kind, float cx, float cy, float size, float appear,
                     int32_t number = 0);

} // namespace ui
