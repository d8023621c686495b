// TCanvas over a QPainter: a QImage for cell bitmaps and files, a printer or
// PDF page for output. Antialiasing is off so coverage is exact.
#pragma once

#include "platform/Graphics.h"
#include "platform/RecordingCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace vcl {

// Pixel size of fonts: a TFont's Height is pixels at FontPixelsPerInch.
QFont ToQFont(const TFont& font);
TFont FromQFont(const QFont& font, TColor color = clBlack);
QColor ToQColor(TColor color);
QRectF ToQRectF(const TRect& box);

// Text measured in a font exactly as QtCanvas measures it, without a canvas
// (a recording that must place captions where a bitmap would have them).
// Safe on any thread.
int QtTextWidth(const TFont& font, const std::string& text);
int QtTextHeight(const TFont& font);
int QtTextAscent(const TFont& font);
// A recording that measures its texts as QtCanvas does, so a caption it
// records lands where a bitmap of the label has it.
RecordingCanvas QtMeasuredRecording();
// The Qt font of a font, kept for the last font asked for on this thread:
// the reference stays valid until it asks for another.
const QFont& QtFontOf(const TFont& font);

class QtCanvas : public TCanvas {
public:
    // The painter must stay active while the canvas is used. Its transform
    // (a scale onto a printer, say) applies to everything drawn.
    explicit QtCanvas(QPainter& painter);

    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

private:
    QPainter& FPainter;
};

// A white 24-bit image of the given size; sizes are checked by the caller.
QImage NewWhiteBitmap(int width, int height);

} // namespace vcl
