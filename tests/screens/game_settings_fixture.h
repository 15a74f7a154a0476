// The game settings page's tests: the sheets' fixture with the page's model fresh, a game placed
// where the App looks for it (the stand-in game, or a shell script standing in for one), frames
// until the game has answered, and whether the page drew a text.
#pragma once

#include "tests/screens/sheets_fixture.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace screenstest {

class GameSettingsSheet : public Sheets {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The page's state and the App's model as at process start.
    void resetPage();
    // The stand-in game as the current game's executable.
    void placeGame();
    // A shell script as the executable (its body after the #! line).
    void placeScript(const std::string& body);
    // Ticks of the App and frames of the frame root until no query has run for three frames
    // (at most 20 s).
    bool settle();
    // Opens the game settings sheet and settles it.
    bool openPage();
    // One frame with the arrow key pressed while the ring is on the widget.
    void arrow(uint64_t id, bool right);
    // The page drew the text: one frame of the page alone in a column at the window's left,
    // since the fake fonts move glyphs right by their sub-pixel phase, past the sheet's clip.
    bool drew(std::string_view text);

    std::filesystem::path exe;
};

// The id of a label inside a row's scope (the setting's key); indexed when index >= 0.
uint64_t rowId(const std::string& key, const std::string& label, int32_t index = -1);

} // namespace screenstest
