// Reused runs of the backdrop's records. A piece whose records change with the clock only in
// steps (windows turning on or off) or not at all is drawn once, kept, and copied into later
// frames while its inputs match and the clock stays inside the span it was drawn for.
#pragma once

#include "screens/backdrop/scene.h"

#include <cstddef>
#include <cstdint>

namespace screens {

// The clock values over which a piece's records stay the same.
struct SceneSpan {
    double from = -1e300, until = 1e300;
};
// Narrows span to where floor(phase + t / period) stays epoch, less a margin that float
// rounding of the sum cannot cross.
void limitToEpoch(SceneSpan& span, float phase, float period, int64_t epoch);

// drawScene brackets its scenes with these; outside them every piece is drawn afresh. Begin
// takes the frame's scale, dark factor and palette, on which every piece depends; a change of
// any of them drops every kept piece.
void beginScenePieces();
void endScenePieces();
// Drops every kept piece and reflection, so the next frame draws everything afresh; and the
// count of drops and frame input changes, which keyed caches outside this module compare.
void dropScenePieces();
uint32_t scenePiecesGeneration();

// The context of the pieces that follow: the id of the view, the draw list's clip, opacity,
// offset and layer, and the caller's further inputs (a style block, a tint; at most 192
// bytes), all compared byte for byte. The same inputs give the same id while it stays in use,
// other inputs a new one; 0 (outside drawScene) keeps nothing. Pieces under a context are
// drawn under the draw state it was taken in.
uint32_t scenePieceContext(const SceneView& view, const void* bytes, size_t size);

// Piece tag of the frame (a site and an item within it) under context: copies the kept records
// and returns true when they were drawn under the same context and clock lies in their span;
// otherwise returns false, and the caller draws the piece and calls keepScenePiece with its
// span and the most records it can draw.
bool replayScenePiece(uint32_t tag, uint32_t context, float clock);
void keepScenePiece(uint32_t context, const SceneSpan& span, size_t mostRecords);

// The usual form: draw(span) draws the piece, narrows span and returns its most records.
template <typename Draw>
void drawScenePiece(uint32_t tag, uint32_t context, float clock, Draw&& draw) {
    if (replayScenePiece(tag, context, clock)) return;
    SceneSpan span;
    const size_t most = draw(span);
    keepScenePiece(context, span, most);
}

// Piece tags: a site in the top byte, an item below.
enum ScenePieceSite : uint32_t {
    PieceCityLowBlock = 1u << 24,
    PieceCityBuilding = 2u << 24,
    PieceCityFront = 3u << 24,
    PieceCityReflection = 4u << 24,
    PieceCityBridge = 5u << 24,
    PieceSkylineFar = 6u << 24,
    PieceSkylineTower = 7u << 24,
    PieceSkylineReflection = 8u << 24,
    PieceSeam = 9u << 24,
    PieceLights = 10u << 24,
    PieceStars = 11u << 24,
};

} // namespace screens
