#include "app/sheet/pdf/PdfWriter.h"

#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Coordinates beyond this are nonsense on any paper; clamping keeps every
// number short and within what PDF readers accept.
constexpr double MaxCoordinate = 1e9;

// Page content repeats itself label after label: the fastest level already
// compresses it tenfold, and the default level would cost twice the time.
constexpr int CompressionLevel = 1;

// Bytes gathered before they go to the device.
constexpr std::size_t WriteChunk = 1 << 20;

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
    out.append(buf, end);
}

void AppendPreciseNumber(std::string& out, double v) {
    if (!(v == v)) v = 0;
    v = std::clamp(v, -MaxCoordinate, MaxCoordinate);
    char buf[48];
    // %g would write an exponent for small numbers, which PDF does not know.
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    *end++ = ' ';
    out.append(buf, end);
}

void AppendInt(std::string& out, long long v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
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

} // namespace

// One font of the document: its glyphs in units of a thousandth of the em.
struct TZrPdfWriter::Font {
    std::string resource;
    int object = 0;
    QRawFont raw; // at 1000 pixels
    std::array<bool, 256> known{};
    std::array<bool, 256> used{};
    std::array<quint32, 256> glyph{};
    std::array<double, 256> advance{};
    double underlinePos = 0, strikeOutPos = 0, lineWidth = 0; // fractions of the em

    void Learn(unsigned char code) {
        known[code] = true;
        if (Invisible(code) || !raw.isValid()) return;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar::fromLatin1(char(code))));
        if (glyphs.size() != 1) return;
        glyph[code] = glyphs[0];
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        if (advances.size() == 1) advance[code] = advances[0].x();
    }
};

TZrPdfWriter::TZrPdfWriter(Sink sink, const std::string& title, double widthPt, double heightPt)
    : FSink(std::move(sink)), FTitle(title), FWidthPt(widthPt), FHeightPt(heightPt) {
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

void TZrPdfWriter::WriteStream(int object, std::string_view dictionary, std::string_view data, bool compress) {
    std::string_view body = data;
    if (compress) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        FScratch.resize(size);
        if (compress2(reinterpret_cast<Bytef*>(FScratch.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), CompressionLevel) != Z_OK)
            throw vcl::EFileError("Cannot compress the print job");
        body = std::string_view(FScratch.data(), size);
    }
    BeginObject(object);
    std::string head = "<< ";
    head += dictionary;
    if (compress) head += " /Filter /FlateDecode";
    head += " /Length ";
    AppendInt(head, static_cast<long long>(body.size()));
    head += " >>\nstream\n";
    Put(head);
    Put(body);
    Put("\nendstream\nendobj\n");
}

void TZrPdfWriter::BeginPage() {
    if (FPageOpen) EndPage();
    FPageOpen = true;
    FContent.clear();
    FFillStack.clear();
    FFill = vcl::clBlack;
    // y downwards from the top-left corner, as the pages are laid out.
    FContent += "1 0 0 -1 0 ";
    AppendNumber(FContent, FHeightPt);
    FContent += "cm\n";
}

void TZrPdfWriter::EndPage() {
    if (!FPageOpen) return;
    FPageOpen = false;
    while (!FFillStack.empty()) Restore();
    const int content = NewObject();
    WriteStream(content, "", FContent, true);
    const int page = NewObject();
    BeginObject(page);
    std::string s = "<< /Type /Page /Parent ";
    AppendInt(s, FPagesObject);
    s += " 0 R /MediaBox [0 0 ";
    AppendNumber(s, FWidthPt);
    AppendNumber(s, FHeightPt);
    s += "] /Resources ";
    AppendInt(s, FResourcesObject);
    s += " 0 R /Contents ";
    AppendInt(s, content);
    s += " 0 R >>\nendobj\n";
    Put(s);
    FPageObjects.push_back(page);
}

void TZrPdfWriter::Save() {
    FContent += "q\n";
    FFillStack.push_back(FFill);
}

void TZrPdfWriter::Restore() {
    if (FFillStack.empty()) return; // an unmatched Q would damage the page
    FContent += "Q\n";
    FFill = FFillStack.back();
    FFillStack.pop_back();
}

void TZrPdfWriter::Transform(double sx, double sy, double dx, double dy) {
    // Every coordinate after it passes through these numbers: written to ten
    // decimals, a label drawn on a printer's dots keeps its edges
    // on them (four decimals would move an edge 500 dots away by a tenth of
    // a dot, and a rasteriser that paints every touched dot widens the bar).
    AppendPreciseNumber(FContent, sx);
    FContent += "0 0 ";
    AppendPreciseNumber(FContent, sy);
    AppendPreciseNumber(FContent, dx);
    AppendPreciseNumber(FContent, dy);
    FContent += "cm\n";
}

void TZrPdfWriter::ClipRect(const QRectF& r) {
    AppendNumber(FContent, r.x());
    AppendNumber(FContent, r.y());
    AppendNumber(FContent, r.width());
    AppendNumber(FContent, r.height());
    FContent += "re W n\n";
}

void TZrPdfWriter::SetFill(vcl::TColor color) {
    color &= 0xFFFFFF;
    if (color == FFill) return;
    FFill = color;
    AppendColor(FContent, color);
    FContent += "rg\n";
}

void TZrPdfWriter::FillRects(std::span<const QRectF> rects, vcl::TColor color) {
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

void TZrPdfWriter::FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush) {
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

TZrPdfWriter::Font& TZrPdfWriter::FontFor(const vcl::TFont& font) {
    FontKey key{font.Name, font.Bold, font.Italic, font.Pitch == vcl::TFontPitch::fpFixed};
    auto it = FFonts.find(key);
    if (it != FFonts.end()) return *it->second;
    auto f = std::make_unique<Font>();
    // The face Qt picks for the font at its own size, scaled to 1000 pixels.
    const QFont& q = vcl::QtFontOf(font);
    f->raw = QRawFont::fromFont(q);
    if (f->raw.isValid()) f->raw.setPixelSize(1000);
    QFont big = q;
    big.setPixelSize(1000);
    const QFontMetricsF fm(big);
    f->underlinePos = fm.underlinePos() / 1000;
    f->strikeOutPos = fm.strikeOutPos() / 1000;
    f->lineWidth = fm.lineWidth() / 1000;
    f->resource = "F" + std::to_string(FFonts.size() + 1);
    f->object = NewObject();
    return *FFonts.emplace(std::move(key), std::move(f)).first->second;
}

void TZrPdfWriter::Text(const vcl::TFont& font, QPointF baseline, std::string_view latin1, vcl::TColor color,
                        double width) {
    if (latin1.empty()) return;
    Font& f = FontFor(font);
    const double size = vcl::QtFontOf(font).pixelSize();
    double advance = 0;
    for (const char ch : latin1) {
        const auto code = static_cast<unsigned char>(ch);
        if (!f.known[code]) f.Learn(code);
        f.used[code] = true;
        advance += f.advance[code];
    }
    SetFill(color);
    FContent += "BT /";
    FContent += f.resource;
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
    AppendLiteral(FContent, latin1);
    FContent += spacing != 0 ? " Tj 0 Tc ET\n" : " Tj ET\n";

    const double lineLength = width >= 0 ? width : natural;
    const double line = std::max(f.lineWidth * size, 0.0);
    if (font.Underline) {
        const QRectF r(baseline.x(), baseline.y() + f.underlinePos * size - line / 2, lineLength, line);
        FillRects(std::span(&r, 1), color);
    }
    if (font.StrikeOut) {
        const QRectF r(baseline.x(), baseline.y() - f.strikeOutPos * size - line / 2, lineLength, line);
        FillRects(std::span(&r, 1), color);
    }
}

void TZrPdfWriter::WriteFont(const Font& f) {
    int first = 256, last = -1;
    for (int c = 0; c < 256; ++c)
        if (f.used[static_cast<std::size_t>(c)]) first = std::min(first, c), last = std::max(last, c);
    if (last < 0) first = last = 32; // a font that showed only empty texts

    std::string procs = "<<";
    std::string differences = "[";
    std::string widths = "[";
    QRectF box;
    for (int c = first; c <= last; ++c) {
        const auto code = static_cast<std::size_t>(c);
        AppendNumber(widths, f.used[code] ? std::round(f.advance[code] * 10) / 10 : 0);
        if (!f.used[code]) continue;
        QPainterPath path;
        if (!Invisible(static_cast<unsigned char>(c)) && f.raw.isValid()) path = f.raw.pathForGlyph(f.glyph[code]);
        const QRectF bounds = path.boundingRect();
        box = box.united(bounds);
        // Glyph space has y upwards; Qt's outlines have it downwards.
        std::string proc;
        AppendNumber(proc, std::round(f.advance[code] * 10) / 10);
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

void TZrPdfWriter::Finish() {
    if (FFinished) return;
    EndPage();
    if (FPageObjects.empty()) {
        BeginPage();
        EndPage();
    }
    for (const auto& [key, font] : FFonts) WriteFont(*font);

    BeginObject(FResourcesObject);
    std::string s = "<< /ProcSet [/PDF /Text] /Font <<";
    for (const auto& [key, font] : FFonts) {
        s += " /" + font->resource + ' ';
        AppendInt(s, font->object);
        s += " 0 R";
    }
    s += " >> >>\nendobj\n";
    Put(s);

    BeginObject(FPagesObject);
    s = "<< /Type /Pages /Count ";
    AppendInt(s, PageCount());
    s += " /Kids [";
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
    s += QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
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
