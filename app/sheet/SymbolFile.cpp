/*
 * Puts one recorded drawing on a white ground and writes it to a device in the chosen format.
 * Bitmaps and SVG share one path, a QPainter on a paint device, while PDF goes through the PDF
 * writer as one page the size of the picture. The caller picks the kind first, for instance from a
 * file suffix, and passes it to the encoder.
 */
#include "app/sheet/SymbolFile.h"

#include "app/sheet/PageRenderer.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/qt/QtCanvas.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace app {

namespace {

// The painter ends when this returns, so the drawing is complete before the image is saved. False
// when the painter could not start on the device.
bool PaintOn(QPaintDevice& device, const vcl::RecordingCanvas& recording, int width, int height, int dx, int dy) {
    QPainter painter(&device);
    if (!painter.isActive()) return false;
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    TPainterOutput output(painter);
    RenderRecording(recording, output, dx, dy, TWhiteElements::All);
    return true;
}

} // namespace

std::optional<TSymbolFileKind> SymbolFileKindOfSuffix(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == QLatin1StringView("bmp")) return TSymbolFileKind::Bmp;
    if (s == QLatin1StringView("png")) return TSymbolFileKind::Png;
    if (s == QLatin1StringView("svg")) return TSymbolFileKind::Svg;
    if (s == QLatin1StringView("pdf")) return TSymbolFileKind::Pdf;
    return std::nullopt;
}

bool EncodeSymbolFile(QIODevice& out, TSymbolFileKind kind, const vcl::RecordingCanvas& recording, int width,
                      int height, int dx, int dy) {
    switch (kind) {
    case TSymbolFileKind::Bmp:
    case TSymbolFileKind::Png: {
        QImage image = vcl::NewWhiteBitmap(width, height);
        // The order matters: the image is saved after the drawing has succeeded, so a failed one
        // writes nothing.
        return PaintOn(image, recording, width, height, dx, dy) &&
               image.save(&out, kind == TSymbolFileKind::Bmp ? "BMP" : "PNG");
    }
    case TSymbolFileKind::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(vcl::FontPixelsPerInch);
        svg.setTitle(QStringLiteral("Vantrel symbol"));
        return PaintOn(svg, recording, width, height, dx, dy);
    }
    case TSymbolFileKind::Pdf: {
        // At 96 pixels an inch this is 0.75, so a picture 200 pixels wide makes a page of 150
        // points.
        constexpr double PointsPerPixel = 72.0 / vcl::FontPixelsPerInch;
        TZrPdfWriter pdf([&out](std::string_view bytes) { out.write(bytes.data(), qint64(bytes.size())); },
                         "Vantrel symbol", width * PointsPerPixel, height * PointsPerPixel);
        pdf.BeginPage();
        TPdfOutput output(pdf.Page());
        output.BeginGraphic(PointsPerPixel, PointsPerPixel, 0, 0, std::nullopt);
        const QRectF ground(0, 0, width, height);
        output.FillRects(std::span(&ground, 1), vcl::clWhite);
        RenderRecording(recording, output, dx, dy, TWhiteElements::All);
        output.EndGraphic();
        pdf.EndPage();
        pdf.Finish();
        return true;
    }
    }
    // Reached only with a value outside the enumeration, as each case returns.
    return false;
}

} // namespace app
