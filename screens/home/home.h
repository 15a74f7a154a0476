// The home page (page 1): the game's title, its one big action (Play, Stop, the check, the
// packs, what set-up still needs), the crash banner or the check's error, and the cards to the
// set-up, the saves and the updates. In the combined mode it hands over to the combined page.
#pragma once

#include "ui/rect.h"
#include "ui/text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {
struct App;
}

namespace screens {

void homePage(ui::Rect area);

// What the action row shows, first match wins.
enum HomeAction : int32_t {
    HomeRunning = 0,       // the game runs: its time and Stop
    HomePacks = 1,         // Play waits for the packs, or the packs task runs
    HomeChecking = 2,      // no fresh report yet: Play disabled beside a spinner
    HomeCheckAgain = 3,    // the fresh check gave no answer
    HomePlayOrUpdate = 4,  // Play, and "Update the build" with its badge
    HomePlay = 5,          // Play
    HomeContinueSetup = 6, // set-up is not done
};
HomeAction homeAction(const launcher::App& app);

//- Pieces shared with the combined home page (home_parts.cpp)
// What both home pages lay out from: the page rectangle, the UI scale, the content's left
// margin and edge, the title's text size and the time the page's entrances start from.
struct HomeFrame {
    ui::Rect r;
    float s = 1, margin = 0, x = 0, bigSize = 0;
    double start = 0;
};
HomeFrame homeFrame(ui::Rect area);
// The stop button right of the row; "Stopping..." and disabled once a stop was asked.
void stopGameButton(launcher::App& app, ui::Rect row);
// The packs task's progress line in the row; sets the caption. False, drawing nothing, when
// Play is not waiting for the packs and no packs task runs.
bool packsProgressLine(launcher::App& app, ui::Rect row, std::string& caption);
// The base rectangle widened to fit a brand-font button of that label and text size (pixels).
ui::Rect heroButtonRect(ui::Rect base, float px, std::string_view label, uint32_t icon);
// The alpha bytes at the top and the bottom of the home pages' cards and panels: the backdrop
// seen through them cannot pull their text below 4.5:1 in either theme.
constexpr uint32_t homeSurfaceTop = 0xeb, homeSurfaceBottom = 0xe0;
// A panel under text that would otherwise stand on the backdrop: the card colour in those
// alphas, 12-unit corners, the ink hairline at 7 % of its alpha.
void homePanel(ui::Rect r);
// A card's shadow, body and border, lifted by its hover h (0..1); returns the lifted top.
float homeCardBody(ui::Rect r, float h);
// A card's focus ring around the lifted card, at the focus f (0..1); nothing below 0.01.
void homeCardFocus(ui::Rect r, float y, float f);
// One clickable card with an icon disc, a title, a subtitle and a chevron.
bool homeCard(std::string_view idLabel, ui::Rect r, uint32_t icon, uint32_t colour,
              std::string_view title, std::string_view subtitle);

//- Texts of the page (home_parts.cpp)
std::string setupCardSubtitle(const launcher::App& app);
std::string savesCardSubtitle(const launcher::App& app);
struct UpdatesCard {
    std::string title, subtitle;
    uint32_t icon = 0;
    int32_t colourRole = 0;
};
UpdatesCard updatesCard(const launcher::App& app);
// The tooltip of "Update the build": the report's first build reason, capitalised.
std::string updateBuildTooltip(const launcher::App& app);
// The game ended badly, is not running again and the banner was not dismissed.
bool crashBannerShown(const launcher::App& app);
// The "stale" screenshot scenario, with a fresh report in: counts as "build" to do.
bool staleDemo(const launcher::App& app);

//- Paragraphs wrapped once (home_text.cpp)
// The home pages' texts change rarely: each is wrapped once per slot, size and width and kept
// until the fonts or the glyph atlas start again (a few dozen at most).
struct WrappedText {
    std::vector<std::string> lines;
    float lineHeight = 0; // ceil(px x line factor), as ui::drawParagraph spaces its lines
    float height = 0;     // all lines
    mutable std::vector<ui::KeptText> drawn; // each line's records as drawWrapped last drew it
};
// Valid until the next call.
const WrappedText& wrappedText(int32_t slot, float px, float maxWidth, std::string_view text,
                               float lineFactor);
// Draws the lines from (x, y) as ui::drawParagraph does; returns their height.
float drawWrapped(int32_t slot, float px, float x, float y, uint32_t colour,
                  const WrappedText& text);
// ui::drawTextInRect (align 0 left, 1 centred, else right) through a kept ellipsis and width.
void drawLineOnce(int32_t slot, float px, ui::Rect rect, uint32_t colour, std::string_view text,
                  int32_t align = 0);
// ui::drawParagraph through the kept wrapping.
float drawParagraphOnce(int32_t slot, float px, float x, float y, float maxWidth, uint32_t colour,
                        std::string_view text, float lineFactor);

} // namespace screens
