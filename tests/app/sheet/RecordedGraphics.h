// Graphics for the preview and PDF tests, built from recorded calls as a
// label's drawing leaves them.
#pragma once

#include "app/preview/ZrPreview.h"
#include "platform/RecordingCanvas.h"

#include <memory>
#include <vector>

// A filled rectangle over columns x0..x1 and rows y0..y1, outline included.
inline vcl::PolygonCall Rect(int x0, int y0, int x1, int y1, vcl::TColor color) {
    return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, color, 1, color};
}

inline std::shared_ptr<app::TZrRecordedGraphic> Recorded(const std::vector<vcl::PolygonCall>& calls, int w, int h) {
    vcl::RecordingCanvas rec;
    for (const auto& c : calls) {
        rec.Pen().Color = c.penColor;
        rec.Brush().Color = c.brushColor;
        rec.Polygon(c.points);
    }
    return std::make_shared<app::TZrRecordedGraphic>(std::move(rec), w, h);
}
