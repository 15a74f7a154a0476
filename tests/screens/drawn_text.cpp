/*
 * Recovers the text of the last frame by matching glyph records to glyph cache entries at the same
 * atlas position. drawnGlyphs does the matching, and the other queries work on its result. The
 * searches compare code points with spaces removed. Nothing is kept between calls, so a query must
 * run while the cache still holds the entries the frame was drawn from.
 */
#include "tests/screens/drawn_text.h"

#include "platform/utf8.h"
#include "tests/support/fake_fonts.h"
#include "tests/support/ui_frame.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <algorithm>
#include <unordered_map>

namespace screenstest {

bool fakePhaseMarks = true;

namespace {

// Icons of the symbol slot are drawn by the icon rasteriser, without the phase mark.
bool iconCodePoint(uint32_t codePoint) {
    return codePoint >= 0xE000 && codePoint < 0xF900;
}

std::vector<uint32_t> codePoints(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8 moves i past the character it reads, which is why the loop has no step of its
        // own.
        const uint32_t c = ui::decodeUtf8(text, i);
        if (c != ' ') out.push_back(c);
    }
    return out;
}

// Index of the first run of want in all, or -1.
long find(const std::vector<DrawnGlyph>& all, const std::vector<uint32_t>& want) {
    // A text that is empty or only spaces is never found, so callers holding an index of 0 or more
    // know that want has a glyph.
    if (want.empty() || want.size() > all.size()) return -1;
    for (size_t i = 0; i + want.size() <= all.size(); ++i) {
        size_t k = 0;
        while (k < want.size() && all[i + k].codePoint == want[k]) ++k;
        if (k == want.size()) return long(i);
    }
    return -1;
}

} // namespace

void unclipped(const std::function<void()>& body) {
    draw::pushClipReplace({-100000, -100000, 200000, 200000});
    body();
    draw::popClip();
}

std::vector<DrawnGlyph> drawnGlyphs() {
    // (u << 16 | v) -> the code point and the phase, whose quarter pixel the fake back end
    // marks by moving the bitmap right (fake::fonts.phaseShift pixels per step).
    std::unordered_map<uint32_t, std::pair<uint32_t, int32_t>> byAtlas;
    // The key holds the code point from bit 15 up and the phase in bits 13 and 14: 'A' at phase 2
    // has 65 * 4 + 2 = 262 above bit 13. Entries without width are skipped so they can't replace a
    // drawn glyph's cell.
    for (const auto& [key, entry] : ui::glyphCache)
        if (entry.width > 0)
            byAtlas[uint32_t(entry.u) << 16 | entry.v] = {uint32_t(key >> 15),
                                                          int32_t(key >> 13 & 3)};
    std::vector<DrawnGlyph> out;
    for (const draw::Instance& i : testui::instances(draw::KindGlyph)) {
        auto it = byAtlas.find(uint32_t(i.uv[0]) << 16 | uint32_t(i.uv[1]));
        if (it == byAtlas.end() || it->second.first == ' ') continue;
        const float shift = fakePhaseMarks && !iconCodePoint(it->second.first)
                                ? float(fake::fonts.phaseShift * it->second.second)
                                : 0;
        // The record holds two corners, the box a corner and a size. Both edges carry the shift,
        // so only x is corrected: edges 310 and 318 with a shift of 300 give x 10 and width 8.
        out.push_back({it->second.first,
                       {i.rect[0] - shift, i.rect[1], i.rect[2] - i.rect[0], i.rect[3] - i.rect[1]},
                       i.color0});
    }
    return out;
}

std::string drawnText() {
    std::string s;
    for (const DrawnGlyph& g : drawnGlyphs()) platform::appendUtf8(s, char32_t(g.codePoint));
    return s;
}

std::optional<ui::Rect> textBox(std::string_view text) {
    const std::vector<DrawnGlyph> all = drawnGlyphs();
    const std::vector<uint32_t> want = codePoints(text);
    const long at = find(all, want);
    if (at < 0) return std::nullopt;
    // The inverted start values are always replaced, because a found run has at least one glyph.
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

bool drewText(std::string_view text) {
    return find(drawnGlyphs(), codePoints(text)) >= 0;
}

uint32_t textColour(std::string_view text) {
    const std::vector<DrawnGlyph> all = drawnGlyphs();
    const long at = find(all, codePoints(text));
    return at < 0 ? 0 : all[size_t(at)].colour;
}

} // namespace screenstest
