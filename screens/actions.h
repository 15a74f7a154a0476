// The user actions that the run loops also call.
// Placeholder until the pages arrive: the pages' own header replaces this one.
#pragma once

namespace launcher {
struct App;
}

namespace screens {

void buildAndPlayBoth(launcher::App& app, bool playAfterwards);

} // namespace screens
