// The frame root: draws the whole launcher UI for one frame, reading the App.
// Placeholder until the pages arrive: the pages' own header replaces this one.
#pragma once

namespace launcher {
struct App;
}

namespace screens {

// Called by the frame driver inside the toolkit's frame, also in the automation run.
void drawFrame(launcher::App& app);

} // namespace screens
