/*
 * Puts a game executable where the App looks for it, drives the App and the frame root until its
 * settings query has ended, and reads back what the page drew. SetUp works out the path in exe
 * once the base fixture has prepared the App, and the placing helpers write to that path. A test
 * usually places a game, then calls openPage, which opens the sheet and ends in settle. State that
 * outlives one test is cleared both before and after it.
 */
#include "tests/screens/game_settings_fixture.h"

#include "tests/screens/drawn_text.h"

#include "platform/input.h"
#include "platform/system.h"
#include "screens/frame_root.h"
#include "screens/sheets/game_settings.h"
#include "ui/context.h"

#include <fstream>

namespace screenstest {

void GameSettingsSheet::SetUp() {
    Sheets::SetUp();
    resetPage();
    testsupport::setEnv("ARO_GAME_SETTING", "");
    ui.height = 1600; // the whole page inside the sheet's scroll area
    exe = app.gameBuildDir() / app.gameExeName();
}

void GameSettingsSheet::TearDown() {
    resetPage();
    testsupport::setEnv("ARO_GAME_SETTING", "");
    Sheets::TearDown();
}

// The page's own state and the App's model are separate objects, so both are put back; clearing
// one would let a status or an answer from an earlier test show up in the next.
void GameSettingsSheet::resetPage() {
    screens::resetGameSettingsPage();
    app.gameSettings = launcher::GameSettings{};
}

void GameSettingsSheet::placeGame() {
    std::filesystem::create_directories(exe.parent_path());
    std::filesystem::copy_file(testsupport::hostPath(KOL_FAKE_GAME), exe,
                               std::filesystem::copy_options::overwrite_existing);
    // A later time than any script placed before, so the model sees a new build.
    std::filesystem::last_write_time(exe, std::filesystem::file_time_type::clock::now() +
                                              std::chrono::seconds(10));
}

void GameSettingsSheet::placeScript(const std::string& body) {
    std::filesystem::create_directories(exe.parent_path());
    std::filesystem::remove(exe);
    std::ofstream(exe, std::ios::binary) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
}

bool GameSettingsSheet::settle() {
    // A query can end and a newer executable be noticed a frame later: quiet for three frames.
    const double end = platform::now() + 20;
    // Frames in a row without a query. One more query sets it back to 0, so two quiet frames, a
    // query and three quiet frames end the loop only after the last three. Running out of time
    // leaves it below 3 and the result false.
    int32_t quiet = 0;
    while (quiet < 3 && platform::now() < end) {
        app.tick(platform::now());
        frame();
        quiet = app.askingGameSettings() ? 0 : quiet + 1;
        if (quiet == 0) platform::sleepSeconds(0.01);
    }
    return quiet >= 3;
}

bool GameSettingsSheet::openPage() {
    openAndSettle(screens::SheetGameSettings);
    return settle();
}

void GameSettingsSheet::arrow(uint64_t id, bool right) {
    // Focus is set directly instead of by Tab or a click, so the key reaches this widget wherever
    // it stands in the focus order.
    ui::requestFocus(id);
    ui::context.focusVisible = true;
    ui.pressKey(right ? platform::keyRight : platform::keyLeft,
                [this] { screens::drawFrame(app); });
}

uint64_t rowId(const std::string& key, const std::string& label, int32_t index) {
    // The scope must be the one the row pushes while drawing, or the id won't match. The pop keeps
    // the id stack balanced for later lookups.
    ui::pushId(key);
    const uint64_t id = index < 0 ? ui::getId(label) : ui::getIdIndexed(label, index);
    ui::popId();
    return id;
}

bool GameSettingsSheet::drew(std::string_view text) {
    ui.frame([this] { screens::gameSettingsPage(app, {20, 20, 560, 0}); });
    const bool found = drewText(text);
    frame(); // the sheet's frame again, for what follows
    return found;
}

} // namespace screenstest
