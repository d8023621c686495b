#include "QtCanvas.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdint>

namespace vcl {

QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QFont ToQFont(const TFont& f) {
    QFont q(QString::fromLatin1(f.Name.c_str()));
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
    f.Name = q.family().toLatin1().toStdString();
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
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const TPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const bool axisAligned = std::all_of(points.begin(), points.end(), [&](const TPoint& p) {
        return (p.x == minX || p.x == maxX) && (p.y == minY || p.y == maxY);
    });
    if (axisAligned) {
        // The outline is part of the shape: columns minX..maxX, rows minY..maxY.
        const QRectF outer(minX, minY, maxX - minX + 1.0, maxY - minY + 1.0);
        FPainter.fillRect(outer, pen);
        if (brush != pen && maxX - minX >= 2 && maxY - minY >= 2)
            FPainter.fillRect(QRectF(minX + 1, minY + 1, maxX - minX - 1.0, maxY - minY - 1.0), brush);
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

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int QtTextWidth(const TFont& font, const std::string& text) {
    return CachedFont(font).metrics.horizontalAdvance(Latin1(text));
}

int QtTextHeight(const TFont& font) { return CachedFont(font).metrics.height(); }

const QFont& QtFontOf(const TFont& font) { return CachedFont(font).qfont; }

const QFontMetrics& QtMetricsOf(const TFont& font) { return CachedFont(font).metrics; }

void QtCanvas::TextOut(int x, int y, const std::string& text) {
    const QString s = Latin1(text);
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
