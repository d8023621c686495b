// The preview: a zoomable view of a sheet document's current page, with the
// document operations the window and the runs call.
#pragma once

#include "app/sheet/Document.h"
#include "app/sheet/PrintJob.h"

#include <QImage>
#include <QWidget>

#include <string>

class QMouseEvent;
class QWheelEvent;

namespace app {

class TZrPreview : public QWidget {
    Q_OBJECT
public:
    explicit TZrPreview(QWidget* parent = nullptr);

    // The pages it shows; runs fill it, a print job prints it.
    TZrDocument& Document() { return FDocument; }
    const TZrDocument& Document() const { return FDocument; }

    void Clear() { FDocument.Clear(); }
    void NewPage() { FDocument.NewPage(); }
    TZrCanvas& Canvas() { return FDocument.Canvas(); }
    int PageCount() const { return FDocument.PageCount(); }
    const TZrPage& Page(int index) const { return FDocument.Page(index); }
    int CurrentPage() const { return FDocument.CurrentPage(); }
    TZrPaperSize PaperSize() const { return FDocument.PaperSize(); }
    void SetPaperSize(TZrPaperSize value) { FDocument.SetPaperSize(value); }
    const TZrValue& PageWidth() const { return FDocument.PageWidth(); }
    const TZrValue& PageHeight() const { return FDocument.PageHeight(); }
    const std::string& Title() const { return FDocument.Title(); }
    void SetTitle(const std::string& value) { FDocument.SetTitle(value); }

    // Draws the current page again at the current zoom.
    void UpdatePreview();
    // All pages in one job, named Title; by default on the default printer,
    // which raises vcl::EPrinter "There is no default printer currently
    // selected" when there is none, before anything else.
    void Print(const TZrPrintTarget& target = {});

    int Zoom() const { return FZoom; }
    void SetZoom(int value); // held within MinZoom..MaxZoom
    int ZoomIncrement() const { return FZoomIncrement; }
    void SetZoomIncrement(int value) { FZoomIncrement = value; }
    int MinZoom() const { return FMinZoom; }
    int MaxZoom() const { return FMaxZoom; }
    void SetZoomRange(int minZoom, int maxZoom);

    // The resolution the labels are best drawn for, so that bars land on
    // whole pixels: the screen's device pixels at the zoom (ppi x zoom x
    // device pixel ratio). Below 96 a bar module would be less than a
    // pixel, so the page is drawn at a whole multiple of that and scaled
    // down smoothly: even grey bars and captions instead of dropped ones.
    double DrawingDotsPerInch() const;

    // The page shown turned clockwise (0, 90 or 180) as the printer gets it:
    // a roll's label laid out across and fed along.
    int Turn() const { return FTurn; }
    void SetTurn(int degrees);

    // The mark of the current page under a point of the widget, or null.
    const TZrMark* MarkAt(QPoint pos) const;
    // The guide of the current page whose shaded part lies under a point
    // of the widget (the paper outside the printable area, a margin's
    // strip), or null.
    const TZrGuide* GuideAt(QPoint pos) const;

signals:
    void ZoomChanged(int zoom);
    // The mouse came onto a marked label or a guide (its reason) or left
    // it (empty).
    void MarkHovered(const QString& why);

protected:
    // The view: drag with the left button pans a page larger than the widget;
    // the mouse wheel (no modifier needed) zooms by ZoomIncrement.
    void paintEvent(class QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The page as the view shows it, rendered once per change or zoom.
    void Invalidate();
    const QImage& PageImage();
    double DevicePixelsPerInch() const;
    int SuperSampling() const; // device pixels to drawing dots: 1 or more
    QSize PageSizePx() const;  // the page at the current zoom, in widget pixels
    QRect PageRect() const;    // where the page lands in the widget
    void ClampPan();
    QPointF PagePointMm(QPoint pos) const; // a point of the widget on the page, in mm

    TZrDocument FDocument;
    int FZoom = 100;
    int FZoomIncrement = 10;
    int FMinZoom = 10;
    int FMaxZoom = 200;
    QImage FPageImage;
    QImage FDrawing; // the page drawn at the drawing's resolution
    bool FPageImageValid = false;
    QPoint FPan;       // offset of the page within the view, when it is larger
    QPoint FDragStart; // last mouse position of a pan
    bool FDragging = false;
    const TZrMark* FHovered = nullptr;
    const TZrGuide* FHoveredGuide = nullptr;
    int FWheelAccum = 0; // eighths of a degree not yet turned into a zoom step
    TZrPaperSize FShownPaper = TZrPaperSize::Custom;
    int FTurn = 0;
};

} // namespace app
