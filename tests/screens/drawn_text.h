// Reads the glyphs of the last frame back from its glyph records: each record's atlas cell is
// looked up in the font module's glyph cache, which gives its code point; its box (less the
// fake fonts' phase mark) and colour come from the record. Spaces have no record, so texts are
// compared without them.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screenstest {

struct DrawnGlyph {
    uint32_t codePoint = 0;
    ui::Rect box;
    uint32_t colour = 0;
};

// The glyphs come from the fake back end, which marks each quarter-pixel phase by moving the
// bitmap 100 pixels right, and their boxes are moved back; set false under the real fonts.
extern bool fakePhaseMarks;

// Runs body under a clip far larger than the window: the fake fonts place a glyph drawn at a
// quarter-pixel phase 100 pixels right per phase, which would cull text near the right edge.
void unclipped(const std::function<void()>& body);

// Every glyph of the last frame (overlay included) in drawing order, spaces left out.
std::vector<DrawnGlyph> drawnGlyphs();
// The same as UTF-8.
std::string drawnText();
// The box of the glyphs of the first drawing of text as one run (spaces ignored).
std::optional<ui::Rect> textBox(std::string_view text);
// True when text was drawn as one run of glyphs.
bool drewText(std::string_view text);
// The colour of the first glyph of text drawn in the last frame; 0 when not drawn.
uint32_t textColour(std::string_view text);

} // namespace screenstest
