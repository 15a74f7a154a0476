// Text as glyph instances: UTF-8 decoding, measuring and drawing single lines with kerning and
// quarter-pixel placement, ellipsis, word wrap, paragraphs and section labels. Called by the
// widgets and pages; glyphs and metrics come from the font module (fonts.h).
#pragma once

#include "platform/draw_instance.h"
#include "ui/rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Decodes the code point at text[index] and moves index past it; invalid bytes give U+FFFD.
uint32_t decodeUtf8(std::string_view text, size_t& index);

float measureText(int32_t slot, float px, std::string_view text);
// Draws one line with its pen starting at (x, baseline); returns the pen x after the text.
float drawText(int32_t slot, float px, float x, float baseline, uint32_t colour,
               std::string_view text, float blur = 0);
// The records of a drawText call that a caller makes frame after frame with one text (a page's
// kept paragraphs and lines): one KeptText serves one text.
struct KeptText {
    int32_t slot = -1;
    float px = 0, x = 0, baseline = 0, blur = 0;
    uint32_t colour = 0;
    // The draw state the records were made under, and the glyphs' places then.
    const void* target = nullptr;
    float clip[4] = {}, offset[2] = {};
    uint32_t shownColour = 0;
    uint64_t glyphs = 0;
    float end = 0; // the pen x after the text
    std::vector<draw::Instance> records;
};
// drawText through kept: its records copied while the arguments, the draw state (layer, clip,
// offset, opacity) and the glyphs' atlas places are the same as when they were made, else
// drawn and kept. The same records as drawText's in both cases.
float drawTextKept(KeptText& kept, int32_t slot, float px, float x, float baseline, uint32_t colour,
                   std::string_view text, float blur = 0);
void drawGlyphCentered(int32_t slot, float px, float cx, float cy, uint32_t colour,
                       uint32_t codePoint);
std::string ellipsize(int32_t slot, float px, std::string_view text, float maxWidth);
std::vector<std::string> wrapText(int32_t slot, float px, std::string_view text, float maxWidth);
// align: 0 left, 1 centred, any other value right.
void drawTextInRect(int32_t slot, float px, Rect rect, uint32_t colour, std::string_view text,
                    int32_t align);
// wrapText's lines, kept between calls (and frames) while the text, the width, the slot, the
// size and the fonts' faces are unchanged. Valid until the next call.
const std::vector<std::string>& keptWrap(int32_t slot, float px, std::string_view text,
                                         float maxWidth);
// Paragraphs through keptWrap, of at most maxLines lines: when lines are left out, the last
// one drawn ends in an ellipsis.
float measureParagraph(int32_t slot, float px, float maxWidth, std::string_view text,
                       float lineFactor, size_t maxLines = SIZE_MAX);
float drawParagraph(int32_t slot, float px, float x, float y, float w, uint32_t colour,
                    std::string_view text, float lineFactor, size_t maxLines = SIZE_MAX);
// scale: the UI scale (pixels per logical pixel).
void drawSectionLabel(float x, float y, uint32_t colour, std::string_view text, float scale);
std::string_view visibleLabel(std::string_view label);

} // namespace ui
