// Line drawing, measuring, ellipsis and wrapping over the font module's cached glyphs, and the
// paragraphs kept wrapped between frames.
//
// Index: Glyph steps and wrapping helpers / Lines (decoding, measuring, drawing, kept texts) /
// Ellipsis, wrapping and paragraphs / Section labels.
#include "ui/text.h"

#include "ui/draw.h"
#include "ui/fonts.h"

#include <algorithm>
#include <cmath>

namespace ui {

//~ Glyph steps and wrapping helpers

namespace {

constexpr uint32_t replacement = 0xFFFD;
constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// The kerning before code point `cp` and cp's advance, as kerning() and lookupGlyph(.., 0) give
// them; from the flat table when both code points are ASCII. Moves i past cp.
struct Step {
    uint32_t cp;
    float kerning, advance;
};

inline Step nextStep(FlatGlyphs& flat, std::string_view text, size_t& i, uint32_t previous) {
    uint32_t cp = (unsigned char)text[i];
    if (cp < 0x80 && previous < 0x80) {
        ++i;
        float advance = flatAdvance(flat, cp);
        return {cp, flatKerning(flat, previous, cp), advance};
    }
    cp = decodeUtf8(text, i);
    float k = kerning(flat.slot, flat.n, previous, cp);
    return {cp, k, lookupGlyph(flat.slot, flat.n, cp, 0).advance};
}

bool fits(int32_t slot, float px, std::string_view text, float maxWidth) {
    return measureText(slot, px, text) <= maxWidth;
}

bool isSeparator(unsigned char b) {
    return b == 0x5C || b == 0x2F || b == 0x2D || b == 0x5F;
}

// The longest start of a word that fits, grown one code point at a time, in one pass with the
// running width (the sums measureText would give each start): fit is its byte length, after the
// end of the last code point in it that begins with a separator (0 when none); whole when the
// word fits as it is.
struct FittingStart {
    size_t fit = 0, after = 0;
    bool whole = false;
};

FittingStart fittingStart(int32_t slot, float px, std::string_view word, float maxWidth) {
    FittingStart f;
    if (!fontsReady) { // nothing measures wider than 0
        f.whole = 0 <= maxWidth;
        return f;
    }
    FlatGlyphs& flat = flatGlyphs(slot, pixelSize(px));
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < word.size();) {
        const size_t begin = i;
        const Step s = nextStep(flat, word, i, previous);
        width += s.kerning + s.advance;
        previous = s.cp;
        if (!(width <= maxWidth)) return f;
        if (isSeparator((unsigned char)word[begin])) f.after = i;
        f.fit = i;
    }
    f.whole = 0 <= maxWidth;
    return f;
}

// Cuts words wider than the width into pieces, then fills lines greedily.
void wrapParagraph(int32_t slot, float px, std::string_view paragraph, float maxWidth,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t start = 0;
    for (;;) {
        size_t end = paragraph.find(' ', start);
        std::string_view word =
            paragraph.substr(start, end == std::string_view::npos ? end : end - start);
        while (word.size() >= 2) {
            const FittingStart f = fittingStart(slot, px, word, maxWidth);
            if (f.whole) break;
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            size_t cut = f.after > f.fit / 2 ? f.after : f.fit;
            if (cut == 0) break;
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        if (line.empty()) {
            line = word;
        } else {
            std::string joined = line + " ";
            joined += word;
            if (fits(slot, px, joined, maxWidth)) {
                line.swap(joined);
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    lines.push_back(line);
}

// Paragraphs wrapped once and kept while their text, width, slot, size and the fonts' faces
// stay: the pages draw the same few dozen every frame. The least recently used goes first.
struct KeptWrap {
    int32_t slot = 0;
    float px = 0, maxWidth = 0;
    std::string text;
    std::vector<std::string> lines;
    uint64_t used = 0; // WrapCache::uses at the last lookup
};

struct WrapCache {
    std::vector<KeptWrap> entries;
    uint64_t uses = 0;
    uint32_t faces = 0; // faceGeneration() the entries were measured with
};

WrapCache wrapCache;
constexpr size_t keptWraps = 96;

// Where the pen at p (window pixels) starts a glyph: a whole column and a quarter-pixel phase.
inline int32_t placePen(float p, float& column) {
    // Quarter pixels, rounded; exact below 2^21, where 4p + 0.5 is a float.
    if (p >= 0 && p < 2097152.0f) [[likely]] {
        int32_t quarters = int32_t(p * 4 + 0.5f);
        column = float(quarters >> 2);
        return quarters & 3;
    }
    column = std::floor(p);
    int32_t phase = int32_t((p - column) * 4 + 0.5f);
    if (phase == 4) {
        phase = 0;
        column += 1;
    }
    return phase;
}

// drawText's glyph loop; Blurred as the run's blur is above 0.
template <bool Blurred>
float drawRun(FlatGlyphs& flat, const draw::GlyphRun run, float x, float baseline,
              std::string_view text) {
    const float ox = run.ox, oy = run.oy;
    const float by = std::floor(baseline + oy + 0.5f) - oy;
    const float* pairs = flat.kerns ? flat.pairPixels.get() : nullptr;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = (unsigned char)text[i];
        float column = 0;
        if ((cp | previous) < 0x80) {
            ++i;
            if (pairs) {
                float k = pairs[previous * FlatGlyphs::count + cp]; // flatKerning's, inline
                x += k == k ? k : fillFlatKerning(flat, previous, cp);
            }
            const FlatQuad& q = flatQuad(flat, cp, placePen(ox + x, column));
            if (q.width > 0)
                draw::addGlyph<Blurred>(run, {{column - ox + q.left, by + q.top, q.width, q.height},
                                              q.u0,
                                              q.v0,
                                              q.u1,
                                              q.v1});
            // The flat advance (every phase's) keeps the next pen position independent of
            // this glyph's phase and quad.
            x += flat.glyphs[cp].advance;
        } else {
            size_t at = i;
            cp = decodeUtf8(text, at);
            i = at;
            x += kerning(flat.slot, flat.n, previous, cp);
            const GlyphEntry& e = lookupGlyph(flat.slot, flat.n, cp, placePen(ox + x, column));
            if (e.width > 0)
                draw::addGlyph<Blurred>(run,
                                        {{column - ox + float(e.bearingX), by + float(e.bearingY),
                                          float(e.width), float(e.height)},
                                         float(e.u),
                                         float(e.v),
                                         float(e.u + e.width),
                                         float(e.v + e.height)});
            x += e.advance;
        }
        previous = cp;
    }
    return x;
}

} // namespace

//~ Lines

uint32_t decodeUtf8(std::string_view text, size_t& index) {
    if (index >= text.size()) return replacement;
    unsigned char b = (unsigned char)text[index++];
    if (b < 0x80) return b;
    if (b < 0xC0) return replacement;
    int32_t more = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    uint32_t value = b < 0xE0 ? b & 0x1F : b < 0xF0 ? b & 0x0F : b & 0x07;
    for (int32_t k = 0; k < more; ++k) {
        if (index >= text.size()) return replacement;
        unsigned char c = (unsigned char)text[index];
        if (c < 0x80 || c > 0xBF) return replacement;
        ++index;
        value = value << 6 | (c & 0x3F);
    }
    return value;
}

float measureText(int32_t slot, float px, std::string_view text) {
    if (!fontsReady) return 0;
    FlatGlyphs& flat = flatGlyphs(slot, pixelSize(px));
    float width = 0;
    uint32_t previous = 0;
    if (!flat.kerns) {
        // No face of the slot kerns: the sum of advances (adding a kerning of 0 changes no sum).
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = (unsigned char)text[i];
            if (cp < 0x80) {
                ++i;
                width += flatAdvance(flat, cp);
            } else {
                cp = decodeUtf8(text, i);
                width +=
                    kerning(slot, flat.n, previous, cp) + lookupGlyph(slot, flat.n, cp, 0).advance;
            }
            previous = cp;
        }
        return width;
    }
    for (size_t i = 0; i < text.size();) {
        Step s = nextStep(flat, text, i, previous);
        width += s.kerning + s.advance;
        previous = s.cp;
    }
    return width;
}

float drawText(int32_t slot, float px, float x, float baseline, uint32_t colour,
               std::string_view text, float blur) {
    if (!fontsReady || text.empty()) return x;
    int32_t n = pixelSize(px);
    FlatGlyphs& flat = flatGlyphs(slot, n);
    const draw::GlyphRun run = draw::beginGlyphRun(colour, blur);
    return blur > 0 ? drawRun<true>(flat, run, x, baseline, text)
                    : drawRun<false>(flat, run, x, baseline, text);
}

namespace {

// Whether kept's records are those a drawing with these arguments under run would make.
bool keptMatches(const KeptText& kept, int32_t slot, float px, float x, float baseline,
                 uint32_t colour, float blur, const draw::GlyphRun& run) {
    return kept.slot == slot && kept.px == px && kept.x == x && kept.baseline == baseline &&
           kept.blur == blur && kept.colour == colour && kept.target == run.target &&
           kept.clip[0] == run.clip.x0 && kept.clip[1] == run.clip.y0 &&
           kept.clip[2] == run.clip.x1 && kept.clip[3] == run.clip.y1 && kept.offset[0] == run.ox &&
           kept.offset[1] == run.oy && kept.shownColour == run.colour &&
           kept.glyphs == glyphPlacesGeneration();
}

void copyKept(const KeptText& kept, const draw::GlyphRun& run) {
    if (run.target) run.target->insert(run.target->end(), kept.records.begin(), kept.records.end());
}

// Keeps the records run's target got from before on, made with these arguments; with the
// glyphs' places after the drawing, which may have placed new ones.
void keepDrawn(KeptText& kept, int32_t slot, float px, float x, float baseline, uint32_t colour,
               float blur, const draw::GlyphRun& run, size_t before, float end) {
    kept.slot = slot;
    kept.px = px, kept.x = x, kept.baseline = baseline, kept.blur = blur;
    kept.colour = colour;
    kept.target = run.target;
    kept.clip[0] = run.clip.x0, kept.clip[1] = run.clip.y0;
    kept.clip[2] = run.clip.x1, kept.clip[3] = run.clip.y1;
    kept.offset[0] = run.ox, kept.offset[1] = run.oy;
    kept.shownColour = run.colour;
    kept.glyphs = glyphPlacesGeneration();
    kept.end = end;
    if (run.target)
        kept.records.assign(run.target->begin() + std::ptrdiff_t(before), run.target->end());
    else
        kept.records.clear();
}

} // namespace

float drawTextKept(KeptText& kept, int32_t slot, float px, float x, float baseline, uint32_t colour,
                   std::string_view text, float blur) {
    if (!fontsReady || text.empty()) return x;
    const draw::GlyphRun run = draw::beginGlyphRun(colour, blur);
    if (keptMatches(kept, slot, px, x, baseline, colour, blur, run)) {
        copyKept(kept, run);
        return kept.end;
    }
    FlatGlyphs& flat = flatGlyphs(slot, pixelSize(px));
    const size_t before = run.target ? run.target->size() : 0;
    const float end = blur > 0 ? drawRun<true>(flat, run, x, baseline, text)
                               : drawRun<false>(flat, run, x, baseline, text);
    keepDrawn(kept, slot, px, x, baseline, colour, blur, run, before, end);
    return end;
}

void drawGlyphCentered(int32_t slot, float px, float cx, float cy, uint32_t colour,
                       uint32_t codePoint) {
    if (!fontsReady) return;
    const GlyphEntry& e = lookupGlyph(slot, pixelSize(px), codePoint, 0);
    if (e.width < 1) return;
    float ox = draw::list.offset.x, oy = draw::list.offset.y;
    float w = float(e.width), h = float(e.height);
    Rect box{std::floor(cx + ox - w / 2 + 0.5f) - ox, std::floor(cy + oy - h / 2 + 0.5f) - oy, w,
             h};
    draw::glyphQuad(box, float(e.u), float(e.v), float(e.u + e.width), float(e.v + e.height),
                    colour, 0);
}

//~ Ellipsis, wrapping and paragraphs

std::string ellipsize(int32_t slot, float px, std::string_view text, float maxWidth) {
    if (measureText(slot, px, text) <= maxWidth) return std::string(text);
    float limit = maxWidth - measureText(slot, px, ellipsis);
    FlatGlyphs& flat = flatGlyphs(slot, pixelSize(px));
    float sum = 0;
    uint32_t previous = 0;
    size_t cut = text.size();
    for (size_t i = 0; i < text.size();) {
        size_t begin = i;
        Step s = nextStep(flat, text, i, previous);
        sum += s.kerning + s.advance;
        previous = s.cp;
        if (sum > limit) {
            cut = begin;
            break;
        }
    }
    std::string out(text.substr(0, cut));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += ellipsis;
    return out;
}

std::vector<std::string> wrapText(int32_t slot, float px, std::string_view text, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        wrapParagraph(slot, px, paragraph, maxWidth, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void drawTextInRect(int32_t slot, float px, Rect rect, uint32_t colour, std::string_view text,
                    int32_t align) {
    // Measured once, and copied only when it is cut.
    float w = measureText(slot, px, text);
    std::string cut;
    std::string_view s = text;
    if (!(w <= rect.w)) { // as ellipsize decides
        cut = ellipsize(slot, px, text, rect.w);
        s = cut;
        w = measureText(slot, px, s);
    }
    float x = align == 0 ? rect.x : align == 1 ? rect.x + rect.w / 2 - w / 2 : rect.x + rect.w - w;
    PixelMetrics m = fontMetrics(slot, px);
    float baseline = std::floor(rect.y + rect.h / 2 + (m.ascent - m.descent) / 2 + 0.5f);
    drawText(slot, px, x, baseline, colour, s, 0);
}

const std::vector<std::string>& keptWrap(int32_t slot, float px, std::string_view text,
                                         float maxWidth) {
    WrapCache& c = wrapCache;
    if (c.faces != faceGeneration()) {
        c.entries.clear();
        c.faces = faceGeneration();
    }
    c.uses += 1;
    KeptWrap* oldest = nullptr;
    for (KeptWrap& e : c.entries) {
        if (e.slot == slot && e.px == px && e.maxWidth == maxWidth && e.text == text) {
            e.used = c.uses;
            return e.lines;
        }
        if (!oldest || e.used < oldest->used) oldest = &e;
    }
    KeptWrap& e = c.entries.size() < keptWraps || !oldest ? c.entries.emplace_back() : *oldest;
    e.slot = slot;
    e.px = px;
    e.maxWidth = maxWidth;
    e.text.assign(text);
    e.lines = wrapText(slot, px, text, maxWidth);
    e.used = c.uses;
    return e.lines;
}

float measureParagraph(int32_t slot, float px, float maxWidth, std::string_view text,
                       float lineFactor, size_t maxLines) {
    if (text.empty()) return 0;
    float h = std::ceil(px * lineFactor);
    return h * float(std::min(keptWrap(slot, px, text, maxWidth).size(), maxLines));
}

float drawParagraph(int32_t slot, float px, float x, float y, float w, uint32_t colour,
                    std::string_view text, float lineFactor, size_t maxLines) {
    if (text.empty()) return 0;
    float h = std::ceil(px * lineFactor);
    const std::vector<std::string>& lines = keptWrap(slot, px, text, w);
    const size_t shown = std::min(lines.size(), maxLines);
    PixelMetrics m = fontMetrics(slot, px);
    float inLine = std::floor((m.ascent + h - m.descent) / 2);
    for (size_t i = 0; i < shown; ++i) {
        const float baseline = y + float(i) * h + inLine;
        if (i + 1 == shown && shown < lines.size()) {
            // Lines were left out: the last one shown ends in an ellipsis, cut to make room.
            std::string last = lines[i];
            last += ellipsis;
            drawText(slot, px, x, baseline, colour, ellipsize(slot, px, last, w), 0);
        } else {
            drawText(slot, px, x, baseline, colour, lines[i], 0);
        }
    }
    return float(shown) * h;
}

//~ Section labels

namespace {

// A section label's records, kept as a kept text keeps its own: a label is a drawText call per
// code point, and the pages draw the same few every frame. The least recently used goes first.
struct KeptLabel {
    std::string text;
    float scale = 0;
    KeptText drawn; // x and baseline as the label starts; end unused
    uint64_t used = 0;
};

struct LabelCache {
    std::vector<KeptLabel> entries;
    uint64_t uses = 0;
};

LabelCache labelCache;
constexpr size_t keptLabels = 16;

float drawLabelLetters(float x, float px, float baseline, uint32_t colour, std::string_view text,
                       float scale) {
    for (size_t i = 0; i < text.size();) {
        size_t begin = i;
        decodeUtf8(text, i);
        x = drawText(1, px, x, baseline, colour, text.substr(begin, i - begin), 0) + 1.1f * scale;
    }
    return x;
}

} // namespace

void drawSectionLabel(float x, float y, uint32_t colour, std::string_view text, float scale) {
    float px = 11.5f * scale;
    float baseline = y + fontMetrics(1, px).ascent;
    if (!fontsReady || text.empty()) { // nothing is drawn
        drawLabelLetters(x, px, baseline, colour, text, scale);
        return;
    }
    const draw::GlyphRun run = draw::beginGlyphRun(colour, 0);
    LabelCache& c = labelCache;
    c.uses += 1;
    KeptLabel* oldest = nullptr;
    for (KeptLabel& e : c.entries) {
        if (e.scale == scale && e.text == text &&
            keptMatches(e.drawn, 1, px, x, baseline, colour, 0, run)) {
            e.used = c.uses;
            copyKept(e.drawn, run);
            return;
        }
        if (!oldest || e.used < oldest->used) oldest = &e;
    }
    const uint64_t places = glyphPlacesGeneration();
    const size_t before = run.target ? run.target->size() : 0;
    const float end = drawLabelLetters(x, px, baseline, colour, text, scale);
    KeptLabel& e = c.entries.size() < keptLabels || !oldest ? c.entries.emplace_back() : *oldest;
    e.text.assign(text);
    e.scale = scale;
    e.used = c.uses;
    keepDrawn(e.drawn, 1, px, x, baseline, colour, 0, run, before, end);
    // Places dropped while the letters were drawn: the first ones may stand at the old places,
    // so nothing of it is copied later.
    if (glyphPlacesGeneration() != places) e.drawn.slot = -1;
}

std::string_view visibleLabel(std::string_view label) {
    size_t at = label.find("##");
    return at == std::string_view::npos ? label : label.substr(0, at);
}

} // namespace ui
