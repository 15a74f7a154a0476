// The screens' tests: an App on a temporary project (its doctor quiet), the toolkit's frame
// harness with the fake fonts, the POSIX window stand-in with its scripted dialogs, and the
// screens' record and module globals fresh for every test.
#pragma once

#include "launcher/app.h"
#include "screens/state.h"
#include "tests/launcher/state_fixture.h"
#include "tests/support/ui_frame.h"

#include <functional>
#include <memory>
#include <string>

namespace screenstest {

class Screens : public statetest::GameState {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the frame root.
    void frame();
    void frames(int n);
    // Frames with the App ticking on the real clock, pause seconds apart, until done() holds;
    // false once limit seconds have passed without it.
    bool framesUntil(const std::function<bool()>& done, double limit, double pause = 0.01);
    // A task of that kind in the App, finished or not.
    launcher::Task& giveTask(const std::string& kind, bool finished = false, int32_t exitCode = 0,
                             const std::string& error = {});
    // A usable disc of the current game, as the App would have it after a check.
    void verifiedDisc();
    // The last frame drawn by the CPU rasteriser over the page colour and kept as an artefact
    // PNG, only its top rows when rows >= 0.
    void keepPng(const std::string& file, float rows = -1) const;

    testui::Frames ui;
};

// Texts of the toasts now held, oldest first.
std::vector<std::string> toastTexts();

} // namespace screenstest
