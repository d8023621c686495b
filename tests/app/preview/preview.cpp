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

// The guides show where labels may go: the paper the printer cannot print
// on shaded, a margin's strip tinted, each saying what it is under the
// mouse (a mark over them says its own reason); a print shows neither.
TEST(Preview, GuidesShadeWhatDoesNotPrintAndSayWhatTheyAre) {
    TZrPreview preview;
    preview.resize(305, 409);
    preview.SetPaperSize(TZrPaperSize::A4);
    preview.SetZoom(30);
    // 20 mm at each side the printer cannot print; a right margin of 40 mm.
    preview.Canvas().Guide({TZrGuide::Printable, 20, 0, 170, 297, "not printed"});
    preview.Canvas().Guide({TZrGuide::RightMargin, 170, 0, 40, 297, "the right margin"});
    preview.Canvas().Mark({0, 100, 50, 20, true, "refused"});
    preview.UpdatePreview();
    const double pxPerMm = TZrDocument::ScreenPpi() / 25.4 * 0.3;
    const int w = static_cast<int>(std::lround(210 * pxPerMm)), h = static_cast<int>(std::lround(297 * pxPerMm));
    const QPoint corner((preview.width() - w) / 2, (preview.height() - h) / 2);
    auto at = [&](double xMm, double yMm) {
        return corner + QPoint(static_cast<int>(xMm * pxPerMm), static_cast<int>(yMm * pxPerMm));
    };
    const QImage view = preview.grab().toImage();
    const QRgb shaded = view.pixel(at(10, 50)), paper = view.pixel(at(100, 50)), margin = view.pixel(at(180, 50));
    EXPECT_EQ(paper, qRgb(255, 255, 255));
    EXPECT_LT(qGray(shaded), 245);
    EXPECT_GT(qGray(shaded), 128) << "shaded, not hidden";
    EXPECT_NE(margin, paper);
    EXPECT_GT(qBlue(margin), qRed(margin)) << "tinted blue";

    auto hover = [&](QPoint pos) {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(preview.mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &e);
        return preview.toolTip().toStdString();
    };
    EXPECT_EQ(hover(at(10, 50)), "not printed");
    EXPECT_EQ(hover(at(100, 50)), "");
    EXPECT_EQ(hover(at(180, 50)), "the right margin");
    EXPECT_EQ(hover(at(200, 50)), "not printed") << "the printer's limit first";
    EXPECT_EQ(hover(at(10, 110)), "refused");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("guides.pdf");
    PrintDocument(preview.Document(), {TZrPrintTarget::PdfFile, pdf.toStdString()});
    const std::vector<QImage> pages = RasterisePdf(pdf, 72);
    ASSERT_EQ(pages.size(), 1u);
    for (const QPointF mm : {QPointF(10, 50), QPointF(180, 50), QPointF(10, 110)})
        EXPECT_EQ(pages[0].pixel(static_cast<int>(mm.x() / 25.4 * 72), static_cast<int>(mm.y() / 25.4 * 72)),
                  qRgb(255, 255, 255));
}

} // namespace
