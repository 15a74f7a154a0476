// Vertical scroll areas (wheel, a draggable bar that shows while hovered or scrolled, optional
// stick-to-end) with their own per-id state, and the log view built on them, which shows a
// task's output lines and follows its end.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace ui {

struct ScrollState {
    float shown = 0;         // offset in use this frame, pixels from the top
    float target = 0;        // offset shown moves toward
    float contentHeight = 0; // measured at the last endScroll
    Rect view;               // the area, stored by each beginScroll
    float barAlpha = 0;
    double lastScrollTime = 0; // now of the last wheel step or drag; -10 after a reset
    bool dragging = false;
    float dragStartY = 0;
    float dragStartTarget = 0;
    bool stuckToEnd = false; // at the end and following it
    uint64_t lastFrame = 0;
};

// Never erased; an area not shown in the previous frame starts again at the top.
extern std::unordered_map<uint64_t, ScrollState> scrollStates;

// Starts clipping and offsetting the content; returns the shown offset. Content is drawn at its
// unscrolled positions between beginScroll and endScroll (same id, same frame).
float beginScroll(uint64_t id, Rect rect, bool stickToEnd = false);
// contentBottom: y just below the last content, in unscrolled coordinates. barWhileMore: the
// bar also shows while content lies below the view, so that it is seen without a hover.
void endScroll(uint64_t id, float contentBottom, bool barWhileMore = false);
// True for an id never shown.
bool isScrolledToEnd(uint64_t id);
// A monospace panel of lines that follows its end; draws only the visible lines.
void logView(uint64_t id, Rect rect, const std::deque<std::string>& lines);

} // namespace ui
