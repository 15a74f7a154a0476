// The automation run's scenarios: made-up App content (--demo) and the page, step, sheet or
// dialog to open (--screen and --then). Nothing is started; no process exists.
#pragma once

#include <string>

namespace launcher {
struct App;
}

namespace screens {

void applyDemo(launcher::App& app, const std::string& name);
// KIND or KIND:ARG: home, task, setup:STEP, sheet:NAME, dialog:NAME, gallery.
void applyScreen(launcher::App& app, const std::string& value);

} // namespace screens
