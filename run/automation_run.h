// The automation run: its set-up (the display facts, the theme, the game and the disc), and
// its loop on the virtual clock with the optional action, the then step, the numbered, frame
// and final screenshots. No window; frames are rendered off-screen and never presented.
#pragma once

namespace launcher {

struct App;
struct CaptureOptions;

// Before the renderer starts: platform::input's display facts and the App's run settings.
void prepareAutomation(App& app, const CaptureOptions& options);
// After the first frame; returns the run's exit code.
int runCaptureLoop(App& app, const CaptureOptions& options);

} // namespace launcher
