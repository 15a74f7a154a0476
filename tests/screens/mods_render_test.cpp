// The mods page with a made-up listing of every kind of mod, and its slot picker, drawn by
// the CPU rasteriser with the platform's fonts (FreeType here) and kept as PNG artefacts to be
// looked at.
#include "tests/screens/mods_fixture.h"

#include "screens/sheets/mods_actions.h"
#include "screens/sheets/sheet_bodies.h"
#include "tests/support/fake_fonts.h"
#include "ui/fonts.h"

#include <algorithm>

namespace screenstest {
namespace {

TEST_F(Mods, ThePageWithEveryKindOfModThePickerAndTheLoaderOffKeptAsPngs) {
    // Draws the page 30 frames and keeps the last one, cut below the page.
    auto keep = [this](const char* name) {
        float bottom = 0;
        ui.frames(30, [&] {
            screens::state.modsRequested = true;
            bottom = screens::modsPage(app, {24, 24, 640, 0});
        });
        keepPng(name, std::min(bottom + 24, ui.height));
    };
    // Legible text: the platform's font back end in place of the fixed-metric one.
    fake::useMachineFonts();
    ui.width = 688;
    ui.height = 4000;
    everyKind();
    app.modsNotice = "Conflict settled: the other mod's line is set aside";
    app.gameRunning = true;
    screens::modsState.valuesShownFor = {"hotrod"};
    keep("screens_mods_page_cpu.png");

    screens::modsState.pickerMod = "guns";
    screens::modsState.pickerEntry = 1;
    screens::modsState.pickerFamily = "weapon";
    screens::modsState.pickerTarget = "M4 model";
    screens::modsState.highlightedSlot = 2;
    keep("screens_mods_picker_cpu.png");

    // The loader off: every entry says so, the conflicts included.
    screens::modsState.pickerMod.clear();
    everyKind(false);
    app.modsNotice.clear();
    app.gameRunning = false;
    keep("screens_mods_loader_off_cpu.png");
    ui::shutdownFonts();
    fake::start();
}

} // namespace
} // namespace screenstest
