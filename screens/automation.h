// The automation run's screen values (--screen and --then).
// Placeholder until the pages arrive: the pages' own header replaces this one.
#pragma once

#include <string>

namespace launcher {
struct App;
}

namespace screens {

// KIND or KIND:ARG: home, task, setup:STEP, sheet:NAME, dialog:NAME, gallery.
void applyScreen(launcher::App& app, const std::string& value);

} // namespace screens
