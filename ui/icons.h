// The built-in icons: 34 figures of segments, discs, rings, arcs and boxes on a 24 x 24 grid,
// rasterised into 8-bit coverage by signed distance. Called by the glyph cache for the symbol
// slot before it falls back to the system symbol font.
#pragma once

#include "platform/fonts.h"

#include <cstdint>
#include <vector>

namespace ui {

// The built-in icons' code points, named for what they show.
constexpr uint32_t iconChevronDown = 0xE70D;   // a chevron pointing down
constexpr uint32_t iconCross = 0xE711;         // a small cross
constexpr uint32_t iconSettings = 0xE713;      // a gear
constexpr uint32_t iconStop = 0xE71A;          // a square
constexpr uint32_t iconLink = 0xE71B;          // two links of a chain
constexpr uint32_t iconBack = 0xE72B;          // an arrow pointing left
constexpr uint32_t iconRefresh = 0xE72C;       // a circular arrow
constexpr uint32_t iconCheck = 0xE73E;         // a check mark
constexpr uint32_t iconSave = 0xE74E;          // a floppy disk
constexpr uint32_t iconPlay = 0xE768;          // a triangle pointing right
constexpr uint32_t iconChevronRight = 0xE76C;  // a chevron pointing right
constexpr uint32_t iconUndo = 0xE7A7;          // an arrow turning back
constexpr uint32_t iconWarning = 0xE7BA;       // a triangle with an exclamation mark
constexpr uint32_t iconGamepad = 0xE7FC;       // a game controller
constexpr uint32_t iconClock = 0xE823;         // a clock face
constexpr uint32_t iconSync = 0xE895;          // two arrows in a circle
constexpr uint32_t iconDownload = 0xE896;      // an arrow down onto a line
constexpr uint32_t iconHelp = 0xE897;          // a question mark in a circle
constexpr uint32_t iconDocument = 0xE8A5;      // a page with lines
constexpr uint32_t iconOpenOutside = 0xE8A7;   // an arrow out of a box
constexpr uint32_t iconClose = 0xE8BB;         // a large cross
constexpr uint32_t iconOpenFile = 0xE8E5;      // a page with an arrow up
constexpr uint32_t iconWrench = 0xE90F;        // a wrench
constexpr uint32_t iconMinimise = 0xE921;      // a line
constexpr uint32_t iconMaximise = 0xE922;      // a box
constexpr uint32_t iconRestoreWindow = 0xE923; // two overlapping boxes
constexpr uint32_t iconCode = 0xE943;          // angle brackets and a slash
constexpr uint32_t iconInfo = 0xE946;          // an i in a circle
constexpr uint32_t iconChip = 0xE950;          // a chip with pins
constexpr uint32_t iconDisc = 0xE958;          // a disc
constexpr uint32_t iconList = 0xEA37;          // a bulleted list
constexpr uint32_t iconBug = 0xEBE8;           // a bug
constexpr uint32_t iconFolder = 0xED25;        // a folder
constexpr uint32_t iconDrive = 0xEDA2;         // a drive with a light

struct IconPoint {
    float x = 0, y = 0; // bitmap pixels
};

enum IconShapeKind : uint32_t {
    IconSegment = 0,    // p0-p1, width; round ends
    IconDisc = 1,       // p0 centre, radius
    IconRing = 2,       // p0 centre, radius, width
    IconArc = 3,        // p0 centre, radius, width, angle (start), sweep; round ends
    IconBox = 4,        // p0, p1 opposite corners, radius (corner)
    IconBoxOutline = 5, // as IconBox, plus width
    IconCapsule = 6,    // p0-p1 axis, radius (half thickness), width
};

struct IconShape {
    uint32_t kind = 0;
    IconPoint p0, p1;
    float radius = 0;           // pixels
    float width = 0;            // pixels
    float angle = 0, sweep = 0; // radians, clockwise on screen (y down)
};

// Collects the shapes of one icon; coordinates in grid units unless said otherwise.
struct IconPen {
    float scale = 0;         // pixels per grid unit: s / 20
    float offset = 0;        // pixel coordinate of grid position 12: canvas / 2
    float width = 0;         // default stroke width, pixels
    float widthOverride = 0; // replaces width while above 0
    int32_t canvas = 0;      // side of the square bitmap, pixels
    bool snap = false;       // points snapped to the pixel grid (sizes below 25)
    bool snapHalf = false;   // ...to pixel centres (the rounded width is odd)
    std::vector<IconShape> shapes;

    void line(float x0, float y0, float x1, float y1);
    void arc(float cx, float cy, float radius, float startDegrees, float sweepDegrees);
    void dot(float cx, float cy);
    void roundedBox(float x0, float y0, float x1, float y1, float corner);
    void bar(float x0, float y0, float x1, float y1);
    // Added by the icon code directly, with the same mapping and snapping.
    void ring(float cx, float cy, float radius);
    void filledBox(float x0, float y0, float x1, float y1, float corner);

    float strokeWidth() const;
    float map(float grid) const;               // grid coordinate -> pixel coordinate
    float snapped(float pixel) const;          // the snapping rule (when snap is on)
    IconPoint point(float gx, float gy) const; // mapped and, with snap, snapped
};

// Sets up a pen for pixel size n (sizes below 4 count as 4).
IconPen iconPen(int32_t pixelSize);

// Signed distance in pixels from p to the shape, negative inside.
float iconShapeDistance(const IconShape& shape, IconPoint p);

// True and a canvas x canvas coverage bitmap for a built-in code point; false and the bitmap
// untouched for any other.
bool rasterizeIcon(uint32_t codePoint, int32_t pixelSize, platform::GlyphBitmap& bitmap);

// The 34 built-in code points in increasing order.
const std::vector<uint32_t>& iconCodePoints();

} // namespace ui
