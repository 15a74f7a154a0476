// The component gallery (page 100, reached only through the forced page): every kind of toolkit
// widget once, with sample values, so that the toolkit's look and animation can be judged in one
// place. Its control values and sample log live for the whole process.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <deque>
#include <string>

namespace screens {

// What the gallery keeps between its frames and between visits.
struct GalleryValues {
    int32_t segment = 0;      // "#g-seg"
    bool switchOne = true;    // "#g-on"
    bool switchTwo = false;   // "#g-off"
    bool closeChoice = false; // false: "#g-c0" chosen, true: "#g-c1"
    std::deque<std::string> sampleLog;
};

// Draws the page in the content rectangle; reads nothing of the App.
void componentGallery(ui::Rect area);

// The gallery's values; null until the page is first drawn.
const GalleryValues* galleryValues();

} // namespace screens
