// The combined mode's home page: the emblem and name, the mode's options (hero, save sync,
// mission border, one program) saved to launcher.ini as they change, one action leading from
// the two discs through building both cities to playing, and the two city cards and the packs
// card.
#pragma once

#include "ui/rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {
struct App;
}

namespace screens {

// One city as the page shows it, rebuilt every frame.
struct CityDiscCard {
    std::string id;    // "tmo" or "aro"
    std::string title; // the game's title
    bool discOk = false;
    bool built = false;
    bool current = false;
    bool checking = false;
    std::string discLine; // after "Disc  ·  "
    std::string gameLine; // after "Game  ·  "
};

void ondrelHomePage(ui::Rect area);
ui::Rect ondrelHeroButtonRect(ui::Rect base, float px, std::string_view label, uint32_t icon);
// True on the frame the card is clicked.
bool cityDiscCard(const CityDiscCard& city, ui::Rect r);

// Both cities from the App, then replaced by a screenshot scenario's made-up values.
std::array<CityDiscCard, 2> ondrelCities(launcher::App& app);
// A screenshot scenario whose buttons start nothing ("ondrelready" is not one: it draws Play
// that does nothing).
bool ondrelDemoFlag();

// The disc and build decision.
enum OndrelMove : int32_t {
    OndrelPlay = 0,         // Play
    OndrelBuildAndPlay = 1, // build both, then play
    OndrelChooseDisc = 2,   // choose the next city's disc
};
struct OndrelDecision {
    OndrelMove move = OndrelPlay;
    std::string label; // the main button
    uint32_t icon = 0;
    std::string secondLabel; // "Update the build", "Build only" or empty
    std::string tooltip;     // of the second button
    std::string caption;
    int32_t captionRole = 0;
    std::string chooseId; // the city whose disc is next
};
OndrelDecision ondrelDecision(const std::array<CityDiscCard, 2>& cities, bool toolsMissing,
                              const std::string& packsNotice);
// The status line of the packs card.
std::string packsCardStatus(const launcher::App& app, bool secondDiscKnown);

} // namespace screens
