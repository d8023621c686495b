// The page renderer: recordings onto the page at any resolution, exactly
// as the cell bitmap and the Qt canvas paint them.
#include "app/sheet/PageRenderer.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "tests/app/sheet/RecordedGraphics.h"
#include "tests/support/SymbolDecode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace app;
using namespace barcode;

namespace {

QImage RenderOnWhite(const TZrPage& page, double pxPerMm, int w, int h) {
    QImage image = vcl::NewWhiteBitmap(w, h);
    QPainter painter(&image);
    TPainterOutput output(painter);
    RenderPage(page, output, pxPerMm);
    return image;
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Neither a bar nor a gap colour, so that every painted pixel shows.
QImage Filled(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    return image;
}

TEST(PageRenderer, MapsTheRecordingsPixelGridOntoThePage) {
    // Three device pixels per screen pixel, and a graphic placed at whole
    // screen pixels: every recorded pixel becomes a 3 x 3 block.
    const int k = 3;
    const double pxPerMm = k * TZrDocument::ScreenPpi() / 25.4;
    TZrDocument preview;
    // A bar over columns 3..5 and rows 2..10; a white gap beside it; a
    // white cut across the bar (rows 6..7) that must not be skipped.
    preview.Canvas().Draw(
        40, 20,
        Recorded({Rect(3, 2, 5, 10, vcl::clBlack), Rect(6, 2, 8, 10, vcl::clWhite), Rect(0, 6, 19, 7, vcl::clWhite)},
                 20, 15),
        1.0, TZrMeasurement::ZrPixels);
    const QImage image = RenderOnWhite(preview.Page(0), pxPerMm, 300, 200);
    auto dark = [&](int col, int row) { // centre of a recorded pixel
        return Dark(image, k * (40 + col) + 1, k * (20 + row) + 1);
    };
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 20; ++col) {
            const bool bar = col >= 3 && col <= 5 && row >= 2 && row <= 10 && !(row == 6 || row == 7);
            EXPECT_EQ(dark(col, row), bar) << "col " << col << " row " << row;
        }
    // Edges are exact in device pixels.
    EXPECT_TRUE(Dark(image, k * 43, k * 22));
    EXPECT_FALSE(Dark(image, k * 43 - 1, k * 22));
    EXPECT_TRUE(Dark(image, k * 46 - 1, k * 31 - 1));
    EXPECT_FALSE(Dark(image, k * 46, k * 31 - 1));
    EXPECT_FALSE(Dark(image, k * 46 - 1, k * 31));
}

TEST(PageRenderer, RecordedLabelReplaysExactlyAsItsCellBitmap) {
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode39);
    bc.SetHeight(37);
    bc.SetText("KORVA-0010");
    bc.SetShowText(barcode::bcoCode); // captions are text in both, at the same place
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    const int w = bc.GetWidth() + 5, h = 56;
    QImage bitmap = vcl::NewWhiteBitmap(w, h);
    {
        QPainter painter(&bitmap);
        vcl::QtCanvas canvas(painter);
        bc.DrawBarcode(canvas);
    }
    // Measured as the bitmap's canvas measures, so the caption is centred alike.
    vcl::RecordingCanvas rec = vcl::QtMeasuredRecording();
    bc.DrawBarcode(rec);
    TZrDocument preview;
    preview.Canvas().Draw(0, 0, std::make_shared<TZrRecordedGraphic>(std::move(rec), w, h), 1.0,
                          TZrMeasurement::ZrMillimeters);
    const QImage page = RenderOnWhite(preview.Page(0), TZrDocument::ScreenPpi() / 25.4, w + 10, h + 10);
    int differ = 0;
    for (int y = 0; y < h + 10; ++y)
        for (int x = 0; x < w + 10; ++x) {
            const bool want = x < w && y < h && Dark(bitmap, x, y);
            differ += Dark(page, x, y) != want;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(testsupport::DecodeImage(page).size(), 1u);
}

TEST(PageRenderer, ReplayedRecordingPaintsWhatTheQtCanvasPaints) {
    TKvBarcode bc;
    bc.SetTyp(bcCode39);
    bc.SetCheckSum(true);
    bc.SetText("A");
    bc.SetHeight(20);
    bc.SetShowText(bcoCode);
    bc.SetShowTextPosition(stpBottomCenter);

    QImage direct = Filled(70, 50);
    {
        QPainter painter(&direct);
        vcl::QtCanvas canvas(painter);
        bc.SetLeft(5);
        bc.SetTop(3);
        bc.DrawBarcode(canvas);
    }
    vcl::RecordingCanvas rec = vcl::QtMeasuredRecording();
    bc.SetLeft(0);
    bc.SetTop(0);
    bc.DrawBarcode(rec);
    QImage replayed = Filled(70, 50);
    {
        QPainter painter(&replayed);
        TPainterOutput output(painter);
        RenderRecording(rec, output, 5, 3, TWhiteElements::All);
    }
    EXPECT_TRUE(direct == replayed);
}

// A graphic over another keeps its white ground, which covers what lies
// below it; a drawing that reaches past its graphic's edge is cut there.
TEST(PageRenderer, GroundCoversWhatLiesBelowAndEdgesCut) {
    TZrDocument page;
    auto place = [&](int xPx, int yPx, std::shared_ptr<TZrRecordedGraphic> g) {
        page.Canvas().Draw(xPx, yPx, std::move(g), 1.0, TZrMeasurement::ZrPixels);
    };
    place(0, 0, Recorded({Rect(0, 0, 19, 14, vcl::clBlack)}, 20, 15));
    place(10, 0, Recorded({}, 20, 15));                                  // over the right half of the first
    place(0, 30, Recorded({Rect(15, 0, 29, 14, vcl::clBlack)}, 20, 15)); // ten columns past its edge
    const QImage image = RenderOnWhite(page.Page(0), TZrDocument::ScreenPpi() / 25.4, 40, 50);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(Dark(image, x, 7), x < 10) << "column " << x << " of the covered bar";
        EXPECT_EQ(Dark(image, x, 37), x >= 15 && x < 20) << "column " << x << " of the cut bar";
    }
}

} // namespace
