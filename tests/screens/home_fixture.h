// The home pages' tests: the page drawn alone in a known rectangle on the screens' fixture, and
// the texts the last frame drew read back from its glyph records (tests/screens/drawn_text.h).
#pragma once

#include "tests/screens/drawn_text.h"
#include "tests/screens/screens_fixture.h"

#include <string>

namespace screenstest {

class HomeFixture : public Screens {
  protected:
    void SetUp() override;
    // The page's rectangle: the window less a 400-pixel strip on the right, where glyphs that
    // the fake back end moves 100 pixels per quarter-pixel phase would leave the window.
    ui::Rect area() const { return {0, 40, ui.width - 400, ui.height - 40}; }
    // One frame of the home page alone.
    void draw();
    void draw(int n);
    // A mouse click on the centre of the drawn text (hover, press, release: three frames).
    bool clickText(const std::string& text);
    void clickAt(ui::Rect r);
    // The last frame drew the text (spaces ignored).
    bool drew(const std::string& text) const;
    // A fresh report with this next step and these build reasons, the disc verified.
    void freshReport(const std::string& json);
};

} // namespace screenstest
