// The kept pieces of the backdrop: one slot per piece in the order the frame draws them, each
// with the key it was drawn under, its clock span and a copy of its records. Slots keep their
// capacity, so steady frames allocate nothing.
#include "screens/backdrop/scene_pieces.h"

#include "screens/backdrop/scene_maths.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace screens {

namespace {

// Everything a context stands for besides the caller's bytes; compared byte for byte.
struct DrawState {
    uint32_t generation = 0;
    float width = 0, height = 0, minSide = 0, horizon = 0;
    uint32_t mirrored = 0;
    int32_t layer = 0;
    float clip[4] = {};
    float opacity = 0;
    float offset[2] = {};
};

// A caller's inputs with the view and draw state, by id; ids are never handed out twice.
struct Context {
    DrawState state;
    unsigned char bytes[192] = {};
    size_t size = 0;
    uint32_t id = 0;
    uint64_t used = 0; // the call count when last asked for
};

struct Piece {
    uint32_t tag = 0, context = 0; // context 0: nothing kept
    SceneSpan span;
    std::vector<draw::Instance> records;
};

// The frame inputs every piece reads.
struct FrameKey {
    float scale = 0, dark = 0;
    ui::Palette palette{};
};

struct PieceState {
    Context contexts[16];
    uint32_t nextContext = 0;
    uint64_t contextCalls = 0;
    std::vector<Piece> pieces;
    bool active = false; // between beginScenePieces and endScenePieces
    size_t next = 0;     // the frame's next slot
    size_t pending = 0;  // the slot being drawn
    size_t mark = 0;     // where its records begin in the layer
    FrameKey frame;
    uint32_t generation = 0;
};
PieceState pieceState;

// A margin of clock seconds: at 3600 s the sum's rounding moves the epoch edge by far less.
constexpr double epochMargin = 0.02;

} // namespace

void limitToEpoch(SceneSpan& span, float phase, float period, int64_t epoch) {
    const double from = double(period) * (double(epoch) - double(phase)) + epochMargin;
    const double until = double(period) * (double(epoch) + 1 - double(phase)) - epochMargin;
    if (from > span.from) span.from = from;
    if (until < span.until) span.until = until;
}

void beginScenePieces() {
    PieceState& st = pieceState;
    st.active = true;
    st.next = 0;
    FrameKey frame;
    frame.scale = scenemath::uiScale();
    frame.dark = scenemath::darkFactor();
    frame.palette = ui::palette;
    if (std::memcmp(&frame, &st.frame, sizeof frame) != 0) {
        st.frame = frame;
        ++st.generation;
    }
}

void endScenePieces() {
    pieceState.active = false;
}

void dropScenePieces() {
    ++pieceState.generation;
}

uint32_t scenePiecesGeneration() {
    return pieceState.generation;
}

uint32_t scenePieceContext(const SceneView& view, const void* bytes, size_t size) {
    PieceState& st = pieceState;
    if (!st.active || size > sizeof(Context::bytes)) return 0; // nothing is kept
    const draw::DrawList& dl = draw::list;
    DrawState state;
    state.generation = st.generation;
    state.width = view.width, state.height = view.height;
    state.minSide = view.minSide, state.horizon = view.horizon;
    state.mirrored = view.mirrored ? 1 : 0;
    state.layer = dl.layer;
    state.clip[0] = dl.clip.x0, state.clip[1] = dl.clip.y0;
    state.clip[2] = dl.clip.x1, state.clip[3] = dl.clip.y1;
    state.opacity = dl.opacity;
    state.offset[0] = dl.offset.x, state.offset[1] = dl.offset.y;

    ++st.contextCalls;
    Context* oldest = &st.contexts[0];
    for (Context& c : st.contexts) {
        if (c.id != 0 && c.size == size && std::memcmp(&c.state, &state, sizeof state) == 0 &&
            std::memcmp(c.bytes, bytes, size) == 0) {
            c.used = st.contextCalls;
            return c.id;
        }
        if (c.used < oldest->used) oldest = &c;
    }
    oldest->state = state;
    std::memcpy(oldest->bytes, bytes, size);
    oldest->size = size;
    oldest->id = ++st.nextContext;
    oldest->used = st.contextCalls;
    return oldest->id;
}

bool replayScenePiece(uint32_t tag, uint32_t context, float clock) {
    PieceState& st = pieceState;
    if (!st.active || context == 0) return false;
    if (st.next == st.pieces.size()) st.pieces.emplace_back();
    st.pending = st.next++;
    Piece& p = st.pieces[st.pending];
    const double t = clock;
    if (p.context == context && p.tag == tag && p.span.from <= t && t < p.span.until) {
        draw::appendInstances(p.records.data(), p.records.size());
        return true;
    }
    p.tag = tag;
    p.context = 0;
    st.mark = draw::layerRecords().size();
    return false;
}

void keepScenePiece(uint32_t context, const SceneSpan& span, size_t mostRecords) {
    PieceState& st = pieceState;
    if (!st.active || context == 0) return;
    Piece& p = st.pieces[st.pending];
    const std::vector<draw::Instance>& records = draw::layerRecords();
    p.records.reserve(mostRecords);
    p.records.assign(records.begin() + std::ptrdiff_t(st.mark), records.end());
    p.span = span;
    p.context = context;
}

} // namespace screens
