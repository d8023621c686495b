// The preview component: paper sizes, zoom, placement, pages, the page
// renderer's geometry, the view, and the size of its PDF output.
#include "app/preview/ZrPreview.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "tests/app/sheet/RecordedGraphics.h"
#include "tests/support/SymbolDecode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace app;

namespace {

std::shared_ptr<TZrGraphic> Block(int w, int h, QColor color = Qt::black) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return std::make_shared<TZrBitmapGraphic>(image);
}

QImage RenderOnWhite(const TZrPage& page, double pxPerMm, int w, int h) {
    QImage image = vcl::NewWhiteBitmap(w, h);
    QPainter painter(&image);
    TZrPreview::RenderPage(painter, page, pxPerMm);
    return image;
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

TEST(Preview, PaperSizesSetThePageInHundredthsOfAMillimetre) {
    struct Case {
        TZrPaperSize size;
        int width, height;
    };
    const Case cases[] = {{TZrPaperSize::A3, 29700, 42000},    {TZrPaperSize::A4, 21000, 29700},
                          {TZrPaperSize::A5, 14800, 21000},    {TZrPaperSize::A6, 10500, 14800},
                          {TZrPaperSize::B5, 17600, 25000},    {TZrPaperSize::C5, 22900, 16300},
                          {TZrPaperSize::Legal, 21590, 35560}, {TZrPaperSize::Letter, 21590, 27940}};
    TZrPreview preview;
    for (const Case& c : cases) {
        preview.SetPaperSize(c.size);
        EXPECT_EQ(preview.PaperSize(), c.size);
        EXPECT_EQ(preview.PageWidth().Value(), c.width) << static_cast<int>(c.size);
        EXPECT_EQ(preview.PageHeight().Value(), c.height) << static_cast<int>(c.size);
    }
    EXPECT_DOUBLE_EQ(preview.PageHeight().GetAsMm(), 279.4);
    // Custom keeps whatever size the page had.
    preview.SetPaperSize(TZrPaperSize::Custom);
    EXPECT_EQ(preview.PageWidth().Value(), 21590);
    EXPECT_EQ(preview.PageHeight().Value(), 27940);
}

TEST(Preview, ZoomIsHeldWithinItsRange) {
    TZrPreview preview;
    preview.SetZoomRange(10, 200);
    preview.SetZoom(30);
    EXPECT_EQ(preview.Zoom(), 30);
    preview.SetZoom(5);
    EXPECT_EQ(preview.Zoom(), 10);
    preview.SetZoom(250);
    EXPECT_EQ(preview.Zoom(), 200);
    preview.SetZoomRange(50, 100); // a narrower range pulls the zoom in
    EXPECT_EQ(preview.Zoom(), 100);
    preview.SetZoomRange(120, 80); // upside down: never an empty range
    EXPECT_EQ(preview.MinZoom(), 120);
    EXPECT_EQ(preview.MaxZoom(), 120);
    EXPECT_EQ(preview.Zoom(), 120);

    // The wheel steps by ZoomIncrement, notch by notch, within the range.
    preview.SetZoomRange(10, 200);
    preview.SetZoom(30);
    preview.SetZoomIncrement(10);
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&preview, &e);
    };
    wheel(120);
    EXPECT_EQ(preview.Zoom(), 40);
    wheel(-240);
    EXPECT_EQ(preview.Zoom(), 20);
    wheel(60); // half a notch does nothing yet
    EXPECT_EQ(preview.Zoom(), 20);
    wheel(60);
    EXPECT_EQ(preview.Zoom(), 30);
    for (int i = 0; i < 5; ++i) wheel(-120);
    EXPECT_EQ(preview.Zoom(), 10);
}

TEST(Preview, DrawPlacesInMillimetresFromEachUnit) {
    const double pxMm = 25.4 / TZrPreview::ScreenPpi();
    struct Case {
        TZrMeasurement unit;
        double x, y;
        double mmX, mmY;
    };
    const Case cases[] = {
        {TZrMeasurement::ZrMillimeters, 12.5, 7, 12.5, 7},
        {TZrMeasurement::ZrCentimeters, 1.25, 0.7, 12.5, 7},
        {TZrMeasurement::ZrInches, 1, 2.5, 25.4, 63.5},
        {TZrMeasurement::ZrPixels, 96, 48, 96 * pxMm, 48 * pxMm},
        {TZrMeasurement::ZrUnits, 10, 20, 10 * pxMm, 20 * pxMm},
    };
    TZrPreview preview;
    for (const Case& c : cases) preview.Canvas().Draw(c.x, c.y, Block(189, 56), 2.0, c.unit);
    const auto& objects = preview.Page(0).objects;
    ASSERT_EQ(objects.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(objects[i].leftMm, cases[i].mmX, 1e-9);
        EXPECT_NEAR(objects[i].topMm, cases[i].mmY, 1e-9);
        // Size is scale x pixels, at the screen's resolution.
        EXPECT_NEAR(objects[i].widthMm, 2 * 189 * pxMm, 1e-9);
        EXPECT_NEAR(objects[i].heightMm, 2 * 56 * pxMm, 1e-9);
    }
}

TEST(Preview, ClearAndNewPage) {
    TZrPreview preview;
    EXPECT_EQ(preview.PageCount(), 1);
    preview.Canvas().Draw(1, 1, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    preview.NewPage();
    EXPECT_EQ(preview.PageCount(), 2);
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.Canvas().Draw(2, 2, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    preview.Canvas().Draw(3, 3, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    EXPECT_EQ(preview.Page(0).objects.size(), 1u);
    EXPECT_EQ(preview.Page(1).objects.size(), 2u);
    preview.Clear();
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_TRUE(preview.Page(0).objects.empty());
}

TEST(Preview, RendererMapsTheRecordingsPixelGridOntoThePage) {
    // Three device pixels per screen pixel, and a graphic placed at whole
    // screen pixels: every recorded pixel becomes a 3 x 3 block.
    const int k = 3;
    const double pxPerMm = k * TZrPreview::ScreenPpi() / 25.4;
    TZrPreview preview;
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

TEST(Preview, RecordedLabelReplaysExactlyAsItsCellBitmap) {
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
    vcl::RecordingCanvas rec(
        [](const vcl::TFont& f, const std::string& t) {
            return QFontMetrics(vcl::ToQFont(f)).horizontalAdvance(QString::fromLatin1(t.c_str()));
        },
        [](const vcl::TFont& f, const std::string&) { return QFontMetrics(vcl::ToQFont(f)).height(); });
    bc.DrawBarcode(rec);
    TZrPreview preview;
    preview.Canvas().Draw(0, 0, std::make_shared<TZrRecordedGraphic>(std::move(rec), w, h), 1.0,
                          TZrMeasurement::ZrMillimeters);
    const QImage page = RenderOnWhite(preview.Page(0), TZrPreview::ScreenPpi() / 25.4, w + 10, h + 10);
    int differ = 0;
    for (int y = 0; y < h + 10; ++y)
        for (int x = 0; x < w + 10; ++x) {
            const bool want = x < w && y < h && Dark(bitmap, x, y);
            differ += Dark(page, x, y) != want;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(testsupport::DecodeImage(page).size(), 1u);
}

TEST(Preview, ViewShowsTheCurrentPageAndFollowsChanges) {
    TZrPreview preview;
    preview.resize(305, 409);
    preview.SetPaperSize(TZrPaperSize::A4);
    preview.SetZoom(30);
    const QPoint centre(152, 204);
    QImage view = preview.grab().toImage();
    EXPECT_EQ(view.pixel(centre), qRgb(255, 255, 255)); // paper
    EXPECT_NE(view.pixel(2, 2), qRgb(255, 255, 255));   // grey around it

    // A block over the page's centre (105 x 148.5 mm) appears once drawn.
    const double ppi = TZrPreview::ScreenPpi();
    preview.Canvas().Draw(95, 138, Block(int(20 * ppi / 25.4), int(20 * ppi / 25.4)), 1.0,
                          TZrMeasurement::ZrMillimeters);
    preview.UpdatePreview();
    view = preview.grab().toImage();
    EXPECT_TRUE(Dark(view, centre.x(), centre.y()));

    // A new page is empty, and the view shows it.
    preview.NewPage();
    view = preview.grab().toImage();
    EXPECT_FALSE(Dark(view, centre.x(), centre.y()));

    // Larger than the widget, the page pans with a drag.
    preview.Clear();
    preview.Canvas().Draw(0, 0, Block(40, 40), 1.0, TZrMeasurement::ZrMillimeters);
    preview.SetZoom(200);
    view = preview.grab().toImage();
    const QRgb before = view.pixel(30, 30);
    EXPECT_TRUE(Dark(view, 30, 30)); // the block at the paper's corner
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(preview.mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &e);
    };
    mouse(QEvent::MouseButtonPress, {200, 300}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {50, 100}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {50, 100}, Qt::NoButton);
    view = preview.grab().toImage();
    EXPECT_NE(view.pixel(30, 30), before);
    EXPECT_FALSE(Dark(view, 30, 30)); // dragged away to the upper left
}

TEST(Preview, PdfOfFullSheetsStaysWithinItsSizeBudget) {
    // 72 captioned Code 128 labels a sheet; a thousand-sheet run must stay
    // below 11 MB, so a sheet may take 11 KB.
    QTemporaryDir dir;
    const QString target = dir.filePath("sheets.pdf");
    TZrPreview preview;
    preview.SetPaperSize(TZrPaperSize::A4);
    preview.BeginPrint({TZrPrintTarget::PdfFile, target.toStdString()});
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode128B);
    bc.SetHeight(37);
    bc.SetShowText(barcode::bcoCode);
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    const int sheets = 10;
    int number = 10;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        if (sheet > 0) preview.NewPage();
        for (int row = 0; row < 18; ++row)
            for (int col = 0; col < 4; ++col) {
                bc.SetText(vcl::Format("KORVA-%04d", number++));
                vcl::RecordingCanvas rec;
                bc.DrawBarcode(rec);
                preview.Canvas().Draw(10 + col * 50, 15.15 + row * 15,
                                      std::make_shared<TZrRecordedGraphic>(std::move(rec), 189, 56), 1.0,
                                      TZrMeasurement::ZrMillimeters);
            }
    }
    preview.EndPrint();
    const qint64 bytes = QFile(target).size();
    ASSERT_GT(bytes, 0);
    EXPECT_LT(bytes / sheets, 11000) << bytes << " bytes for " << sheets << " sheets";
}

} // namespace
