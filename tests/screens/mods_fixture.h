// The mods page's tests: the page drawn alone in a frame (or in its sheet), a made-up listing
// with every kind of mod, the page's module state fresh for every test, widget ids inside the
// page's nested index scopes, and the mods tool's received arguments as recorded.
#pragma once

#include "tests/screens/sheets_fixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace screenstest {

using Strings = std::vector<std::string>;

class Mods : public Sheets {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the page alone at `area`; the listing counts as asked for.
    void page();
    // One frame with the focus on the widget, the ring showing and Enter pressed.
    void press(uint64_t id);
    // The made-up listing of every kind of mod, for the current game.
    void everyKind(bool loaderOn = true);
    // Tasks run `script` (tests/.../record.py or record_and_run.py) which records each command
    // line; recorded() gives the arguments after the tool script of each, in order.
    void recordTasks(const char* script = "tests/launcher/scripts/record.py");
    std::vector<Strings> recorded();
    // Ticks until no task runs; a mods command's task ends with the App's listing after it.
    bool waitForTaskEnd(double limit = 20);

    ui::Rect area{40, 30, 600, 0};
};

// The id of a label inside nested index scopes (ui::pushIndexId), outermost first.
uint64_t idAt(std::initializer_list<int32_t> scopes, std::string_view label);

} // namespace screenstest
