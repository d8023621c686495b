// Graphics for the preview and PDF tests, built from recorded calls as a
// label's drawing leaves them.
#pragma once

#include "app/preview/ZrPreview.h"
#include "platform/RecordingCanvas.h"

#include <memory>
#include <vector>

// A filled polygon as a label's drawing records it.
struct FilledPolygon {
    std::vector<vcl::TPoint> points;
    vcl::TColor penColor;
    int penWidth;
    vcl::TColor brushColor;
};

// A filled rectangle over columns x0..x1 and rows y0..y1, outline included.
inline FilledPolygon Rect(int x0, int y0, int x1, int y1, vcl::TColor color) {
    return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, color, 1, color};
}

inline std::shared_ptr<app::TZrRecordedGraphic> Recorded(const std::vector<FilledPolygon>& calls, int w, int h) {
    vcl::RecordingCanvas rec;
    for (const auto& c : calls) {
        rec.Pen().Color = c.penColor;
        rec.Brush().Color = c.brushColor;
        rec.Polygon(c.points);
    }
    return std::make_shared<app::TZrRecordedGraphic>(std::move(rec), w, h);
}
