// The combined home page. Index:
//   City records   both cities from the App and the screenshot scenarios
//   Decision       the disc and build decision and the packs card's line
//   Cards          the city card and the packs card
//   Page           header, options, action area, caption, one-program row, cards
#include "screens/home/combined_home.h"

#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "screens/actions.h"
#include "screens/backdrop/emblem.h"
#include "screens/choosers.h"
#include "screens/formatting.h"
#include "screens/home/home.h"
#include "screens/page_helpers.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

// A middle dot in UTF-8 with two spaces on each side, put between the parts of a status line.
const char* const dot = "  \xC2\xB7  ";

// Reads the build part of a doctor report. ondrelCities also calls this with the other city's
// report before it tests whether that is an object; that test picks the text of the game line.
void fillBuild(CityDiscCard& c, const launcher::Json& report) {
    c.built = report.get("build").get("built").isTrue();
    c.current = report.get("build").get("current").isTrue();
}

// Builds a record for a screenshot scenario. One flag sets both built and current, so a sample
// city is either up to date or not built, and the out-of-date state can't be shown this way.
CityDiscCard made(const char* id, bool disc, bool built, const char* discLine,
                  const char* gameLine) {
    CityDiscCard c;
    c.id = id;
    c.title = launcher::gameTitle(id);
    c.discOk = disc;
    c.built = c.current = built;
    c.discLine = discLine;
    c.gameLine = gameLine;
    return c;
}

} // namespace

//~ City records

bool ondrelDemoFlag() {
    // "ondrelready" is left out on purpose of this list: drawDecision and drawActionArea test for
    // it separately, and in that scenario both discs are present, so the city cards take no clicks
    // anyway.
    const std::string& d = state.demo;
    return d == "ondreltmo" || d == "ondreldiscs" || d == "ondrelnone";
}

// Index 0 is Tesmire's record ("tmo") and index 1 is Sollara's ("aro"). The decision, the cards
// and the packs card rely on that order.
std::array<CityDiscCard, 2> ondrelCities(launcher::App& app) {
    std::array<CityDiscCard, 2> c;
    CityDiscCard& first = c[0];
    first.id = "tmo";
    first.title = launcher::gameTitle("tmo");
    first.discOk = app.current.discCheck.ok;
    fillBuild(first, app.current.report);
    // A report from the cache fills in built and current at once but still counts as checking.
    // cityGlyphKind and drawActionArea ignore the check for a city that is already built, so a
    // cached good build can be played without waiting.
    first.checking = !app.reportReady || app.reportFromCache;
    first.discLine = discStatusText(app);
    first.gameLine = gameStatusText(app);

    CityDiscCard& second = c[1];
    second.id = "aro";
    second.title = launcher::gameTitle("aro");
    second.discOk = !app.discFor("aro").empty();
    fillBuild(second, app.otherReport);
    second.checking = !app.otherReportReady;
    second.discLine = second.discOk ? "USA, verified" : "Not chosen yet";
    // current is tested before built, because a build that is up to date is normally built as well
    // and would otherwise read as needing an update. Without a report object the line says
    // Checking until the other report is ready, and after that Couldn't check.
    if (app.otherReport.isObject())
        second.gameLine = second.current ? "Built, up to date"
                          : second.built ? "Needs an update"
                                         : "Not built yet";
    else
        second.gameLine = second.checking ? "Checking" : "Couldn't check";

    // The scenarios replace the live records as a whole, so this has to come after they are
    // filled. "ondreltmo" has the first disc only, "ondreldiscs" both discs and no builds,
    // "ondrelnone" nothing, and "ondrelready" both games built.
    const std::string& d = state.demo;
    if (d == "ondreltmo" || d == "ondreldiscs") {
        c[0] = made("tmo", true, false, "USA, verified", "Not built yet");
        c[1] = d == "ondreltmo" ? made("aro", false, false, "Not chosen yet", "Needs its disc")
                                : made("aro", true, false, "USA, verified", "Not built yet");
    } else if (d == "ondrelnone") {
        c[0] = made("tmo", false, false, "Not chosen yet", "Needs its disc");
        c[1] = made("aro", false, false, "Not chosen yet", "Needs its disc");
    } else if (d == "ondrelready") {
        c[0] = made("tmo", true, true, "USA, verified", "Built, up to date");
        c[1] = made("aro", true, true, "USA, verified", "Built, up to date");
    }
    return c;
}

//~ Decision

OndrelDecision ondrelDecision(const std::array<CityDiscCard, 2>& cities, bool toolsMissing,
                              const std::string& packsNotice) {
    // Works from its arguments alone and starts nothing; drawDecision carries out the move. A
    // missing disc comes before any build, and a build that is out of date doesn't stop Play.
    OndrelDecision d;
    d.captionRole = ui::role::textSecondary;
    if (cities[0].discOk && cities[1].discOk) {
        if (cities[0].current && cities[1].current) {
            d.move = OndrelPlay;
            d.label = "Play";
            d.icon = ui::iconPlay;
            // A packs notice takes the place of the usual hint and is shown in the warning colour,
            // but the move stays Play.
            if (!packsNotice.empty()) {
                d.caption = packsNotice;
                d.captionRole = ui::role::warning;
            } else {
                d.caption = "Two games at once: a strong PC helps.";
            }
            return d;
        }
        // Both discs are here but at least one build isn't current, so if anyCurrent is true
        // exactly one city is left to build, and subject names it. With Tesmire current and
        // Sollara out of date, subject is Sollara's title; with neither current it is "both
        // cities".
        const bool bothBuilt = cities[0].built && cities[1].built;
        const bool anyCurrent = cities[0].current || cities[1].current;
        const std::string subject = !anyCurrent
                                        ? std::string("both cities")
                                        : (cities[0].current ? cities[1].title : cities[0].title);
        // With two builds, even old ones, the main button plays and the second one updates. With a
        // build missing, the main button builds and then plays, and the second one only builds. An
        // old build beside a missing one falls in the second case.
        d.move = bothBuilt ? OndrelPlay : OndrelBuildAndPlay;
        d.label = bothBuilt ? "Play" : "Build and play";
        d.icon = bothBuilt ? ui::iconPlay : ui::iconWrench;
        d.secondLabel = bothBuilt ? "Update the build" : "Build only";
        // This is the second button's tooltip. It says "stays here" because that button calls
        // buildAndPlayBoth with false.
        d.tooltip = "Builds " + subject + ", one after the other, and stays here.";
        if (!bothBuilt)
            d.caption = "Builds " + subject +
                        " from your discs, one city after the other (minutes, once)" +
                        (toolsMissing ? ", after the build tools" : "") +
                        ". The game starts when it is done.";
        else
            d.caption = (anyCurrent ? subject + " is" : std::string("Both cities are")) +
                        " out of date: the game still plays; updating builds it again.";
        return d;
    }
    // The case of two discs has returned above, so the city picked here does lack its disc. With
    // both missing, Tesmire comes first, which is what the caption asks for.
    const CityDiscCard& next = cities[0].discOk ? cities[1] : cities[0];
    d.move = OndrelChooseDisc;
    d.chooseId = next.id;
    d.label = "Choose " + next.title + " disc";
    d.icon = ui::iconFolder;
    if (cities[0].discOk || cities[1].discOk)
        d.caption = next.title + "'s disc is next. Or drop its .iso on this window.";
    else
        d.caption = "Both cities are built from your own two discs, once. Pick " + cities[0].title +
                    " first, or drop an .iso on this window.";
    return d;
}

// The order of the tests decides what shows: a missing second disc hides any pack counts, and a
// failure hides the ready count. With 1 failed, 3 built and 4 current the line reports the 1
// failure; with none failed it says 7 ready. If the lists are empty, it falls through to the
// general description.
std::string packsCardStatus(const launcher::App& app, bool secondDiscKnown) {
    if (!secondDiscKnown) return "Made from your Sollara Ondrel disc once it is chosen";
    if (app.packs.isObject()) {
        const size_t failed = app.packs.get("failed").size();
        const size_t ready = app.packs.get("built").size() + app.packs.get("current").size();
        if (failed > 0) return std::to_string(failed) + " couldn't be made (Play goes on)";
        if (ready > 0) return std::to_string(ready) + " ready" + dot + "checked before each Play";
    }
    return "Pell's swimming, Sollara's cars";
}

//~ Cards

namespace {

// The order matters. A city already built doesn't go back to the checking glyph while it is
// checked again, and a missing disc outranks the build, so a built city without its disc shows as
// still to do.
int32_t cityGlyphKind(const CityDiscCard& c) {
    if (c.checking && !c.built) return StepChecking;
    if (!c.discOk) return StepTodo;
    if (c.current) return StepDone;
    if (c.built) return StepAttention;
    return StepTodo;
}

} // namespace

// The card takes clicks only while its disc is missing. Index 77 with the city's id is the card's
// own id, which drawCards uses again for the tooltip, and 78 is the glyph's, so the two keep
// separate state.
bool cityDiscCard(const CityDiscCard& city, ui::Rect r) {
    const float s = ui::context.scale;
    const ui::Interaction in = ui::interact(ui::getIdIndexed(city.id, 77), r, !city.discOk, true);
    // The interaction may come without a state, and then hover and focus count as 0.
    const float h = in.state ? in.state->hover : 0;
    const float f = in.state ? in.state->focus : 0;
    // The glyph, the texts and the focus ring are placed from the y that homeCardBody returns, not
    // from r.y, so that they stay with the card's body wherever it is drawn.
    const float y = homeCardBody(r, h);
    ui::statusGlyph(ui::getIdIndexed(city.id, 78), r.x + 30 * s, y + 30 * s, 11 * s,
                    cityGlyphKind(city), 0);
    drawLineOnce(1, 14.5f * s, {r.x + 52 * s, y + 16 * s, r.w - 70 * s, 28 * s},
                 ui::colour(ui::role::text), city.title, 0);
    // Without a disc the record's own discLine is replaced by a prompt that says the card can be
    // clicked.
    drawLineOnce(0, 13 * s, {r.x + 52 * s, y + 42 * s, r.w - 70 * s, 20 * s},
                 ui::colour(ui::role::textSecondary),
                 std::string("Disc") + dot +
                     (city.discOk ? city.discLine : "Not chosen yet: click to choose"),
                 0);
    drawLineOnce(0, 13 * s, {r.x + 52 * s, y + 62 * s, r.w - 70 * s, 20 * s},
                 ui::colour(ui::role::textSecondary), std::string("Game") + dot + city.gameLine, 0);
    if (!city.discOk)
        ui::drawGlyphCentered(3, 13 * s, r.x + r.w - 24 * s, y + 30 * s,
                              ui::colourAt(ui::role::accent, 0.6f + 0.4f * h), ui::iconFolder);
    homeCardFocus(r, y, f);
    return in.clicked;
}

namespace {

// Unlike a city card this one takes clicks in every state, also before the second disc is known,
// as it opens the Mods sheet and starts no work.
bool packsCard(const launcher::App& app, ui::Rect r, bool secondDiscKnown) {
    const float s = ui::context.scale;
    const ui::Interaction in = ui::interact(ui::getId("#ondrel-packs"), r, true, true);
    const float h = in.state ? in.state->hover : 0;
    const float f = in.state ? in.state->focus : 0;
    const float y = homeCardBody(r, h);
    const uint32_t accent = ui::colour(ui::role::accent);
    draw::circle(r.x + 30 * s, y + 30 * s, 14 * s, ui::withAlpha(accent, 0x24));
    ui::drawGlyphCentered(3, 14 * s, r.x + 30 * s, y + 30 * s, accent, ui::iconList);
    drawLineOnce(1, 14.5f * s, {r.x + 52 * s, y + 16 * s, r.w - 70 * s, 28 * s},
                 ui::colour(ui::role::text), "Ondrel packs", 0);
    drawLineOnce(0, 13 * s, {r.x + 52 * s, y + 42 * s, r.w - 66 * s, 20 * s},
                 ui::colour(ui::role::textSecondary), packsCardStatus(app, secondDiscKnown), 0);
    drawLineOnce(0, 13 * s, {r.x + 52 * s, y + 62 * s, r.w - 66 * s, 20 * s},
                 ui::colour(ui::role::textSecondary), "Made before Play, from your discs", 0);
    homeCardFocus(r, y, f);
    return in.clicked;
}

//~ Page

// The shared frame, the header's top, the paragraphs' and the controls' widths.
struct Layout : HomeFrame {
    float yt = 0, wp = 0, control = 0;
};

// The header's bottom: below the title, and at least the emblem's height.
float headerBottom(const Layout& l) {
    // drawHeader picks the title's size with the same expression. The two must stay equal, because
    // ondrelHomePage uses this height to decide on the descriptions before anything is drawn.
    const float px = (ui::fontAvailable(5) ? 58 : 50) * l.s;
    const ui::PixelMetrics m = ui::fontMetrics(5, px);
    return std::max(l.yt + 24 * l.s + m.ascent + m.descent, l.yt + 78 * l.s);
}

// Returns headerBottom and not a height of its own, so what follows starts where the room
// calculation assumed it would.
float drawHeader(const Layout& l, double start) {
    const float s = l.s;
    beginEntrance(start, 0, 14);
    // Drawn before the emblem so that it lies underneath, and 8 units lower so that it shows below
    // the lower edge.
    draw::shadow({l.x, l.yt + 8 * s, 78 * s, 78 * s},
                 ui::scaleAlpha(ui::colour(ui::role::shadow), 0.5f), 16 * s, 16 * s);
    drawOndrelEmblem({l.x, l.yt, 78 * s, 78 * s}, true);
    const float xt = l.x + 78 * s + 22 * s;
    // The spaces after the escape are needed: a hex escape takes in every hex digit that follows,
    // so the E of the next word would become part of it.
    ui::drawSectionLabel(xt, l.yt + 4 * s, ui::colour(ui::role::accent),
                         "KAVRO ONDREL ZUZOZIZODI  \xC2\xB7  EXPERIMENTAL", s);
    const float px = (ui::fontAvailable(5) ? 58 : 50) * s;
    const float y1 = l.yt + 24 * s;
    const ui::PixelMetrics m = ui::fontMetrics(5, px);
    const float tw = ui::measureText(5, px, "Kavro Ondrel");
    draw::shadow({xt, y1 + 0.35f * m.ascent, tw, 0.6f * m.ascent},
                 ui::withAlpha(ui::colour(ui::role::accent), 0x29), 26 * s, 10 * s);
    ui::drawText(5, px, xt - 2 * s, y1 + m.ascent, ui::colour(ui::role::text), "Kavro Ondrel");
    endEntrance();
    return headerBottom(l);
}

// Both optionsHeight and drawOptions take the text from here, so the measured and the drawn
// paragraph are the same. Any hero value other than "city" and "dovan" reads as Pell, as it does
// in the hero control.
std::string introText(const launcher::App& app) {
    std::string intro = "Tesmire and Sollara at once. You play Tesmire; Sollara stands across "
                        "the sea, east of Harnvik. Drive over the bridge (it ends at the "
                        "airport in Sollara) or cross by boat, and ";
    intro += app.hero == "city"    ? "Pell takes over in Sollara."
             : app.hero == "dovan" ? "you are still Dovan, in Sollara."
                                   : "you are still Pell, in Sollara.";
    return intro;
}

// The descriptions under the three options.
struct OptionTexts {
    const char* hero;
    const char* sync;
    const char* border;
};

// The three pointers refer to string literals, so they stay valid after the return and nobody has
// to free them.
OptionTexts optionTexts(const launcher::App& app) {
    return {app.hero == "city"
                ? "Dovan in Tesmire, Pell in Sollara. Cutscenes keep each city's own hero."
                : "One hero in both cities, in his own outfits. Cutscenes keep each city's own "
                  "hero.",
            app.saveSync ? "Sollara saves go back to your Sollara card (backed up first)."
                         : "Sollara keeps a card of its own. Your Sollara saves stay as they are.",
            "While a mission runs, crossing the border fails the mission, or the border holds "
            "you back so you stay in the city."};
}

// Measures with the same font, width and line spacing (1.45) that drawOptions draws with. A change
// to one of them there must be made here too, or the panel and the action row no longer match the
// text.
float paragraphHeight(const Layout& l, std::string_view text, float px) {
    return wrappedText(0, px * l.s, l.wp, text, 1.45f).height;
}

// From the introduction's top to the action row, with the descriptions under their controls
// or without them (then 10 units stand between the controls, 16 before the action).
float optionsHeight(const launcher::App& app, const Layout& l, bool described) {
    // Adds up the steps drawOptions takes. Without descriptions these are 44 + 2 for the hero
    // control, 34 + 6 for the save toggle and 44 + 8 for the border control, which gives the 46,
    // 40 and 52 units here.
    const float s = l.s;
    const float intro = paragraphHeight(l, introText(app), 16) + 14 * s;
    if (!described) return intro + 46 * s + 40 * s + 52 * s;
    const OptionTexts t = optionTexts(app);
    return intro + 44 * s + paragraphHeight(l, t.hero, 13) + 18 * s + 34 * s +
           paragraphHeight(l, t.sync, 13) + 14 * s + 44 * s + paragraphHeight(l, t.border, 13) +
           18 * s;
}

// The descriptions stand under their controls while the page has room for them, the action
// with a two-line caption, the one-program row and the cards; otherwise they are the
// controls' tooltips, and the action and the cards keep their room.
bool roomForDescriptions(launcher::App& app, const Layout& l, float y) {
    // Reserves what drawActionArea will use: 72 units for the row and its gap, two caption lines,
    // 46 for the one-program row if it shows, and the 12-unit gap drawCards asks for. At scale 1
    // the caption part is 2 * 19 + 12 = 50, so 134 units must be free below the options, or 180
    // with that row. cardsTop must equal top in drawCards.
    const float s = l.s;
    const float caption = 2 * std::ceil(13 * s * 1.45f) + 12 * s;
    const float oneProgram = app.oneProgramBuilt() && !app.gameRunning ? 46 * s : 0;
    const float cardsTop = l.r.y + l.r.h - 36 * s - 92 * s;
    return y + optionsHeight(app, l, true) + 72 * s + caption + oneProgram + 12 * s <= cardsTop;
}

// The introduction and the options on one panel (the backdrop behind them is never calm
// enough for body text); returns the y of the action row.
// A setting's label at the left of the control column and its toggle at the right, one row 30
// units high; a change goes into value and the settings are saved. Returns the toggle's rect.
ui::Rect toggleRow(launcher::App& app, const Layout& l, float y, std::string_view id, float px,
                   int32_t role, std::string_view label, bool& value) {
    const float s = l.s;
    drawLineOnce(0, px, {l.x, y, l.control - 60 * s, 30 * s}, ui::colour(role), label, 0);
    // The toggle works on a copy, and the setting is written and saved only when the toggle
    // reports a change, so an ordinary frame doesn't save.
    bool on = value;
    const ui::Rect rect{l.x + l.control - 44 * s, y, 44 * s, 30 * s};
    if (ui::toggle(id, rect, on, true)) {
        value = on;
        app.saveSettings();
    }
    return rect;
}

// The returned y must lie exactly optionsHeight below the y passed in, since the panel is drawn
// first from that sum and the room for the cards was judged by it. A new option or gap has to be
// added in both places.
float drawOptions(launcher::App& app, const Layout& l, float y, double start, bool described) {
    const float s = l.s;
    beginEntrance(start, 1, 14);
    // The space between the last thing on the panel and the action row. Taking it off the height
    // and adding 22, with the panel starting 12 units above the text, leaves a 10-unit border at
    // the bottom in both forms. Without descriptions the 16 is the 8 units left of the border
    // control's 44-unit step plus the 8 of gapWithout.
    const float lastGap = (described ? 18 : 16) * s;
    homePanel({l.x - 16 * s, y - 12 * s, l.wp + 32 * s,
               optionsHeight(app, l, described) - lastGap + 22 * s});
    y += drawParagraphOnce(0, 16 * s, l.x, y, l.wp, ui::colour(ui::role::textSecondary),
                           introText(app), 1.45f) +
         14 * s;
    const OptionTexts texts = optionTexts(app);
    // Under its control, or its tooltip: over the whole control, whichever of its parts (a
    // segment's id in the control's scope, or the control's own) has the pointer.
    auto description = [&](const char* id, const std::vector<std::string>* segments,
                           const char* text, ui::Rect control, float gap, float gapWithout) {
        // Returns how far y has to move on. y is captured by reference, so the caller must have
        // moved it past the control before the call, or the text would be drawn over the control.
        if (!described) {
            if (!segments) {
                ui::setTooltip(ui::getId(id), control, text);
            } else {
                // A segment's id is its label inside the control's scope, so the scope is opened
                // for the lookups and must be closed again, or later ids on the page would change.
                ui::pushId(id);
                for (const std::string& segment : *segments)
                    ui::setTooltip(ui::getId(segment), control, text);
                ui::popId();
            }
            return gapWithout;
        }
        return drawParagraphOnce(0, 13 * s, l.x, y, l.wp, ui::colour(ui::role::textSecondary), text,
                                 1.45f) +
               gap;
    };

    static const std::vector<std::string> heroes = {"Pell", "Dovan", "Each city's own"};
    // The setting is stored as a word and the control works with an index into heroes. The order
    // of that list, this line and the mapping back below must agree.
    int32_t hero = app.hero == "city" ? 2 : app.hero == "dovan" ? 1 : 0;
    const ui::Rect heroRect{l.x, y, l.control, 36 * s};
    if (ui::segmented("#ondrel-hero", heroRect, heroes, hero, true)) {
        app.hero = hero == 2 ? "city" : hero == 1 ? "dovan" : "pell";
        app.saveSettings();
    }
    y += 44 * s;
    y += description("#ondrel-hero", &heroes, texts.hero, heroRect, 18 * s, 2 * s);

    // toggleRow returns the rect of the toggle alone; the tooltip below is given the full control
    // width with that row's y and height, so it also covers the label.
    const ui::Rect syncRect =
        toggleRow(app, l, y, "#ondrel-save-sync", 13 * s, ui::role::textSecondary,
                  "Save Sollara progress to my Sollara card", app.saveSync);
    y += 34 * s;
    y += description("#ondrel-save-sync", nullptr, texts.sync,
                     {l.x, syncRect.y, l.control, syncRect.h}, 14 * s, 6 * s);

    static const std::vector<std::string> borders = {"Crossing fails the mission",
                                                     "Border blocked in missions"};
    // Anything other than "block" counts as the first choice, where crossing fails the mission.
    int32_t border = app.missionBorder == "block" ? 1 : 0;
    const ui::Rect borderRect{l.x, y, l.control, 36 * s};
    if (ui::segmented("#ondrel-mission-border", borderRect, borders, border, true)) {
        app.missionBorder = border == 1 ? "block" : "fail";
        app.saveSettings();
    }
    y += 44 * s;
    y += description("#ondrel-mission-border", &borders, texts.border, borderRect, lastGap, 8 * s);
    endEntrance();
    return y;
}

// Fits the 56-unit action row: the spinner is centred at 28 units and the text starts 36 units in.
// Slot 1 takes the main text colour and any other slot the secondary one.
void spinnerLine(const Layout& l, float y, uint32_t colour, int32_t slot, float px, float w,
                 std::string_view text) {
    const float s = l.s;
    ui::spinner(l.x + 14 * s, y + 28 * s, 9 * s, colour, 2.5f * s);
    drawLineOnce(slot, px, {l.x + 36 * s, y, w, 56 * s},
                 slot == 1 ? ui::colour(ui::role::text) : ui::colour(ui::role::textSecondary), text,
                 0);
}

// The disc and build decision's buttons; sets the caption.
void drawDecision(launcher::App& app, const Layout& l, ui::Rect row,
                  const std::array<CityDiscCard, 2>& cities, bool enter, std::string& caption,
                  uint32_t& captionColour) {
    const float s = l.s;
    const OndrelDecision d = ondrelDecision(cities, app.toolsMissing(), app.packsNotice);
    const bool flag = ondrelDemoFlag();
    const bool ready = state.demo == "ondrelready";
    const ui::Rect hero = ondrelHeroButtonRect(row, l.bigSize, d.label, d.icon);
    // The button call comes first because || stops at the first true value: with enter in front,
    // the button would not be drawn in the frame in which Enter is pressed.
    const bool pressed =
        ui::button(d.label, hero, ui::ButtonPrimary, d.icon, true, l.bigSize, 5) || enter;
    // In the screenshot scenarios the buttons are drawn and react, but they start nothing.
    // chooseId is used only in the last branch, since ondrelDecision sets it for the disc move
    // alone.
    if (pressed && !flag && !ready) {
        if (d.move == OndrelPlay)
            play(app, 0);
        else if (d.move == OndrelBuildAndPlay)
            buildAndPlayBoth(app, true);
        else
            chooseOndrelDisc(d.chooseId);
    }
    // There is a second button only when both discs are here and a build is missing or out of
    // date.
    if (!d.secondLabel.empty()) {
        const float w = ui::buttonWidth(d.secondLabel, true, 0, 1);
        const ui::Rect b{hero.x + hero.w + 14 * s, row.y + 28 * s - 20 * s, w, 40 * s};
        // A finished task may still be held by the App, so it is not enough to test that there is
        // none.
        const bool idle = !app.task || app.task->finished;
        if (ui::button(d.secondLabel, b, ui::ButtonSecondary, ui::iconWrench, idle, 0, 1) &&
            !flag && !ready)
            buildAndPlayBoth(app, false);
        ui::setTooltip(ui::getId(d.secondLabel), b, d.tooltip);
    }
    caption = d.caption;
    captionColour = ui::colour(d.captionRole);
}

float drawActionArea(launcher::App& app, const Layout& l, float y,
                     const std::array<CityDiscCard, 2>& cities) {
    const float s = l.s;
    const ui::Rect row{l.x, y, 232 * s, 56 * s};
    std::string caption;
    uint32_t captionColour = ui::colour(ui::role::textSecondary);
    // Asked once, before the branches. Only the "Check again" button and the decision's main
    // button use it, so Enter does nothing in the other states of this area.
    const bool enter = ui::enterTakesDefault();
    const uint32_t accent = ui::colour(ui::role::accent);
    const bool scenario = ondrelDemoFlag() || state.demo == "ondrelready";

    // The first state that fits gets the row, so the order is the priority: a running game, packs
    // progress, the next build's steps, checks, a check without an answer, an old processor, and
    // last the decision. The scenarios skip the three tests on this PC so that a screenshot
    // doesn't depend on it. The packsProgressLine branch is empty because the call itself is given
    // the row and the caption.
    if (app.gameRunning) {
        const ui::Rect panel{l.x, y, 320 * s, 56 * s};
        draw::roundRect(panel, ui::withAlpha(accent, 0x1f), ui::withAlpha(accent, 0x14),
                        draw::radii(14 * s), ui::withAlpha(accent, 0x59), ui::pixelScale(), 0);
        draw::circle(l.x + 28 * s, y + 28 * s, 5 * s, accent);
        drawLineOnce(
            1, 17 * s, {l.x + 48 * s, y, 270 * s, 56 * s}, ui::colour(ui::role::text),
            std::string("Both cities") + dot + formatDuration(ui::context.now - app.gameStart), 0);
        stopGameButton(app, panel);
        caption = "Sollara appears on the horizon after about a minute. The launcher comes back "
                  "when Tesmire ends.";
        // Asks for a frame at the next whole second so that the shown duration keeps counting
        // without input: at 12.3 the wake is set for 13.
        ui::requestWakeAt(std::floor(ui::context.now) + 1);
    } else if (packsProgressLine(app, row, caption)) {
    } else if (app.stepsActive) {
        spinnerLine(l, y, accent, 1, 16 * s, 420 * s, "Getting the next build ready");
        ui::requestWakeAt(ui::context.now + 0.25);
    } else if (!scenario && ((cities[0].checking && !cities[0].built) ||
                             (cities[1].checking && !cities[1].built) || app.doctorRunning ||
                             app.otherDoctorRunning)) {
        spinnerLine(l, y, ui::colour(ui::role::textSecondary), 0, 14.5f * s, 300 * s,
                    "Checking both cities");
    } else if (!scenario && app.reportReady && !app.current.report.isObject()) {
        const ui::Rect hero = ondrelHeroButtonRect(row, l.bigSize, "Check again", ui::iconRefresh);
        if (ui::button("Check again", hero, ui::ButtonPrimary, ui::iconRefresh, true, l.bigSize,
                       5) ||
            enter)
            app.runDoctor();
        caption = "The check of this PC gave no answer.";
        captionColour = ui::colour(ui::role::dangerText);
    } else if (!scenario && cpuTooOld(app)) {
        drawLineOnce(1, 16 * s, {l.x, y, 480 * s, 56 * s}, ui::colour(ui::role::danger),
                     "This PC's processor is too old", 0);
        caption = "The game needs a newer processor (AVX2). Tesmire Ondrel tab says more.";
        captionColour = ui::colour(ui::role::dangerText);
    } else {
        drawDecision(app, l, row, cities, enter, caption, captionColour);
    }

    y += 56 * s + 16 * s;
    if (!caption.empty()) {
        // The panel is only as wide as a short caption, with 4 units to spare; a longer one is
        // wrapped at the paragraph width. An empty caption gets no panel and takes no height.
        const float tw = std::min(ui::measureText(0, 13 * s, caption) + 4 * s, l.wp);
        const WrappedText& text = wrappedText(0, 13 * s, tw, caption, 1.45f);
        const float ph = text.height;
        homePanel({l.x - 12 * s, y - 8 * s, tw + 24 * s, ph + 16 * s});
        drawWrapped(0, 13 * s, l.x, y, captionColour, text);
        y += ph + 12 * s;
    }

    // The same condition as in roomForDescriptions, and the 30 + 16 units added below are the 46
    // reserved there.
    if (app.oneProgramBuilt() && !app.gameRunning) {
        homePanel({l.x - 12 * s, y - 4 * s, l.control + 24 * s, 38 * s});
        toggleRow(app, l, y, "#ondrel-one-program", 14.5f * s, ui::role::text,
                  "One program (experimental)", app.oneProgram);
        ui::setTooltip(ui::getId("#ondrel-one-program"), {l.x, y, l.control, 30 * s},
                       "Both cities in one window: no window swap at the border. Off: two "
                       "programs, as before");
        y += 30 * s + 16 * s;
    }
    return y;
}

void drawCards(launcher::App& app, const Layout& l, float y,
               const std::array<CityDiscCard, 2>& cities, double start) {
    const float s = l.s;
    const ui::Rect& r = l.r;
    const float top = r.y + r.h - 36 * s - 92 * s;
    // The cards stand at the bottom of the page and don't move up or down with the content, so
    // they are left out if the area above would come closer than 12 units. At scale 1, with r.y =
    // 0 and a height of 800, top is 672 and y may be at most 660.
    if (y + 12 * s > top) return;
    // Three equal cards with two 16-unit gaps, and a right margin of 7 percent of the page but at
    // least 56 units. At scale 1, a page 1000 wide from x = 0 with l.x = 70 gives (1000 - 70 - 70
    // - 32) / 3 = 276.
    const float cw = (r.x + r.w - l.x - std::max(0.07f * r.w, 56 * s) - 32 * s) / 3;
    const bool flag = ondrelDemoFlag();

    beginEntrance(start, 4, 20);
    const ui::Rect first{l.x, top, cw, 92 * s};
    // The card call stands before the flag test because it also draws the card; the other way
    // round, the scenarios would have no city cards.
    if (cityDiscCard(cities[0], first) && !flag) chooseOndrelDisc("tmo");
    ui::setTooltip(ui::getIdIndexed(cities[0].id, 77), first,
                   "In front: your window, your settings and saves");
    endEntrance();

    beginEntrance(start, 5, 20);
    const ui::Rect second{l.x + cw + 16 * s, top, cw, 92 * s};
    if (cityDiscCard(cities[1], second) && !flag) chooseOndrelDisc("aro");
    ui::setTooltip(ui::getIdIndexed(cities[1].id, 77), second,
                   app.saveSync ? "Behind it, hidden: the city across the sea. What you save "
                                  "there goes back to your Sollara card"
                                : "Behind it, hidden: the city across the sea, on a card of its "
                                  "own");
    endEntrance();

    beginEntrance(start, 6, 20);
    const ui::Rect packs{l.x + 2 * (cw + 16 * s), top, cw, 92 * s};
    if (packsCard(app, packs, cities[1].discOk)) openSheet(SheetMods);
    ui::setTooltip(ui::getId("#ondrel-packs"), packs,
                   "The other city's things for each game, in the Mods list (on / off there)");
    endEntrance();
}

} // namespace

ui::Rect ondrelHeroButtonRect(ui::Rect base, float px, std::string_view label, uint32_t icon) {
    return heroButtonRect(base, px, label, icon);
}

void ondrelHomePage(ui::Rect area) {
    // state.app must be set before this page is drawn; it is dereferenced without a test.
    launcher::App& app = *state.app;
    Layout l{homeFrame(area), 0, 0, 0};
    // yt has to be set before headerBottom is called below, as that measures from it.
    l.yt = area.y + std::max(0.09f * area.h, 28 * l.s);
    l.wp = std::min(0.5f * area.w, 540 * l.s);
    l.control = std::min(420 * l.s, l.wp);
    const double start = l.start;
    // Read once per frame, so that the action area and the cards show the same state.
    const std::array<CityDiscCard, 2> cities = ondrelCities(app);

    // Without the descriptions the page is short: its header stands a little higher too.
    const bool described = roomForDescriptions(app, l, headerBottom(l) + 14 * l.s);
    // The choice was made with the header at 9 percent and is not made again after the move: for a
    // height of 1000 at scale 1 the header goes from 90 to 70. On a low page the 28-unit minimum
    // holds in both cases and nothing moves.
    if (!described) l.yt = area.y + std::max(0.07f * area.h, 28 * l.s);
    float y = drawHeader(l, start) + 14 * l.s;
    y = drawOptions(app, l, y, start, described);
    beginEntrance(start, 2, 14);
    y = drawActionArea(app, l, y, cities);
    endEntrance();
    // Called after endEntrance because drawCards opens and closes an entrance of its own for each
    // card, as drawHeader and drawOptions do for their parts.
    drawCards(app, l, y, cities, start);
}

} // namespace screens
