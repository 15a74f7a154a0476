/*
 * Records one frame into the global draw list and fills the given atlas with the icons that frame
 * refers to, so a renderer needs both together. The shapes come first, then clipping and the
 * overlay, then the icons, each rasterised and packed just before its quad is recorded. The global
 * palette is blended three times on the way and keeps the last blend after the return.
 */
#include "tests/support/test_frame.h"

#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsupport {

namespace {

// Packs bitmaps in rows from left to right, each row as high as its tallest bitmap, with one pixel
// left free between neighbours. A first bitmap of 20 x 20 lands at (1, 1) and moves x to 22.
struct Packer {
    ui::GlyphAtlas& atlas;
    int32_t x = 1, y = 1, rowHeight = 0;

    // Copies the bitmap into the atlas; returns its left and top in atlas pixels.
    bool pack(const platform::GlyphBitmap& b, int32_t& ax, int32_t& ay) {
        // The move to a new row comes before the height check, which has to test the row really
        // used. In a 1024 atlas a bitmap 32 wide at x = 992 needs 1025, so it starts the next row.
        if (x + b.width + 1 > atlas.size) x = 1, y += rowHeight + 1, rowHeight = 0;
        if (y + b.height + 1 > atlas.size) return false;
        for (int32_t r = 0; r < b.height; ++r)
            std::memcpy(atlas.pixels.data() + size_t(y + r) * size_t(atlas.size) + size_t(x),
                        b.coverage.data() + size_t(r) * size_t(b.width), size_t(b.width));
        ax = x, ay = y;
        x += b.width + 1;
        rowHeight = std::max(rowHeight, b.height);
        return true;
    }
};

// Centres the icon on (cx, cy) and records nothing when it has no bitmap or the atlas is full.
// Rounding down keeps the quad on whole pixels: 13 wide around 24 starts at 17, not 17.5.
void icon(Packer& packer, uint32_t cp, int32_t size, float cx, float cy, uint32_t colour,
          float blur) {
    platform::GlyphBitmap b;
    int32_t ax = 0, ay = 0;
    if (!ui::rasterizeIcon(cp, size, b) || !packer.pack(b, ax, ay)) return;
    float x = std::floor(cx - float(b.width) / 2), y = std::floor(cy - float(b.height) / 2);
    draw::glyphQuad({x, y, float(b.width), float(b.height)}, float(ax), float(ay),
                    float(ax + b.width), float(ay + b.height), colour, blur);
}

} // namespace

uint32_t buildTestFrame(ui::GlyphAtlas& atlas) {
    atlas.size = 1024;
    atlas.pixels.assign(size_t(atlas.size) * size_t(atlas.size), 0);
    atlas.generation++;
    atlas.dirtyX0 = atlas.dirtyY0 = 0;
    // Every pixel was replaced above, so the dirty area is the whole atlas.
    atlas.dirtyX1 = atlas.dirtyY1 = atlas.size;
    Packer packer{atlas};

    ui::blendPalette(1, 0);
    // Copied, because the next blend overwrites the global palette; p below is a reference and
    // follows it.
    const ui::Palette dark = ui::palette;
    ui::blendPalette(0, 1);
    const ui::Palette light = ui::palette;
    ui::blendPalette(0.35f, 0.6f);
    const ui::Palette& p = ui::palette;

    const float W = float(kTestFrameWidth), H = float(kTestFrameHeight);
    draw::beginFrame(W, H);

    //- Every palette role: three rows of 34 swatches (set A dark, set B light, a blend).
    const ui::Palette* rows[3] = {&dark, &light, &p};
    // The last of the 34 swatches starts at 20 + 33 * 31 = 1043 and ends at 1069, inside the
    // frame's 1100.
    for (int r = 0; r < 3; ++r)
        for (int32_t k = 0; k < ui::role::count; ++k)
            draw::fillRoundRect({20.0f + float(k) * 31.0f, 16.0f + float(r) * 30.0f, 26, 24},
                                (*rows[r])[size_t(k)], {4, 4, 4, 4});

    //- Rounded rectangles: gradients both ways, borders, strokes, pills, odd radii, circles.
    draw::shadow({30, 130, 220, 120}, ui::scaleAlpha(p[ui::role::shadow], 0.55f), 12, 14);
    draw::roundRect({30, 130, 220, 120}, p[ui::role::card], p[ui::role::raised], {14, 14, 14, 14},
                    ui::scaleAlpha(p[ui::role::ink], 0.3f), 1.5f, 0);
    draw::gradientRect({270, 130, 220, 56}, p[ui::role::accent], p[ui::role::success], {}, 1);
    draw::gradientRect({270, 194, 220, 56}, 0xFFFFFFFF, 0x00FFFFFF, {28, 28, 28, 28}, 0);
    draw::strokeRoundRect({510, 130, 120, 56}, p[ui::role::danger], 3, {20, 0, 20, 0});
    draw::roundRect({510, 194, 120, 56}, p[ui::role::warning], p[ui::role::warning], {0, 12, 0, 12},
                    p[ui::role::text], 4, 1);
    // Radii far above half the height of 30 ask for fully round ends.
    draw::fillRoundRect({650, 130, 160, 30}, p[ui::role::accentHover], {100, 100, 100, 100});
    draw::circle(690, 215, 30, p[ui::role::success]);
    draw::circle(760, 215, 20.5f, 0x80FF00FF);
    draw::shadow({830, 140, 60, 60}, 0xFF000000, 0.2f, 30);
    draw::shadow({910, 140, 80, 40}, p[ui::role::accent], 6, 0);
    draw::shadow({1010, 140, 0, 0}, 0xFFFFFFFF, 8, 0); // zero-size rectangle

    //- Lines, arcs and quads.
    for (int i = 0; i < 12; ++i) {
        // The step is about a twelfth of a turn, so the lines form a full star, their thickness
        // growing from 0.5 to 6.
        float a = float(i) * 0.5236f;
        draw::line(140 + 20 * std::cos(a), 360 + 20 * std::sin(a), 140 + 80 * std::cos(a),
                   360 + 80 * std::sin(a), 0.5f + float(i) * 0.5f, p[ui::role::text]);
    }
    draw::line(250, 300, 250, 300, 10, p[ui::role::danger]); // a dot
    draw::arc(340, 360, 50, 8, 0, 3.14159265f, p[ui::role::accent]);
    draw::arc(340, 360, 30, 3, 0, 7, p[ui::role::success]); // full ring
    draw::arc(460, 360, 45, 12, -1.2f, 4.0f, p[ui::role::warning]);
    draw::quad({560, 300}, {680, 320}, {650, 420}, {540, 400}, p[ui::role::accentTint]);
    draw::quad({700, 420}, {820, 420}, {780, 300}, {720, 310}, 0xC0FF8000);

    //- Clip, opacity, offset and the overlay.
    draw::pushClip({860, 280, 200, 140});
    draw::fillRoundRect({840, 260, 120, 100}, p[ui::role::control], {10, 10, 10, 10});
    // The rectangle now starts at (960.25, 300.5), so its edges fall between pixels, and its right
    // side at 1080.25 passes the clip's end at 1060.
    draw::pushOffset(120.25f, 40.5f);
    draw::pushOpacity(0.5f);
    draw::fillRoundRect({840, 260, 120, 100}, p[ui::role::danger], {10, 10, 10, 10});
    draw::popOpacity();
    draw::popOffset();
    draw::popClip();
    // setLayer returns the layer it replaces, which is put back below. The overlay's rectangle is
    // recorded before the one it must cover, so drawing in plain recording order would show.
    int32_t layer = draw::setLayer(1);
    draw::fillRoundRect({1000, 380, 80, 60}, ui::atAlpha(p[ui::role::scrim], 0.7f), {8, 8, 8, 8});
    draw::setLayer(layer);
    draw::fillRoundRect({980, 360, 80, 60}, p[ui::role::text], {8, 8, 8, 8}); // below the overlay

    //- Every icon at two sizes, one row blurred as a glow behind sharp copies.
    const auto& icons = ui::iconCodePoints();
    for (size_t i = 0; i < icons.size(); ++i) {
        // Seventeen icons fill a row: number 17, counted from 0, is back at x = 30 and 50 lower.
        float x = 30.0f + float(i % 17) * 62.0f, y = 480.0f + float(i / 17) * 50.0f;
        icon(packer, icons[i], 20, x, y, p[ui::role::textSecondary], 0);
        // The blurred copy must be recorded before the sharp one at the same place, or it would
        // cover it.
        icon(packer, icons[i], 32, x + 26, y, p[ui::role::accent], 3);
        icon(packer, icons[i], 32, x + 26, y, p[ui::role::text], 0);
    }
    for (size_t i = 0; i < icons.size(); ++i)
        icon(packer, icons[i], 13, 24.0f + float(i) * 31.0f, 650, p[ui::role::onAccent], 0);

    draw::endFrame();
    return p[ui::role::window];
}

} // namespace testsupport
