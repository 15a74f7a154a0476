#include "tests/screens/game_settings_fixture.h"

#include "platform/system.h"
#include "screens/frame.h"
#include "screens/sheets/game_settings.h"
#include "ui/context.h"
#include "ui/fonts.h"

#include <fstream>

namespace screenstest {

void GameSettingsSheet::SetUp() {
    Sheets::SetUp();
    screens::resetGameSettingsPage();
    testsupport::setEnv("ARO_GAME_SETTING", "");
    ui.height = 1600; // the whole page inside the sheet's scroll area
    exe = app.gameBuildDir() / app.gameExeName();
}

void GameSettingsSheet::TearDown() {
    screens::resetGameSettingsPage();
    testsupport::setEnv("ARO_GAME_SETTING", "");
    Sheets::TearDown();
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
    int32_t quiet = 0;
    while (quiet < 3 && platform::now() < end) {
        frame();
        quiet = screens::gameSettingsBusy() ? 0 : quiet + 1;
        if (quiet == 0) platform::sleepSeconds(0.01);
    }
    return quiet >= 3;
}

bool GameSettingsSheet::openPage() {
    openAndSettle(screens::SheetGameSettings);
    return settle();
}

void GameSettingsSheet::arrow(uint64_t id, bool right) {
    ui::requestFocus(id);
    ui::context.focusVisible = true;
    ui.pressKey(right ? 0x27 : 0x25, [this] { screens::drawFrame(app); });
}

uint64_t rowId(const std::string& key, const std::string& label, int32_t index) {
    ui::pushId(key);
    const uint64_t id = index < 0 ? ui::getId(label) : ui::getIdIndexed(label, index);
    ui::popId();
    return id;
}

namespace {

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string drawnLetters() {
    // The fake back end fills a glyph's bitmap with its glyph index, the code point's low bits:
    // enough for the Latin texts of these pages.
    const ui::GlyphAtlas& atlas = ui::glyphAtlas;
    std::string out;
    for (const draw::Instance& i : draw::list.main) {
        if (i.kind != draw::KindGlyph) continue;
        const int32_t u = int32_t(i.uv[0]), v = int32_t(i.uv[1]);
        if (u < 0 || v < 0 || u >= atlas.size || v >= atlas.size) continue;
        appendUtf8(out, atlas.pixels[size_t(v) * size_t(atlas.size) + size_t(u)]);
    }
    return out;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

bool GameSettingsSheet::drew(std::string_view text) {
    ui.frame([this] { screens::gameSettingsPage(app, {20, 20, 560, 0}); });
    const bool found = drawnLetters().find(withoutSpaces(text)) != std::string::npos;
    frame(); // the sheet's frame again, for what follows
    return found;
}

} // namespace screenstest
