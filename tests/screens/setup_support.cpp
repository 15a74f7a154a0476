#include "tests/screens/setup_support.h"

#include "platform/glyph_atlas.h"
#include "screens/setup.h"
#include "screens/state.h"
#include "tests/support/fake_fonts.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/fonts.h"

namespace screenstest {

namespace {

//- The fake fonts' metrics with every glyph at its pen position (the fake back end moves each
//  quarter-pixel phase 100 pixels right, which the card's clip would cut away)
bool symbolFace(int32_t face) {
    return fake::fonts.loaded[size_t(face)] == "Segoe UI Symbol";
}
bool init(std::string&) {
    fake::fonts.loaded.clear();
    return true;
}
void shutdown() {
    fake::fonts.loaded.clear();
}
int32_t loadSystemFont(const std::vector<platform::FontCandidate>& candidates) {
    for (const platform::FontCandidate& c : candidates) {
        if (!fake::fonts.installed.count(c.family)) continue;
        fake::fonts.loaded.push_back(c.family);
        return int32_t(fake::fonts.loaded.size() - 1);
    }
    return -1;
}
int32_t loadFontFile(const std::string&) {
    return -1;
}
platform::FontMetrics fontMetrics(int32_t face) {
    platform::FontMetrics m;
    m.unitsPerEm = 1000;
    m.ascent = symbolFace(face) ? 900 : 800;
    m.descent = 200;
    m.lineGap = 50;
    m.capHeight = 700;
    return m;
}
uint16_t glyphIndex(int32_t face, uint32_t cp) {
    const bool has = symbolFace(face) ? cp >= 0x2000
                                      : (cp >= 0x20 && cp < 0x2000) || cp == 0x2026 || cp == 0xFFFD;
    return has ? uint16_t(cp & 0xFFFF) : 0;
}
float glyphAdvance(int32_t face, uint16_t glyph) {
    if (symbolFace(face)) return 1000;
    return glyph == ' ' ? 250 : glyph == 'i' || glyph == '.' ? 300 : 600;
}
float kerning(int32_t, uint16_t, uint16_t) {
    return 0;
}
// Coverage is the glyph's low byte, so the drawn text can be read back from the atlas.
platform::GlyphBitmap rasterizeGlyph(int32_t face, uint16_t glyph, float size, int32_t) {
    platform::GlyphBitmap b;
    if (glyph == ' ') return b;
    b.width = int32_t(glyphAdvance(face, glyph) * size / 1000) + 1;
    b.height = int32_t(size);
    b.top = -int32_t(size * 0.8f);
    b.coverage.assign(size_t(b.width) * size_t(b.height), uint8_t(glyph));
    return b;
}

void startPlacedFonts() {
    ui::shutdownFonts();
    ui::FontBackend b{};
    b.init = init;
    b.shutdown = shutdown;
    b.loadSystemFont = loadSystemFont;
    b.loadFontFile = loadFontFile;
    b.fontMetrics = fontMetrics;
    b.glyphIndex = glyphIndex;
    b.glyphAdvance = glyphAdvance;
    b.kerning = kerning;
    b.rasterizeGlyph = rasterizeGlyph;
    b.rasterizeIcon = nullptr;
    ui::setFontBackend(b);
    ui::glyphIndexCache.clear();
    ui::kerningCache.clear();
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
}

// The card's footer row in setupArea: the column is 800 wide at x 150, the card ends 28
// above the area's bottom and its footer band is the card's last 72.
constexpr float rowRight = 150 + 800 - 36, rowLeft = 150 + 36, buttonTop = 672 - 72 + 14 + 2;
} // namespace

void Setup::SetUp() {
    Screens::SetUp();
    startPlacedFonts();
    screens::setupLastFrame = 0;
    screens::stepSlideDirection = 1;
}

void Setup::freshReport(const char* json) {
    app.report = launcher::Json::parse(json);
    app.reportReady = true;
    app.reportFromCache = false;
    app.doctorRunning = false;
}

void Setup::cachedReport(const char* json) {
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
    ui.pressKey(13, [] {
        screens::state.page = screens::PageSetup;
        screens::state.pageChangedAt = -10;
        screens::setupPage(setupArea);
    });
}

ui::Rect Setup::footerRight(std::string_view label, bool icon) const {
    const float w = ui::buttonWidth(label, icon);
    return {rowRight - w, buttonTop, w, 40};
}

ui::Rect Setup::footerLeft(std::string_view label, bool icon, float leftOffset) const {
    return {rowLeft + leftOffset, buttonTop, ui::buttonWidth(label, icon), 40};
}

std::string drawnText() {
    std::string out;
    float lastTop = -1e9f;
    for (const draw::Instance& i : testui::instances(draw::KindGlyph)) {
        const int32_t u = int32_t(i.uv[0]), v = int32_t(i.uv[1]);
        const int32_t size = ui::glyphAtlas.size;
        if (u < 0 || v < 0 || u >= size || v >= size) continue;
        const uint8_t c = ui::glyphAtlas.pixels[size_t(v) * size_t(size) + size_t(u)];
        if (i.rect[1] != lastTop && !out.empty()) out += '|';
        lastTop = i.rect[1];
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
    return drawnText().find(squeezed(text)) != std::string::npos;
}

} // namespace screenstest
