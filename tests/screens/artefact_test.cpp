// The build-folder dialog over the page with toasts, drawn by the CPU rasteriser on the fake
// fonts and kept as a PNG artefact (the screenshot set has it with the real fonts, through the
// automation run's made-up check).
#include "tests/screens/screens_fixture.h"

#include "screens/sheets/dialogs.h"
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

    keepPng("screens_dialog_build_here_cpu.png");
}

} // namespace
} // namespace screenstest
