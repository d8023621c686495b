// The print-preview component: a document of pages, each a list of graphics
// placed in millimetres from the paper's top-left corner; a zoomable view of
// the current page; and printing of all pages in one job.
#pragma once

#include "platform/RecordingCanvas.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QMouseEvent;
class QWheelEvent;

namespace app {

class TZrPdfWriter;

enum class TZrMeasurement { ZrUnits, ZrPixels, ZrMillimeters, ZrCentimeters, ZrInches };

// Declaration order is the component's own: Legal comes before Letter.
enum class TZrPaperSize { A3, A4, A5, A6, B5, C5, Legal, Letter, Custom };

// A length held in hundredths of a millimetre.
class TZrValue {
public:
    TZrValue() = default;
    explicit TZrValue(int hundredths) : FValue(hundredths) {}
    int Value() const { return FValue; }
    double GetAsMm() const { return FValue / 100.0; }
    void SetAsMm(double mm);

private:
    int FValue = 0;
};

// Something a page can hold: it knows its size in pixels and paints itself
// into a rectangle of the page.
class TZrGraphic {
public:
    virtual ~TZrGraphic() = default;
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    // Paints into target, given in the painter's coordinates, or in the PDF
    // page's points; both ways draw the same.
    virtual void Paint(QPainter& painter, const QRectF& target) const = 0;
    virtual void Paint(TZrPdfWriter& pdf, const QRectF& target) const = 0;
};

// A bitmap, copied.
class TZrBitmapGraphic : public TZrGraphic {
public:
    explicit TZrBitmapGraphic(QImage image) : FImage(std::move(image)) {}
    int PixelWidth() const override { return FImage.width(); }
    int PixelHeight() const override { return FImage.height(); }
    void Paint(QPainter& painter, const QRectF& target) const override;
    void Paint(TZrPdfWriter& pdf, const QRectF& target) const override;
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
};

// A recorded drawing of width x height pixels on a white background. It
// replays at the output's resolution: the same geometry as the bitmap it was
// drawn beside, but captions stay text.
class TZrRecordedGraphic : public TZrGraphic {
public:
    TZrRecordedGraphic(vcl::RecordingCanvas recording, int width, int height);
    int PixelWidth() const override { return FWidth; }
    int PixelHeight() const override { return FHeight; }
    void Paint(QPainter& painter, const QRectF& target) const override;
    void Paint(TZrPdfWriter& pdf, const QRectF& target) const override;
    const vcl::RecordingCanvas& Recording() const { return FRecording; }

private:
    vcl::RecordingCanvas FRecording;
    int FWidth;
    int FHeight;
};

struct TZrPlaced {
    double leftMm;
    double topMm;
    double widthMm;
    double heightMm;
    std::shared_ptr<const TZrGraphic> graphic;
};

struct TZrPage {
    std::vector<TZrPlaced> objects;
};

// The page canvas: places graphics on the current page.
class TZrCanvas {
public:
    explicit TZrCanvas(class TZrPreview& owner) : FOwner(owner) {}
    // Adds graphic with its top-left corner at (X, Y) in the given unit; its
    // size is scale x its pixel size at the screen's logical resolution.
    void Draw(double X, double Y, std::shared_ptr<const TZrGraphic> graphic, double scale, TZrMeasurement measurement);

private:
    class TZrPreview& FOwner;
};

// Where a print job goes: the default printer, a named queue, or a PDF file.
struct TZrPrintTarget {
    enum Kind { DefaultPrinter, Queue, PdfFile };
    Kind kind = DefaultPrinter;
    std::string name; // queue name or file path
};

class TZrPrintJob; // an open job; pages stream into it

class TZrPreview : public QWidget {
    Q_OBJECT
public:
    explicit TZrPreview(QWidget* parent = nullptr);
    ~TZrPreview() override;

    // All pages go; one new empty page becomes current.
    void Clear();
    // Appends an empty page and makes it current.
    void NewPage();
    // Draws the current page again at the current zoom.
    void UpdatePreview();
    // All pages in one job on the default printer, named Title. Raises
    // vcl::EPrinter "There is no default printer currently selected" when
    // there is none, before anything else.
    void Print();

    // Streaming print, so that long runs need not hold every page: after
    // BeginPrint each NewPage sends the completed current page to the job and
    // drops it; EndPrint sends the rest and submits the job as one; AbortPrint
    // (or destroying the preview) discards the job: nothing is printed.
    // BeginPrint raises vcl::EPrinter when the target printer does not exist
    // ("There is no default printer currently selected" for the default).
    void BeginPrint(const TZrPrintTarget& target = {});
    void EndPrint();
    void AbortPrint();
    bool Printing() const { return FJob != nullptr; }

    TZrCanvas& Canvas() { return FCanvas; }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    const TZrPage& Page(int index) const { return FPages.at(index); }
    int CurrentPage() const { return FCurrent; }

    int Zoom() const { return FZoom; }
    void SetZoom(int value); // held within MinZoom..MaxZoom
    int ZoomIncrement() const { return FZoomIncrement; }
    void SetZoomIncrement(int value) { FZoomIncrement = value; }
    int MinZoom() const { return FMinZoom; }
    int MaxZoom() const { return FMaxZoom; }
    void SetZoomRange(int minZoom, int maxZoom);

    TZrPaperSize PaperSize() const { return FPaperSize; }
    void SetPaperSize(TZrPaperSize value);
    const TZrValue& PageWidth() const { return FPageWidth; }
    const TZrValue& PageHeight() const { return FPageHeight; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }

    // Screen's logical resolution used for pixel sizes (96 where none is known).
    static double ScreenPpi();

    // The one page renderer: paints page onto painter with pxPerMm device
    // pixels per millimetre, paper's top-left corner at the painter's origin;
    // or onto the open page of a PDF, in points.
    static void RenderPage(QPainter& painter, const TZrPage& page, double pxPerMm);
    static void RenderPage(TZrPdfWriter& pdf, const TZrPage& page);

protected:
    // The view: drag with the left button pans a page larger than the widget;
    // the mouse wheel (no modifier needed) zooms by ZoomIncrement.
    void paintEvent(class QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TZrCanvas;
    // The page as the view shows it, rendered once per change or zoom.
    void Invalidate();
    const QImage& PageImage();
    QSize PageSizePx() const; // the page at the current zoom, in widget pixels
    QRect PageRect() const;   // where the page lands in the widget
    void ClampPan();
    void SendPage(int index); // renders FPages[index] into the open job
    std::vector<TZrPage> FPages;
    int FCurrent = 0;
    TZrCanvas FCanvas{*this};
    int FZoom = 100;
    int FZoomIncrement = 10;
    int FMinZoom = 10;
    int FMaxZoom = 200;
    TZrPaperSize FPaperSize = TZrPaperSize::Custom;
    TZrValue FPageWidth{21000};
    TZrValue FPageHeight{29700};
    std::string FTitle;
    std::unique_ptr<TZrPrintJob> FJob;
    QImage FPageImage;
    bool FPageImageValid = false;
    QPoint FPan;       // offset of the page within the view, when it is larger
    QPoint FDragStart; // last mouse position of a pan
    bool FDragging = false;
    int FWheelAccum = 0; // eighths of a degree not yet turned into a zoom step
};

} // namespace app
