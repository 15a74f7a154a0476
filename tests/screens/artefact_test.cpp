// The build-folder dialog over the page with toasts, drawn by the CPU rasteriser on the fake
// fonts and kept as a PNG artefact (the automation run cannot open this dialog by itself).
#include "tests/screens/screens_fixture.h"

#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "screens/sheets/dialogs.h"
#include "ui/draw.h"
#include "ui/palette.h"

namespace screenstest {
namespace {

TEST_F(Screens, TheBuildFolderDialogAndToastsKeptAsAPng) {
    app.buildDirCheck = launcher::Json::parse(
        R"({"ok": true, "path": "D:/Games/Kavro build", "reused": true,
            "free_bytes": 64424509440, "warnings": ["The drive is nearly full"]})");
    frame();
    screens::openDialog(4);
    screens::toast("Kavro: Tesmire Ondrel disc verified: tmo.iso");
    screens::toast("Stop the game to switch", ui::palette[ui::role::warning]);
    frames(40);
    EXPECT_EQ(screens::state.dialogShown, 4);

    platform::CpuTarget t;
    platform::cpuClear(t, int32_t(ui.width), int32_t(ui.height), screens::backgroundColour());
    platform::cpuDrawInstances(t, draw::list.main.data(), draw::list.main.size(),
                               ui::glyphAtlas.pixels.data(), ui::glyphAtlas.size);
    for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
    const std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(launcher::writePng(dir / "screens_dialog_build_here_cpu.png", t.width, t.height,
                                   t.rgba.data()));
}

} // namespace
} // namespace screenstest
