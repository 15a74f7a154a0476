// The automation run's scenarios: made-up App content (--demo) and the page, step, sheet or
// dialog to open (--screen and --then). Nothing is started; no process exists.
#pragma once

#include <string>

namespace launcher {
struct App;
}

namespace screens {

void applyDemo(launcher::App& app, const std::string& name);
// KIND or KIND:ARG: home, task, setup:STEP, sheet:NAME, dialog:NAME, gallery. dialog:folder
// opens the build-folder dialog on a made-up check of a folder.
void applyScreen(launcher::App& app, const std::string& value);

} // namespace screens
