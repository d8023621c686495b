/*
 * Holds the sheet's pages and converts placements and paper sizes to millimetres. Drawing goes
 * through the canvas, which appends to the current page of the document that owns it and then
 * reports the change. The document keeps at least one page and a current index within the list, so
 * drawing works from construction on. Change callbacks run synchronously, after the new state is
 * in place.
 */
#include "app/sheet/Document.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace app {

// The table is indexed by the enumerator's value, so its rows must follow the order of
// TZrPaperSize. Custom is 8, one past the last row, and gives none; a negative value becomes a
// huge index and gives none too.
std::optional<TPaperMm> PaperSizeMm(TZrPaperSize paper) {
    static constexpr TPaperMm sizes[] = {
        {297, 420},
        {210, 297},
        {148, 210},
        {105, 148},
        {176, 250},
        {229, 163},
        {8.5 * 25.4, 14 * 25.4}, // Legal
        {8.5 * 25.4, 11 * 25.4}, // Letter
    };
    const auto i = static_cast<std::size_t>(paper);
    if (i >= std::size(sizes)) return std::nullopt;
    return sizes[i];
}

// 215.9 mm becomes 21590. NaN, the only value unequal to itself, becomes 0, and the clamp keeps
// huge lengths within int, as converting a double outside that range is undefined.
void TZrValue::SetAsMm(double mm) {
    const double h = std::round(mm * 100.0);
    if (!(h == h))
        FValue = 0;
    else
        FValue = static_cast<int>(std::clamp(h, double(INT_MIN), double(INT_MAX)));
}

TZrRecordedGraphic::TZrRecordedGraphic(vcl::RecordingCanvas recording, int width, int height)
    : FRecording(std::move(recording)), FWidth(std::max(width, 0)), FHeight(std::max(height, 0)) {}

// The measurement applies to X and Y only; the size comes from the graphic's pixels. At 96 ppi and
// scale 1, a graphic of 96 x 48 covers 25.4 x 12.7 mm, or 12.7 x 25.4 mm with turn 90.
void TZrCanvas::Draw(double X, double Y, std::shared_ptr<const TZrRecordedGraphic> graphic, double scale,
                     TZrMeasurement measurement, int turn) {
    if (!graphic) return;
    const double pxToMm = 25.4 / TZrDocument::ScreenPpi();
    double unit = 1.0;
    switch (measurement) {
    case TZrMeasurement::ZrMillimeters: unit = 1.0; break;
    case TZrMeasurement::ZrCentimeters: unit = 10.0; break;
    case TZrMeasurement::ZrInches: unit = 25.4; break;
    case TZrMeasurement::ZrUnits:
    case TZrMeasurement::ZrPixels: unit = pxToMm; break;
    }
    TZrPage& page = FOwner.FPages.at(static_cast<std::size_t>(FOwner.FCurrent));
    const bool across = turn == 90;
    const double w = (across ? graphic->PixelHeight() : graphic->PixelWidth()) * scale * pxToMm;
    const double h = (across ? graphic->PixelWidth() : graphic->PixelHeight()) * scale * pxToMm;
    page.objects.push_back({X * unit, Y * unit, w, h, std::move(graphic), turn});
    FOwner.Changed();
}

void TZrCanvas::Place(double leftMm, double topMm, std::shared_ptr<const TZrRecordedGraphic> graphic, double unitMm,
                      int turn) {
    if (!graphic) return;
    TZrPage& page = FOwner.FPages.at(static_cast<std::size_t>(FOwner.FCurrent));
    // A quarter turn swaps width and height; a half turn keeps them. Both are computed before the
    // graphic is moved into the page.
    const bool across = turn == 90;
    const double w = (across ? graphic->PixelHeight() : graphic->PixelWidth()) * unitMm;
    const double h = (across ? graphic->PixelWidth() : graphic->PixelHeight()) * unitMm;
    page.objects.push_back({leftMm, topMm, w, h, std::move(graphic), turn});
    FOwner.Changed();
}

void TZrCanvas::Mark(const TZrMark& mark) {
    FOwner.FPages.at(static_cast<std::size_t>(FOwner.FCurrent)).marks.push_back(mark);
    FOwner.Changed();
}

void TZrCanvas::Outline(const TZrOutline& outline) {
    FOwner.FPages.at(static_cast<std::size_t>(FOwner.FCurrent)).outlines.push_back(outline);
    FOwner.Changed();
}

void TZrCanvas::Guide(const TZrGuide& guide) {
    FOwner.FPages.at(static_cast<std::size_t>(FOwner.FCurrent)).guides.push_back(guide);
    FOwner.Changed();
}

TZrDocument::TZrDocument() { FPages.emplace_back(); }

void TZrDocument::Changed() {
    if (FOnChange) FOnChange();
}

void TZrDocument::Clear() {
    FPages.assign(1, TZrPage{});
    FCurrent = 0;
    Changed();
}

void TZrDocument::NewPage() {
    // Growing the vector may move the pages, so references obtained from Page() do not survive
    // this call.
    FPages.emplace_back();
    FCurrent = PageCount() - 1;
    Changed();
}

void TZrDocument::SetPaperSize(TZrPaperSize value) {
    FPaperSize = value;
    // Custom has no entry in the table, so the page keeps its size, yet the change is still
    // reported.
    if (const std::optional<TPaperMm> size = PaperSizeMm(value)) {
        FPageWidth.SetAsMm(size->width);
        FPageHeight.SetAsMm(size->height);
    }
    Changed();
}

void TZrDocument::SetCustomPaperSize(double widthMm, double heightMm) {
    FPaperSize = TZrPaperSize::Custom;
    FPageWidth.SetAsMm(widthMm);
    FPageHeight.SetAsMm(heightMm);
    Changed();
}

double TZrDocument::ScreenPpi() {
    // Without a GUI application, as in a plain QCoreApplication run, there is no screen to ask,
    // and 96 is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const double dpi = screen->logicalDotsPerInch();
            if (dpi > 0) return dpi;
        }
    return 96.0;
}

} // namespace app
