// The game settings page: asks the built game again whenever the sheet is opened, the game
// ends or the executable changes; shows the asking, missing and failed states, or the tabs with
// their headed rows, the status line, reset and the ini file's button and footer.
//
// Index: state | rules | environment setting | states before the settings | page
#include "screens/sheets/game_settings.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "platform/system.h"
#include "screens/sheets/setting_rows.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace screens {

//~ State

namespace {

// The position is the tab's number: page.group, the result of settingGroupOf and the tab strip all
// rely on this order. groupCount has to be changed along with the list.
constexpr const char* groupNames[] = {"Display", "World", "Audio", "Controls", "Game"};
constexpr int32_t groupCount = 5;

// What the page remembers from frame to frame. There is a single instance, and
// resetGameSettingsPage replaces it as a whole.
struct PageState {
    GameSettingsStatus status;
    int32_t group = 0;
    // The frame on which the page was last drawn; a gap since then means it was out of sight.
    uint64_t lastFrame = 0;
    bool gameWasRunning = false;
    // Set once the environment setting has been dealt with, whether it was applied, refused or
    // malformed.
    bool envApplied = false;
    // The reset button has been clicked once and waits for the confirming click.
    bool resetArmed = false;
};

PageState page;

// Changes the ASCII letters and nothing else. The bytes of longer UTF-8 characters pass through
// whole, such as the middle dot that settingHeading puts in.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// A body paragraph across the area; y moves below it and the gap.
void paragraph(ui::Rect area, float& y, float px, float lineFactor, uint32_t colour,
               const std::string& text, float gap) {
    // The drawing call returns the paragraph's height, so y ends up where the next item starts.
    y += ui::drawParagraph(0, px, area.x, y, area.w, colour, text, lineFactor) + gap;
}

} // namespace

// A reference to the live status: its contents change with the next message or page reset.
const GameSettingsStatus& gameSettingsStatus() {
    return page.status;
}

// The message is tied to the tab open at this moment and is shown on that tab alone. An empty text
// hides the line.
void setGameSettingsStatus(std::string text, uint32_t colour) {
    page.status.text = std::move(text);
    page.status.colour = colour;
    page.status.group = page.group;
}

int32_t gameSettingsGroup() {
    return page.group;
}

// Clearing lastFrame makes the next draw count as a fresh opening, which asks the game again;
// clearing envApplied lets the environment setting be applied once more.
void resetGameSettingsPage() {
    page = PageState{};
}

// Just the names are lowered, so the text has to come in lower case: "audio" selects the third
// tab, "Audio" matches nothing. Unknown text leaves the tab as it is.
void selectGameSettingsGroup(const std::string& text) {
    for (int32_t i = 0; i < groupCount; ++i)
        if (lowerAscii(groupNames[i]) == text) page.group = i;
}

//~ Rules

std::string settingHeading(const launcher::Json& item) {
    // The page name is left out for Display, Graphics and the World section. A section "Volume" on
    // page "Audio" becomes "Audio", the dot, "Volume". The page gathers rows by comparing these
    // strings, so settings of one section must yield the same text.
    const std::string itemPage = item.get("page").str();
    const std::string section = item.get("section").str();
    if (itemPage == "Display" || itemPage == "Graphics" || section == "World") return section;
    return itemPage + "  \u00B7  " + section;
}

bool iniOpenable(const std::filesystem::path& path) {
    // The game's answer names the file: the shell opens only a settings file, never a program.
    return launcher::isIniFile(path);
}

//~ Environment setting

bool parseEnvSetting(std::string_view text, EnvSetting& out) {
    // Cleared first, so without a "=" the caller gets an empty setting and not the remains of an
    // earlier one. The first "=" splits; further ones belong to the value.
    out = EnvSetting{};
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    out.key = std::string(text.substr(0, equals));
    out.valueText = std::string(text.substr(equals + 1));

    // A view into out.valueText, which therefore must not change until the parsing is done.
    const std::string_view number = std::string_view(out.valueText);
    // Reads the number as C's atoi does: leading white space, one optional sign, then digits up to
    // the first other character. " -12abc" gives the value -12 and the number text "-12"; a text
    // without digits gives 0, which counts as in range.
    size_t i = 0;
    while (i < number.size() && (number[i] == ' ' || (number[i] >= '\t' && number[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        negative = number[i] == '-';
        out.numberText += number[i];
        ++i;
    }
    // Accumulated as a magnitude that stops growing once it is past the int range.
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        out.numberText += number[i];
        // The last multiplication starts from at most 2147483648, so the magnitude ends below
        // 21474836490, far inside 64 bits, however many digits follow. The digits themselves are
        // all kept in numberText for the message.
        if (magnitude <= limit) magnitude = magnitude * 10 + (number[i] - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Compared after the sign is applied, since the range is lopsided: -2147483648 fits,
    // 2147483648 does not.
    out.inRange = value >= std::numeric_limits<int32_t>::min() &&
                  value <= std::numeric_limits<int32_t>::max();
    // 0 here can also mean out of range, so callers must look at inRange first.
    out.value = out.inRange ? int32_t(value) : 0;
    return true;
}

namespace {

// The item of the document with that key, or null.
const launcher::Json& itemOf(const launcher::GameSettings& gameSettings, const std::string& key) {
    // The first item with the key wins. The result points into the schema, so it lasts no longer
    // than the current answer of the game.
    const launcher::Json& settings = gameSettings.schema.get("settings");
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings.at(i).get("key").str() == key) return settings.at(i);
    return launcher::jsonNull();
}

void applyEnvSetting(launcher::App& app) {
    if (page.envApplied) return;
    const std::string text = platform::environmentVariable("ARO_GAME_SETTING");
    if (text.empty()) return;
    // Set before parsing, so a malformed text is dropped after one try and not parsed again on
    // each frame. With the variable empty or unset the flag stays false.
    page.envApplied = true;
    EnvSetting setting;
    if (!parseEnvSetting(text, setting)) return;
    if (setting.inRange) {
        applyGameSetting(app, setting.key, setting.value, setting.key, setting.valueText);
        return;
    }
    // No int holds the number: refused as the model refuses a value it does not take.
    const launcher::Json& item = itemOf(app.gameSettings, setting.key);
    // A null item means the schema lacks the key altogether; otherwise the setting exists and just
    // the number is refused, named by the setting's visible label.
    setGameSettingsStatus(item.kind == launcher::Json::Null
                              ? "The game has no setting " + setting.key
                              : "The game doesn't take " + setting.numberText + " for " +
                                    item.get("label").str(),
                          ui::colour(ui::role::danger));
}

//~ States before the settings

// The asking, missing and failed states; true when one of them ended the page.
bool notLoaded(launcher::App& app, ui::Rect area, float& y) {
    // Decided in order: the status "missing", then any other text, which is the failure message
    // itself and is shown as it stands, then no schema yet. An empty status with a schema draws
    // nothing and lets the page go on. When true is returned, y is already below what was drawn.
    const float s = ui::context.scale;
    launcher::GameSettings& gameSettings = app.gameSettings;
    const std::string& status = gameSettings.status;
    if (status == "missing") {
        paragraph(area, y, 14.5f * s, 1.45f, ui::colour(ui::role::warning),
                  std::string("Build ") + app.gameTitle() +
                      " first: the settings come from the game itself (" +
                      launcher::pathToUtf8(gameSettings.exePath) + ").",
                  8 * s);
        return true;
    }
    if (!status.empty()) {
        paragraph(area, y, 14.5f * s, 1.45f, ui::colour(ui::role::danger), status, 8 * s);
        const char* label = "Ask the game again";
        if (ui::button(label, {area.x, y, ui::buttonWidth(label, true), 38 * s},
                       ui::ButtonSecondary, ui::iconRefresh, !app.gameRunning))
            gameSettings.reload(gameSettings.exePath, true);
        y += 48 * s;
        return true;
    }
    // No failure and no schema: the answer is still awaited.
    if (!gameSettings.schema.isObject()) {
        const uint32_t secondary = ui::colour(ui::role::textSecondary);
        ui::spinner(area.x + 9 * s, y + 11 * s, 7 * s, secondary, 1.8f * s);
        ui::drawTextInRect(0, 14.5f * s, {area.x + 26 * s, y, area.w, 22 * s}, secondary,
                           "Asking the game for its settings...", 0);
        y += 34 * s;
        return true;
    }
    return false;
}

} // namespace

//~ Page

float gameSettingsPage(launcher::App& app, ui::Rect area) {
    const float s = ui::context.scale;
    float y = area.y;
    launcher::GameSettings& gameSettings = app.gameSettings;

    //- Ask the game (again) when the sheet comes back or the game has ended
    const bool refresh =
        ui::context.frame > page.lastFrame + 1 || (page.gameWasRunning && !app.gameRunning);
    // Updated after refresh has been worked out from the old values. Drawn on frames 10 and 11 the
    // page sees 11 > 11, no refresh; back on frame 30 it sees 30 > 12 and asks again. The end of
    // the game likewise shows for a single frame, as the running flag differs from the remembered
    // one just then.
    page.lastFrame = ui::context.frame;
    page.gameWasRunning = app.gameRunning;
    app.gameSettingsShown = true; // the App's tick follows the query from the next frame on
    // Called on each frame with the current path, so a changed executable is noticed without a
    // refresh. The forced refresh is held back while a query is under way, so as not to ask twice.
    gameSettings.reload(app.gameBuildDir() / app.gameExeName(), refresh && !gameSettings.asking());
    // Keeps frames coming while the game is asked, so the spinner turns and the answer shows
    // without any input.
    if (gameSettings.asking()) ui::requestFrame();

    //- Heading and introduction
    ui::drawSectionLabel(area.x, y, ui::colour(ui::role::accent), upperAscii(app.gameTitle()), s);
    y += 24 * s;
    paragraph(area, y, 14.5f * s, 1.45f, ui::colour(ui::role::textSecondary),
              "The game's own settings, as " + app.gameExeName() +
                  " lists them. Changes apply the next time the game starts. While playing, press "
                  "F2 to change them live (F5 trainer, F6 free camera); key bindings and presets "
                  "are there too.",
              10 * s);
    // Everything further down relies on the schema being an object.
    if (notLoaded(app, area, y)) return y;

    // Has to follow the test above, as it looks settings up in the schema, and comes before the
    // rows, so its outcome is visible in the same frame.
    applyEnvSetting(app);
    // Read once, so the warning, the rows and the reset button agree within the frame.
    const bool running = app.gameRunning;
    if (running)
        paragraph(area, y, 14.5f * s, 1.45f, ui::colour(ui::role::warning),
                  "The game is running: change its settings there with F2 (it would overwrite "
                  "changes made here). Quit it to change them here.",
                  8 * s);

    //- Tabs
    static const std::vector<std::string> tabs(std::begin(groupNames), std::end(groupNames));
    // The clicked tab is written to page.group, so the rows, the status line and the reset button
    // below already belong to the new tab.
    ui::segmented("#game-groups", {area.x, y, area.w, 38 * s}, tabs, page.group, true);
    y += 54 * s;

    //- Headed rows of the selected tab
    const launcher::Json& settings = gameSettings.schema.get("settings");
    // Collected in order of first appearance, without repeats. Settings with the headings A, B, A
    // thus give A with two rows and then B with one, even though the schema lists them apart.
    std::vector<std::string> headings;
    for (size_t i = 0; i < settings.size(); ++i) {
        if (settingGroupOf(settings.at(i)) != page.group) continue;
        const std::string heading = settingHeading(settings.at(i));
        if (std::find(headings.begin(), headings.end(), heading) == headings.end())
            headings.push_back(heading);
    }
    // Holds the keys of this tab's rows and no others: it is the list the reset works on, so other
    // tabs keep their values.
    std::vector<std::string> shownKeys;
    for (const std::string& heading : headings) {
        ui::drawSectionLabel(area.x, y, ui::colour(ui::role::muted), upperAscii(heading), s);
        y += 24 * s;
        for (size_t i = 0; i < settings.size(); ++i) {
            const launcher::Json& item = settings.at(i);
            if (settingGroupOf(item) != page.group || settingHeading(item) != heading) continue;
            shownKeys.push_back(item.get("key").str());
            // The height is passed as 0 because the row works it out itself and returns it.
            y += settingRow(app, item, {area.x, y, area.w, 0}, running);
        }
        y += 6 * s;
    }
    if (headings.empty())
        paragraph(area, y, 14.5f * s, 1.45f, ui::colour(ui::role::muted),
                  "Nothing here for this game.", 8 * s);

    //- Status line and separator
    if (!page.status.text.empty() && page.status.group == page.group)
        paragraph(area, y, 13 * s, 1.35f, page.status.colour, page.status.text, 8 * s);
    draw::fillRoundRect({area.x, y + 4 * s, area.w, 1},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.06f), {});

    //- Reset and the ini file
    const float row = y + 22 * s;
    const std::string name = groupNames[page.group];
    const std::string resetLabel =
        page.resetArmed ? "Reset " + name + ": sure?" : "Reset " + name + " to defaults";
    // The label changes when the button is armed, so its width is measured each frame and the
    // button to its right moves along.
    const float resetWidth = ui::buttonWidth(resetLabel, true);
    if (ui::button(resetLabel, {area.x, row, resetWidth, 38 * s},
                   page.resetArmed ? ui::ButtonDanger : ui::ButtonGhost, ui::iconUndo, !running)) {
        // The first click arms and turns the button red, the second one resets. It is disarmed
        // before the attempt, so after a failure two clicks are needed again.
        if (!page.resetArmed) {
            page.resetArmed = true;
        } else {
            page.resetArmed = false;
            std::string error;
            if (gameSettings.resetToDefaults(shownKeys, error))
                setGameSettingsStatus(name + ": back to the game's defaults.",
                                      ui::colour(ui::role::success));
            else
                setGameSettingsStatus(error, ui::colour(ui::role::danger));
        }
    }
    // The path comes from the game's answer, so the button that hands it to the shell is enabled
    // just when it passes the settings file test.
    const bool iniExists = iniOpenable(gameSettings.iniPath);
    const char* openLabel = "Open aro.ini";
    if (ui::button(openLabel,
                   {area.x + resetWidth + 8 * s, row, ui::buttonWidth(openLabel, true), 38 * s},
                   ui::ButtonGhost, ui::iconDocument, iniExists))
        platform::openPath(gameSettings.iniPath);
    y = row + 48 * s;

    //- Footer
    const std::string footer =
        "Saved in " + launcher::pathToUtf8(gameSettings.iniPath) +
        ", the file the game reads and writes. A dot marks a setting changed from the game's "
        "default; hover a name for its whole description.";
    // The result is the y below the footer, the same measure the early return above gives for an
    // unfinished page.
    return y + ui::drawParagraph(0, 13 * s, area.x, y, area.w, ui::colour(ui::role::muted), footer,
                                 1.35f);
}

} // namespace screens
