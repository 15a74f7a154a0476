// The clickable controls: text buttons in four styles with an optional icon and count badge,
// their width rule, icon buttons with a tooltip, segmented controls, switches and radio rows.
// Each is one call per frame that draws into the draw list and returns what the user did.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// 0 primary (accent fill), 1 secondary (raised control), 2 ghost (no fill until hovered),
// 3 danger; any other value draws no background and plain text.
enum ButtonStyle : int32_t {
    ButtonPrimary = 0,
    ButtonSecondary = 1,
    ButtonGhost = 2,
    ButtonDanger = 3,
};

// Sizes: px <= 0 means 14.5 units. True when clicked (mouse or keyboard) and enabled.
bool button(std::string_view label, Rect rect, ButtonStyle style = ButtonSecondary,
            uint32_t icon = 0, bool enabled = true, float px = 0, int32_t slot = 1,
            std::string_view badge = {});
// The width such a button needs, whole pixels.
float buttonWidth(std::string_view label, bool hasIcon = false, float px = 0, int32_t slot = 1,
                  std::string_view badge = {});
// A square icon button; px <= 0 means 15 units. The tooltip shows after 0.55 s of hover.
bool iconButton(std::string_view label, uint32_t icon, Rect rect, std::string_view tooltip = {},
                bool enabled = true, float px = 0);
// True in the frame the selection changed (the new index is already stored).
bool segmented(std::string_view label, Rect rect, const std::vector<std::string>& labels,
               int32_t& selected, bool enabled = true);
// Flips value and returns true when clicked.
bool toggle(std::string_view label, Rect rect, bool& value, bool enabled = true);
// True when clicked and enabled; the caller changes its selection.
bool radioRow(std::string_view label, Rect rect, std::string_view title, std::string_view subtitle,
              bool selected, bool enabled = true);

// The focus ring around r for a widget of corner radius radius, at the focus amount.
void focusRing(Rect r, float radius, float focus);

} // namespace ui
