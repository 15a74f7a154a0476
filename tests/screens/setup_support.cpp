/*
 * Lets the wizard tests set an App state, draw it and read the result back as text. A test first
 * puts in a report, which also sets the flags that say how current it is, then draws the page or
 * sends it input. The drawn glyphs become one string in drawnLines, and drew searches that string.
 */
#include "tests/screens/setup_support.h"

#include "platform/input.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "tests/support/fake_fonts.h"
#include "ui/buttons.h"
#include "ui/context.h"

namespace screenstest {

namespace {

// The card's footer row in setupArea: the column is 800 wide at x 150, the card ends 28
// above the area's bottom and its footer band is the card's last 72.
constexpr float rowRight = 150 + 800 - 36, rowLeft = 150 + 36, buttonTop = 672 - 72 + 14 + 2;
} // namespace

void Setup::SetUp() {
    Screens::SetUp();
    // The card's clip would cut away glyphs shifted by their phase.
    fake::startAtPen();
    // Page state kept outside the fixture, put back so one test's frames do not affect the next.
    screens::setupLastFrame = 0;
    screens::stepSlideDirection = 1;
}

void Setup::freshReport(const char* json) {
    app.current.report = launcher::Json::parse(json);
    app.reportReady = true;
    app.reportFromCache = false;
    app.doctorRunning = false;
}

void Setup::cachedReport(const char* json) {
    // freshReport clears the cache flag, so it has to be set afterwards.
    freshReport(json);
    app.reportFromCache = true;
}

void Setup::page() {
    ui.frame([] {
        screens::state.page = screens::PageSetup;
        screens::state.pageChangedAt = -10;
        screens::setupPage(setupArea);
    });
}

void Setup::pages(int n) {
    for (int i = 0; i < n; ++i) page();
}

void Setup::clickOnPage(ui::Rect r) {
    ui.clickOn(r, [] {
        screens::state.page = screens::PageSetup;
        screens::state.pageChangedAt = -10;
        screens::setupPage(setupArea);
    });
}

void Setup::enterOnPage() {
    ui.pressKey(platform::keyEnter, [] {
        screens::state.page = screens::PageSetup;
        screens::state.pageChangedAt = -10;
        screens::setupPage(setupArea);
    });
}

ui::Rect Setup::footerRight(std::string_view label, bool icon) const {
    const float w = ui::buttonWidth(label, icon);
    // Measured from the right edge, 914: a button 100 wide starts at x 814, with its top at 616.
    return {rowRight - w, buttonTop, w, 40};
}

ui::Rect Setup::footerLeft(std::string_view label, bool icon, float leftOffset) const {
    return {rowLeft + leftOffset, buttonTop, ui::buttonWidth(label, icon), 40};
}

std::string drawnLines() {
    std::string out;
    float lastTop = -1e9f;
    for (const DrawnGlyph& g : drawnGlyphs()) {
        // A change in a glyph's top starts a new line, so glyphs of one line must share exactly
        // the same y.
        if (g.box.y != lastTop && !out.empty()) out += '|';
        lastTop = g.box.y;
        const uint32_t c = g.codePoint & 0xFF; // the fake fonts' glyph index
        out += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    return out;
}

std::string squeezed(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

bool drew(std::string_view text) {
    // "Build again" is searched for as "Buildagain"; a | in the text matches a line change.
    return drawnLines().find(squeezed(text)) != std::string::npos;
}

} // namespace screenstest
