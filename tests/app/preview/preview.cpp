// The preview: zoom, and the view of the current page that follows its
// document.
#include "app/preview/ZrPreview.h"
#include "tests/app/sheet/RecordedGraphics.h"
#include "tests/support/PrintedSheets.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace app;
using namespace testsupport;

namespace {

// A block of w x h recorded pixels in one colour.
std::shared_ptr<TZrRecordedGraphic> Block(int w, int h, vcl::TColor color = vcl::clBlack) {
    return Recorded({Rect(0, 0, w - 1, h - 1, color)}, w, h);
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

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
    const double ppi = TZrDocument::ScreenPpi();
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

// Each label's caption in the caption's own font, as the PDF has it: the
// view once drew every caption after the first in the widget's font, as a
// label's restore of the painter put that back behind the view's back.
TEST(Preview, EveryCaptionIsDrawnInItsFontAtEveryZoom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TZrPreview preview;
    preview.SetPaperSize(TZrPaperSize::A6);
    preview.SetZoomRange(10, 400);
    const std::vector<std::string> captions = {"KORVA-0010", "KORVA-0011", "KORVA-0012"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        vcl::RecordingCanvas rec;
        rec.Font().Name = "Liberation Mono";
        rec.Font().Height = -26;
        rec.Font().Bold = true;
        rec.TextOut(4, 4, captions[i]);
        preview.Canvas().Draw(8, 10 + 40.0 * static_cast<double>(i),
                              std::make_shared<TZrRecordedGraphic>(std::move(rec), 300, 60), 1.0,
                              TZrMeasurement::ZrMillimeters);
    }
    const QString pdf = dir.filePath("captions.pdf");
    PrintDocument(preview.Document(), {TZrPrintTarget::PdfFile, pdf.toStdString()});

    for (int zoom : {100, 400}) {
        SCOPED_TRACE(zoom);
        const int dpi = static_cast<int>(std::lround(TZrDocument::ScreenPpi() * zoom / 100.0));
        const std::vector<QImage> pages = RasterisePdf(pdf, dpi);
        ASSERT_EQ(pages.size(), 1u);
        preview.SetZoom(zoom);
        preview.resize(pages[0].width() + 60, pages[0].height() + 60);
        const QImage view = preview.grab().toImage();
        const QImage page = view.copy((view.width() - pages[0].width()) / 2, (view.height() - pages[0].height()) / 2,
                                      pages[0].width(), pages[0].height());
        for (std::size_t i = 0; i < captions.size(); ++i) {
            SCOPED_TRACE(captions[i]);
            const QRect area = DotsOf(8, 10 + 40.0 * static_cast<double>(i), 90, 30, dpi);
            const QRect printed = InkBox(pages[0], area), shown = InkBox(page, area);
            ASSERT_FALSE(printed.isEmpty());
            const int slack = 2 + printed.width() / 30;
            EXPECT_NEAR(shown.width(), printed.width(), slack);
            EXPECT_NEAR(shown.height(), printed.height(), slack);
            EXPECT_NEAR(shown.left(), printed.left(), slack);
        }
    }
}

} // namespace
