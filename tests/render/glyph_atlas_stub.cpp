// The atlas global for test programs built before the font module that owns it exists.
#include "ui/glyph_atlas.h"

namespace ui {
GlyphAtlas glyphAtlas;
}
