#include "app/preview/ZrPreview.h"

#include "app/sheet/PrintJob.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

namespace app {

// ---- graphics ---------------------------------------------------------------

void TZrBitmapGraphic::Paint(QPainter& painter, const QRectF& target) const {
    if (FImage.isNull() || target.isEmpty()) return;
    painter.drawImage(target, FImage);
}

TZrRecordedGraphic::TZrRecordedGraphic(vcl::RecordingCanvas recording, int width, int height)
    : FRecording(std::move(recording)), FWidth(std::max(width, 0)), FHeight(std::max(height, 0)) {}

namespace {

bool SameRgb(vcl::TColor a, vcl::TColor b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Replays a recording in the recording's own pixel coordinates onto an
// output (a painter or a PDF page). Fills of one colour that follow each
// other go out as one batch (one fill operator in a PDF); white fills that
// only cover untouched background are dropped, they change nothing.
template <class Output> class LeanReplay {
public:
    LeanReplay(Output& output, std::size_t calls) : FOutput(output) {
        FBatch.reserve(calls);
        FPainted.reserve(calls);
    }
    ~LeanReplay() { Flush(); }

    void Fill(const QRectF& r, vcl::TColor color) {
        const bool white = SameRgb(color, vcl::clWhite);
        if (white && !OverPainted(r)) return;
        if (!FBatch.empty() && !SameRgb(color, FBatchColor)) Flush();
        FBatchColor = color;
        FBatch.push_back(r);
        if (!white) Painted(r);
    }

    void Polygon(const vcl::PolygonCall& p, std::span<const vcl::TPoint> points) {
        if (points.empty()) return;
        int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (const vcl::TPoint& pt : points) {
            minX = std::min(minX, pt.x);
            maxX = std::max(maxX, pt.x);
            minY = std::min(minY, pt.y);
            maxY = std::max(maxY, pt.y);
        }
        const bool axisAligned = std::all_of(points.begin(), points.end(), [&](const vcl::TPoint& pt) {
            return (pt.x == minX || pt.x == maxX) && (pt.y == minY || pt.y == maxY);
        });
        // 64-bit: corners from the far ends of the int range do not overflow.
        const double w = double(std::int64_t{maxX} - minX) + 1.0;
        const double h = double(std::int64_t{maxY} - minY) + 1.0;
        const QRectF outer(minX, minY, w, h);
        if (axisAligned) {
            // Same coverage as the cell bitmap: the outline is part of the shape.
            Fill(outer, p.penColor);
            if (!SameRgb(p.brushColor, p.penColor) && w >= 3 && h >= 3)
                Fill(QRectF(minX + 1, minY + 1, w - 2, h - 2), p.brushColor);
            return;
        }
        Flush();
        FOutput.FillPolygon(p, points);
        Painted(outer);
    }

    void Text(const vcl::TextCall& t) {
        Flush();
        // Measured as the cell bitmap measures it, so the caption keeps its place.
        const QFontMetrics& fm = vcl::QtMetricsOf(t.font);
        const QRectF cell(t.x, t.y, t.width >= 0 ? t.width : fm.horizontalAdvance(Latin1(t.text)), fm.height());
        if (t.brushSolid) {
            Fill(cell, t.brushColor);
            Flush();
        }
        FOutput.Text(t, QPointF(t.x, t.y + fm.ascent()), cell.width());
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

    Output& FOutput;
    std::vector<QRectF> FBatch;
    vcl::TColor FBatchColor = vcl::clBlack;
    std::vector<QRectF> FPainted; // everything not white so far
    QRectF FBounds;
    bool FAny = false;
};

// The screen's output: a painter with no pen, as the fills want it.
class PainterOutput {
public:
    explicit PainterOutput(QPainter& painter) : FPainter(painter) {}

    void FillRects(const std::vector<QRectF>& rects, vcl::TColor color) {
        FPainter.setBrush(vcl::ToQColor(color));
        FPainter.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    void FillPolygon(const vcl::PolygonCall& p, std::span<const vcl::TPoint> points) {
        QPolygon poly;
        for (const vcl::TPoint& pt : points) poly << QPoint(pt.x, pt.y);
        FPainter.setPen(QPen(vcl::ToQColor(p.penColor), 0));
        FPainter.setBrush(vcl::ToQColor(p.brushColor));
        FPainter.drawPolygon(poly);
        FPainter.setPen(Qt::NoPen);
    }
    void Text(const vcl::TextCall& t, QPointF baseline, double) {
        if (!FHaveFont || !(t.font == FFont)) {
            FFont = t.font;
            FHaveFont = true;
            FPainter.setFont(vcl::QtFontOf(t.font));
        }
        FPainter.setPen(vcl::ToQColor(t.font.Color));
        FPainter.drawText(baseline, Latin1(t.text));
        FPainter.setPen(Qt::NoPen);
    }

private:
    QPainter& FPainter;
    vcl::TFont FFont;
    bool FHaveFont = false;
};

class PdfOutput {
public:
    explicit PdfOutput(TZrPdfWriter& pdf) : FPdf(pdf) {}

    void FillRects(const std::vector<QRectF>& rects, vcl::TColor color) {
        FPdf.FillRects(rects.data(), rects.size(), color);
    }
    void FillPolygon(const vcl::PolygonCall& p, std::span<const vcl::TPoint> points) {
        FPdf.FillPolygon(points, p.penColor, p.brushColor);
    }
    void Text(const vcl::TextCall& t, QPointF baseline, double width) {
        FPdf.Text(t.font, baseline, t.text, t.font.Color, width);
    }

private:
    TZrPdfWriter& FPdf;
};

template <class Output> void Replay(const vcl::RecordingCanvas& recording, Output& output) {
    LeanReplay<Output> replay(output, recording.Calls().size());
    for (const vcl::CanvasCall& call : recording.Calls()) {
        if (const auto* p = std::get_if<vcl::PolygonCall>(&call))
            replay.Polygon(*p, recording.PointsOf(*p));
        else
            replay.Text(std::get<vcl::TextCall>(call));
    }
}

} // namespace

void TZrBitmapGraphic::Paint(TZrPdfWriter& pdf, const QRectF& target) const { pdf.Image(FImage, target); }

void TZrRecordedGraphic::Paint(QPainter& painter, const QRectF& target) const {
    if (FWidth <= 0 || FHeight <= 0 || target.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(target.topLeft());
    painter.scale(target.width() / FWidth, target.height() / FHeight);
    const QRectF bitmap(0, 0, FWidth, FHeight);
    // The cell bitmap ends at its edges, and so does its recording.
    painter.setClipRect(bitmap, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(bitmap);
    PainterOutput output(painter);
    Replay(FRecording, output);
    painter.restore();
}

void TZrRecordedGraphic::Paint(TZrPdfWriter& pdf, const QRectF& target) const {
    if (FWidth <= 0 || FHeight <= 0 || target.isEmpty()) return;
    pdf.Save();
    pdf.Transform(target.width() / FWidth, target.height() / FHeight, target.x(), target.y());
    const QRectF bitmap(0, 0, FWidth, FHeight);
    pdf.ClipRect(bitmap);
    pdf.FillRects(&bitmap, 1, vcl::clWhite);
    PdfOutput output(pdf);
    Replay(FRecording, output);
    pdf.Restore();
}

// ---- values and placement -----------------------------------------------------

void TZrValue::SetAsMm(double mm) {
    const double h = std::round(mm * 100.0);
    if (!(h == h))
        FValue = 0;
    else
        FValue = static_cast<int>(std::clamp(h, double(INT_MIN), double(INT_MAX)));
}

void TZrCanvas::Draw(double X, double Y, std::shared_ptr<const TZrGraphic> graphic, double scale,
                     TZrMeasurement measurement) {
    if (!graphic) return;
    const double pxToMm = 25.4 / TZrPreview::ScreenPpi();
    double unit = 1.0;
    switch (measurement) {
    case TZrMeasurement::ZrMillimeters: unit = 1.0; break;
    case TZrMeasurement::ZrCentimeters: unit = 10.0; break;
    case TZrMeasurement::ZrInches: unit = 25.4; break;
    case TZrMeasurement::ZrUnits:
    case TZrMeasurement::ZrPixels: unit = pxToMm; break;
    }
    TZrPage& page = FOwner.FPages.at(FOwner.FCurrent);
    page.objects.push_back({X * unit, Y * unit, graphic->PixelWidth() * scale * pxToMm,
                            graphic->PixelHeight() * scale * pxToMm, std::move(graphic)});
    FOwner.Invalidate();
}

// ---- document -------------------------------------------------------------------

TZrPreview::TZrPreview(QWidget* parent) : QWidget(parent) {
    FPages.emplace_back();
    setCursor(Qt::OpenHandCursor);
}

TZrPreview::~TZrPreview() { FJob.reset(); }

void TZrPreview::Clear() {
    FPages.assign(1, TZrPage{});
    FCurrent = 0;
    FPan = {};
    Invalidate();
}

void TZrPreview::NewPage() {
    if (FJob) {
        // Every held page is complete: it goes into the job and out of memory.
        try {
            for (int i = 0; i < PageCount(); ++i) SendPage(i);
        } catch (...) {
            FJob.reset();
            throw;
        }
        FPages.clear();
    }
    FPages.emplace_back();
    FCurrent = PageCount() - 1;
    Invalidate();
}

void TZrPreview::UpdatePreview() { Invalidate(); }

void TZrPreview::SendPage(int index) { FJob->AddPage(FPages.at(index)); }

void TZrPreview::BeginPrint(const TZrPrintTarget& target) {
    if (FJob) throw vcl::EPrinter("A print job is already open");
    FJob = std::make_unique<TZrPrintJob>(target, FTitle, FPaperSize, FPageWidth.GetAsMm(), FPageHeight.GetAsMm());
}

void TZrPreview::EndPrint() {
    if (!FJob) return;
    // Taken out first: whatever fails below, the job is discarded, not left open.
    const std::unique_ptr<TZrPrintJob> job = std::move(FJob);
    for (const TZrPage& page : FPages) job->AddPage(page);
    job->Finish();
}

void TZrPreview::AbortPrint() { FJob.reset(); }

void TZrPreview::Print() {
    BeginPrint(TZrPrintTarget{});
    EndPrint();
}

void TZrPreview::SetZoom(int value) {
    const int z = std::clamp(value, FMinZoom, FMaxZoom);
    if (z == FZoom) return;
    FZoom = z;
    Invalidate();
}

void TZrPreview::SetZoomRange(int minZoom, int maxZoom) {
    FMinZoom = std::max(1, minZoom);
    FMaxZoom = std::max(FMinZoom, maxZoom);
    SetZoom(FZoom);
}

void TZrPreview::SetPaperSize(TZrPaperSize value) {
    struct Size {
        double w, h;
    };
    static constexpr Size sizes[] = {
        {297, 420},
        {210, 297},
        {148, 210},
        {105, 148},
        {176, 250},
        {229, 163},
        {8.5 * 25.4, 14 * 25.4}, // Legal
        {8.5 * 25.4, 11 * 25.4}, // Letter
    };
    FPaperSize = value;
    const auto i = static_cast<std::size_t>(value);
    if (i < std::size(sizes)) {
        FPageWidth.SetAsMm(sizes[i].w);
        FPageHeight.SetAsMm(sizes[i].h);
    }
    FPan = {};
    Invalidate();
}

double TZrPreview::ScreenPpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const double dpi = screen->logicalDotsPerInch();
            if (dpi > 0) return dpi;
        }
    return 96.0;
}

namespace {
template <class Output> void RenderPageOn(Output& output, const TZrPage& page, double unitsPerMm) {
    for (const TZrPlaced& o : page.objects)
        o.graphic->Paint(output, QRectF(o.leftMm * unitsPerMm, o.topMm * unitsPerMm, o.widthMm * unitsPerMm,
                                        o.heightMm * unitsPerMm));
}
} // namespace

void TZrPreview::RenderPage(QPainter& painter, const TZrPage& page, double pxPerMm) {
    RenderPageOn(painter, page, pxPerMm);
}

void TZrPreview::RenderPage(TZrPdfWriter& pdf, const TZrPage& page) { RenderPageOn(pdf, page, 72.0 / 25.4); }

// ---- view ----------------------------------------------------------------------

namespace {
constexpr int ViewMargin = 10; // grey around the paper
constexpr int ShadowOffset = 3;
// Largest page image the view keeps; bigger pages are shown scaled up.
constexpr double MaxImageSide = 8192;
} // namespace

void TZrPreview::Invalidate() {
    FPageImageValid = false;
    FPageImage = QImage();
    update();
}

const QImage& TZrPreview::PageImage() {
    if (FPageImageValid) return FPageImage;
    const double dpr = devicePixelRatioF();
    double pxPerMm = ScreenPpi() / 25.4 * FZoom / 100.0 * dpr;
    const double wMm = std::max(FPageWidth.GetAsMm(), 0.01), hMm = std::max(FPageHeight.GetAsMm(), 0.01);
    pxPerMm = std::min(pxPerMm, MaxImageSide / std::max(wMm, hMm));
    const int w = std::max(1, static_cast<int>(std::lround(wMm * pxPerMm)));
    const int h = std::max(1, static_cast<int>(std::lround(hMm * pxPerMm)));
    FPageImage = QImage(w, h, QImage::Format_RGB32);
    FPageImage.fill(Qt::white);
    {
        QPainter painter(&FPageImage);
        painter.setClipRect(0, 0, w, h);
        if (FCurrent >= 0 && FCurrent < PageCount()) RenderPage(painter, FPages[FCurrent], pxPerMm);
    }
    FPageImageValid = true;
    return FPageImage;
}

QSize TZrPreview::PageSizePx() const {
    const double pxPerMm = ScreenPpi() / 25.4 * FZoom / 100.0;
    return {std::max(1, static_cast<int>(std::lround(FPageWidth.GetAsMm() * pxPerMm))),
            std::max(1, static_cast<int>(std::lround(FPageHeight.GetAsMm() * pxPerMm)))};
}

QRect TZrPreview::PageRect() const {
    const QSize page = PageSizePx();
    // Centred while it fits; otherwise the pan decides which part shows.
    auto place = [](int pageLen, int viewLen, int pan) {
        const int content = pageLen + 2 * ViewMargin + ShadowOffset;
        return content <= viewLen ? (viewLen - pageLen) / 2 : ViewMargin - pan;
    };
    return {QPoint(place(page.width(), width(), FPan.x()), place(page.height(), height(), FPan.y())), page};
}

void TZrPreview::ClampPan() {
    const QSize page = PageSizePx();
    const int maxX = std::max(0, page.width() + 2 * ViewMargin + ShadowOffset - width());
    const int maxY = std::max(0, page.height() + 2 * ViewMargin + ShadowOffset - height());
    FPan = {std::clamp(FPan.x(), 0, maxX), std::clamp(FPan.y(), 0, maxY)};
}

void TZrPreview::paintEvent(QPaintEvent* event) {
    ClampPan();
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QRect page = PageRect();
    painter.fillRect(page.translated(ShadowOffset, ShadowOffset), QColor(64, 64, 64));
    painter.drawImage(page, PageImage());
    painter.setPen(QColor(40, 40, 40));
    painter.drawRect(page.adjusted(-1, -1, 0, 0));
}

void TZrPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    FDragging = true;
    FDragStart = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void TZrPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) return QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    FPan -= pos - FDragStart;
    FDragStart = pos;
    ClampPan();
    update();
}

void TZrPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    FDragging = false;
    setCursor(Qt::OpenHandCursor);
}

void TZrPreview::wheelEvent(QWheelEvent* event) {
    // One notch (120 eighths of a degree) is one zoom step; fine-grained
    // wheels add up to a notch first.
    FWheelAccum += event->angleDelta().y();
    const int steps = FWheelAccum / 120;
    FWheelAccum -= steps * 120;
    if (steps != 0) SetZoom(FZoom + steps * FZoomIncrement);
    event->accept();
}

} // namespace app
