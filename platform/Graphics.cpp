/*
 * Decides when a polygon can be painted as plain rectangles, paints one-colour boxes through a
 * canvas's Polygon, and converts font heights between pixels and points.
 */
#include "Graphics.h"

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {
// a * b / c rounded half away from zero, as the platform's MulDiv does.
int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }
} // namespace

std::optional<TBoxCover> BoxCoverOf(std::span<const TPoint> points, TColor pen, TColor brush) {
    if (points.empty()) return std::nullopt;
    TRect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const TPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    // One corner off the bounding box ends the shortcut. Corners (0,0), (0,4), (4,4), (4,0) pass
    // and give the outline 0..4 and, with differing colours, the inside 1..3.
    for (const TPoint& p : points)
        if ((p.x != box.left && p.x != box.right) || (p.y != box.top && p.y != box.bottom)) return std::nullopt;
    TBoxCover cover{box, std::nullopt};
    // 64-bit: corners from the far ends of the int range do not overflow.
    const bool roomInside = std::int64_t{box.right} - box.left >= 2 && std::int64_t{box.bottom} - box.top >= 2;
    // The top byte of a colour is ignored. Since both ends count, a difference of 2 is three
    // pixels, the least that leaves one inside.
    if ((pen & 0xFFFFFF) != (brush & 0xFFFFFF) && roomInside)
        cover.inside = TRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    return cover;
}

void TCanvas::FillBoxes(std::span<const TRect> boxes, TColor color) {
    const TPen pen = FPen;
    const TBrush brush = FBrush;
    FPen.Color = color;
    FPen.Width = 1;
    FBrush.Color = color;
    for (const TRect& b : boxes) {
        const TPoint corners[4] = {{b.left, b.top}, {b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}};
        Polygon(corners);
    }
    FPen = pen;
    FBrush = brush;
}

// Height -11 gives 11 * 72 / 96 = 8.25, so 8 points; SetSize(8) gives 10.67, so -11 again.
int TFont::Size() const { return -MulDiv(Height, 72, FontPixelsPerInch); }

void TFont::SetSize(int points) { Height = -MulDiv(points, FontPixelsPerInch, 72); }

} // namespace vcl
