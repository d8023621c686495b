// The preview: zoom, and the view of the current page that follows its
// document.
#include "app/preview/ZrPreview.h"
#include "tests/app/sheet/RecordedGraphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace app;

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

} // namespace
