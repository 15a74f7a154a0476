// The sheets' tests: the screens' fixture with a sheet opened and settled, and probes of one
// widget by id: drawn this frame, able to act (it joined the focus order), and activated from
// the keyboard (focus ring on, Enter) as a user would.
#pragma once

#include "screens/frame_root.h"
#include "tests/screens/screens_fixture.h"

#include <cstdint>
#include <string_view>

namespace screenstest {

class Sheets : public Screens {
  protected:
    // Opens the sheet before the next frame and runs frames until its slide has settled.
    void openAndSettle(int32_t sheet);
    // The widget was looked up in the last frame.
    static bool drawn(uint64_t id);
    // The widget could act in the last frame (enabled, not below a modal layer).
    static bool enabled(uint64_t id);
    // One frame with the focus on the widget, the ring showing and Enter pressed.
    void activate(uint64_t id);
};

// The id of a label inside the index scope of a row (ui::pushIndexId), or at the top.
uint64_t idIn(int32_t index, std::string_view label);

} // namespace screenstest
