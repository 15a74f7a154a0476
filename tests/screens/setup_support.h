// The set-up page's tests: the page drawn alone in a known area, App reports made in the
// test, the texts the last frame drew (read back from the fake fonts' glyphs) and the places
// of the footer buttons.
#pragma once

#include "tests/screens/drawn_text.h"
#include "tests/screens/screens_fixture.h"
#include "ui/rect.h"

#include <string>
#include <string_view>

namespace screenstest {

// The page's area below a 44-unit title bar in the 1100 x 700 test window.
constexpr ui::Rect setupArea{0, 44, 1100, 656};

class Setup : public Screens {
  protected:
    void SetUp() override;

    // A fresh report (not from the cache, no check running).
    void freshReport(const char* json);
    void cachedReport(const char* json);
    // One frame of the set-up page alone, as the current page with its entrance done.
    void page();
    void pages(int n);
    // A click on r over three frames of the page alone.
    void clickOnPage(ui::Rect r);
    void enterOnPage();

    // The footer's button placed from the right (index 0 the first one) or from the left.
    ui::Rect footerRight(std::string_view label, bool icon) const;
    ui::Rect footerLeft(std::string_view label, bool icon, float leftOffset = 0) const;
};

// The last frame's glyphs (tests/screens/drawn_text.h) as text, spaces left out (the fake
// fonts draw no space): the low byte of each code point, "?" where that is not printable
// ASCII, runs on different baselines separated by "|".
std::string drawnLines();
// The text with its spaces removed, for comparing with drawnLines.
std::string squeezed(std::string_view text);
bool drew(std::string_view text);

} // namespace screenstest
