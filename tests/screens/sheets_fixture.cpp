/*
 * Probes widgets through what the last frame left in ui::context, so a frame must be drawn after a
 * change before drawn() or enabled() can show its effect.
 */
#include "tests/screens/sheets_fixture.h"

#include "platform/input.h"
#include "ui/context.h"

#include <algorithm>

namespace screenstest {

void Sheets::openAndSettle(int32_t sheet) {
    screens::openSheet(sheet);
    // Set before the first frame, which would otherwise start the backup_list task.
    if (sheet == screens::SheetSaves) screens::state.savesRequested = true; // no listing
    frames(90);
}

bool Sheets::drawn(uint64_t id) {
    const auto found = ui::context.states.find(id);
    // An entry can outlast its widget, so the frame stamp decides.
    return found != ui::context.states.end() && found->second.lastFrame == ui::context.frame;
}

bool Sheets::enabled(uint64_t id) {
    const std::vector<uint64_t>& order = ui::context.focusOrder;
    return std::find(order.begin(), order.end(), id) != order.end();
}

void Sheets::activate(uint64_t id) {
    ui::requestFocus(id);
    ui::context.focusVisible = true;
    ui.pressKey(platform::keyEnter, [this] { screens::drawFrame(app); });
}

uint64_t idIn(int32_t index, std::string_view label) {
    ui::pushIndexId(index);
    const uint64_t id = ui::getId(label);
    ui::popId();
    return id;
}

} // namespace screenstest
