// The one page renderer: it replays recordings onto any output (the screen's
// painter, a PDF page, the cell bitmap, a symbol file), so the preview is
// what prints.
#pragma once

#include "app/sheet/Document.h"
#include "platform/RecordingCanvas.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace app {

class TPdfPage;

// What the renderer paints on. Coordinates are the output's own units, or a
// graphic's units between BeginGraphic and EndGraphic.
class TRenderOutput {
public:
    virtual ~TRenderOutput() = default;
    // Later calls are in a graphic's units: scaled by (sx, sy), then moved
    // by (dx, dy), and cut at clip (in those units) when one is given.
    virtual void BeginGraphic(double sx, double sy, double dx, double dy, const std::optional<QRectF>& clip) = 0;
    // Later calls are in a graphic's units turned by t (a quarter or half
    // turn with its scale and move), cut at clip when one is given.
    virtual void BeginTurnedGraphic(const QTransform& t, const std::optional<QRectF>& clip) = 0;
    virtual void EndGraphic() = 0;
    virtual void FillRects(std::span<const QRectF> rects, vcl::TColor color) = 0;
    // Boxes of whole units, both ends included.
    virtual void FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) = 0;
    // Filled with brush and outlined with the thinnest line in pen.
    virtual void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) = 0;
    // The text's baseline starts at baseline; width is what it was laid out at.
    virtual void Text(const vcl::TextCall& text, QPointF baseline, double width) = 0;
};

// A painter: the view, a bitmap, an SVG file. Antialiasing off, so an
// element covers exactly the pixels a canvas gives it.
class TPainterOutput final : public TRenderOutput {
public:
    explicit TPainterOutput(QPainter& painter);
    void BeginGraphic(double sx, double sy, double dx, double dy, const std::optional<QRectF>& clip) override;
    void BeginTurnedGraphic(const QTransform& t, const std::optional<QRectF>& clip) override;
    void EndGraphic() override;
    void FillRects(std::span<const QRectF> rects, vcl::TColor color) override;
    void FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) override;
    void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) override;
    void Text(const vcl::TextCall& text, QPointF baseline, double width) override;

private:
    QPainter& FPainter;
    std::vector<QRect> FRects; // a batch of boxes, kept for the next
    vcl::TFont FFont;
    bool FHaveFont = false;
};

// A page of a PDF, in its drawing units.
class TPdfOutput final : public TRenderOutput {
public:
    explicit TPdfOutput(TPdfPage& pdf) : FPdf(pdf) {}
    void BeginGraphic(double sx, double sy, double dx, double dy, const std::optional<QRectF>& clip) override;
    void BeginTurnedGraphic(const QTransform& t, const std::optional<QRectF>& clip) override;
    void EndGraphic() override;
    void FillRects(std::span<const QRectF> rects, vcl::TColor color) override;
    void FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) override;
    void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) override;
    void Text(const vcl::TextCall& text, QPointF baseline, double width) override;

private:
    TPdfPage& FPdf;
    // The graphics begun and not yet ended: a whole-unit move each, or none
    // where the graphics state was saved.
    struct Move {
        double dx, dy;
        bool moved;
    };
    std::vector<Move> FGraphics;
};

// Which white elements a replay paints. Sheets drop those that only cover
// untouched ground; a symbol file keeps every gap, so that a rasteriser
// that grows each bar by a part-covered pixel has the gap cut it back.
enum class TWhiteElements { OverInkOnly, All };

// A recording in its own units, shifted by (dx, dy).
void RenderRecording(const vcl::RecordingCanvas& recording, TRenderOutput& output, int dx = 0, int dy = 0,
                     TWhiteElements white = TWhiteElements::OverInkOnly);
// A graphic on its white ground into target (output units), cut at its
// edges. Over nothing drawn before (overDrawing false) the ground is the
// paper's own and is left out, as is the cut when nothing reaches the edges.
// turn: the graphic turned clockwise (0, 90, 180) to fill target.
void RenderGraphic(const TZrRecordedGraphic& graphic, const QRectF& target, TRenderOutput& output,
                   bool overDrawing = true, int turn = 0);
// Every graphic of page, at unitsPerMm output units per millimetre, the
// paper's top-left corner at the output's origin.
void RenderPage(const TZrPage& page, TRenderOutput& output, double unitsPerMm);
// What the view shows over what RenderPage painted and a print never does:
// the labels' die-cut edges, faintly; the guides, the paper the printer
// cannot print on shaded grey and a margin's edge dashed blue; and the
// marks, a red frame around a cell a print would refuse, an orange corner
// on one it warns about. The painter's device is the page.
void PaintOverlay(const TZrPage& page, QPainter& painter, double pxPerMm);

} // namespace app
