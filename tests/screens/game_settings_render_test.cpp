// Screenshots of the game settings page in its sheet, drawn by the CPU rasteriser with the real
// font back end and kept as PNG artefacts (build/native/artifacts/game_settings_*.png). The game
// is a script that answers with settings of every kind and state.
#include "tests/screens/game_settings_fixture.h"

#include "screens/sheets/game_settings.h"
#include "tests/support/fake_fonts.h"

namespace screenstest {
namespace {

// The quoted EOF makes the shell pass the text through unchanged. A line of plain output comes
// before the JSON, so the reader has to find where the answer starts. Between them the settings
// show a value away from its default, an overridden choice with six segments, a locked switch and
// several help texts.
const char* const answer = R"script(cat <<'EOF'
game 1.0: reading settings
{"settings": [
 {"key": "draw_distance", "type": "integer", "min": 0, "max": 1000, "value": 650,
  "default": 500, "label": "Draw distance", "page": "Graphics", "section": "Detail",
  "format": "%d m", "help": "How far the city is drawn. Far values need a fast graphics card."},
 {"key": "fps_limit", "type": "integer", "min": 30, "max": 240, "value": 60, "default": 60,
  "label": "Frame rate limit", "page": "Display", "section": "Speed", "format": "%d fps",
  "help": "Frames per second at most. Above 60 some cut scenes run fast."},
 {"key": "vsync", "type": "toggle", "value": 1, "default": 1, "label": "Vertical sync",
  "page": "Display", "section": "Speed", "help": "Waits for the screen. No tearing, a little lag."},
 {"key": "window_mode", "type": "choice", "value": 1, "default": 0, "label": "Window mode",
  "page": "Display", "section": "Window", "help": "How the game takes the screen.",
  "choices": [{"value": 0, "label": "Windowed"}, {"value": 1, "label": "Borderless"},
              {"value": 2, "label": "Full screen"}]},
 {"key": "resolution", "type": "choice", "value": 2, "default": 2, "label": "Render resolution",
  "page": "Display", "section": "Window", "overridden": true, "env": "ARO_RENDER_SCALE",
  "choices": [{"value": 1, "label": "Native 640x448"}, {"value": 2, "label": "2x"},
              {"value": 3, "label": "3x"}, {"value": 4, "label": "4x"},
              {"value": 6, "label": "6x"}, {"value": 8, "label": "8x (slow)"
}]
},
 {"key": "widescreen", "type": "toggle", "value": 0, "default": 0, "label": "Widescreen",
  "page": "Display", "section": "Window", "locked": true, "lockedValue": 1,
  "lockedNote": "This build is always widescreen.", "help": "Shows more of the sides."},
 {"key": "bloom", "type": "integer", "min": 0, "max": 100, "value": 35, "default": 50,
  "label": "Bloom", "page": "Camera", "section": "Effects", "format": "%d%%"},
 {"key": "music", "type": "integer", "min": 0, "max": 100, "value": 80, "default": 80,
  "label": "Music", "page": "Audio", "section": "Volume", "format": "%d %"}
]
}
EOF
)script";

// Shares the base fixture's helpers but changes the fonts and the window for pictures that people
// look at.
class GameSettingsShots : public GameSettingsSheet {
  protected:
    // The base comes first because it sets a height of 1600 and the usual test fonts; the lines
    // after it replace both.
    void SetUp() override {
        GameSettingsSheet::SetUp();
        fake::useMachineFonts();
        ui.height = 900;
    }
};

TEST_F(GameSettingsShots, DisplayTabRunningGameAndTheOtherStates) {
    placeScript(answer);
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(app.gameSettings.schema.isObject()) << app.gameSettings.status;
    // Moves window_mode from 1 to 2, while its default is 0, so the picture shows a changed row
    // and a status line.
    activate(rowId("window_mode", "Full screen", 2));
    frames(30);
    keepPng("game_settings_display.png");
    // At 900 the page is cut off by the sheet's scroll area, so a taller window takes the second
    // picture.
    ui.height = 1400; // the rest of the page
    frames(30);
    keepPng("game_settings_display_whole.png");

    // Theme and running state change together, so one picture covers the light colours and the
    // resting rows.
    app.theme = "light";
    app.gameRunning = true;
    frames(60);
    keepPng("game_settings_running_light.png");
    app.theme = "dark";
    app.gameRunning = false;
    // The end of the run makes the App ask the script again; settling first keeps that query out
    // of the next picture.
    ASSERT_TRUE(settle());

    // None of the settings in the answer belongs to this tab, so it shows the page's text for an
    // empty one.
    screens::selectGameSettingsGroup("controls");
    frames(30);
    keepPng("game_settings_empty_tab.png");

    // The sheet stays open and no button is clicked: the App notices the replaced executable by
    // itself and asks it.
    placeScript("exit 3\n");
    ASSERT_TRUE(settle());
    frames(10);
    keepPng("game_settings_failed.png");

    std::filesystem::remove(exe);
    ASSERT_TRUE(settle());
    // With the executable gone the sheet is closed and opened again, so the picture shows what a
    // user meets when opening it without a built game.
    screens::openSheet(screens::SheetNone);
    frames(60);
    ASSERT_TRUE(openPage());
    keepPng("game_settings_missing.png");
}

} // namespace
} // namespace screenstest
