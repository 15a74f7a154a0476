// The mods page's card, drawn by its sections' unit; screens::modsPage (sheet_bodies.h), the
// page and its slot picker, is the entry the sheet layer calls.
#pragma once

#include "base/json.h"
#include "ui/rect.h"

namespace launcher {
struct App;
}

namespace screens {

// One mod's card with its top at y across the page rectangle; returns its height.
float modCard(launcher::App& app, const launcher::Json& mod, ui::Rect page, float y);

} // namespace screens
