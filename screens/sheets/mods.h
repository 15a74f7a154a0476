// The mods page's drawing, shared by its units: the page and the slot picker (the sections)
// and one mod card. screens::modsPage (sheet_bodies.h) is the entry the sheet layer calls.
#pragma once

#include "base/json.h"
#include "ui/rect.h"

namespace launcher {
struct App;
}

namespace screens {

// The hairline of the page: one pixel of ink at 0.06 of its alpha across the width.
void modsHairline(float x, float y, float w);
// A body paragraph (14.5 units, line factor 1.45) in the palette role; returns its height.
float modsParagraph(float x, float y, float w, int32_t role, const std::string& text);

// One mod's card with its top at y across the page rectangle; returns its height.
float modCard(launcher::App& app, const launcher::Json& mod, ui::Rect page, float y);

} // namespace screens
