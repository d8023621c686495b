#include "app/preview/ZrPreview.h"

#include "app/sheet/PageRenderer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace app {

TZrPreview::TZrPreview(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::OpenHandCursor);
    setMouseTracking(true); // for the marks' reasons under the mouse
    // paintEvent covers every pixel: Qt need not clear them first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FDocument.SetOnChange([this] {
        // A new paper starts the view at its top-left corner again.
        if (FDocument.PaperSize() != FShownPaper) {
            FShownPaper = FDocument.PaperSize();
            FPan = {};
        }
        Invalidate();
    });
}

void TZrPreview::UpdatePreview() { Invalidate(); }

void TZrPreview::Print(const TZrPrintTarget& target) { PrintDocument(FDocument, target); }

void TZrPreview::SetZoom(int value) {
    const int z = std::clamp(value, FMinZoom, FMaxZoom);
    if (z == FZoom) return;
    FZoom = z;
    Invalidate();
    emit ZoomChanged(FZoom);
}

void TZrPreview::SetZoomRange(int minZoom, int maxZoom) {
    FMinZoom = std::max(1, minZoom);
    FMaxZoom = std::max(FMinZoom, maxZoom);
    SetZoom(FZoom);
}

namespace {
constexpr int ViewMargin = 10; // grey around the paper
constexpr int ShadowOffset = 3;
// Largest page image the view keeps; bigger pages are shown scaled up.
constexpr double MaxImageSide = 8192;
} // namespace

void TZrPreview::Invalidate() {
    // The marks may be others now: the one under the mouse is found anew.
    FHovered = nullptr;
    FHoveredGuide = nullptr;
    FPageImageValid = false;
    FPageImage = QImage();
    update();
}

double TZrPreview::DevicePixelsPerInch() const {
    return TZrDocument::ScreenPpi() * FZoom / 100.0 * devicePixelRatioF();
}

int TZrPreview::SuperSampling() const {
    // 96 dots per inch give the nominal bar module one dot.
    return std::max(1, static_cast<int>(std::ceil(96.0 / DevicePixelsPerInch() - 1e-9)));
}

double TZrPreview::DrawingDotsPerInch() const { return DevicePixelsPerInch() * SuperSampling(); }

const QImage& TZrPreview::PageImage() {
    if (FPageImageValid) return FPageImage;
    const int k = SuperSampling();
    double pxPerMm = DrawingDotsPerInch() / 25.4;
    const double wMm = std::max(PageWidth().GetAsMm(), 0.01), hMm = std::max(PageHeight().GetAsMm(), 0.01);
    pxPerMm = std::min(pxPerMm, MaxImageSide / std::max(wMm, hMm));
    const int w = std::max(1, static_cast<int>(std::lround(wMm * pxPerMm)));
    const int h = std::max(1, static_cast<int>(std::lround(hMm * pxPerMm)));
    // The last drawing's image is drawn on again: a new one of megabytes
    // would have its memory faulted in page by page.
    if (FDrawing.size() != QSize(w, h)) FDrawing = QImage(w, h, QImage::Format_RGB32);
    FDrawing.fill(Qt::white);
    {
        QPainter painter(&FDrawing);
        painter.setClipRect(0, 0, w, h);
        TPainterOutput output(painter);
        RenderPage(Page(CurrentPage()), output, pxPerMm);
        PaintOverlay(Page(CurrentPage()), painter, pxPerMm);
    }
    FPageImage =
        k > 1 ? FDrawing.scaled(std::max(1, w / k), std::max(1, h / k), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              : FDrawing;
    // Turned on the pixels themselves, as a ZPL job turns its dots.
    if (FTurn != 0) FPageImage = FPageImage.transformed(QTransform().rotate(FTurn));
    // Painted pixel for pixel, so that what lies on the dot grid stays there.
    FPageImage.setDevicePixelRatio(devicePixelRatioF());
    FPageImageValid = true;
    return FPageImage;
}

void TZrPreview::SetTurn(int degrees) {
    if (degrees == FTurn) return;
    FTurn = degrees;
    Invalidate();
}

QSize TZrPreview::PageSizePx() const {
    const double pxPerMm = TZrDocument::ScreenPpi() / 25.4 * FZoom / 100.0;
    const QSize page(std::max(1, static_cast<int>(std::lround(PageWidth().GetAsMm() * pxPerMm))),
                     std::max(1, static_cast<int>(std::lround(PageHeight().GetAsMm() * pxPerMm))));
    return FTurn == 90 ? page.transposed() : page;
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
    const QRect page = PageRect();
    // The grey and the shadow around the paper, not under it: the page
    // image covers that.
    const QRegion around = QRegion(event->rect()).subtracted(page);
    for (const QRect& r : around) painter.fillRect(r, QColor(128, 128, 128));
    for (const QRect& r : around.intersected(page.translated(ShadowOffset, ShadowOffset)))
        painter.fillRect(r, QColor(64, 64, 64));
    painter.drawImage(page.topLeft(), PageImage());
    painter.setPen(QColor(40, 40, 40));
    painter.drawRect(page.adjusted(-1, -1, 0, 0));
}

void TZrPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    FDragging = true;
    FDragStart = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

QPointF TZrPreview::PagePointMm(QPoint pos) const {
    const QRect page = PageRect();
    const double w = PageWidth().GetAsMm(), h = PageHeight().GetAsMm();
    const double mmPerPx = (FTurn == 90 ? h : w) / std::max(1, page.width());
    const double u = (pos.x() - page.left()) * mmPerPx, v = (pos.y() - page.top()) * mmPerPx;
    // Back from the turned view to the page: a quarter turn shows the
    // page's (x, y) at (h - y, x).
    return {FTurn == 90 ? v : FTurn == 180 ? w - u : u, FTurn == 90 ? h - u : FTurn == 180 ? h - v : v};
}

const TZrMark* TZrPreview::MarkAt(QPoint pos) const {
    if (PageCount() == 0) return nullptr;
    const QPointF at = PagePointMm(pos);
    const double x = at.x(), y = at.y();
    for (const TZrMark& m : Page(CurrentPage()).marks)
        if (x >= m.leftMm && x < m.leftMm + m.widthMm && y >= m.topMm && y < m.topMm + m.heightMm) return &m;
    return nullptr;
}

const TZrGuide* TZrPreview::GuideAt(QPoint pos) const {
    if (PageCount() == 0) return nullptr;
    const QPointF at = PagePointMm(pos);
    const double x = at.x(), y = at.y();
    if (x < 0 || y < 0 || x >= PageWidth().GetAsMm() || y >= PageHeight().GetAsMm()) return nullptr;
    for (const TZrGuide& g : Page(CurrentPage()).guides) {
        const bool inside = x >= g.leftMm && x < g.leftMm + g.widthMm && y >= g.topMm && y < g.topMm + g.heightMm;
        // The printable area's guide is what lies outside it.
        if (inside != (g.kind == TZrGuide::Printable)) return &g;
    }
    return nullptr;
}

void TZrPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) {
        // The label under the mouse says why it is marked, the paper
        // around it what its guide is.
        const TZrMark* mark = MarkAt(event->position().toPoint());
        const TZrGuide* guide = mark ? nullptr : GuideAt(event->position().toPoint());
        if (mark != FHovered || guide != FHoveredGuide) {
            FHovered = mark;
            FHoveredGuide = guide;
            const QString why = mark    ? QString::fromStdString(mark->why)
                                : guide ? QString::fromStdString(guide->why)
                                        : QString();
            setToolTip(why);
            emit MarkHovered(why);
        }
        return QWidget::mouseMoveEvent(event);
    }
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
