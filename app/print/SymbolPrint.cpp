/*
 * Turns a symbol or a label's cell into an image file. The two symbol writers draw into a
 * recording first, take the bounds of what was drawn, add the quiet zone and refuse a picture
 * beyond the size limits. Only then is the same recording encoded, shifted so that its top left
 * corner lands on pixel 0, 0. The label writer needs no measuring, as its cell brings its own
 * picture and size. All of them encode in memory before a file is replaced, so an encoding that
 * fails leaves an existing file as it was.
 */
#include "app/print/SymbolPrint.h"

#include "app/i18n/Translators.h"
#include "app/print/PrintService.h"
#include "app/settings/SettingsFile.h"
#include "platform/LocaleText.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace app {

namespace {

using FileKind = TSymbolFileKind;
// Kept as long long so that the sums and the product compared with them are worked out in 64 bits.
constexpr long long MaxImageSide = MaxSymbolImageSide;
constexpr long long MaxImagePixels = MaxSymbolImagePixels;
// White on each side of a libzint symbol at the least, in modules.
constexpr int MinQuietModules = 2;

// Everything the drawing touched, in canvas pixels, inclusive.
struct Box {
    // Starts inside out, so the first Add sets all four sides and a box nothing was added to has
    // left > right. Sides of an empty box must not be subtracted: the difference would overflow.
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    void Add(long long x, long long y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return left > right; }
};

// Takes the corners of boxes as drawn pixels, and measures text with Qt, since a recorded text
// call holds only its position, font and words.
Box BoundsOf(const vcl::RecordingCanvas& recording) {
    Box box;
    for (const vcl::CanvasCall& call : recording.Calls()) {
        if (const auto* polygon = std::get_if<vcl::PolygonCall>(&call)) {
            for (const vcl::TPoint& p : recording.PointsOf(*polygon)) box.Add(p.x, p.y);
        } else if (const auto* boxes = std::get_if<vcl::BoxesCall>(&call)) {
            for (const vcl::TRect& r : recording.BoxesOf(*boxes)) box.Add(r.left, r.top), box.Add(r.right, r.bottom);
        } else {
            // A call that is neither polygon nor boxes must be text; std::get throws for any other
            // kind.
            const auto& text = std::get<vcl::TextCall>(call);
            box.Add(text.x, text.y);
            // The last pixel, not the one after it: text at x 10 that is 30 wide ends at 39.
            box.Add(static_cast<long long>(text.x) + vcl::QtTextWidth(text.font, text.text) - 1,
                    static_cast<long long>(text.y) + vcl::QtTextHeight(text.font) - 1);
        }
    }
    return box;
}

// dx and dy move the recording into the picture: the callers pass what brings their leftmost and
// topmost pixel, quiet zone included, to 0.
void WriteFile(const TSymbolOutput& output, const vcl::RecordingCanvas& recording, int width, int height, int dx,
               int dy) {
    const std::string& path = output.path;
    // Made in memory and written as a whole by the window's own file
    // replacement, so a failure leaves no half-written file behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!EncodeSymbolFile(buffer, output.kind, recording, width, height, dx, dy))
        throw vcl::EFileError(
            app::Message(Translate("app::PrintService", "Cannot encode the symbol for \"%1\""), vcl::PathText(path)));
    buffer.close();
    // The path "-" hands the encoded bytes to the caller's function and replaces no file.
    if (path == "-")
        output.toStandardOutput(buffer.data());
    else
        WriteFileReplacing(QString::fromLocal8Bit(path.c_str()), buffer.data(),
                           QT_TRANSLATE_NOOP("vcl::FileReplace", "the symbol file"));
}

} // namespace

// The symbol is drawn at 0, 0, so its quiet zone reaches into negative coordinates on the left and
// top. With modul 2, two quiet modules and ink 42 wide, left is -4 and right 41 + 4 = 45: the
// picture is 50 wide and the drawing moves right by 4.
void WriteZintSymbolFile(const zint::TZintSymbol& symbol, const zint::TZintSymbology& sym, const std::string& text,
                         int modul, bool showText, std::optional<int> quietZone, const TSymbolOutput& output) {
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    vcl::TFont font;
    font.Name = "Arial";
    // Grows with the module, so the text keeps its proportion to the symbol: modul 3 gives -33.
    font.Height = -11 * modul;
    recording.Font().Assign(font);
    zint::TZintQuietZones quiet = symbol.QuietZones();
    // A quiet zone the caller gives holds on all four sides as it is, even 0; the minimum below
    // applies only to the symbol's own.
    if (quietZone) {
        const int n = *quietZone;
        quiet = {n, n, n, n};
    } else {
        // Where the standard asks for little or none (Aztec, a linear
        // symbol's top and bottom), readers still need white to find the
        // symbol against the file's edge.
        for (int* side : {&quiet.Left, &quiet.Top, &quiet.Right, &quiet.Bottom})
            *side = std::max(*side, MinQuietModules);
    }
    // Draw is asked for the text of linear symbols only; that of a 2D symbol is placed below.
    symbol.Draw(recording, 0, 0, modul, showText && !sym.TwoD);
    if (showText && sym.TwoD) {
        // The text centred under the symbol and its quiet zone.
        const zint::TZintSize size = symbol.Size(modul);
        recording.Brush().Color = vcl::clWhite;
        // Text wider than the symbol starts left of 0 (60 over 40 gives -10), which the bounds
        // pick up. The cap keeps a huge quiet zone from overflowing int; the picture is then still
        // too high and refused below.
        recording.TextOut((size.Width - recording.TextWidth(text)) / 2,
                          size.Height + static_cast<int>(std::min<long long>(
                                            static_cast<long long>(quiet.Bottom) * modul, MaxImageSide)),
                          text);
    }
    const Box box = BoundsOf(recording);
    if (box.Empty())
        throw vcl::Exception(ToMessage(Translate("app::PrintService", "The symbol has no elements to draw")));
    // The quiet zones lie around the ink box; a caption below it may reach further.
    const zint::TZintSize ink = symbol.Size(modul);
    // The quiet zone is counted from whichever reaches further, the ink box or what was drawn, so
    // a caption gets white around it too. With ink 40 high and a zone of 4 pixels, a caption 16
    // high covers rows 44 to 59 and the picture ends at row 63.
    const long long left = std::min<long long>(box.left, 0) - static_cast<long long>(quiet.Left) * modul;
    const long long top = std::min<long long>(box.top, 0) - static_cast<long long>(quiet.Top) * modul;
    const long long right = std::max<long long>(box.right, ink.Width - 1) + static_cast<long long>(quiet.Right) * modul;
    const long long bottom =
        std::max<long long>(box.bottom, ink.Height - 1) + static_cast<long long>(quiet.Bottom) * modul;
    // Both ends are inclusive, hence the 1.
    const long long width = right - left + 1, imageHeight = bottom - top + 1;
    // The sides are tested first, so the product is only formed from sides within the limit; the
    // casts to int come after this test.
    if (width > MaxImageSide || imageHeight > MaxImageSide || width * imageHeight > MaxImagePixels)
        throw vcl::Exception(
            ToMessage(Translate("app::PrintService", "A symbol of %1 x %2 pixels is too large to write")
                          .arg(width)
                          .arg(imageHeight)));
    WriteFile(output, recording, static_cast<int>(width), static_cast<int>(imageHeight), static_cast<int>(-left),
              static_cast<int>(-top));
}

// quietZone is in modules and is kept as given on all four sides, with no minimum. It is measured
// from what was drawn, wherever on the canvas that lies.
void WriteEngineSymbolFile(barcode::TKvBarcode& bc, const std::string& pattern, int quietZone,
                           const TSymbolOutput& output) {
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    bc.DrawBarcode(recording, pattern, bc.PatternWidth(pattern));
    const Box box = BoundsOf(recording);
    // Must come before the widths below, which subtract the box's sides.
    if (box.Empty())
        throw vcl::Exception(ToMessage(Translate("app::PrintService", "The symbol has no elements to draw")));
    const long long margin = static_cast<long long>(quietZone) * bc.ModuleWidths()[0];
    const long long width = box.right - box.left + 1 + 2 * margin;
    const long long imageHeight = box.bottom - box.top + 1 + 2 * margin;
    if (width > MaxImageSide || imageHeight > MaxImageSide || width * imageHeight > MaxImagePixels)
        throw vcl::Exception(
            ToMessage(Translate("app::PrintService", "A symbol of %1 x %2 pixels is too large to write")
                          .arg(width)
                          .arg(imageHeight)));
    // Puts the first drawn pixel right after the margin: ink from 5 to 104 with a margin of 20
    // makes a picture 140 wide, moved by 15, so the ink starts at 20.
    WriteFile(output, recording, static_cast<int>(width), static_cast<int>(imageHeight),
              static_cast<int>(margin - box.left), static_cast<int>(margin - box.top));
}

// The suffix is settled before the inputs are checked, because the check must see the name that
// will be replaced: "label" becomes "label.bmp".
void WriteLabelFile(const CellImage& cell, const QString& name, const TRunInputs& inputs) {
    QString path = name;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");
    RefuseOverInputs(QFile::encodeName(path).toStdString(), QT_TRANSLATE_NOOP("app::PrintService", "the bitmap"),
                     inputs);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG, SVG and PDF as vantrel symbol writes them; any other name gets the bitmap.
    const std::optional<TSymbolFileKind> kind = SymbolFileKindOfSuffix(QFileInfo(path).suffix());
    const TZrRecordedGraphic* label = cell.Label();
    // The condition picks the encoder, and both arms are negated, so true means that encoding
    // failed. The recorded drawing is used only where there is one and the suffix names a kind
    // other than BMP.
    if (kind && *kind != TSymbolFileKind::Bmp && label
            ? !EncodeSymbolFile(buffer, *kind, label->Recording(), label->PixelWidth(), label->PixelHeight())
            : !cell.Bitmap().save(&buffer, "BMP"))
        throw vcl::EFileError(
            QCoreApplication::translate("app::PrintService", "Cannot write the bitmap \"%1\": it could not be encoded")
                .arg(QFileInfo(path).absoluteFilePath())
                .toStdString());
    // Replaces an existing file without a question, and only once the new one is whole.
    WriteFileReplacing(path, bytes, QT_TRANSLATE_NOOP("vcl::FileReplace", "the bitmap"));
}

} // namespace app
