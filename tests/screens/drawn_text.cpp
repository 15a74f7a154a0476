#include "tests/screens/drawn_text.h"

#include "platform/glyph_atlas.h"
#include "tests/support/ui_frame.h"
#include "ui/fonts.h"
#include "ui/text.h"

#include <vector>

namespace screenstest {

namespace {

struct Glyph {
    char byte;
    uint32_t colour;
};

std::vector<Glyph> glyphs() {
    std::vector<Glyph> out;
    for (const draw::Instance& i : testui::instances(draw::KindGlyph)) {
        const size_t u = size_t(i.uv[0]), v = size_t(i.uv[1]);
        const size_t side = size_t(ui::glyphAtlas.size);
        if (u >= side || v >= side) continue;
        out.push_back({char(ui::glyphAtlas.pixels[v * side + u]), i.color0});
    }
    return out;
}

} // namespace

void unclipped(const std::function<void()>& body) {
    draw::pushClipReplace({-100000, -100000, 200000, 200000});
    body();
    draw::popClip();
}

std::string drawnGlyphs() {
    std::string out;
    for (const Glyph& g : glyphs()) out += g.byte;
    return out;
}

std::string glyphBytes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = ui::decodeUtf8(text, i);
        if (cp != ' ') out += char(cp & 0xFF);
    }
    return out;
}

bool drewText(std::string_view text) {
    return drawnGlyphs().find(glyphBytes(text)) != std::string::npos;
}

uint32_t textColour(std::string_view text) {
    const std::vector<Glyph> all = glyphs();
    std::string bytes;
    for (const Glyph& g : all) bytes += g.byte;
    const size_t at = bytes.find(glyphBytes(text));
    return at == std::string::npos ? 0 : all[at].colour;
}

} // namespace screenstest
