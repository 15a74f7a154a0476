#include "tests/screens/home_fixture.h"

#include "screens/home/home.h"

namespace screenstest {

void HomeFixture::SetUp() {
    Screens::SetUp();
    screens::state.page = screens::PageHome;
    screens::state.previousPage = screens::PageHome;
    screens::state.pageChangedAt = -10;
    ui.width = 1500;
}

void HomeFixture::draw() {
    ui.frame([this] { screens::homePage(area()); });
}

void HomeFixture::draw(int n) {
    for (int i = 0; i < n; ++i) draw();
}

bool HomeFixture::clickText(const std::string& text) {
    const std::optional<ui::Rect> box = textBox(text);
    if (!box) return false;
    ui.clickOn(*box, [this] { screens::homePage(area()); });
    return true;
}

void HomeFixture::clickAt(ui::Rect r) {
    ui.clickOn(r, [this] { screens::homePage(area()); });
}

bool HomeFixture::drew(const std::string& text) const {
    return textBox(text).has_value();
}

void HomeFixture::freshReport(const std::string& json) {
    verifiedDisc();
    app.current.report = launcher::Json::parse(json);
    app.reportReady = true;
    app.reportFromCache = false;
}

} // namespace screenstest
