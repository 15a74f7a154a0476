// A font back end with fixed metrics for layout tests: widths are exact and independent of the
// fonts installed. Face 0 is the body face (Latin), face 1 the symbol face (everything from
// U+2000); other faces are loaded as the test installs families.
#pragma once

#include "ui/fonts.h"

#include <set>
#include <string>

namespace fake {

struct Fonts {
    std::set<std::string> installed; // families the fake system has
    std::vector<std::string> loaded; // family of each face index
    std::string brandFile;           // loadFontFile's argument, when called
    int32_t rasterized = 0;          // rasterizeGlyph calls
    bool failInit = false;
    int32_t bitmapSide = 0; // > 0: every glyph rasterises to a square of this side
    // Pixels each quarter-pixel phase moves a glyph's bitmap right, so a test can see which
    // phase was rasterised; 0 leaves every glyph at its pen position.
    int32_t phaseShift = 100;
};

extern Fonts fonts;

inline const std::set<std::string> usualFamilies{"Segoe UI", "Segoe UI Symbol", "Consolas"};

// Installs the fake back end with the usual families and starts the font module.
void start(std::set<std::string> installed = usualFamilies);
// The same with every glyph at its pen position, for pages whose clips would cut the shifted
// glyphs away.
void startAtPen();
void stop();
// The platform's back end (FreeType with the machine's fonts natively) started in place of the
// fake one, for pictures with legible text.
void useMachineFonts();

} // namespace fake
