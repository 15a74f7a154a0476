// Icon figures and their rasteriser. Index: Figure helpers (and the figure table); Pen (set-up
// and mapping); Distances and rasterising (rasterizeIcon).
#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ui {

namespace {

// Turns an icon code point and pixel size into an 8-bit coverage bitmap. rasterizeIcon asks
// iconPen for a pen scaled to the size, addFigure draws the figure through it in 24-unit grid
// coordinates, and the pen stores each stroke as a shape already converted to pixels. Each pixel
// is then measured against all the shapes with iconShapeDistance, and the strongest coverage wins.
// The pen's scale, offset, width and snapping must be set before the first shape, since shapes are
// converted as they are added and not revisited.
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 6.28318530718f;

float distance(IconPoint a, IconPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

float segmentDistance(IconPoint p, IconPoint a, IconPoint b) {
    float ex = b.x - a.x, ey = b.y - a.y;
    float len2 = ex * ex + ey * ey;
    // Projects p onto the line and clamps to the ends, which gives strokes their round caps. A
    // segment of zero length, which snapping can produce at small sizes, takes t = 0 and measures
    // to a instead of dividing by zero.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey);
}

// Shrinks the box by the corner radius, measures to that inner box, then takes the radius off
// again. For a box from (0, 0) to (10, 10) with radius 2, the point (12, 5) gives qx = 4, qy = -3
// and a distance of 4 - 2 = 2; the centre gives -3 - 2 = -5. p0 must be the top-left corner, or
// the half extents turn negative.
float roundedBoxDistance(IconPoint p, IconPoint p0, IconPoint p1, float radius) {
    float cx = (p0.x + p1.x) / 2, cy = (p0.y + p1.y) / 2;
    float hx = (p1.x - p0.x) / 2, hy = (p1.y - p0.y) / 2;
    // A radius above half the shorter side is cut to it, so corner circles cannot overlap; the box
    // then ends in a half circle.
    float r = std::min({radius, hx, hy});
    float qx = std::fabs(p.x - cx) - hx + r, qy = std::fabs(p.y - cy) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

//~ Figure helpers

using Points = std::initializer_list<IconPoint>;

// Draws one line between each pair of neighbours, so a closed outline must repeat its first point
// at the end. The lines' round caps fill the joints. Fewer than two points draw nothing.
void path(IconPen& pen, Points points) {
    const IconPoint* prev = nullptr;
    for (const IconPoint& p : points) {
        if (prev) pen.line(prev->x, prev->y, p.x, p.y);
        prev = &p;
    }
}

// Scales the pen's default width, already rounded at small sizes, without rounding again: at size
// 16 the width is 1, so a factor of 1.9 strokes 1.9 pixels. The override is reset to 0, not to its
// previous value, so calls must not be nested.
void withWidth(IconPen& pen, float factor, auto&& draw) {
    pen.widthOverride = pen.width * factor;
    draw();
    pen.widthOverride = 0;
}

// Adds the shapes of a built-in icon; false for any other code point.
bool addFigure(IconPen& pen, uint32_t codePoint) {
    // Shapes can add coverage but not erase it, so a figure with overlapping parts must leave out
    // the hidden edges, as iconRestoreWindow does for its rear window. A new icon needs a case
    // here and an entry in iconCodePoints.
    switch (codePoint) {
    case iconChevronDown: path(pen, {{5, 9}, {12, 16}, {19, 9}}); return true;
    case iconCross:
        pen.line(6, 6, 18, 18);
        pen.line(18, 6, 6, 18);
        return true;
    case iconSettings:
        pen.ring(12, 12, 3);
        pen.ring(12, 12, 7);
        withWidth(pen, 1.9f, [&] {
            for (int k = 0; k < 8; ++k) {
                float a = float(k) * 45.0f * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
                pen.line(12 + 7.3f * c, 12 + 7.3f * s, 12 + 9.2f * c, 12 + 9.2f * s);
            }
        });
        return true;
    case iconStop: pen.roundedBox(6, 6, 18, 18, 2); return true;
    case iconLink:
        pen.bar(6.2f, 17.8f, 10.2f, 13.8f);
        pen.bar(13.8f, 10.2f, 17.8f, 6.2f);
        pen.line(9.6f, 14.4f, 14.4f, 9.6f);
        return true;
    case iconBack:
        pen.line(4.5f, 12, 19.5f, 12);
        path(pen, {{10.5f, 6}, {4.5f, 12}, {10.5f, 18}});
        return true;
    case iconRefresh:
        // The arc ends at -30 + 290 = 260 degrees, which is the point (10.65, 4.32) where both
        // arrowhead lines start. Changing the radius or the angles means recomputing those
        // coordinates.
        pen.arc(12, 12, 7.8f, -30, 290);
        pen.line(10.65f, 4.32f, 7.70f, 2.25f);
        pen.line(10.65f, 4.32f, 8.58f, 7.27f);
        return true;
    case iconCheck: path(pen, {{4.5f, 12.5f}, {9.5f, 17.5f}, {19.5f, 6.5f}}); return true;
    case iconSave:
        path(pen,
             {{4.5f, 4.5f}, {16, 4.5f}, {19.5f, 8}, {19.5f, 19.5f}, {4.5f, 19.5f}, {4.5f, 4.5f}});
        path(pen, {{8, 4.5f}, {8, 9}, {15, 9}, {15, 4.5f}});
        path(pen, {{7.5f, 19.5f}, {7.5f, 14}, {16.5f, 14}, {16.5f, 19.5f}});
        return true;
    case iconPlay: path(pen, {{7.5f, 4.5f}, {19.5f, 12}, {7.5f, 19.5f}, {7.5f, 4.5f}}); return true;
    case iconChevronRight: path(pen, {{9, 5}, {16, 12}, {9, 19}}); return true;
    case iconUndo:
        path(pen, {{9, 4.5f}, {4.5f, 9}, {9, 13.5f}});
        pen.line(4.5f, 9, 14, 9);
        // Starts at 270 degrees, the top of the circle since y points down, and runs clockwise to
        // the bottom. It thus joins the line ending at (14, 9) to the one starting at (14, 19).
        pen.arc(14, 14, 5, 270, 180);
        pen.line(14, 19, 8, 19);
        return true;
    case iconWarning:
        path(pen, {{12, 3.5f}, {21, 19.5f}, {3, 19.5f}, {12, 3.5f}});
        pen.line(12, 9.5f, 12, 13.5f);
        pen.dot(12, 16.6f);
        return true;
    case iconGamepad:
        pen.roundedBox(2.5f, 7, 21.5f, 18, 5);
        pen.line(6, 12.5f, 10, 12.5f);
        pen.line(8, 10.5f, 8, 14.5f);
        pen.dot(15.5f, 11.2f);
        pen.dot(17.8f, 13.8f);
        return true;
    case iconClock:
        pen.ring(12, 12, 9.5f);
        path(pen, {{12, 6.5f}, {12, 12}, {15.5f, 14.5f}});
        return true;
    case iconSync:
        // Ends at 320 degrees, at (17.98, 6.99), where its arrowhead sits; the second arc is the
        // same one turned by 180 degrees.
        pen.arc(12, 12, 7.8f, 200, 120);
        pen.line(17.98f, 6.99f, 18.25f, 3.80f);
        pen.line(17.98f, 6.99f, 14.79f, 6.71f);
        pen.arc(12, 12, 7.8f, 20, 120);
        pen.line(6.03f, 17.01f, 5.75f, 20.20f);
        pen.line(6.03f, 17.01f, 9.21f, 17.29f);
        return true;
    case iconDownload:
        pen.line(12, 3.5f, 12, 15.5f);
        path(pen, {{7, 10.5f}, {12, 15.5f}, {17, 10.5f}});
        pen.line(5, 20, 19, 20);
        return true;
    case iconHelp:
        pen.ring(12, 12, 9.5f);
        // The sweep passes 360 degrees and ends at 425, the same direction as 65, at (13.27,
        // 12.32), where the next line takes over.
        pen.arc(12, 9.6f, 3, 195, 230);
        pen.line(13.27f, 12.32f, 12, 13.6f);
        pen.dot(12, 16.8f);
        return true;
    case iconDocument:
        path(pen, {{5.5f, 3.5f},
                   {13.5f, 3.5f},
                   {18.5f, 8.5f},
                   {18.5f, 20.5f},
                   {5.5f, 20.5f},
                   {5.5f, 3.5f}});
        path(pen, {{13.5f, 3.5f}, {13.5f, 8.5f}, {18.5f, 8.5f}});
        pen.line(9, 13, 15, 13);
        pen.line(9, 16.5f, 15, 16.5f);
        return true;
    case iconOpenOutside:
        path(pen, {{10.5f, 4.5f}, {4.5f, 4.5f}, {4.5f, 19.5f}, {19.5f, 19.5f}, {19.5f, 13.5f}});
        path(pen, {{13.5f, 4.5f}, {19.5f, 4.5f}, {19.5f, 10.5f}});
        pen.line(19.5f, 4.5f, 11, 13);
        return true;
    case iconClose:
        pen.line(5, 5, 19, 19);
        pen.line(19, 5, 5, 19);
        return true;
    case iconOpenFile:
        path(pen,
             {{9, 20.5f}, {5.5f, 20.5f}, {5.5f, 3.5f}, {13.5f, 3.5f}, {18.5f, 8.5f}, {18.5f, 12}});
        path(pen, {{13.5f, 3.5f}, {13.5f, 8.5f}, {18.5f, 8.5f}});
        pen.line(15, 21, 15, 14.5f);
        pen.line(15, 14, 12.74f, 16.26f);
        pen.line(15, 14, 17.26f, 16.26f);
        return true;
    case iconWrench:
        // Leaves the upper right quarter open as the jaw; the two lines run inwards from the arc's
        // ends.
        pen.arc(15.5f, 8.5f, 4.2f, 0, 270);
        pen.line(15.5f, 4.3f, 15.5f, 7);
        pen.line(19.7f, 8.5f, 17, 8.5f);
        withWidth(pen, 1.8f, [&] { pen.line(12.6f, 11.4f, 5, 19); });
        return true;
    case iconMinimise: pen.line(4.5f, 12, 19.5f, 12); return true;
    case iconMaximise: pen.roundedBox(4.5f, 4.5f, 19.5f, 19.5f, 1.5f); return true;
    case iconRestoreWindow:
        pen.roundedBox(4.5f, 8, 16, 19.5f, 1.5f);
        path(pen, {{8, 4.5f}, {18, 4.5f}, {19.5f, 6}, {19.5f, 16}});
        return true;
    case iconCode:
        path(pen, {{8, 7}, {3, 12}, {8, 17}});
        path(pen, {{16, 7}, {21, 12}, {16, 17}});
        pen.line(13.8f, 5, 10.2f, 19);
        return true;
    case iconInfo:
        pen.ring(12, 12, 9.5f);
        pen.line(12, 10.8f, 12, 17);
        pen.dot(12, 7.4f);
        return true;
    case iconChip:
        pen.roundedBox(6.5f, 6.5f, 17.5f, 17.5f, 1.5f);
        pen.filledBox(9.5f, 9.5f, 14.5f, 14.5f, 0.8f);
        for (float at : {9.5f, 14.5f}) {
            pen.line(at, 3, at, 6.5f);
            pen.line(at, 17.5f, at, 21);
            pen.line(3, at, 6.5f, at);
            pen.line(17.5f, at, 21, at);
        }
        return true;
    case iconDisc:
        pen.ring(12, 12, 9.5f);
        pen.ring(12, 12, 2.5f);
        pen.arc(12, 12, 6.2f, 200, 55);
        return true;
    case iconList:
        for (float y : {6.5f, 12.0f, 17.5f}) {
            pen.dot(4.5f, y);
            pen.line(8.5f, y, 20, y);
        }
        return true;
    case iconBug:
        pen.roundedBox(7.5f, 8.5f, 16.5f, 20.5f, 4.5f);
        pen.arc(12, 8.5f, 3, 180, 180);
        pen.line(12, 12, 12, 20);
        pen.line(7.5f, 12.5f, 3.5f, 11);
        pen.line(7.5f, 16.5f, 3.5f, 18);
        pen.line(16.5f, 12.5f, 20.5f, 11);
        pen.line(16.5f, 16.5f, 20.5f, 18);
        pen.line(10.2f, 5.8f, 8.5f, 3.5f);
        pen.line(13.8f, 5.8f, 15.5f, 3.5f);
        return true;
    case iconFolder:
        path(pen,
             {{3, 18.5f}, {3, 5.5f}, {9.5f, 5.5f}, {11.5f, 8}, {21, 8}, {21, 18.5f}, {3, 18.5f}});
        pen.line(3, 11, 21, 11);
        return true;
    case iconDrive:
        pen.roundedBox(3, 7, 21, 17, 2.5f);
        pen.line(6.5f, 12, 12, 12);
        pen.dot(17, 12);
        return true;
    default: return false;
    }
}

} // namespace

//~ Pen

float IconPen::strokeWidth() const {
    return widthOverride > 0 ? widthOverride : width;
}

float IconPen::map(float grid) const {
    // Grid position 12 lands on the middle of the canvas. At size 20 the scale is 1 and the offset
    // 13, so grid 5 becomes pixel 6.
    return (grid - 12.0f) * scale + offset;
}

float IconPen::snapped(float v) const {
    // An odd stroke is sharp when centred on a pixel centre, an even one on a pixel boundary:
    // width 1 at 6.5 covers 6 to 7, width 2 at 7 covers 6 to 8.
    return snapHalf ? std::floor(v) + 0.5f : std::round(v);
}

IconPoint IconPen::point(float gx, float gy) const {
    IconPoint p{map(gx), map(gy)};
    if (snap) p = {snapped(p.x), snapped(p.y)};
    return p;
}

void IconPen::line(float x0, float y0, float x1, float y1) {
    IconShape s;
    s.kind = IconSegment;
    s.width = strokeWidth();
    // Horizontal and vertical lines are snapped to stay sharp. Diagonals keep their exact ends,
    // since moving these would change the slope. The tolerance lets gear teeth whose ends come
    // from rounded sines and cosines still count as straight.
    bool straight = std::fabs(x0 - x1) <= 0.001f || std::fabs(y0 - y1) <= 0.001f;
    if (straight) {
        s.p0 = point(x0, y0);
        s.p1 = point(x1, y1);
    } else {
        s.p0 = {map(x0), map(y0)};
        s.p1 = {map(x1), map(y1)};
    }
    shapes.push_back(s);
}

void IconPen::arc(float cx, float cy, float radius, float startDegrees, float sweepDegrees) {
    IconShape s;
    s.kind = IconArc;
    s.p0 = point(cx, cy);
    s.radius = radius * scale;
    s.width = strokeWidth();
    s.angle = startDegrees * kPi / 180.0f;
    s.sweep = sweepDegrees * kPi / 180.0f;
    shapes.push_back(s);
}

void IconPen::dot(float cx, float cy) {
    IconShape s;
    s.kind = IconDisc;
    s.p0 = point(cx, cy);
    // The floor of 0.8 pixels keeps dots visible; it applies below size 14, where 1.15 x 13 / 20
    // would be about 0.75.
    s.radius = std::max(0.8f, 1.15f * scale);
    shapes.push_back(s);
}

void IconPen::roundedBox(float x0, float y0, float x1, float y1, float corner) {
    IconShape s;
    s.kind = IconBoxOutline;
    s.p0 = point(x0, y0);
    s.p1 = point(x1, y1);
    s.radius = corner * scale;
    s.width = strokeWidth();
    shapes.push_back(s);
}

void IconPen::bar(float x0, float y0, float x1, float y1) {
    IconShape s;
    s.kind = IconCapsule;
    s.p0 = point(x0, y0);
    s.p1 = point(x1, y1);
    s.radius = 3.4f * scale;
    s.width = strokeWidth();
    shapes.push_back(s);
}

void IconPen::ring(float cx, float cy, float radius) {
    IconShape s;
    s.kind = IconRing;
    s.p0 = point(cx, cy);
    s.radius = radius * scale;
    s.width = strokeWidth();
    shapes.push_back(s);
}

void IconPen::filledBox(float x0, float y0, float x1, float y1, float corner) {
    IconShape s;
    s.kind = IconBox;
    s.p0 = point(x0, y0);
    s.p1 = point(x1, y1);
    s.radius = corner * scale;
    shapes.push_back(s);
}

IconPen iconPen(int32_t pixelSize) {
    // Sizes past 65536 pixels are drawn at that size: the canvas must fit an i32.
    int32_t s = std::clamp(pixelSize, 4, 65536);
    IconPen pen;
    pen.scale = float(s) / 20.0f;
    pen.canvas = (s * 24 + 19) / 20 + 2; // ceil(s x 24 / 20) + 2, exactly
    pen.offset = float(pen.canvas) / 2.0f;
    pen.width = 1.5f * pen.scale;
    if (pixelSize < 25) {
        // At least one whole pixel: at size 4 the width of 0.3 would otherwise round to 0 and the
        // strokes would vanish.
        float rounded = std::max(1.0f, std::round(pen.width));
        pen.width = rounded;
        pen.snap = true;
        pen.snapHalf = int32_t(rounded) % 2 == 1;
    }
    return pen;
}

//~ Distances and rasterising

float iconShapeDistance(const IconShape& s, IconPoint p) {
    switch (s.kind) {
    case IconSegment: return segmentDistance(p, s.p0, s.p1) - s.width / 2;
    case IconDisc: return distance(p, s.p0) - s.radius;
    // Taking the absolute distance to an outline and subtracting half the width makes a stroke
    // centred on it; the arc, box outline and capsule do the same.
    case IconRing: return std::fabs(distance(p, s.p0) - s.radius) - s.width / 2;
    case IconArc: {
        float rel = std::atan2(p.y - s.p0.y, p.x - s.p0.x) - s.angle;
        // Wraps the angle from the arc's start into one turn, so it can be compared with the
        // sweep. For a start of 270 and a sweep of 180 degrees, a point to the right (0) gives
        // -270, wrapped to 90, and is inside; one to the left (180) gives -90, wrapped to 270, and
        // is outside.
        rel -= kTau * std::floor(rel / kTau);
        if (rel <= s.sweep) return std::fabs(distance(p, s.p0) - s.radius) - s.width / 2;
        // Beyond the sweep, the nearer end point counts, which rounds the ends.
        IconPoint a{s.p0.x + s.radius * std::cos(s.angle), s.p0.y + s.radius * std::sin(s.angle)};
        float end = s.angle + s.sweep;
        IconPoint b{s.p0.x + s.radius * std::cos(end), s.p0.y + s.radius * std::sin(end)};
        return std::min(distance(p, a), distance(p, b)) - s.width / 2;
    }
    case IconBox: return roundedBoxDistance(p, s.p0, s.p1, s.radius);
    case IconBoxOutline:
        return std::fabs(roundedBoxDistance(p, s.p0, s.p1, s.radius)) - s.width / 2;
    case IconCapsule: return std::fabs(segmentDistance(p, s.p0, s.p1) - s.radius) - s.width / 2;
    default: return 1e9f;
    }
}

bool rasterizeIcon(uint32_t codePoint, int32_t pixelSize, platform::GlyphBitmap& bitmap) {
    IconPen pen = iconPen(pixelSize);
    if (!addFigure(pen, codePoint)) return false;
    int32_t n = pen.canvas;
    platform::GlyphBitmap out;
    out.width = out.height = n;
    // Places the middle of the canvas at the glyph's origin; for an odd side the division rounds
    // down, so 23 gives -11.
    out.left = out.top = -(n / 2);
    out.coverage.assign(size_t(n) * size_t(n), 0);
    for (int32_t y = 0; y < n; ++y) {
        for (int32_t x = 0; x < n; ++x) {
            IconPoint p{float(x) + 0.5f, float(y) + 0.5f};
            // Coverage falls from 1 to 0 over the pixel around the edge: a centre on the edge
            // gives 0.5, stored as 128. The maximum is taken instead of a sum, so joints and
            // crossings of soft edges do not come out heavier than the strokes.
            float best = 0;
            for (const IconShape& s : pen.shapes)
                best = std::max(best, std::clamp(0.5f - iconShapeDistance(s, p), 0.0f, 1.0f));
            out.coverage[size_t(y) * size_t(n) + size_t(x)] = uint8_t(best * 255.0f + 0.5f);
        }
    }
    bitmap = std::move(out);
    return true;
}

const std::vector<uint32_t>& iconCodePoints() {
    static const std::vector<uint32_t> points = {
        iconChevronDown,   iconCross,    iconSettings, iconStop,     iconLink,
        iconBack,          iconRefresh,  iconCheck,    iconSave,     iconPlay,
        iconChevronRight,  iconUndo,     iconWarning,  iconGamepad,  iconClock,
        iconSync,          iconDownload, iconHelp,     iconDocument, iconOpenOutside,
        iconClose,         iconOpenFile, iconWrench,   iconMinimise, iconMaximise,
        iconRestoreWindow, iconCode,     iconInfo,     iconChip,     iconDisc,
        iconList,          iconBug,      iconFolder,   iconDrive};
    return points;
}

} // namespace ui
