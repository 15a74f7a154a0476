// Screenshots of the saves, settings and help sheets over the page, drawn by the CPU rasteriser
// with the real font back end and kept as PNG artefacts (build/native/artifacts/sheets_*.png).
#include "tests/screens/sheets_fixture.h"

#include "base/paths.h"
#include "base/png.h"
#include "screens/sheets/thumbnails.h"
#include "tests/support/fake_fonts.h"

#include <cmath>

namespace screenstest {
namespace {

class SheetShots : public Sheets {
  protected:
    void SetUp() override {
        Sheets::SetUp();
        fake::useMachineFonts();
        // The cache is global and keeps one entry per slot, so one left by another test could
        // stand in for this test's picture; TearDown clears it for the same reason.
        screens::saveThumbnails.clear();
        app.versionText = "1.4.2";
        app.pythonExe = "/usr/bin/python3";
    }
    void TearDown() override {
        screens::saveThumbnails.clear();
        Sheets::TearDown();
    }
    // A made-up screenshot: a dusk sky over a dark skyline with lit windows.
    std::string writeShot(const char* name) {
        const int32_t w = 640, h = 360;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
                const float t = float(y) / h;
                // The skyline's edge is a sine of 40 rows, raised by 0, 30 or 60 rows in blocks of
                // 37 columns. At x = 74 it is 200 - 21 - 60 = 119, so the building starts at row
                // 120.
                const bool building =
                    y > 200 + int32_t(40 * std::sin(x * 0.05f)) - (x / 37 % 3) * 30;
                // Windows are 6 columns wide in every 18 and 8 rows high in every 16; the last
                // term lights one pixel in five of them.
                const bool window =
                    building && (x / 6) % 3 == 0 && (y / 8) % 2 == 0 && (x * 7 + y) % 5 == 0;
                // The sky fades downwards and stays within a byte: at row 180, t is 0.5 and the
                // colour 175, 80, 130.
                p[0] = uint8_t(building ? (window ? 255 : 20) : 250 - 150 * t);
                p[1] = uint8_t(building ? (window ? 200 : 18) : 120 - 80 * t);
                p[2] = uint8_t(building ? (window ? 120 : 40) : 90 + 80 * t);
                p[3] = 255;
            }
        const std::filesystem::path path = root / "shots" / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(launcher::writePng(path, w, h, rgba.data()));
        return launcher::pathToUtf8(path);
    }
};

TEST_F(SheetShots, SavesSheet) {
    testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
    const std::string shot = writeShot("slot1.png");
    // The path is pasted in unescaped, so it must hold no quote or backslash. The rows differ on
    // purpose: one with a picture, one with neither name nor picture, and slot 9, which
    // saveSlotPlayable refuses.
    app.current.saves = launcher::Json::parse(
        R"([{"slot": 1, "name": "Harbour district, 34%", "time": 1766745000, "shot_time": 5,
             "shot": ")" +
        shot + R"("},
            {"slot": 2, "name": "", "time": 1766658600},
            {"slot": 9, "name": "Bonus slot", "time": 1766572200}])");
    app.current.backups = launcher::Json::parse(
        R"([{"name": "TMO 2026-12-26 10-12-40", "saves": "3 saved games"},
            {"name": "TMO 2026-12-20 18-02-11 before restore", "saves": "2 saved games"}])");
    openAndSettle(screens::SheetSaves);
    // The sheet's own frames decoded the file; without this check a placeholder could go unnoticed
    // in the picture.
    EXPECT_TRUE(screens::saveThumbnails[1].ready);
    keepPng("sheets_saves.png");
    // Restore cannot act while the game runs, so the second picture shows the other state of the
    // backup rows.
    app.gameRunning = true;
    ui.height = 1100; // the rest of the body, with the game running
    frames(30);
    keepPng("sheets_saves_whole.png");
    app.gameRunning = false;
    testsupport::setEnv("ARO_DATA_DIR", "");
}

TEST_F(SheetShots, SettingsSheet) {
    app.updateCheck = launcher::Json::parse(
        R"({"newer": true, "latest": "1.5.0", "url": "https://example.org/releases/1.5.0"})");
    openAndSettle(screens::SheetSettings);
    keepPng("sheets_settings.png");
    app.theme = "light";
    frames(60);
    keepPng("sheets_settings_light.png");
    app.theme = "dark";
    ui.height = 1500; // the rest of the body
    frames(60);
    keepPng("sheets_settings_whole.png");
}

TEST_F(SheetShots, HelpSheet) {
    // Only the README is written, so its button can act while those of the two logs cannot.
    statetest::writeFile(project / "README.md", "# readme\n");
    openAndSettle(screens::SheetHelp);
    keepPng("sheets_help.png");
    ui.height = 1500; // the rest of the body
    frames(30);
    keepPng("sheets_help_whole.png");
}

} // namespace
} // namespace screenstest
