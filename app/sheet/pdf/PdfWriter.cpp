#include "app/sheet/pdf/PdfWriter.h"

#include "app/sheet/pdf/FontSubset.h"

#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace app {

namespace {

// Coordinates beyond this are nonsense on any paper; clamping keeps every
// number short and within what PDF readers accept.
constexpr double MaxCoordinate = 1e9;

// Page content repeats itself label after label: the fast levels already
// compress it tenfold. Level 3 makes a sheet's stream a sixth smaller than
// level 1 for a tenth more time; level 4 and up take twice as long.
constexpr int CompressionLevel = 3;
// The whole 32 KB window (a row of labels repeats within it), with a fifth
// of the default hash: the same bytes from 150 KB a thread instead of 260.
constexpr int WindowBits = 15, MemoryLevel = 5;

// The bytes of a page's operators before the first grows the buffer: a
// sheet of 72 labels takes about 50 KB.
constexpr std::size_t PageReserve = 64 << 10;

// A thread's buffers for the pages it draws, kept from page to page: freeing
// and taking them again for every page makes the allocator give memory back
// to the system and take it again, which stops every other thread (their
// address space changes under them).
// The compressor's state (a quarter of a megabyte) likewise: set up once a
// thread and reset for each page.
class PageBuffers {
public:
    std::string content; // a closed page's, for the next page to draw in

    // Raw deflate, wrapped here: zlib's own checksum of the page text took
    // a fifth of the compression time, libdeflate's takes a seventh of
    // that. The bytes are the same.
    PageBuffers() {
        if (deflateInit2(&FStream, CompressionLevel, Z_DEFLATED, -WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            throw vcl::EFileError("Cannot compress the print job");
    }
    ~PageBuffers() { deflateEnd(&FStream); }
    PageBuffers(const PageBuffers&) = delete;
    PageBuffers& operator=(const PageBuffers&) = delete;

    // data compressed into out, which takes no more room than it needs: a
    // sheet made ahead of the job holds it. A page compresses some
    // thirtyfold: the thread's buffer grows as the streams need, not to the
    // bound of incompressible data (a tenth of a thread's memory).
    void Compress(std::string_view data, std::string& out) {
        if (deflateReset(&FStream) != Z_OK) throw vcl::EFileError("Cannot compress the print job");
        if (FOut.size() < 4096) FOut.resize(4096);
        // The zlib header: a 32 KB window, the level's class, and the check
        // bits that make it a multiple of 31.
        const unsigned levelClass = CompressionLevel < 2 ? 0 : CompressionLevel < 6 ? 1 : CompressionLevel == 6 ? 2 : 3;
        unsigned header = ((0x08u | (WindowBits - 8) << 4) << 8) | levelClass << 6;
        header += 31 - header % 31;
        FOut[0] = static_cast<char>(header >> 8);
        FOut[1] = static_cast<char>(header & 0xFF);
        constexpr std::size_t Head = 2;
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        FStream.avail_in = static_cast<uInt>(data.size());
        for (;;) {
            FStream.next_out = reinterpret_cast<Bytef*>(FOut.data() + Head + FStream.total_out);
            FStream.avail_out = static_cast<uInt>(FOut.size() - Head - FStream.total_out);
            const int done = deflate(&FStream, Z_FINISH);
            if (done == Z_STREAM_END) break;
            if (done != Z_OK && done != Z_BUF_ERROR) throw vcl::EFileError("Cannot compress the print job");
            FOut.resize(FOut.size() * 2);
        }
        const std::uint32_t check = libdeflate_adler32(1, data.data(), data.size());
        out.reserve(Head + FStream.total_out + 4);
        out.assign(FOut.data(), Head + FStream.total_out);
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(check >> shift & 0xFF);
    }

private:
    z_stream FStream{};
    std::string FOut;
};
PageBuffers& ThreadPageBuffers() {
    thread_local PageBuffers buffers;
    return buffers;
}

// Bytes gathered before they go to the device.
constexpr std::size_t WriteChunk = 1 << 20;

void AppendInt(std::string& out, long long v) {
    char buf[24];
    out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

void AppendNumber(std::string& out, double v) {
    char buf[48];
    char* end;
    if (v > -MaxCoordinate && v < MaxCoordinate && v == static_cast<double>(static_cast<long long>(v))) {
        // Most numbers are whole pixels of a recording.
        end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr;
    } else {
        if (!(v == v)) v = 0;
        v = std::clamp(v, -MaxCoordinate, MaxCoordinate);
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
        if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') buf[0] = '0', end = buf + 1;
    }
    *end++ = ' ';
    out.append(buf, static_cast<std::size_t>(end - buf));
}

void AppendPreciseNumber(std::string& out, double v) {
    if (!(v == v)) v = 0;
    v = std::clamp(v, -MaxCoordinate, MaxCoordinate);
    // A whole number within the ten decimals (labels placed on whole dots)
    // is written as one, without formatting its decimals first.
    if (const double whole = std::round(v); std::abs(v - whole) < 5e-11) {
        AppendInt(out, static_cast<long long>(whole));
        out += ' ';
        return;
    }
    char buf[48];
    // %g would write an exponent for small numbers, which PDF does not know.
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    *end++ = ' ';
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// The digits of 0 to 99, two each.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes v at p and returns where it ends; room for 20 characters. Bars
// are a few thousand numbers a page, nearly all under 10,000: written two
// digits at a time they take a sixth of the time to_chars takes.
char* PutInt(char* p, std::int64_t v) {
    if (v < 0 || v >= 10000) return std::to_chars(p, p + 20, v).ptr;
    const auto u = static_cast<unsigned>(v);
    const char* low = DigitPairs.data() + 2 * (u % 100);
    if (u < 10) {
        *p = low[1];
        return p + 1;
    }
    if (u < 100) {
        std::memcpy(p, low, 2);
        return p + 2;
    }
    if (u < 1000) {
        *p = static_cast<char>('0' + u / 100);
        std::memcpy(p + 1, low, 2);
        return p + 3;
    }
    std::memcpy(p, DigitPairs.data() + 2 * (u / 100), 2);
    std::memcpy(p + 2, low, 2);
    return p + 4;
}

// "r g b " of a colour, each component a fraction of 255.
void AppendColor(std::string& out, vcl::TColor c) {
    static const std::array<std::string, 256> components = [] {
        std::array<std::string, 256> table;
        for (int i = 0; i < 256; ++i) {
            std::string s;
            AppendNumber(s, std::round(i / 255.0 * 1000) / 1000);
            table[static_cast<std::size_t>(i)] = s;
        }
        return table;
    }();
    out += components[c & 0xFF];
    out += components[(c >> 8) & 0xFF];
    out += components[(c >> 16) & 0xFF];
}

// A literal string: the bytes as they are, with delimiters and
// non-printing bytes escaped.
void AppendLiteral(std::string& out, std::string_view bytes) {
    out += '(';
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 32 || b >= 127) {
            const char octal[] = {'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7))};
            out.append(octal, 4);
        } else {
            out += ch;
        }
    }
    out += ')';
}

// A text string in UTF-16 with its byte-order mark, in hexadecimal: any
// title survives whatever its characters.
void AppendTextString(std::string& out, const std::string& utf8) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "<FEFF";
    for (const char16_t u : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String())
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
    out += '>';
}

// Maps every one-byte code to the same Unicode value: Latin-1.
constexpr std::string_view Latin1ToUnicode =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Latin1-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
    "1 beginbfrange\n<00> <FF> <0000>\nendbfrange\n"
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

bool Invisible(unsigned char code) { return code < 32 || (code >= 127 && code < 160); }

// Fonts that differ only in size are one font of the document.
bool SameFace(const vcl::TFont& a, const vcl::TFont& b) {
    return a.Name == b.Name && a.Bold == b.Bold && a.Italic == b.Italic &&
           (a.Pitch == vcl::TFontPitch::fpFixed) == (b.Pitch == vcl::TFontPitch::fpFixed);
}

// The face Qt picks for a font, measured at 1000 pixels: a thousandth of
// the em is the unit of the glyphs.
struct FaceMetrics {
    vcl::TFont font;
    std::array<quint32, 256> glyph{};
    std::array<double, 256> advance{};
    double underlinePos = 0, strikeOutPos = 0, lineWidth = 0; // fractions of the em
    // A face of TrueType outlines goes into the document as a subset of
    // itself, its text as glyph ids: rasterisers draw it with their font
    // engines, many times faster than outlines in a Type 3 font.
    bool embedded = false;
};

FontTableReader TablesOf(const QRawFont& raw) {
    return [&raw](const char* tag) {
        const QByteArray t = raw.fontTable(tag);
        return std::string(t.constData(), static_cast<std::size_t>(t.size()));
    };
}

QRawFont RawFontOf(const vcl::TFont& font) {
    QRawFont raw = QRawFont::fromFont(vcl::QtFontOf(font));
    if (raw.isValid()) raw.setPixelSize(1000);
    return raw;
}

// Each thread measures the faces it writes with through its own Qt objects,
// and keeps only the numbers.
const FaceMetrics& FaceOf(const vcl::TFont& font) {
    thread_local std::vector<std::unique_ptr<FaceMetrics>> faces;
    for (const std::unique_ptr<FaceMetrics>& f : faces)
        if (SameFace(f->font, font)) return *f;
    auto f = std::make_unique<FaceMetrics>();
    f->font = font;
    const QRawFont raw = RawFontOf(font);
    if (raw.isValid())
        for (int code = 0; code < 256; ++code) {
            if (Invisible(static_cast<unsigned char>(code))) continue;
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar::fromLatin1(char(code))));
            if (glyphs.size() != 1) continue;
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            f->glyph[static_cast<std::size_t>(code)] = glyphs[0];
            if (advances.size() == 1) f->advance[static_cast<std::size_t>(code)] = advances[0].x();
        }
    QFont big = vcl::QtFontOf(font);
    big.setPixelSize(1000);
    const QFontMetricsF fm(big);
    f->underlinePos = fm.underlinePos() / 1000;
    f->strikeOutPos = fm.strikeOutPos() / 1000;
    f->lineWidth = fm.lineWidth() / 1000;
    f->embedded = raw.isValid() && HasTrueTypeOutlines(TablesOf(raw));
    faces.push_back(std::move(f));
    return *faces.back();
}

// The date of the document: now, or SOURCE_DATE_EPOCH's.
std::string CreationDate() {
    QDateTime when = QDateTime::currentDateTimeUtc();
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (ok && epoch >= 0 && epoch < 253402300800) when = QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC);
    return when.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
}

} // namespace

TPdfPage::TPdfPage(double heightPt, double unitPt, QPointF originPt) {
    FContent.swap(ThreadPageBuffers().content);
    FContent.clear();
    FContent.reserve(PageReserve);
    // y downwards from the top-left corner, as the pages are laid out, in
    // drawing units.
    AppendPreciseNumber(FContent, unitPt);
    FContent += "0 0 ";
    AppendPreciseNumber(FContent, -unitPt);
    if (originPt.isNull()) {
        FContent += "0 ";
        AppendNumber(FContent, heightPt);
    } else {
        // To ten decimals: a rasteriser's dot edge is a few thousandths away.
        AppendPreciseNumber(FContent, originPt.x());
        AppendPreciseNumber(FContent, heightPt - originPt.y());
    }
    FContent += "cm\n";
}

void TPdfPage::Save() {
    FContent += "q\n";
    FFillStack.push_back(FFill);
}

void TPdfPage::Restore() {
    if (FFillStack.empty()) return; // an unmatched Q would damage the page
    FContent += "Q\n";
    FFill = FFillStack.back();
    FFillStack.pop_back();
}

void TPdfPage::Transform(double sx, double sy, double dx, double dy) { Transform(sx, 0, 0, sy, dx, dy); }

void TPdfPage::Transform(double a, double b, double c, double d, double e, double f) {
    // Every coordinate after it passes through these numbers: written to ten
    // decimals, a label drawn on a printer's dots keeps its edges
    // on them (four decimals would move an edge 500 dots away by a tenth of
    // a dot, and a rasteriser that paints every touched dot widens the bar).
    for (const double v : {a, b, c, d, e, f}) {
        if (v == 0)
            FContent += "0 ";
        else
            AppendPreciseNumber(FContent, v);
    }
    FContent += "cm\n";
}

bool TPdfPage::Move(double dx, double dy) {
    const double x = std::round(dx), y = std::round(dy);
    if (!(std::abs(dx - x) < 5e-11 && std::abs(dy - y) < 5e-11) || std::abs(x) > MaxCoordinate ||
        std::abs(y) > MaxCoordinate)
        return false;
    long long mx = static_cast<long long>(x), my = static_cast<long long>(y);
    // A move right after a move is one: the way back from a label and the
    // way to the next, along a row the same numbers label after label, which
    // makes the compressed page a sixth smaller.
    if (FMoveEnd == FContent.size() && FMoveEnd > 0) {
        FContent.resize(FMoveAt);
        mx += FMoveX;
        my += FMoveY;
    }
    FMoveAt = FContent.size();
    FMoveX = mx;
    FMoveY = my;
    if (mx != 0 || my != 0) {
        FContent += "1 0 0 1 ";
        AppendInt(FContent, mx);
        FContent += ' ';
        AppendInt(FContent, my);
        FContent += " cm\n";
    }
    FMoveEnd = FContent.size();
    return true;
}

void TPdfPage::ClipRect(const QRectF& r) {
    AppendNumber(FContent, r.x());
    AppendNumber(FContent, r.y());
    AppendNumber(FContent, r.width());
    AppendNumber(FContent, r.height());
    FContent += "re W n\n";
}

void TPdfPage::SetFill(vcl::TColor color) {
    color &= 0xFFFFFF;
    if (color == FFill) return;
    FFill = color;
    AppendColor(FContent, color);
    FContent += "rg\n";
}

void TPdfPage::FillRects(std::span<const QRectF> rects, vcl::TColor color) {
    if (rects.empty()) return;
    SetFill(color);
    for (const QRectF& r : rects) {
        AppendNumber(FContent, r.x());
        AppendNumber(FContent, r.y());
        AppendNumber(FContent, r.width());
        AppendNumber(FContent, r.height());
        FContent += "re\n";
    }
    FContent += "f\n";
}

void TPdfPage::FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) {
    if (boxes.empty()) return;
    SetFill(color);
    // 64-bit: boxes from the far ends of the int range do not overflow.
    auto extent = [](std::int32_t from, std::int32_t to) { return std::int64_t{to} - from + 1; };
    // The boxes' numbers written straight into a block of lines, appended
    // when full: an append a box was a sixth of a one-thread run.
    constexpr std::size_t Line = 112; // two numbers of 20 and both copies whole
    char block[64 * Line];
    char* p = block;
    // A symbol's bars share their top and height: those two numbers are
    // written once and copied to every bar that has them.
    char top[24], tail[32];
    std::size_t topLength = 0, tailLength = 0;
    std::int32_t lastTop = 0, lastBottom = 0;
    for (const vcl::TRect& b : boxes) {
        if (p > block + sizeof block - Line) {
            FContent.append(block, static_cast<std::size_t>(p - block));
            p = block;
        }
        if (topLength == 0 || b.top != lastTop || b.bottom != lastBottom) {
            lastTop = b.top;
            lastBottom = b.bottom;
            char* t = top;
            *t++ = ' ';
            t = PutInt(t, b.top);
            *t++ = ' ';
            topLength = static_cast<std::size_t>(t - top);
            t = tail;
            *t++ = ' ';
            t = PutInt(t, extent(b.top, b.bottom));
            t = std::copy_n(" re f\n", 6, t);
            tailLength = static_cast<std::size_t>(t - tail);
        }
        // Copied whole, a fixed size the compiler moves in two registers,
        // and the line goes on where the numbers end.
        p = PutInt(p, b.left);
        std::memcpy(p, top, sizeof top);
        p += topLength;
        p = PutInt(p, extent(b.left, b.right));
        std::memcpy(p, tail, sizeof tail);
        p += tailLength;
    }
    FContent.append(block, static_cast<std::size_t>(p - block));
}

void TPdfPage::FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) {
    if (points.empty()) return;
    SetFill(brush);
    FContent += "0 w ";
    AppendColor(FContent, pen);
    FContent += "RG\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        AppendNumber(FContent, points[i].x);
        AppendNumber(FContent, points[i].y);
        FContent += i == 0 ? "m\n" : "l\n";
    }
    FContent += "h B*\n";
}

TPdfPage::FontUse& TPdfPage::UseFont(const vcl::TFont& font, std::size_t& index) {
    for (index = 0; index < FFonts.size(); ++index)
        if (SameFace(FFonts[index].font, font)) return FFonts[index];
    FFonts.push_back({font, {}});
    return FFonts.back();
}

void TPdfPage::Text(const vcl::TFont& font, QPointF baseline, std::string_view latin1, vcl::TColor color,
                    double width) {
    if (latin1.empty()) return;
    std::size_t index = 0;
    FontUse& use = UseFont(font, index);
    const FaceMetrics& face = FaceOf(font);
    const double size = vcl::QtFontOf(font).pixelSize();
    double advance = 0;
    for (const char ch : latin1) {
        const auto code = static_cast<unsigned char>(ch);
        use.used[code] = true;
        advance += face.advance[code];
    }
    SetFill(color);
    FContent += "BT /F";
    AppendInt(FContent, static_cast<long long>(index + 1));
    FContent += ' ';
    AppendNumber(FContent, size);
    // The text matrix turns the glyphs upright again on the y-down page.
    FContent += "Tf ";
    const double natural = advance * size / 1000;
    const double spacing = width >= 0 && latin1.size() > 1 ? (width - natural) / double(latin1.size() - 1) : 0;
    if (spacing != 0) {
        AppendNumber(FContent, spacing);
        FContent += "Tc ";
    }
    FContent += "1 0 0 -1 ";
    AppendNumber(FContent, baseline.x());
    AppendNumber(FContent, baseline.y());
    FContent += "Tm ";
    if (face.embedded) {
        static constexpr char hex[] = "0123456789ABCDEF";
        FContent += '<';
        for (const char ch : latin1) {
            const quint32 glyph = face.glyph[static_cast<unsigned char>(ch)];
            for (int shift = 12; shift >= 0; shift -= 4) FContent += hex[(glyph >> shift) & 0xF];
        }
        FContent += '>';
    } else {
        AppendLiteral(FContent, latin1);
    }
    FContent += spacing != 0 ? " Tj 0 Tc ET\n" : " Tj ET\n";

    const double lineLength = width >= 0 ? width : natural;
    const double line = std::max(face.lineWidth * size, 0.0);
    if (font.Underline) {
        const QRectF r(baseline.x(), baseline.y() + face.underlinePos * size - line / 2, lineLength, line);
        FillRects(std::span(&r, 1), color);
    }
    if (font.StrikeOut) {
        const QRectF r(baseline.x(), baseline.y() - face.strikeOutPos * size - line / 2, lineLength, line);
        FillRects(std::span(&r, 1), color);
    }
}

void TPdfPage::Close() {
    if (FClosed) return;
    while (!FFillStack.empty()) Restore();
    PageBuffers& buffers = ThreadPageBuffers();
    buffers.Compress(FContent, FCompressed);
    FContent.swap(buffers.content);
    std::string().swap(FContent);
    FClosed = true;
}

// One font of the document: which of its characters any page showed.
struct TZrPdfWriter::Font {
    vcl::TFont font;
    int object = 0;
    std::array<bool, 256> used{};
};

TZrPdfWriter::TZrPdfWriter(Sink sink, const std::string& title, double widthPt, double heightPt, double unitPt)
    : FSink(std::move(sink)), FTitle(title), FWidthPt(widthPt), FHeightPt(heightPt), FUnitPt(unitPt) {
    FObjectOffsets.push_back(0);
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const int catalog = NewObject();
    FPagesObject = NewObject();
    FResourcesObject = NewObject();
    BeginObject(catalog);
    std::string s = "<< /Type /Catalog /Pages ";
    AppendInt(s, FPagesObject);
    s += " 0 R >>\nendobj\n";
    Put(s);
}

TZrPdfWriter::~TZrPdfWriter() = default;

int TZrPdfWriter::NewObject() {
    FObjectOffsets.push_back(0);
    return static_cast<int>(FObjectOffsets.size() - 1);
}

void TZrPdfWriter::BeginObject(int object) {
    FObjectOffsets[static_cast<std::size_t>(object)] = FOffset + FOut.size();
    std::string s;
    AppendInt(s, object);
    s += " 0 obj\n";
    Put(s);
}

void TZrPdfWriter::Put(std::string_view bytes) {
    FOut += bytes;
    if (FOut.size() >= WriteChunk) Flush();
}

void TZrPdfWriter::Flush() {
    if (FOut.empty()) return;
    FSink(FOut);
    FOffset += FOut.size();
    FOut.clear();
}

void TZrPdfWriter::WriteStream(int object, std::string_view dictionary, std::string_view data, bool compressed) {
    BeginObject(object);
    std::string head = "<< ";
    head += dictionary;
    if (compressed) head += " /Filter /FlateDecode";
    head += " /Length ";
    AppendInt(head, static_cast<long long>(data.size()));
    head += " >>\nstream\n";
    Put(head);
    Put(data);
    Put("\nendstream\nendobj\n");
}

void TZrPdfWriter::BeginPage() {
    if (FOpenPage) EndPage();
    FOpenPage.emplace(NewPage());
}

void TZrPdfWriter::EndPage() {
    if (!FOpenPage) return;
    TPdfPage page = std::move(*FOpenPage);
    FOpenPage.reset();
    AddPage(std::move(page));
}

void TZrPdfWriter::AddPage(TPdfPage page) {
    page.Close();
    // The page's fonts by the document's names.
    std::vector<std::size_t> names;
    bool ownNames = true;
    for (const TPdfPage::FontUse& use : page.FFonts) {
        std::size_t k = 0;
        while (k < FFonts.size() && !SameFace(FFonts[k]->font, use.font)) ++k;
        if (k == FFonts.size()) {
            FFonts.push_back(std::make_unique<Font>());
            FFonts.back()->font = use.font;
            FFonts.back()->object = NewObject();
        }
        for (std::size_t c = 0; c < 256; ++c) FFonts[k]->used[c] = FFonts[k]->used[c] || use.used[c];
        ownNames = ownNames && k == names.size();
        names.push_back(k);
    }
    int resources = 0; // 0: the page tree's, where the names are the document's
    if (!ownNames) {
        auto [it, added] = FRenamedResources.try_emplace(names, 0);
        if (added) it->second = NewObject();
        resources = it->second;
    }

    const int content = NewObject();
    WriteStream(content, "", page.FCompressed, true);
    const int object = NewObject();
    BeginObject(object);
    // The paper and the fonts come from the page tree.
    std::string s = "<< /Type /Page /Parent ";
    AppendInt(s, FPagesObject);
    s += " 0 R /Contents ";
    AppendInt(s, content);
    s += " 0 R";
    if (resources) {
        s += " /Resources ";
        AppendInt(s, resources);
        s += " 0 R";
    }
    s += " >>\nendobj\n";
    Put(s);
    FPageObjects.push_back(object);
}

void TZrPdfWriter::WriteFont(const Font& f) {
    int first = 256, last = -1;
    for (int c = 0; c < 256; ++c)
        if (f.used[static_cast<std::size_t>(c)]) first = std::min(first, c), last = std::max(last, c);
    if (last < 0) first = last = 32; // a font that showed only empty texts

    const FaceMetrics& face = FaceOf(f.font);
    const QRawFont raw = RawFontOf(f.font);
    if (face.embedded) {
        WriteTrueTypeFont(f);
        return;
    }
    std::string procs = "<<";
    std::string differences = "[";
    std::string widths = "[";
    QRectF box;
    for (int c = first; c <= last; ++c) {
        const auto code = static_cast<std::size_t>(c);
        AppendNumber(widths, f.used[code] ? std::round(face.advance[code] * 10) / 10 : 0);
        if (!f.used[code]) continue;
        QPainterPath path;
        if (!Invisible(static_cast<unsigned char>(c)) && raw.isValid()) path = raw.pathForGlyph(face.glyph[code]);
        const QRectF bounds = path.boundingRect();
        box = box.united(bounds);
        // Glyph space has y upwards; Qt's outlines have it downwards.
        std::string proc;
        AppendNumber(proc, std::round(face.advance[code] * 10) / 10);
        proc += "0 ";
        AppendNumber(proc, std::floor(bounds.left()));
        AppendNumber(proc, std::floor(-bounds.bottom()));
        AppendNumber(proc, std::ceil(bounds.right()));
        AppendNumber(proc, std::ceil(-bounds.top()));
        proc += "d1\n";
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            auto point = [&proc](const QPainterPath::Element& p) {
                AppendNumber(proc, std::round(p.x * 10) / 10);
                AppendNumber(proc, std::round(-p.y * 10) / 10);
            };
            if (e.isMoveTo()) {
                if (i > 0) proc += "h\n";
                point(e);
                proc += "m\n";
            } else if (e.isLineTo()) {
                point(e);
                proc += "l\n";
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                point(e);
                point(path.elementAt(i + 1));
                point(path.elementAt(i + 2));
                proc += "c\n";
                i += 2;
            }
        }
        if (path.elementCount() > 0) proc += "h f\n";
        const int procObject = NewObject();
        WriteStream(procObject, "", proc, false);
        procs += " /g";
        AppendInt(procs, c);
        procs += ' ';
        AppendInt(procs, procObject);
        procs += " 0 R";
        differences += ' ';
        AppendInt(differences, c);
        differences += " /g";
        AppendInt(differences, c);
    }
    procs += " >>";
    differences += " ]";
    widths += "]";

    const int toUnicode = NewObject();
    WriteStream(toUnicode, "", Latin1ToUnicode, false);

    BeginObject(f.object);
    std::string s = "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [";
    AppendNumber(s, std::floor(box.left()));
    AppendNumber(s, std::floor(-box.bottom()));
    AppendNumber(s, std::ceil(box.right()));
    AppendNumber(s, std::ceil(-box.top()));
    s += "] /Resources << >> /CharProcs ";
    s += procs;
    s += " /Encoding << /Type /Encoding /Differences ";
    s += differences;
    s += " >> /FirstChar ";
    AppendInt(s, first);
    s += " /LastChar ";
    AppendInt(s, last);
    s += " /Widths ";
    s += widths;
    s += " /ToUnicode ";
    AppendInt(s, toUnicode);
    s += " 0 R >>\nendobj\n";
    Put(s);
}

void TZrPdfWriter::WriteTrueTypeFont(const Font& f) {
    const FaceMetrics& face = FaceOf(f.font);
    const QRawFont raw = RawFontOf(f.font);
    // Each glyph shown and the first character shown with it, for the text's
    // extraction.
    std::map<std::uint16_t, int> shown;
    for (int c = 0; c < 256; ++c)
        if (f.used[static_cast<std::size_t>(c)])
            shown.try_emplace(static_cast<std::uint16_t>(face.glyph[static_cast<std::size_t>(c)]), c);
    std::set<std::uint16_t> glyphs;
    for (const auto& entry : shown)
        if (entry.first != 0) glyphs.insert(entry.first);
    const std::optional<TTrueTypeSubset> subset = SubsetTrueType(TablesOf(raw), glyphs);
    if (!subset) throw vcl::EFileError("Cannot embed the caption font");

    // The subset's tag: six capitals from the glyphs it keeps, the same for
    // the same document.
    std::uint32_t hash = 2166136261u;
    for (const std::uint16_t g : glyphs) hash = (hash ^ g) * 16777619u;
    std::string name;
    for (int i = 0; i < 6; ++i, hash /= 26) name += static_cast<char>('A' + hash % 26);
    name += '+';
    for (const QChar ch : raw.familyName() + raw.styleName())
        if (ch.isLetterOrNumber() && ch.unicode() < 128) name += static_cast<char>(ch.unicode());

    const double perUnit = 1000.0 / subset->unitsPerEm;
    auto thousandths = [perUnit](int units) { return std::round(units * perUnit); };

    std::string compressed;
    ThreadPageBuffers().Compress(subset->file, compressed);
    const int file = NewObject();
    std::string dictionary = "/Length1 ";
    AppendInt(dictionary, static_cast<long long>(subset->file.size()));
    WriteStream(file, dictionary, compressed, true);

    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    static constexpr char hex[] = "0123456789ABCDEF";
    auto hex4 = [](std::string& out, unsigned v) {
        out += '<';
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(v >> shift) & 0xF];
        out += '>';
    };
    std::vector<std::pair<std::uint16_t, int>> chars(shown.begin(), shown.end());
    for (std::size_t from = 0; from < chars.size(); from += 100) {
        const std::size_t to = std::min(chars.size(), from + 100);
        AppendInt(cmap, static_cast<long long>(to - from));
        cmap += " beginbfchar\n";
        for (std::size_t i = from; i < to; ++i) {
            hex4(cmap, chars[i].first);
            cmap += ' ';
            hex4(cmap, static_cast<unsigned>(chars[i].second));
            cmap += '\n';
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = NewObject();
    WriteStream(toUnicode, "", cmap, false);

    const int descriptor = NewObject();
    BeginObject(descriptor);
    std::string s = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
    AppendNumber(s, thousandths(subset->xMin));
    AppendNumber(s, thousandths(subset->yMin));
    AppendNumber(s, thousandths(subset->xMax));
    AppendNumber(s, thousandths(subset->yMax));
    s += "] /ItalicAngle 0 /Ascent ";
    AppendNumber(s, thousandths(subset->ascent));
    s += "/Descent ";
    AppendNumber(s, thousandths(subset->descent));
    s += "/CapHeight ";
    AppendNumber(s, thousandths(subset->ascent));
    s += "/StemV 80 /FontFile2 ";
    AppendInt(s, file);
    s += " 0 R >>\nendobj\n";
    Put(s);

    // The advances Qt measured, as the Type 3 fonts had them: the text keeps
    // its place to the tenth of a thousandth.
    const int cidFont = NewObject();
    BeginObject(cidFont);
    s = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    AppendInt(s, descriptor);
    s += " 0 R /CIDToGIDMap /Identity /DW 0 /W [";
    for (const auto& [glyph, code] : shown) {
        AppendInt(s, glyph);
        s += " [";
        AppendNumber(s, std::round(face.advance[static_cast<std::size_t>(code)] * 10) / 10);
        s += "] ";
    }
    s += "] >>\nendobj\n";
    Put(s);

    BeginObject(f.object);
    s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
    AppendInt(s, cidFont);
    s += " 0 R] /ToUnicode ";
    AppendInt(s, toUnicode);
    s += " 0 R >>\nendobj\n";
    Put(s);
}

void TZrPdfWriter::Finish() {
    if (FFinished) return;
    EndPage();
    if (FPageObjects.empty()) AddPage(NewPage());
    for (const std::unique_ptr<Font>& font : FFonts) WriteFont(*font);

    // A font dictionary of the document's names, and one for each page
    // that named its fonts otherwise.
    auto fontDictionary = [this](auto&& fontOfName, std::size_t names) {
        std::string s = "<< /ProcSet [/PDF /Text] /Font <<";
        for (std::size_t i = 0; i < names; ++i) {
            s += " /F";
            AppendInt(s, static_cast<long long>(i + 1));
            s += ' ';
            AppendInt(s, FFonts[fontOfName(i)]->object);
            s += " 0 R";
        }
        s += " >> >>\nendobj\n";
        return s;
    };
    BeginObject(FResourcesObject);
    Put(fontDictionary([](std::size_t i) { return i; }, FFonts.size()));
    for (const auto& renamed : FRenamedResources) {
        const std::vector<std::size_t>& names = renamed.first;
        BeginObject(renamed.second);
        Put(fontDictionary([&names](std::size_t i) { return names[i]; }, names.size()));
    }

    BeginObject(FPagesObject);
    std::string s = "<< /Type /Pages /Count ";
    AppendInt(s, PageCount());
    s += " /MediaBox [0 0 ";
    AppendNumber(s, FWidthPt);
    AppendNumber(s, FHeightPt);
    s += "]";
    if (FRotate != 0) {
        s += " /Rotate ";
        AppendInt(s, FRotate);
    }
    s += " /Resources ";
    AppendInt(s, FResourcesObject);
    s += " 0 R /Kids [";
    Put(s);
    std::string kids;
    for (const int page : FPageObjects) {
        AppendInt(kids, page);
        kids += " 0 R ";
        if (kids.size() > 4096) Put(kids), kids.clear();
    }
    kids += "] >>\nendobj\n";
    Put(kids);

    const int info = NewObject();
    BeginObject(info);
    s = "<< /Title ";
    AppendTextString(s, FTitle);
    s += " /Creator (Vantrel) /Producer (Vantrel) /CreationDate (D:";
    s += CreationDate();
    s += "Z) >>\nendobj\n";
    Put(s);

    const std::uint64_t xref = FOffset + FOut.size();
    s = "xref\n0 ";
    AppendInt(s, static_cast<long long>(FObjectOffsets.size()));
    s += "\n0000000000 65535 f \n";
    Put(s);
    for (std::size_t i = 1; i < FObjectOffsets.size(); ++i) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(FObjectOffsets[i]));
        Put(std::string_view(entry, 20));
    }
    s = "trailer\n<< /Size ";
    AppendInt(s, static_cast<long long>(FObjectOffsets.size()));
    s += " /Root 1 0 R /Info ";
    AppendInt(s, info);
    s += " 0 R >>\nstartxref\n";
    AppendInt(s, static_cast<long long>(xref));
    s += "\n%%EOF\n";
    Put(s);
    Flush();
    FFinished = true;
}

} // namespace app
