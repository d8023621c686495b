#include "QtCanvas.h"

#include "QtText.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdint>

namespace vcl {

QRectF ToQRectF(const TRect& r) {
    // 64-bit: a box from the far ends of the int range does not overflow.
    return QRectF(r.left, r.top, double(std::int64_t{r.right} - r.left) + 1.0,
                  double(std::int64_t{r.bottom} - r.top) + 1.0);
}

QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QFont ToQFont(const TFont& f) {
    QFont q(FromLatin1(f.Name));
    // A positive height is the cell height; the character height is about 4/5 of it.
    // 64-bit, so a height from a damaged settings file cannot overflow.
    const std::int64_t h = f.Height;
    const std::int64_t px = h < 0 ? -h : h * 4 / 5;
    q.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(px, 1, 2000)));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    if (f.Pitch == TFontPitch::fpFixed) q.setFixedPitch(true);
    return q;
}

TFont FromQFont(const QFont& q, TColor color) {
    TFont f;
    f.Name = ToLatin1Lossy(q.family());
    if (q.pixelSize() > 0)
        f.Height = -q.pixelSize();
    else
        f.Height = -static_cast<int>(std::clamp(q.pointSizeF() * FontPixelsPerInch / 72.0 + 0.5, 1.0, 1e6));
    f.Bold = q.bold();
    f.Italic = q.italic();
    f.Underline = q.underline();
    f.StrikeOut = q.strikeOut();
    f.Color = color;
    f.Pitch = q.fixedPitch() ? TFontPitch::fpFixed : TFontPitch::fpDefault;
    return f;
}

QtCanvas::QtCanvas(QPainter& painter) : FPainter(painter) { FPainter.setRenderHint(QPainter::Antialiasing, false); }

void QtCanvas::Polygon(std::span<const TPoint> points) {
    if (points.empty()) return;
    const QColor pen = ToQColor(Pen().Color);
    const QColor brush = ToQColor(Brush().Color);
    if (const std::optional<TBoxCover> cover = BoxCoverOf(points, Pen().Color, Brush().Color)) {
        FPainter.fillRect(ToQRectF(cover->outline), pen);
        if (cover->inside) FPainter.fillRect(ToQRectF(*cover->inside), brush);
        return;
    }
    QPolygon poly;
    for (const TPoint& p : points) poly << QPoint(p.x, p.y);
    FPainter.save();
    FPainter.setPen(QPen(pen, 0));
    FPainter.setBrush(brush);
    FPainter.drawPolygon(poly);
    FPainter.restore();
}

namespace {

// A font and its metrics, kept for the last font used: labels measure and
// write their captions in one font thousands of times.
struct FontCache {
    TFont font;
    QFont qfont;
    QFontMetrics metrics;
};

const FontCache& CachedFont(const TFont& font) {
    // Never destroyed: the metrics must not outlive the application's font
    // database at exit, and one cache entry is all there is.
    static FontCache* cache = nullptr;
    if (!cache || !(cache->font == font)) {
        const QFont q = ToQFont(font);
        delete cache;
        cache = new FontCache{font, q, QFontMetrics(q)};
    }
    return *cache;
}

} // namespace

int QtTextWidth(const TFont& font, const std::string& text) {
    return CachedFont(font).metrics.horizontalAdvance(FromLatin1(text));
}

int QtTextHeight(const TFont& font) { return CachedFont(font).metrics.height(); }

RecordingCanvas QtMeasuredRecording() {
    return RecordingCanvas(QtTextWidth, [](const TFont& font, const std::string&) { return QtTextHeight(font); });
}

const QFont& QtFontOf(const TFont& font) { return CachedFont(font).qfont; }

const QFontMetrics& QtMetricsOf(const TFont& font) { return CachedFont(font).metrics; }

void QtCanvas::TextOut(int x, int y, const std::string& text) {
    const QString s = FromLatin1(text);
    const FontCache& cached = CachedFont(Font());
    const QFontMetrics& fm = cached.metrics;
    FPainter.save();
    FPainter.setFont(cached.qfont);
    if (Brush().Solid) FPainter.fillRect(QRectF(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush().Color));
    FPainter.setPen(ToQColor(Font().Color));
    FPainter.drawText(QPointF(x, y + fm.ascent()), s);
    FPainter.restore();
}

int QtCanvas::TextWidth(const std::string& text) { return QtTextWidth(Font(), text); }

int QtCanvas::TextHeight(const std::string&) { return QtTextHeight(Font()); }

QImage NewWhiteBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace vcl
