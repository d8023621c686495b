#include "QtCanvas.h"

#include "QtText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Characters whose advance in a text is the sum of their own and their
// neighbours' pair adjustments: printable Latin-1 without the soft hyphen,
// which shaping skips over (its neighbours kern through it).
bool Plain(unsigned char c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c != 0xAD); }

// The advances Qt's layout gives a font's characters and their pairs, in
// 64ths of a pixel (Qt's own fixed point): a text of plain characters whose
// pairs shaping leaves as they are (no ligature) measures as their sum,
// exactly as Qt would measure it, without shaping each caption again.
class AdvanceTable {
public:
    explicit AdvanceTable(const QFont& font) : FFont(font), FMetrics(font) {}

    std::optional<int> Width(std::string_view text) {
        std::int64_t sum = 0;
        int previous = -1;
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (!Plain(c)) return std::nullopt;
            sum += Single(c);
            if (previous >= 0) {
                const int adjust = Pair(static_cast<unsigned char>(previous), c);
                if (adjust == Shaped) return std::nullopt;
                sum += adjust;
            }
            previous = c;
        }
        // QFixed's rounding: half up.
        return static_cast<int>((sum + 32) >> 6);
    }

private:
    static constexpr int Unknown = std::numeric_limits<int>::min();
    static constexpr int Shaped = Unknown + 1;

    int Advance64(const QString& s) const { return static_cast<int>(std::lround(FMetrics.horizontalAdvance(s) * 64)); }

    int Single(unsigned char c) {
        int& a = FSingle[c];
        if (a == Unknown) a = Advance64(QString(QChar(c)));
        return a;
    }

    int Pair(unsigned char a, unsigned char b) {
        std::unique_ptr<Row>& row = FPairs[a];
        if (!row) row = NewRow();
        int& adjust = (*row)[b];
        if (adjust != Unknown) return adjust;
        const QString pair = QString(QChar(a)) + QChar(b);
        adjust = Ligated(pair) ? Shaped : Advance64(pair) - Single(a) - Single(b);
        return adjust;
    }

    // Whether shaping turns the two characters into other glyphs than
    // their own (a ligature such as "ff"): then no sum measures them.
    bool Ligated(const QString& pair) const {
        QTextLayout layout(pair, FFont);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1) return true;
        const QList<quint32> shaped = runs[0].glyphIndexes();
        return shaped != runs[0].rawFont().glyphIndexesForString(pair);
    }

    using Row = std::array<int, 256>;
    static std::unique_ptr<Row> NewRow() {
        auto row = std::make_unique<Row>();
        row->fill(Unknown);
        return row;
    }

    QFont FFont;
    QFontMetricsF FMetrics;
    Row FSingle = *NewRow();
    // A row for each first character met: captions use a few dozen
    // characters, and every thread keeps a table of its own.
    std::array<std::unique_ptr<Row>, 256> FPairs;
};

// A font, its metrics and its advances, kept for the last font used:
// labels measure and write their captions in one font thousands of times.
struct FontCache {
    TFont font;
    QFont qfont;
    QFontMetrics metrics;
    AdvanceTable advances;
    // Asked of the metrics once: each asking looks the font engine up again.
    int height = metrics.height();
    int ascent = metrics.ascent();
    // The last text measured: a label's caption is measured when its symbol
    // is made and again when it is drawn.
    std::string lastText = {};
    std::optional<int> lastWidth = std::nullopt;
};

// One cache a thread: Qt's fonts may be used on any thread, each through
// its own objects. The main thread's is never destroyed: its metrics must
// not outlive the application's font database at exit.
class ThreadFontCache {
public:
    ~ThreadFontCache() {
        if (!FMainThread) delete FCache;
    }
    FontCache& Get(const TFont& font) {
        if (!FCache || !(FCache->font == font)) {
            const QFont q = ToQFont(font);
            delete FCache;
            FCache = new FontCache{font, q, QFontMetrics(q), AdvanceTable(q)};
            FMainThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
        }
        return *FCache;
    }

private:
    FontCache* FCache = nullptr;
    bool FMainThread = false;
};

FontCache& CachedFont(const TFont& font) {
    thread_local ThreadFontCache cache;
    return cache.Get(font);
}

} // namespace

int QtTextWidth(const TFont& font, const std::string& text) {
    FontCache& cached = CachedFont(font);
    if (cached.lastWidth && cached.lastText == text) return *cached.lastWidth;
    const std::optional<int> sum = cached.advances.Width(text);
    const int width = sum ? *sum : cached.metrics.horizontalAdvance(FromLatin1(text));
    // Assigned, not made anew: the string keeps its room for the next text.
    cached.lastText = text;
    cached.lastWidth = width;
    return width;
}

int QtTextHeight(const TFont& font) { return CachedFont(font).height; }

int QtTextAscent(const TFont& font) { return CachedFont(font).ascent; }

RecordingCanvas QtMeasuredRecording() {
    return RecordingCanvas(QtTextWidth, [](const TFont& font, const std::string&) { return QtTextHeight(font); });
}

const QFont& QtFontOf(const TFont& font) { return CachedFont(font).qfont; }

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
