// The single 8-bit coverage texture of all glyphs and icons, with the rectangle changed since
// the renderer's last upload. Filled by the font module; read and marked clean by the renderer.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

struct GlyphAtlas {
    int32_t size = 1024;         // side in pixels: 1024, grown to 2048 and 4096
    std::vector<uint8_t> pixels; // size x size coverage bytes, rows packed
    int32_t generation = 0;      // changes when the atlas is cleared or grows
    int32_t cursorX = 0;         // shelf packer: next free x on the current shelf
    int32_t shelfY = 0;          // top of the current shelf
    int32_t shelfHeight = 0;     // tallest bitmap on the current shelf
    int32_t dirtyX0 = 1024, dirtyY0 = 1024, dirtyX1 = 0,
            dirtyY1 = 0; // exclusive; clean = (size, size, 0, 0)
    bool full = false;   // a bitmap did not fit at 4096; flushed at the next frame start
};

extern GlyphAtlas glyphAtlas;

// The whole atlas needs uploading (after growth, a reset or a new device).
inline void markAtlasDirty(GlyphAtlas& atlas) {
    atlas.dirtyX0 = atlas.dirtyY0 = 0;
    atlas.dirtyX1 = atlas.dirtyY1 = atlas.size;
}

// Nothing left to upload.
inline void markAtlasClean(GlyphAtlas& atlas) {
    atlas.dirtyX0 = atlas.dirtyY0 = atlas.size;
    atlas.dirtyX1 = atlas.dirtyY1 = 0;
}

} // namespace ui
