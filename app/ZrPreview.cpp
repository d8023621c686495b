// Placeholder: the preview component's working parts are still to come.
#include "ZrPreview.h"

#include "platform/SysUtils.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace app {

class TZrPrintJob {};

void TZrBitmapGraphic::Paint(QPainter& painter, const QRectF& target) const { painter.drawImage(target, FImage); }

TZrRecordedGraphic::TZrRecordedGraphic(vcl::RecordingCanvas recording, int width, int height)
    : FRecording(std::move(recording)), FWidth(width), FHeight(height) {}

void TZrRecordedGraphic::Paint(QPainter&, const QRectF&) const {}

void TZrPreview::BeginPrint(const TZrPrintTarget&) {
    throw vcl::EPrinter("There is no default printer currently selected");
}
void TZrPreview::EndPrint() {}
void TZrPreview::AbortPrint() {}

// Held in whole hundredths of a millimetre, rounded to the nearest: 29.704 mm becomes 2970.
void TZrValue::SetAsMm(double mm) { FValue = static_cast<int>(std::lround(mm * 100.0)); }

void TZrCanvas::Draw(double X, double Y, std::shared_ptr<const TZrGraphic> graphic, double scale,
                     TZrMeasurement) {
    // At 96 pixels to the inch, a graphic 96 pixels wide is recorded 25.4 mm wide at scale 1.
    const double pxToMm = 25.4 / TZrPreview::ScreenPpi();
    // Braced initialisers are evaluated left to right, so both sizes are read before the last one
    // moves graphic away.
    FOwner.FPages.at(FOwner.FCurrent)
        .objects.push_back({X, Y, graphic->PixelWidth() * scale * pxToMm,
                            graphic->PixelHeight() * scale * pxToMm, std::move(graphic)});
}

TZrPreview::TZrPreview(QWidget* parent) : QWidget(parent) { FPages.emplace_back(); }
TZrPreview::~TZrPreview() = default;

void TZrPreview::Clear() {
    // One empty page rather than none, as the constructor leaves it, so that FCurrent 0 names a
    // page Draw can record on.
    FPages.assign(1, TZrPage{});
    FCurrent = 0;
    update();
}

void TZrPreview::NewPage() {
    FPages.emplace_back();
    // The new page becomes the one that Draw records on.
    FCurrent = PageCount() - 1;
}

void TZrPreview::UpdatePreview() { update(); }

void TZrPreview::Print() { throw vcl::EPrinter("There is no default printer currently selected"); }

void TZrPreview::SetZoom(int value) { FZoom = std::clamp(value, FMinZoom, FMaxZoom); }

void TZrPreview::SetZoomRange(int minZoom, int maxZoom) {
    FMinZoom = minZoom;
    FMaxZoom = maxZoom;
    // The zoom in force is pulled into the new range, so both limits must be stored first;
    // std::clamp needs minZoom not above maxZoom.
    SetZoom(FZoom);
}

void TZrPreview::SetPaperSize(TZrPaperSize value) { FPaperSize = value; }

double TZrPreview::ScreenPpi() { return 96.0; }

void TZrPreview::RenderPage(QPainter&, const TZrPage&, double) {}

void TZrPreview::paintEvent(QPaintEvent*) {}

} // namespace app
