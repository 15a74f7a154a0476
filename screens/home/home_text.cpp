// The home pages' paragraphs and lines, wrapped once and kept between frames with the records
// they were last drawn as.
#include "screens/home/home.h"

#include "platform/glyph_atlas.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <cmath>
#include <deque>

namespace screens {

namespace {

struct Entry {
    int32_t slot = 0;
    float px = 0, maxWidth = 0, lineFactor = 0;
    std::string text;
    WrappedText wrapped;
};

// One line as ui::drawTextInRect shows it in one place: the text cut to the width, and its
// width. A text shown in two places (two cards' same status) has a line for each, so neither
// place's kept records give way to the other's every frame.
struct Line {
    int32_t slot = 0;
    float px = 0;
    ui::Rect rect;
    std::string text, shown;
    float width = 0;
    ui::KeptText drawn;
};

struct TextCache {
    std::deque<Entry> entries; // stable references while entries are added
    std::deque<Line> lines;
    int32_t atlasGeneration = -1;
};

TextCache cache;

constexpr size_t maxEntries = 64;
constexpr size_t maxLines = 160; // lines with a running time change every second

void followAtlas() {
    if (cache.atlasGeneration == ui::glyphAtlas.generation) return;
    cache.entries.clear();
    cache.lines.clear();
    cache.atlasGeneration = ui::glyphAtlas.generation;
}

} // namespace

const WrappedText& wrappedText(int32_t slot, float px, float maxWidth, std::string_view text,
                               float lineFactor) {
    followAtlas();
    if (cache.entries.size() >= maxEntries) cache.entries.clear();
    for (const Entry& e : cache.entries)
        if (e.slot == slot && e.px == px && e.maxWidth == maxWidth && e.lineFactor == lineFactor &&
            e.text == text)
            return e.wrapped;
    Entry& e = cache.entries.emplace_back();
    e.slot = slot;
    e.px = px;
    e.maxWidth = maxWidth;
    e.lineFactor = lineFactor;
    e.text = text;
    if (!text.empty()) {
        e.wrapped.lines = ui::wrapText(slot, px, text, maxWidth);
        e.wrapped.lineHeight = std::ceil(px * lineFactor);
        e.wrapped.height = e.wrapped.lineHeight * float(e.wrapped.lines.size());
    }
    return e.wrapped;
}

float drawWrapped(int32_t slot, float px, float x, float y, uint32_t colour,
                  const WrappedText& text) {
    if (text.lines.empty()) return 0;
    const ui::PixelMetrics m = ui::fontMetrics(slot, px);
    const float inLine = std::floor((m.ascent + text.lineHeight - m.descent) / 2);
    text.drawn.resize(text.lines.size());
    for (size_t i = 0; i < text.lines.size(); ++i)
        ui::drawTextKept(text.drawn[i], slot, px, x, y + float(i) * text.lineHeight + inLine,
                         colour, text.lines[i]);
    return text.height;
}

void drawLineOnce(int32_t slot, float px, ui::Rect rect, uint32_t colour, std::string_view text,
                  int32_t align) {
    followAtlas();
    Line* line = nullptr;
    for (Line& l : cache.lines)
        if (l.slot == slot && l.px == px && l.rect.x == rect.x && l.rect.y == rect.y &&
            l.rect.w == rect.w && l.rect.h == rect.h && l.text == text) {
            line = &l;
            break;
        }
    if (!line) {
        if (cache.lines.size() >= maxLines) cache.lines.clear();
        Line& l = cache.lines.emplace_back();
        l.slot = slot;
        l.px = px;
        l.rect = rect;
        l.text = text;
        l.shown = ui::ellipsize(slot, px, text, rect.w);
        l.width = ui::measureText(slot, px, l.shown);
        line = &l;
    }
    const float x = align == 0   ? rect.x
                    : align == 1 ? rect.x + rect.w / 2 - line->width / 2
                                 : rect.x + rect.w - line->width;
    const ui::PixelMetrics m = ui::fontMetrics(slot, px);
    const float baseline = std::floor(rect.y + rect.h / 2 + (m.ascent - m.descent) / 2 + 0.5f);
    ui::drawTextKept(line->drawn, slot, px, x, baseline, colour, line->shown);
}

float drawParagraphOnce(int32_t slot, float px, float x, float y, float maxWidth, uint32_t colour,
                        std::string_view text, float lineFactor) {
    return drawWrapped(slot, px, x, y, colour, wrappedText(slot, px, maxWidth, text, lineFactor));
}

} // namespace screens
