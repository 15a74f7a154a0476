// Helpers every page uses: the staggered fade-and-rise entrance of page items, the title
// block and label/value rows. Sizes are logical pixels times the UI scale.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string_view>

namespace launcher {
struct App;
}

namespace screens {

// Whether the player asked for less motion (the pages skip their animations).
bool reduceMotion(const launcher::App& app);

// Item `index` fades in and rises from `distance` logical pixels below, starting 0.04 s
// after the item before it (times on ui::context.elapsed). Pair with endEntrance.
void beginEntrance(double start, int32_t index, float distance);
void endEntrance();

// Eyebrow (section label), title and description from area.y; returns where the content
// begins. An empty eyebrow or description is left out. Only x, y and width are used.
float pageTitle(ui::Rect area, std::string_view eyebrow, uint32_t eyebrowColour,
                std::string_view title, std::string_view description);
// A muted label column and a wrapped value; returns the row's height.
float infoRow(ui::Rect area, std::string_view label, std::string_view value,
              uint32_t valueColour = 0);

} // namespace screens
