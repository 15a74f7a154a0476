// Reads the texts of the last frame back from its glyph records: with the fake fonts every
// glyph's coverage is the low byte of its code point, so the atlas tells which glyph a record
// shows. Spaces have no record, so texts are compared without them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace screenstest {

// Runs body under a clip far larger than the window: the fake fonts place a glyph drawn at a
// quarter-pixel phase 100 pixels right per phase, which would cull text near the right edge.
void unclipped(const std::function<void()>& body);

// The low bytes of the glyphs drawn in the last frame (overlay included), in drawing order.
std::string drawnGlyphs();
// text (UTF-8) as drawnGlyphs would hold it: one byte per code point, spaces left out.
std::string glyphBytes(std::string_view text);
// True when text was drawn as one run of glyphs.
bool drewText(std::string_view text);
// The colour of the first glyph of text drawn in the last frame; 0 when not drawn.
uint32_t textColour(std::string_view text);

} // namespace screenstest
