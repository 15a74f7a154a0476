// The mods page with a made-up listing of every kind of mod, and its slot picker, drawn by
// the CPU rasteriser with the platform's fonts (FreeType here) and kept as PNG artefacts to be
// looked at.
#include "tests/screens/mods_fixture.h"

#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "screens/frame.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/sheet_bodies.h"
#include "tests/support/fake_fonts.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/text.h"

namespace screenstest {
namespace {

// Draws the page n frames in a window as tall as the page and keeps the last one.
void keep(Mods& test, testui::Frames& ui, launcher::App& app, const char* name) {
    float bottom = 0;
    ui.frames(30, [&] {
        screens::state.modsRequested = true;
        bottom = screens::modsPage(app, {24, 24, 640, 0});
    });
    (void)test;
    platform::CpuTarget t;
    platform::cpuClear(t, int32_t(ui.width), int32_t(std::min(bottom + 24, ui.height)),
                       screens::backgroundColour());
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(),
                               ui::glyphAtlas.pixels.data(), ui::glyphAtlas.size);
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
    const std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(launcher::writePng(dir / name, t.width, t.height, t.rgba.data()));
}

TEST_F(Mods, ThePageWithEveryKindOfModThePickerAndTheLoaderOffKeptAsPngs) {
    // Legible text: the platform's font back end in place of the fixed-metric one.
    fake::stop();
    ui::glyphIndexCache.clear();
    ui::kerningCache.clear();
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
    ui.width = 688;
    ui.height = 4000;
    everyKind();
    app.modsNotice = "Conflict settled: the other mod's line is set aside";
    app.gameRunning = true;
    screens::modsState.valuesShownFor = {"hotrod"};
    keep(*this, ui, app, "screens_mods_page_cpu.png");

    screens::modsState.pickerMod = "guns";
    screens::modsState.pickerEntry = 1;
    screens::modsState.pickerFamily = "weapon";
    screens::modsState.pickerTarget = "M4 model";
    screens::modsState.highlightedSlot = 2;
    keep(*this, ui, app, "screens_mods_picker_cpu.png");

    // The loader off: every entry says so, the conflicts included.
    screens::modsState.pickerMod.clear();
    everyKind(false);
    app.modsNotice.clear();
    app.gameRunning = false;
    keep(*this, ui, app, "screens_mods_loader_off_cpu.png");
    ui::shutdownFonts();
    fake::start();
}

} // namespace
} // namespace screenstest
