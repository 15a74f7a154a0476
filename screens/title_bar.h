// The launcher's own title bar across the top of the window: mark, game tabs, product label,
// sheet buttons and window buttons, in input layer 2 (usable under a sheet, blocked by a
// dialog). Hands the platform its hit regions each frame. Called by the frame root.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string_view>

namespace screens {

// Draws the bar along the top of area; returns its height (44 logical pixels).
float drawTitleBar(ui::Rect area);

// One window button (not focusable); true when clicked.
bool captionButton(std::string_view idLabel, uint32_t icon, ui::Rect rect, bool closeStyle);

// Below this window width (logical pixels) the product label is left out.
constexpr float productLabelMinWidth = 1180;

} // namespace screens
