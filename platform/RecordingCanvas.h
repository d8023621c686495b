// A canvas that records every call. Tests assert on the recording; pages
// keep recordings of labels and the page renderer replays them.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <functional>
#include <span>
#include <variant>
#include <vector>

namespace vcl {

// The points live in the recording (PointsOf): a label's hundred elements
// share one array instead of a vector each.
struct PolygonCall {
    std::uint32_t first;
    std::uint32_t count;
    TColor penColor;
    int penWidth;
    TColor brushColor;
};

// Boxes of one colour (FillBoxes), their rectangles in the recording (BoxesOf).
struct BoxesCall {
    std::uint32_t first;
    std::uint32_t count;
    TColor color;
    // What they cover together, both ends included: taken as they are
    // recorded, so that replays need not go through them for it.
    TRect bounds;
};

struct TextCall {
    int x;
    int y;
    std::string text;
    TFont font;
    TColor brushColor;
    bool brushSolid;
    // The width the canvas's measure gave the text just before, so a replay
    // need not measure again; -1 when it was not measured.
    int width = -1;
};

using CanvasCall = std::variant<PolygonCall, BoxesCall, TextCall>;

class RecordingCanvas : public TCanvas {
public:
    // Text is measured by this function (a real canvas's measure, say);
    // without one, every character counts 6 pixels and a line 13.
    using Measure = std::function<int(const TFont&, const std::string&)>;
    explicit RecordingCanvas(Measure width = {}, Measure height = {});

    void Polygon(std::span<const TPoint> points) override;
    void FillBoxes(std::span<const TRect> boxes, TColor color) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

    const std::vector<CanvasCall>& Calls() const { return FCalls; }
    std::span<const TPoint> PointsOf(const PolygonCall& call) const {
        return std::span<const TPoint>(FPoints).subspan(call.first, call.count);
    }
    std::span<const TRect> BoxesOf(const BoxesCall& call) const {
        return std::span<const TRect>(FBoxes).subspan(call.first, call.count);
    }
    void Clear();
    // Room for as many calls, points and boxes as other holds: recordings
    // that come alike (a run's labels) then grow their lists once each.
    void ReserveLike(const RecordingCanvas& other);

private:
    std::vector<CanvasCall> FCalls;
    std::vector<TPoint> FPoints;
    std::vector<TRect> FBoxes;
    Measure FWidth;
    Measure FHeight;
    // The last text measured: a caption is measured, then written.
    std::string FMeasuredText;
    TFont FMeasuredFont;
    int FMeasuredWidth = -1;
};

} // namespace vcl
