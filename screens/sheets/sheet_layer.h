// The sheet layer: the slide-in panel that shows the open sheet (saves, settings, help, build
// folder, mods, game settings) over the page; input layer 2, modal while a sheet is open. Also
// the drawing vocabulary the sheet bodies share (section labels, dividers, paragraphs).
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string_view>

namespace screens {

// Called by the frame root once per frame with the whole window.
void sheetLayer(ui::Rect area);

// The fixed texts of a sheet; empty for a number outside 1 to 6.
const char* sheetTitle(int32_t sheet);
const char* sheetSubtitle(int32_t sheet);
// The panel's width in pixels: 640 units for mods and game settings, else 480, at most 90 %
// of the window's width.
float sheetPanelWidth(int32_t sheet, float windowWidth);

//- Body vocabulary, at the column's left edge x0 and width cw; each moves y below itself.
// A muted section label; the next element starts 24 units below.
void sheetSection(float x0, float& y, std::string_view text);
// 10 units below the previous element a hairline, then 22 units to the next section label.
void sheetDivider(float x0, float cw, float& y);
// A wrapped body paragraph (14.5 units, line factor 1.45) in the colour, then 8 units.
void sheetParagraph(float x0, float cw, float& y, uint32_t colour, std::string_view text);

} // namespace screens
