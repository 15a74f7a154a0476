// One frame of text through the real font back end (DirectWrite under Wine, FreeType natively):
// all six slots, kerning, an ellipsis, a wrapped paragraph, fallback faces and the icons. The
// frame is drawn by the platform renderer (Direct3D 11 on Windows, the CPU rasteriser on POSIX),
// compared with the portable rasteriser and kept as build/<platform>/artifacts/text-frame.png.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/fonts.h"
#include "platform/renderer.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/text.h"

#include "../support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int32_t width = 960, height = 640;
constexpr uint32_t background = 0xFF201A1C, ink = 0xFFF4ECEE, dim = 0xFFA89CA0;

struct Band {
    float y0, y1;
};

// Draws the test frame into the draw list; returns the bands that must hold text.
std::vector<Band> drawFrame() {
    std::vector<Band> bands;
    draw::beginFrame(float(width), float(height));
    const char* names[] = {"body", "semibold", "display", "symbol", "mono", "brand"};
    float y = 34;
    for (int32_t slot = 0; slot < 6; ++slot) {
        std::string text = std::string("Slot ") + char('0' + slot) + " " + names[slot] +
                           ": Sphinx of black quartz, judge my vow. AVA Wa To 0123";
        ui::drawText(slot, 20, 20, y, ink, text);
        bands.push_back({y - 16, y + 4});
        y += 30;
    }
    // Kerning pairs, large, with the unkerned advance sum drawn beneath for comparison.
    ui::drawText(0, 44, 20, y + 30, ink, "AVAV WAVE Tyro LT");
    bands.push_back({y, y + 34});
    y += 56;
    ui::drawSectionLabel(20, y, dim, "SECTION LABEL  ELLIPSIS AND WRAPPING", 1);
    y += 22;
    ui::Rect cut{20, y, 300, 28};
    draw::strokeRoundRect(cut, dim, 1, {4, 4, 4, 4});
    ui::drawTextInRect(0, 16, cut, ink, "A rather long line that cannot fit in its rectangle", 0);
    ui::Rect right{340, y, 300, 28};
    draw::strokeRoundRect(right, dim, 1, {4, 4, 4, 4});
    ui::drawTextInRect(1, 16, right, ink, "Right aligned", 2);
    bands.push_back({y + 4, y + 24});
    y += 44;
    const char* paragraph =
        "Wrapped paragraph: the launcher keeps its build output under "
        "C:\\Games\\KavroOndrel\\build\\output\\release\\bin\\launcher-data_files and breaks "
        "long paths after a separator.\nA second paragraph after a line feed.";
    float h = ui::drawParagraph(0, 15, 20, y, 420, ink, paragraph, 1.45f);
    draw::strokeRoundRect({18, y, 424, h}, 0x60FFFFFF, 1, {});
    bands.push_back({y, y + h});
    // Non-Latin text: Greek and Cyrillic from the body face, Georgian from the fallback.
    float x = 470;
    ui::drawText(0, 20, x, y + 20, ink, "Ελληνικά · Русский · ქართული ენა");
    // Symbol-font glyphs (not built-in icons) in slot 3.
    ui::drawText(3, 24, x, y + 60, ink, "\xE2\x98\x85 \xE2\x98\x82 \xE2\x99\xAB \xE2\x9A\x99");
    y += h + 24;
    // The built-in icons, centred in 40 px cells.
    const std::vector<uint32_t>& icons = ui::iconCodePoints();
    for (size_t i = 0; i < icons.size(); ++i) {
        float cx = 40 + float(i % 17) * 44, cy = y + 20 + float(i / 17) * 44;
        draw::fillRoundRect({cx - 20, cy - 20, 40, 40}, 0xFF2E2629, {8, 8, 8, 8});
        ui::drawGlyphCentered(3, 24, cx, cy, ink, icons[i]);
    }
    bands.push_back({y + 8, y + 76});
    draw::endFrame();
    return bands;
}

TEST(TextFrame, DrawsAllSlotsThroughTheRealBackEnd) {
    std::string error;
    ASSERT_TRUE(ui::initFonts(error)) << error;
    EXPECT_TRUE(ui::fontAvailable(5)); // the brand stand-in is installed for the tests
#ifdef _WIN32
    EXPECT_STREQ(ui::textBackendName(), "DirectWrite");
#else
    EXPECT_STREQ(ui::textBackendName(), "FreeType");
#endif
    // The kerned pair is narrower than its two advances.
    float a = ui::lookupGlyph(0, 44, 'A', 0).advance, v = ui::lookupGlyph(0, 44, 'V', 0).advance;
    EXPECT_LT(ui::measureText(0, 44, "AV"), a + v - 1);
    uint16_t glyph = 0;
    EXPECT_EQ(ui::resolveGlyph(0, 0x10E5, glyph), ui::fontSlots[3].faces[0]); // Georgian
    EXPECT_EQ(ui::resolveGlyph(0, 0x03BB, glyph), ui::fontSlots[0].faces[0]); // Greek
    EXPECT_NE(ui::ellipsize(0, 16, "A rather long line that cannot fit in its rectangle", 300)
                  .find("\xE2\x80\xA6"),
              std::string::npos);

    std::vector<Band> bands = drawFrame();
    EXPECT_GT(draw::list.main.size(), 600u);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::initRenderer(nullptr, width, height, error)) << error;
#ifdef _WIN32
    EXPECT_EQ(platform::rendererInfo.backend, "Direct3D 11");
#endif
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, width, height);
    ASSERT_TRUE(platform::readFramePixels(rgba, w, h));
    platform::shutdownRenderer();
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    // Every band holds bright text pixels.
    for (const Band& band : bands) {
        int32_t bright = 0;
        for (int32_t y = std::max(0, int32_t(band.y0)); y < std::min(h, int32_t(band.y1)); ++y)
            for (int32_t x = 0; x < w; ++x)
                if (rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 1] > 0xC0) ++bright;
        EXPECT_GT(bright, 150) << band.y0;
    }
    std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(launcher::writePng(dir / "text-frame.png", w, h, rgba.data()));
    // The platform renderer (Direct3D 11 on Windows) agrees with the portable rasteriser.
    platform::CpuTarget cpu;
    platform::cpuClear(cpu, width, height, background);
    platform::cpuDrawInstances(cpu, draw::list.main.data(), draw::list.main.size(),
                               ui::glyphAtlas.pixels.data(), ui::glyphAtlas.size);
    size_t differing = 0;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (std::abs(int(rgba[i]) - int(cpu.rgba[i])) > 24) ++differing;
    EXPECT_LT(differing, rgba.size() / 500);
    ui::shutdownFonts();
}

} // namespace
