// vantrel symbol: one symbol of any type, as a file or as its bar pattern.
#include "CommandLine.h"

#include "app/settings/SettingsFile.h"
#include "app/sheet/PageRenderer.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "barcode/Barcode.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace app::cli {

namespace {

std::vector<std::string> TypeNames() {
    std::vector<std::string> names;
    for (const barcode::TSymbologyName& n : barcode::SymbologyNames()) names.push_back(CompactName(n.Name));
    return names;
}
std::vector<std::string> CaptionNames() { return {"code", "type", "both"}; }
std::vector<std::string> FileTypeNames() { return {"bmp", "png", "svg", "pdf"}; }

constexpr OptionSpec kSymbolOptions[] = {
    {"--type", true, {}, TValueKind::Text, TypeNames},
    {"--text", true},
    {"--checksum", false},
    {"--modul", true},
    {"--ratio", true},
    {"--height", true},
    {"--angle", true},
    {"--caption", true, {}, TValueKind::Text, CaptionNames},
    {"--quiet-zone", true},
    {"-o", true, "--output", TValueKind::File},
    {"--output", true, {}, TValueKind::File},
    {"--file-type", true, {}, TValueKind::Text, FileTypeNames},
    {"--pattern", false},
    {"--help", false},
    {"-h", false, "--help"},
};

// The largest bitmap a symbol file may need; beyond it the options are
// surely mistaken and the run is refused before allocating.
constexpr long long MaxImageSide = 30000;
constexpr long long MaxImagePixels = 200'000'000;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

barcode::TBarcodeType TypeOfName(const std::string& name) {
    if (const std::optional<barcode::TBarcodeType> typ = barcode::BarcodeTypeOfName(name)) return *typ;
    std::int32_t value = 0;
    if (vcl::TryStrToInt(name, value) && value >= 0 && value < barcode::BarcodeTypeCount)
        return static_cast<barcode::TBarcodeType>(value);
    std::string known;
    for (const barcode::TBCdata& row : barcode::BCdata) known += std::string(known.empty() ? "" : ", ") + row.Name;
    throw UsageError("unknown symbology '" + name + "' (one of: " + known + ", or 0 to 22)");
}

barcode::TBarcodeOption CaptionOf(const std::string& text) {
    const std::string what = Lower(text);
    if (what == "code") return barcode::bcoCode;
    if (what == "type") return barcode::bcoTyp;
    if (what == "both") return barcode::bcoBoth;
    throw UsageError("--caption: '" + text + "' is not code, type or both");
}

enum class FileKind { Bmp, Png, Svg, Pdf };

FileKind KindOfName(const std::string& name) {
    const std::string kind = Lower(name);
    if (kind == "bmp") return FileKind::Bmp;
    if (kind == "png") return FileKind::Png;
    if (kind == "svg") return FileKind::Svg;
    if (kind == "pdf") return FileKind::Pdf;
    throw UsageError("--file-type: '" + name + "' is not bmp, png, svg or pdf");
}

// By --file-type, else by the file's extension; standard output gets PNG.
FileKind KindOfFile(const std::string& path, const std::optional<std::string>& fileType) {
    if (fileType) return KindOfName(*fileType);
    if (path == "-") return FileKind::Png;
    const QString suffix = QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLower();
    if (suffix == "bmp") return FileKind::Bmp;
    if (suffix == "png") return FileKind::Png;
    if (suffix == "svg") return FileKind::Svg;
    if (suffix == "pdf") return FileKind::Pdf;
    throw UsageError("'" + path + "': the file name must end in .bmp, .png, .svg or .pdf (or give --file-type)");
}

// Everything the drawing touched, in canvas pixels, inclusive.
struct Box {
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    void Add(long long x, long long y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return left > right; }
};

Box BoundsOf(const vcl::RecordingCanvas& recording) {
    Box box;
    for (const vcl::CanvasCall& call : recording.Calls()) {
        if (const auto* polygon = std::get_if<vcl::PolygonCall>(&call)) {
            for (const vcl::TPoint& p : recording.PointsOf(*polygon)) box.Add(p.x, p.y);
        } else if (const auto* boxes = std::get_if<vcl::BoxesCall>(&call)) {
            for (const vcl::TRect& r : recording.BoxesOf(*boxes)) box.Add(r.left, r.top), box.Add(r.right, r.bottom);
        } else {
            const auto& text = std::get<vcl::TextCall>(call);
            box.Add(text.x, text.y);
            box.Add(static_cast<long long>(text.x) + vcl::QtTextWidth(text.font, text.text) - 1,
                    static_cast<long long>(text.y) + vcl::QtTextHeight(text.font) - 1);
        }
    }
    return box;
}

// Paints the recording shifted by (dx, dy) onto a white width x height area.
void PaintOn(QPaintDevice& device, const vcl::RecordingCanvas& recording, int width, int height, int dx, int dy) {
    QPainter painter(&device);
    if (!painter.isActive()) throw vcl::EFileError("Cannot draw the symbol file");
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    TPainterOutput output(painter);
    RenderRecording(recording, output, dx, dy, TWhiteElements::All);
}

void WriteFile(const std::string& path, FileKind kind, const vcl::RecordingCanvas& recording, int width, int height,
               int dx, int dy) {
    // Made in memory and written as a whole by the window's own file
    // replacement, so a failure leaves no half-written file behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    switch (kind) {
    case FileKind::Bmp:
    case FileKind::Png: {
        QImage image = vcl::NewWhiteBitmap(width, height);
        PaintOn(image, recording, width, height, dx, dy);
        if (!image.save(&buffer, kind == FileKind::Bmp ? "BMP" : "PNG"))
            throw vcl::EFileError(vcl::Format("Cannot encode the symbol for \"%s\"", path.c_str()));
        break;
    }
    case FileKind::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(vcl::FontPixelsPerInch);
        svg.setTitle(QStringLiteral("Vantrel symbol"));
        PaintOn(svg, recording, width, height, dx, dy);
        break;
    }
    case FileKind::Pdf: {
        // One page the size of the symbol; a pixel counts 1/96 inch.
        constexpr double PointsPerPixel = 72.0 / vcl::FontPixelsPerInch;
        TZrPdfWriter pdf([&buffer](std::string_view bytes) { buffer.write(bytes.data(), qint64(bytes.size())); },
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
        break;
    }
    }
    buffer.close();
    if (path == "-")
        WriteStandardOutput(buffer.data());
    else
        WriteFileReplacing(QString::fromLocal8Bit(path.c_str()), buffer.data(), "the symbol file");
}

} // namespace

std::span<const OptionSpec> SymbolOptions() { return kSymbolOptions; }

int RunSymbol(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kSymbolOptions);
    if (options.Has("--help")) {
        std::fputs(SymbolUsage, stdout);
        return ExitOk;
    }
    if (!options.Has("--type")) throw UsageError("--type is required");
    if (!options.Has("--text")) throw UsageError("--text is required");
    const bool toPattern = options.Has("--pattern");
    const std::optional<std::string> output = options.Value("--output");
    if (toPattern == output.has_value()) throw UsageError("give either -o FILE or --pattern");

    const barcode::TBarcodeType typ = TypeOfName(*options.Value("--type"));
    const int modul = options.Has("--modul") ? IntValue(options, "--modul") : 1;
    if (modul < 1 || modul > 49) throw UsageError("--modul must be 1 to 49");
    const int height = options.Has("--height") ? IntValue(options, "--height") : 50;
    if (height < 1 || height > MaxImageSide) throw UsageError(vcl::Format("--height must be 1 to %lld", MaxImageSide));
    const int quietZone = options.Has("--quiet-zone") ? IntValue(options, "--quiet-zone") : 10;
    if (quietZone < 0 || quietZone > 1000) throw UsageError("--quiet-zone must be 0 to 1000");
    if (toPattern && options.Has("--file-type")) throw UsageError("--file-type is for -o FILE");
    if (output && output->empty()) throw UsageError("-o needs a file name, or - for stdout");
    const FileKind kind = output ? KindOfFile(*output, options.Value("--file-type")) : FileKind::Png;
    if (output == "-") RefuseTerminalOutput("-o");

    barcode::TKvBarcode bc;
    bc.SetTyp(typ);
    bc.SetText(*options.Value("--text"));
    bc.SetCheckSum(options.Has("--checksum"));
    bc.SetModul(modul);
    if (options.Has("--ratio")) bc.SetRatio(FloatValue(options, "--ratio"));
    bc.SetHeight(height);
    if (options.Has("--angle")) bc.SetAngle(FloatValue(options, "--angle"));
    if (options.Has("--caption")) bc.SetShowText(CaptionOf(*options.Value("--caption")));
    // The window's caption placement, with a font that grows with the module.
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    vcl::TFont font;
    font.Name = "Arial";
    font.Height = -11 * modul;
    bc.SetShowTextFont(font);

    if (toPattern) {
        const std::string pattern = bc.MakeData();
        std::printf("%s\n%d\n", pattern.c_str(), bc.GetWidth());
        return ExitOk;
    }

    const auto application = StartApplication();
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    bc.DrawBarcode(recording); // an unencodable text raises here, before any file exists
    const Box box = BoundsOf(recording);
    if (box.Empty()) throw vcl::Exception("The symbol has no elements to draw");
    const long long margin = static_cast<long long>(quietZone) * bc.ModuleWidths()[0];
    const long long width = box.right - box.left + 1 + 2 * margin;
    const long long imageHeight = box.bottom - box.top + 1 + 2 * margin;
    if (width > MaxImageSide || imageHeight > MaxImageSide || width * imageHeight > MaxImagePixels)
        throw vcl::Exception(vcl::Format("A symbol of %lld x %lld pixels is too large to write", width, imageHeight));
    WriteFile(*output, kind, recording, static_cast<int>(width), static_cast<int>(imageHeight),
              static_cast<int>(margin - box.left), static_cast<int>(margin - box.top));
    return ExitOk;
}

} // namespace app::cli
