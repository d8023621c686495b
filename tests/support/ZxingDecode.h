// Symbols read back with the zxing-cpp reader, for the 2D symbologies zbar
// does not know (Data Matrix, PDF417, Aztec, Micro QR), and recordings
// painted into bitmaps by hand to give it and zbar something to read.
#pragma once

#include "platform/RecordingCanvas.h"

#include <QImage>

#include <string>
#include <vector>

namespace testsupport {

// The recording's filled polygons painted into a white grey image of
// width x height: each must be an axis-aligned rectangle, covering columns
// minX..maxX and rows minY..maxY inclusive in its brush colour. Texts are
// not painted. A polygon of another shape fails the test.
QImage PaintRectangles(const vcl::RecordingCanvas& recording, int width, int height);

struct ZxingDecoded {
    std::string format;    // zxing's name: "DataMatrix", "PDF417", "Aztec", "MicroQRCode", ...
    std::string text;      // the content as UTF-8 (GS1 data with its GS separators)
    std::string symbology; // the symbology identifier: "]d2" for GS1 DataMatrix, ...
    bool gs1 = false;      // the content is GS1 data
};

// Every symbol zxing-cpp finds in the image (its default hints).
std::vector<ZxingDecoded> ZxingDecodeImage(const QImage& image);

} // namespace testsupport
