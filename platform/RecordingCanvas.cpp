#include "RecordingCanvas.h"

#include <algorithm>

namespace vcl {

RecordingCanvas::RecordingCanvas(Measure width, Measure height)
    : FWidth(std::move(width)), FHeight(std::move(height)) {}

void RecordingCanvas::Polygon(std::span<const TPoint> points) {
    // A position rather than a pointer, because the array may move as it grows.
    const auto first = static_cast<std::uint32_t>(FPoints.size());
    FPoints.insert(FPoints.end(), points.begin(), points.end());
    FCalls.emplace_back(
        PolygonCall{first, static_cast<std::uint32_t>(points.size()), Pen().Color, Pen().Width, Brush().Color});
}

void RecordingCanvas::FillBoxes(std::span<const TRect> boxes, TColor color) {
    if (boxes.empty()) return;
    const auto first = static_cast<std::uint32_t>(FBoxes.size());
    FBoxes.insert(FBoxes.end(), boxes.begin(), boxes.end());
    TRect bounds = boxes.front();
    for (const TRect& r : boxes) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    FCalls.emplace_back(BoxesCall{first, static_cast<std::uint32_t>(boxes.size()), color, bounds});
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
    // Only a width the caller already asked for: a recording measures no more than a real canvas.
    const bool measured = FMeasuredWidth >= 0 && text == FMeasuredText && Font() == FMeasuredFont;
    const int width = measured ? FMeasuredWidth : -1;
    FCalls.emplace_back(TextCall{x, y, text, Font(), Brush().Color, Brush().Solid, width});
}

int RecordingCanvas::TextWidth(const std::string& text) {
    if (!FWidth) return 6 * static_cast<int>(text.size());
    // The whole font is compared, so even a new colour measures again.
    if (FMeasuredWidth < 0 || text != FMeasuredText || !(Font() == FMeasuredFont)) {
        FMeasuredWidth = FWidth(Font(), text);
        FMeasuredText = text;
        FMeasuredFont = Font();
    }
    return FMeasuredWidth;
}

int RecordingCanvas::TextHeight(const std::string& text) { return FHeight ? FHeight(Font(), text) : 13; }

// Calls copied out earlier no longer match the arrays. The last measured width stays, as it
// depends only on font and text.
void RecordingCanvas::Clear() {
    FCalls.clear();
    FPoints.clear();
    FBoxes.clear();
}

void RecordingCanvas::ReserveLike(const RecordingCanvas& other) {
    FCalls.reserve(other.FCalls.size());
    FPoints.reserve(other.FPoints.size());
    FBoxes.reserve(other.FBoxes.size());
}

} // namespace vcl
