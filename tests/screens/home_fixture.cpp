/*
 * Draws the home page in a test window and reads the frame back as text. Drawn glyphs carry a
 * place in the glyph atlas, and the glyph cache turns that place back into a code point; searches
 * then run over the code points, with spaces left out on both sides. Boxes, colours and clicks
 * build on the first match. They all see the last frame drawn, so a test has to draw again after
 * it changes something.
 */
#include "tests/screens/home_fixture.h"

#include "screens/home/home.h"
#include "tests/support/fake_fonts.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <algorithm>
#include <unordered_map>

namespace screenstest {

bool fakePhaseMarks = true;

namespace {

struct Glyph {
    uint32_t codePoint;
    ui::Rect box;
    uint32_t colour;
};

// Icons of the symbol slot are drawn by the icon rasteriser, without the phase mark.
bool key3(uint32_t codePoint) {
    return codePoint >= 0xE000 && codePoint < 0xF900;
}

std::vector<Glyph> glyphs() {
    // (u << 16 | v) -> the code point and the phase, whose quarter pixel the fake back end
    // marks by moving the bitmap right (fake::fonts.phaseShift pixels per step).
    std::unordered_map<uint32_t, std::pair<uint32_t, int32_t>> byAtlas;
    // The cache key holds the code point from bit 15 up and the phase, 0 to 3, in bits 13 and 14.
    // Entries without width have no bitmap to find again.
    for (const auto& [key, entry] : ui::glyphCache)
        if (entry.width > 0)
            byAtlas[uint32_t(entry.u) << 16 | entry.v] = {uint32_t(key >> 15),
                                                          int32_t(key >> 13 & 3)};
    std::vector<Glyph> out;
    for (const draw::Instance& i : testui::instances(draw::KindGlyph)) {
        auto it = byAtlas.find(uint32_t(i.uv[0]) << 16 | uint32_t(i.uv[1]));
        // Glyphs whose atlas place is not in the cache are passed over. Spaces go too, to match
        // codePoints().
        if (it == byAtlas.end() || it->second.first == ' ') continue;
        const float shift = fakePhaseMarks && !key3(it->second.first)
                                ? float(fake::fonts.phaseShift * it->second.second)
                                : 0;
        // The instance has two corners, the box a corner and a size. Taking the shift off x alone
        // keeps the width.
        out.push_back({it->second.first,
                       {i.rect[0] - shift, i.rect[1], i.rect[2] - i.rect[0], i.rect[3] - i.rect[1]},
                       i.color0});
    }
    return out;
}

std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = ui::decodeUtf8(text, i);
        if (c != ' ') out.push_back(c);
    }
    return out;
}

// Index of the first glyph of text in the glyph list, or -1.
long find(const std::vector<Glyph>& all, const std::vector<uint32_t>& want) {
    // An empty text matches nothing, so drew("") is false.
    if (want.empty() || want.size() > all.size()) return -1;
    for (size_t i = 0; i + want.size() <= all.size(); ++i) {
        size_t k = 0;
        while (k < want.size() && all[i + k].codePoint == want[k]) ++k;
        if (k == want.size()) return long(i);
    }
    return -1;
}

// The reverse of ui::decodeUtf8: U+00B7 becomes the bytes C2 B7.
void appendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | c >> 6);
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | c >> 12);
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | c >> 18);
        s += char(0x80 | (c >> 12 & 0x3F));
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

} // namespace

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
    // The place comes from the last frame, while the click draws the page again itself so that its
    // controls see the pointer.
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
    app.report = launcher::Json::parse(json);
    app.reportReady = true;
    // A report marked as cached would still count as being checked.
    app.reportFromCache = false;
}

std::string drawnText() {
    std::string s;
    for (const Glyph& g : glyphs()) appendUtf8(s, g.codePoint);
    return s;
}

std::optional<ui::Rect> textBox(const std::string& text) {
    const std::vector<Glyph> all = glyphs();
    const std::vector<uint32_t> want = codePoints(text);
    const long at = find(all, want);
    if (at < 0) return std::nullopt;
    // The limits start inside out, so the first glyph sets all four. A text wrapped over lines
    // gets one box around all of them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t k = 0; k < want.size(); ++k) {
        const ui::Rect& b = all[size_t(at) + k].box;
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    return ui::Rect{x0, y0, x1 - x0, y1 - y0};
}

uint32_t textColour(const std::string& text) {
    const std::vector<Glyph> all = glyphs();
    const long at = find(all, codePoints(text));
    // The colour is that of the first glyph, or 0 when the text was not drawn.
    return at < 0 ? 0 : all[size_t(at)].colour;
}

} // namespace screenstest
