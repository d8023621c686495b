#include "app/sheet/PageRenderer.h"

#include "app/sheet/pdf/PdfWriter.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace app {

namespace {

// Only the low 24 bits count, so values that differ in the top byte alone share a batch.
bool SameRgb(vcl::TColor a, vcl::TColor b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// Replays a recording onto an output. Fills of one colour that follow each
// other go out as one batch (one fill operator in a PDF); white fills that
// only cover untouched ground are dropped unless asked for, they change
// nothing on the ground.
class LeanReplay {
public:
    LeanReplay(TRenderOutput& output, TWhiteElements white)
        : FOutput(output), FWhite(white), FBatch(Scratch().batch), FPainted(Scratch().painted) {
        FBatch.clear();
        FPainted.clear();
    }
    ~LeanReplay() { Flush(); }

    void Fill(const QRectF& r, vcl::TColor color) {
        const bool white = SameRgb(color, vcl::clWhite);
        // With OverInkOnly, a white fill goes out only where it touches something painted before.
        // Painted areas are never taken off the list, so white over an area already whitened is
        // kept, which does no harm.
        if (white && FWhite == TWhiteElements::OverInkOnly && !OverPainted(r)) return;
        if (!FBatch.empty() && !SameRgb(color, FBatchColor)) Flush();
        FBatchColor = color;
        FBatch.push_back(r);
        if (!white) Painted(r);
    }

    void Boxes(const vcl::BoxesCall& b, std::span<const vcl::TRect> boxes) {
        if (boxes.empty()) return;
        const QRectF area = vcl::ToQRectF(b.bounds);
        const bool white = SameRgb(b.color, vcl::clWhite);
        if (white && FWhite == TWhiteElements::OverInkOnly && !OverPainted(area)) return;
        Flush();
        FOutput.FillBoxes(boxes, b.color);
        // Their bounds stand for them: a white element later over the gaps
        // between them is kept, which changes nothing.
        if (!white) Painted(area);
    }

    void Polygon(const vcl::PolygonCall& p, std::span<const vcl::TPoint> points) {
        if (points.empty()) return;
        // A polygon that amounts to boxes joins the batch instead: the outline in the pen colour,
        // then the inside over it. A white inside in a black outline survives the white test
        // because the outline has just been marked as painted.
        if (const std::optional<vcl::TBoxCover> cover = vcl::BoxCoverOf(points, p.penColor, p.brushColor)) {
            Fill(vcl::ToQRectF(cover->outline), p.penColor);
            if (cover->inside) Fill(vcl::ToQRectF(*cover->inside), p.brushColor);
            return;
        }
        Flush();
        FOutput.FillPolygon(points, p.penColor, p.brushColor);
        QPolygonF hull;
        for (const vcl::TPoint& pt : points) hull << QPointF(pt.x, pt.y);
        // The pen also covers the unit to the right of and below the last point, so corners at 0
        // and 9 give an area of 0 to 10.
        Painted(hull.boundingRect().adjusted(0, 0, 1, 1));
    }

    void Text(const vcl::TextCall& t) {
        Flush();
        // Measured as the cell bitmap measures it, so the caption keeps its place.
        const double width = t.width >= 0 ? t.width : vcl::QtTextWidth(t.font, t.text);
        const QRectF cell(t.x, t.y, width, vcl::QtTextHeight(t.font));
        // The background must be out before the glyphs, or the batch would later cover them.
        if (t.brushSolid) {
            Fill(cell, t.brushColor);
            Flush();
        }
        FOutput.Text(t, QPointF(t.x, t.y + vcl::QtTextAscent(t.font)), width);
        // The whole text cell counts as painted, so a white fill over the caption is still drawn.
        Painted(cell);
    }

    void Flush() {
        if (FBatch.empty()) return;
        FOutput.FillRects(FBatch, FBatchColor);
        FBatch.clear();
    }

private:
    bool OverPainted(const QRectF& r) const {
        if (!FAny || !FBounds.intersects(r)) return false;
        return std::any_of(FPainted.begin(), FPainted.end(), [&](const QRectF& p) { return p.intersects(r); });
    }
    void Painted(const QRectF& r) {
        FBounds = FAny ? FBounds.united(r) : r;
        FAny = true;
        FPainted.push_back(r);
    }

    // A thread's lists, kept from replay to replay: a sheet replays a
    // recording a label, each with two allocations otherwise. A replay
    // never starts inside another.
    struct Lists {
        std::vector<QRectF> batch, painted;
    };
    static Lists& Scratch() {
        thread_local Lists lists;
        return lists;
    }

    TRenderOutput& FOutput;
    TWhiteElements FWhite;
    std::vector<QRectF>& FBatch;
    vcl::TColor FBatchColor = vcl::clBlack;
    std::vector<QRectF>& FPainted; // everything not white so far
    QRectF FBounds;
    bool FAny = false;
};

} // namespace

TPainterOutput::TPainterOutput(QPainter& painter) : FPainter(painter) {
    // Without antialiasing bar edges stay hard, and without a pen a rectangle fills its own area
    // with no outline. Methods that set a pen put this back before they return.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setPen(Qt::NoPen);
}

namespace {

// Whole within what a placement on whole pixels leaves of rounding.
bool NearlyWhole(double v, double tolerance) { return std::abs(v - std::round(v)) < tolerance; }

} // namespace

void TPainterOutput::BeginGraphic(double sx, double sy, double dx, double dy, const std::optional<QRectF>& clip) {
    FPainter.save();
    if (NearlyWhole(dx, 1e-6) && NearlyWhole(dy, 1e-6) && std::abs(sx - 1) < 1e-9 && std::abs(sy - 1) < 1e-9) {
        // A graphic drawn on the output's own pixels: Qt fills its boxes
        // straight into the image only when no scale is set.
        FPainter.translate(std::round(dx), std::round(dy));
    } else {
        FPainter.translate(dx, dy);
        FPainter.scale(sx, sy);
    }
    // Set after the transform, so the clip is in the graphic's own units; it narrows a clip the
    // painter already has.
    if (clip) FPainter.setClipRect(*clip, Qt::IntersectClip);
}

void TPainterOutput::EndGraphic() {
    FPainter.restore();
    // The restore put back the font of before the graphic: the next caption
    // sets its own again.
    FHaveFont = false;
}

void TPainterOutput::FillRects(std::span<const QRectF> rects, vcl::TColor color) {
    FPainter.setBrush(vcl::ToQColor(color));
    FPainter.drawRects(rects.data(), static_cast<int>(rects.size()));
}

void TPainterOutput::FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) {
    FRects.clear();
    // QRect takes both corners as inside: left 0 and right 4 fill five units.
    for (const vcl::TRect& b : boxes) FRects.push_back(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)));
    FPainter.setBrush(vcl::ToQColor(color));
    FPainter.drawRects(FRects.data(), static_cast<int>(FRects.size()));
}

void TPainterOutput::FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) {
    QPolygon polygon;
    for (const vcl::TPoint& pt : points) polygon << QPoint(pt.x, pt.y);
    // Width 0 is a cosmetic pen: one output pixel whatever the scale.
    FPainter.setPen(QPen(vcl::ToQColor(pen), 0));
    FPainter.setBrush(vcl::ToQColor(brush));
    FPainter.drawPolygon(polygon);
    FPainter.setPen(Qt::NoPen);
}

void TPainterOutput::Text(const vcl::TextCall& t, QPointF baseline, double) {
    if (!FHaveFont || !(t.font == FFont)) {
        FFont = t.font;
        FHaveFont = true;
        FPainter.setFont(vcl::QtFontOf(t.font));
    }
    FPainter.setPen(vcl::ToQColor(t.font.Color));
    FPainter.drawText(baseline, vcl::FromLatin1(t.text));
    FPainter.setPen(Qt::NoPen);
}

void TPdfOutput::BeginGraphic(double sx, double sy, double dx, double dy, const std::optional<QRectF>& clip) {
    // A label on whole dots is only moved there: no state saved, none restored.
    if (!clip && std::abs(sx - 1) < 5e-11 && std::abs(sy - 1) < 5e-11 && FPdf.Move(dx, dy)) {
        FGraphics.push_back({dx, dy, true});
        return;
    }
    FGraphics.push_back({0, 0, false});
    FPdf.Save();
    FPdf.Transform(sx, sy, dx, dy);
    if (clip) FPdf.ClipRect(*clip);
}

void TPdfOutput::EndGraphic() {
    if (FGraphics.empty()) return;
    const Move m = FGraphics.back();
    FGraphics.pop_back();
    if (m.moved)
        FPdf.Move(-m.dx, -m.dy);
    else
        FPdf.Restore();
}

void TPdfOutput::FillRects(std::span<const QRectF> rects, vcl::TColor color) { FPdf.FillRects(rects, color); }

void TPdfOutput::FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) { FPdf.FillBoxes(boxes, color); }

void TPdfOutput::FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) {
    FPdf.FillPolygon(points, pen, brush);
}

void TPdfOutput::Text(const vcl::TextCall& t, QPointF baseline, double width) {
    FPdf.Text(t.font, baseline, t.text, t.font.Color, width);
}

void RenderRecording(const vcl::RecordingCanvas& recording, TRenderOutput& output, int dx, int dy,
                     TWhiteElements white) {
    const bool shifted = dx != 0 || dy != 0;
    if (shifted) output.BeginGraphic(1, 1, dx, dy, std::nullopt);
    {
        LeanReplay replay(output, white);
        for (const vcl::CanvasCall& call : recording.Calls()) {
            if (const auto* b = std::get_if<vcl::BoxesCall>(&call))
                replay.Boxes(*b, recording.BoxesOf(*b));
            else if (const auto* p = std::get_if<vcl::PolygonCall>(&call))
                replay.Polygon(*p, recording.PointsOf(*p));
            else
                replay.Text(std::get<vcl::TextCall>(call));
        }
    }
    if (shifted) output.EndGraphic();
}

namespace {

// Whether everything the recording draws lies inside its w x h units. A
// caption is given its font's height on either side: glyphs may reach past
// their advances.
bool DrawsInside(const vcl::RecordingCanvas& recording, int w, int h) {
    auto inside = [w, h](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        return left >= 0 && top >= 0 && right < w && bottom < h;
    };
    for (const vcl::CanvasCall& call : recording.Calls()) {
        if (const auto* b = std::get_if<vcl::BoxesCall>(&call)) {
            if (!inside(b->bounds.left, b->bounds.top, b->bounds.right, b->bounds.bottom)) return false;
        } else if (const auto* p = std::get_if<vcl::PolygonCall>(&call)) {
            for (const vcl::TPoint& pt : recording.PointsOf(*p))
                if (!inside(pt.x, pt.y, pt.x, pt.y)) return false;
        } else {
            const auto& t = std::get<vcl::TextCall>(call);
            if (t.width < 0) return false;
            const std::int64_t height = vcl::QtTextHeight(t.font);
            if (!inside(std::int64_t{t.x} - height, t.y, std::int64_t{t.x} + t.width + height, t.y + height))
                return false;
        }
    }
    return true;
}

} // namespace

void RenderGraphic(const TZrRecordedGraphic& graphic, const QRectF& target, TRenderOutput& output, bool overDrawing) {
    const int w = graphic.PixelWidth(), h = graphic.PixelHeight();
    // An empty graphic or target draws nothing, and the divisions below stay clear of zero.
    if (w <= 0 || h <= 0 || target.isEmpty()) return;
    const QRectF ground(0, 0, w, h);
    std::optional<QRectF> clip;
    if (!DrawsInside(graphic.Recording(), w, h)) clip = ground;
    output.BeginGraphic(target.width() / w, target.height() / h, target.x(), target.y(), clip);
    // LeanReplay starts anew for each graphic and can drop white over what it takes for bare
    // ground, so over an earlier drawing the ground must really be whitened first, or that drawing
    // would show through.
    if (overDrawing) output.FillRects(std::span(&ground, 1), vcl::clWhite);
    RenderRecording(graphic.Recording(), output);
    output.EndGraphic();
}

void PaintOverlay(const TZrPage& page, QPainter& painter, double pxPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(150, 170, 200), 1.0));
    for (const TZrOutline& o : page.outlines) {
        const QRectF r(o.leftMm * pxPerMm, o.topMm * pxPerMm, o.widthMm * pxPerMm, o.heightMm * pxPerMm);
        if (o.round)
            painter.drawEllipse(r);
        else
            painter.drawRoundedRect(r, o.cornerRadiusMm * pxPerMm, o.cornerRadiusMm * pxPerMm);
    }
    const QRectF paper(0, 0, painter.device()->width(), painter.device()->height());
    for (const TZrGuide& g : page.guides) {
        const QRectF r(g.leftMm * pxPerMm, g.topMm * pxPerMm, g.widthMm * pxPerMm, g.heightMm * pxPerMm);
        if (g.kind == TZrGuide::Printable) {
            // Shaded where nothing prints; the labels' ink still shows through.
            QPainterPath outside;
            outside.addRect(paper);
            QPainterPath inside;
            inside.addRect(r);
            painter.fillPath(outside.subtracted(inside), QColor(80, 80, 80, 60));
            painter.setPen(QPen(QColor(90, 90, 90), 1.0, Qt::DashLine));
            painter.drawRect(r);
            continue;
        }
        // A margin: its inner edge dashed, the strip faintly tinted.
        painter.fillRect(r, QColor(40, 110, 210, 20));
        painter.setPen(QPen(QColor(40, 110, 210), 1.0, Qt::DashLine));
        if (g.kind == TZrGuide::RightMargin)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        else
            painter.drawLine(r.topLeft(), r.topRight());
    }
    painter.setBrush(Qt::NoBrush);
    for (const TZrMark& m : page.marks) {
        const QRectF cell(m.leftMm * pxPerMm, m.topMm * pxPerMm, m.widthMm * pxPerMm, m.heightMm * pxPerMm);
        if (m.refused) {
            painter.setPen(QPen(QColor(220, 30, 30), 2.0));
            painter.drawRect(cell);
            continue;
        }
        // A warning keeps the symbol as it prints: a small corner, away
        // from the bars, which start at the cell's left.
        const double side = std::min({2.5 * pxPerMm, cell.width() / 4, cell.height() / 4});
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 150, 0));
        painter.drawPolygon(
            QPolygonF({cell.topRight(), cell.topRight() - QPointF(side, 0), cell.topRight() + QPointF(0, side)}));
        painter.setBrush(Qt::NoBrush);
    }
    painter.restore();
}

void RenderPage(const TZrPage& page, TRenderOutput& output, double unitsPerMm) {
    std::vector<QRectF> drawn;
    drawn.reserve(page.objects.size());
    for (const TZrPlaced& o : page.objects) {
        const QRectF target(o.leftMm * unitsPerMm, o.topMm * unitsPerMm, o.widthMm * unitsPerMm,
                            o.heightMm * unitsPerMm);
        // Cells that only touch may meet a rounding's width apart.
        const QRectF in = target.adjusted(1e-6, 1e-6, -1e-6, -1e-6);
        // With cells of 50 units side by side, the second starts at 50.000001 after the shrinking,
        // past the first one's right edge at 50, so it does not count as lying over it.
        const bool over = std::any_of(drawn.begin(), drawn.end(), [&](const QRectF& d) {
            return d.left() < in.right() && in.left() < d.right() && d.top() < in.bottom() && in.top() < d.bottom();
        });
        RenderGraphic(*o.graphic, target, output, over);
        drawn.push_back(target);
    }
}

} // namespace app
