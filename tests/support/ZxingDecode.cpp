/*
 * Paints recorded drawing calls into a grey bitmap without a QPainter, and reads bitmaps with
 * zxing-cpp. The two functions do not call each other: a test passes the image from
 * PaintRectangles on to ZxingDecodeImage or to another reader. Both work on 8-bit grey pixels.
 */
#include "tests/support/ZxingDecode.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8 // text() as UTF-8
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace testsupport {

QImage PaintRectangles(const vcl::RecordingCanvas& recording, int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    for (const vcl::CanvasCall& call : recording.Calls()) {
        const auto* p = std::get_if<vcl::PolygonCall>(&call);
        if (!p) continue;
        const std::span<const vcl::TPoint> pts = recording.PointsOf(*p);
        if (pts.size() != 4) {
            ADD_FAILURE() << "a polygon of " << pts.size() << " points";
            continue;
        }
        // The polygon is reduced to its bounding box, and the check below wants each corner of
        // that box exactly once. A polygon that fails it is reported and its box is still painted.
        int x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
        for (const vcl::TPoint& pt : pts) {
            x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
            y0 = std::min(y0, pt.y), y1 = std::max(y1, pt.y);
        }
        // Four corners of the box, each once: an axis-aligned rectangle.
        for (const vcl::TPoint corner : {vcl::TPoint{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})
            if (std::count(pts.begin(), pts.end(), corner) != 1) ADD_FAILURE() << "a polygon that is no rectangle";
        // The lowest byte is passed as red, the next as green and the third as blue.
        const vcl::TColor c = p->brushColor;
        const int grey =
            qGray(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
        // Both ends are painted, so x from 0 to 5 is six columns. What lies beyond the image is
        // cut off without a failure.
        for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) line[x] = static_cast<uchar>(grey);
        }
    }
    return image;
}

std::vector<ZxingDecoded> ZxingDecodeImage(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The view points into grey's pixels without copying them, so grey must live until the read is
    // done. The line length tells it of QImage's row padding.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    std::vector<ZxingDecoded> found;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view)) {
        if (!r.isValid()) continue;
        found.push_back({ZXing::ToString(r.format()), r.text(), r.symbologyIdentifier(),
                         r.contentType() == ZXing::ContentType::GS1});
    }
    return found;
}

} // namespace testsupport
