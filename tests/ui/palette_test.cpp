// Palette blending: the presets at the corners, clamping, the rounding rule and the globals.
#include "ui/palette.h"

#include <gtest/gtest.h>

namespace {

class PaletteBlend : public ::testing::Test {
  protected:
    // Blending writes globals that outlive a test, so each test ends by putting back preset 1, the
    // state StartsAtSetADark expects even if the tests run in another order.
    void TearDown() override { ui::blendPalette(1, 0); }
};

TEST_F(PaletteBlend, StartsAtSetADark) {
    // Runs first in this program: nothing has blended yet.
    EXPECT_EQ(ui::palette, ui::palettePreset(1));
    EXPECT_EQ(ui::paletteDark, 1.0f);
    EXPECT_EQ(ui::palette[ui::role::accent], 0xFF8B2EFFu);
}

TEST_F(PaletteBlend, CornersAndClampedFactorsGiveThePresets) {
    struct Case {
        float dark, accent;
        int32_t preset;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2},  {1, 1, 3},  {-3, 0, 0},
                 {5, 0, 1}, {1, 7, 3}, {0, -2, 0}, {-1, 9, 2}, {0.0f, 0.0f, 0}};
    for (const Case& c : cases) {
        // Once both factors are clamped to 0..1, the corner's index is dark + 2 x accent: (-1, 9)
        // becomes (0, 1), which is preset 2.
        ui::blendPalette(c.dark, c.accent);
        EXPECT_EQ(ui::palette, ui::palettePreset(c.preset)) << c.dark << ", " << c.accent;
        // The globals keep the factors as passed, not as clamped: after (5, 0) paletteDark is 5
        // while the colours are those of preset 1.
        EXPECT_EQ(ui::paletteDark, c.dark);
        EXPECT_EQ(ui::paletteAccent, c.accent);
    }
}

TEST_F(PaletteBlend, HalfwayRoundsEachChannel) {
    ui::blendPalette(0.5f, 0);
    EXPECT_EQ(ui::palette[ui::role::window], 0xFF827F85u);
    // Accent halfway: rounded once per set, then once between the sets.
    ui::blendPalette(0, 0.5f);
    uint32_t expect = ui::mixColour(ui::palettePreset(0)[ui::role::accent],
                                    ui::palettePreset(2)[ui::role::accent], 0.5f);
    EXPECT_EQ(ui::palette[ui::role::accent], expect);
    ui::blendPalette(0.5f, 0.5f);
    // The order matters because each mix rounds to whole bytes: first along dark, 0 with 1 and 2
    // with 3, then along accent between the two results.
    uint32_t x = ui::mixColour(ui::palettePreset(0)[8], ui::palettePreset(1)[8], 0.5f);
    uint32_t y = ui::mixColour(ui::palettePreset(2)[8], ui::palettePreset(3)[8], 0.5f);
    EXPECT_EQ(ui::palette[8], ui::mixColour(x, y, 0.5f));
}

TEST_F(PaletteBlend, EveryRoleIsBetweenItsPresets) {
    ui::blendPalette(0.3f, 0.6f);
    for (int32_t k = 0; k < ui::role::count; ++k) {
        for (int shift = 0; shift < 32; shift += 8) {
            // lo and hi start at the opposite extremes, so the first preset replaces both.
            uint32_t v = (ui::palette[size_t(k)] >> shift) & 0xFF, lo = 255, hi = 0;
            for (int p = 0; p < 4; ++p) {
                uint32_t c = (ui::palettePreset(p)[size_t(k)] >> shift) & 0xFF;
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
            EXPECT_GE(v, lo) << k;
            EXPECT_LE(v, hi) << k;
        }
    }
}

TEST(ColourWords, MixAndAlphaHelpers) {
    struct Mix {
        uint32_t a, b;
        float t;
        uint32_t out;
    } mixes[] = {
        {0xFF0B0A0A, 0xFFF8F4FF, 0.5f, 0xFF827F85}, // the difference is signed
        {0x00000000, 0xFFFFFFFF, 1.0f, 0xFFFFFFFF},  {0x10203040, 0x10203040, 0.73f, 0x10203040},
        {0x000000FF, 0x00000000, 2.0f, 0x00000000}, // kept within 0..255
        {0x00000010, 0x00000020, -3.0f, 0x00000000},
    };
    // The channel is clamped, not t: 0x10 towards 0x20 at -3 is 16 - 48 = -32, stored as 0, where
    // a clamped t would leave 0x10.
    for (const Mix& m : mixes) EXPECT_EQ(ui::mixColour(m.a, m.b, m.t), m.out) << std::hex << m.a;

    EXPECT_EQ(ui::alphaByte(-0.1f), 0u);
    // 0.5 x 255 = 127.5, and halves round up.
    EXPECT_EQ(ui::alphaByte(0.5f), 128u);
    EXPECT_EQ(ui::alphaByte(7), 255u);
    // atAlpha replaces the alpha: 0.34 x 255 = 86.7, so 87 (0x57).
    EXPECT_EQ(ui::atAlpha(0xFF123456, 0.34f), 0x57123456u);
    EXPECT_EQ(ui::withAlpha(0xFF123456, 0x20), 0x20123456u);
    EXPECT_EQ(ui::scaleAlpha(0xC826163A, 0.06f), 0x0C26163Au); // 200 x 0.06 = 12
    EXPECT_EQ(ui::scaleAlpha(0xFF000000, 0.55f), 0x8C000000u); // 140.25
    // scaleAlpha multiplies the alpha already there: 128 x 3 = 384, held at 255.
    EXPECT_EQ(ui::scaleAlpha(0x80000000, 3.0f), 0xFF000000u);
    EXPECT_EQ(ui::scaleAlpha(0x80000000, -1.0f), 0x00000000u);
}

} // namespace
