// vantrel symbol: one symbol of any type, as a file or as its bar pattern.
#include "CommandLine.h"

#include "app/print/PrintService.h"
#include "app/print/SymbolPrint.h"
#include "app/runs/LabelDesign.h"
#include "app/runs/LabelSymbol.h"
#include "app/series/OutputGuard.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/sheet/PageRenderer.h"
#include "app/sheet/SymbolFile.h"
#include "barcode/Barcode.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "zint/ZintSymbol.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace app::cli {

namespace {

std::vector<std::string> TypeNames() {
    std::vector<std::string> names;
    for (const barcode::TSymbologyName& n : barcode::SymbologyNames()) names.push_back(CompactName(n.Name));
    for (const zint::TZintSymbology& z : zint::ZintSymbologies()) names.push_back(CompactName(z.Name));
    return names;
}
// Keep in step with CaptionOf, which turns these same words into the engine's options.
std::vector<std::string> CaptionNames() { return {"code", "type", "both"}; }
// Keep in step with KindOfName for --file-type, and with the extensions KindOfFile knows.
std::vector<std::string> FileTypeNames() { return {"bmp", "png", "svg", "pdf"}; }

// The third field ties a short form to its full name: the code below asks only for --output and
// --help, so -o and -h count only through it.
constexpr OptionSpec kSymbolOptions[] = {
    {"--type", true, {}, TValueKind::Text, TypeNames},
    {"--text", true},
    {"--checksum", false},
    {"--modul", true},
    {"--ratio", true},
    {"--height", true},
    {"--angle", true},
    {"--caption", true, {}, TValueKind::Text, CaptionNames},
    {"--ecc", true},
    {"--quiet-zone", true},
    {"-o", true, "--output", TValueKind::File},
    {"--output", true, {}, TValueKind::File},
    {"--file-type", true, {}, TValueKind::Text, FileTypeNames},
    {"--pattern", false},
    {"--help", false},
    {"-h", false, "--help"},
};

} // namespace

// Limits and defaults are written out here by hand (modul 1 to 49, height 50, quiet zone 10, types
// 0 to 22), so a change to the checks in RunSymbol has to be made here too.
const char* const SymbolUsage = "Usage: vantrel symbol --type NAME --text TEXT [OPTIONS] (-o FILE | --pattern)\n"
                                "Writes one symbol as BMP, PNG, SVG or PDF (by the file's extension or\n"
                                "--file-type; SVG and PDF as vectors), or prints its bar pattern and width in\n"
                                "pixels. A text whose bars would not carry it (characters lost or changed, a\n"
                                "wrong check digit) is refused, as sheets refuse it.\n"
                                "  --type NAME            the symbology, by any name print --format takes\n"
                                "                         (Code 128, EAN-13, \"Code 39 Extended\", ...), the\n"
                                "                         engine's own (Code128B, EAN13, UPC_A, Codebar, ...;\n"
                                "                         case, spaces, hyphens and underscores do not\n"
                                "                         count) or its number 0 to 22; or one of libzint's:\n"
                                "                         QR Code, Micro QR, Data Matrix, GS1 DataMatrix,\n"
                                "                         PDF417, Aztec, GS1-128, GS1 DataBar Omnidirectional,\n"
                                "                         GS1 DataBar Limited, GS1 DataBar Expanded, ITF-14\n"
                                "  --text TEXT            the data, in the locale's encoding; ISO 8859-1\n"
                                "                         characters only\n"
                                "  --checksum             add the optional check character\n"
                                "  --modul N              narrow module in pixels, 1 to 49 (default 1)\n"
                                "  --ratio R              wide-to-narrow ratio (default 2): 2 to 3, 2.25 to 3\n"
                                "                         for Matrix 2 of 5, 1 to 3 for PostNet, only 2 for\n"
                                "                         Code 128, Code 93 and EAN-128\n"
                                "  --height PX            bar height in pixels (default 50)\n"
                                "  --angle DEG            rotation, counter-clockwise (default 0)\n"
                                "  --caption WHAT         code, type or both (libzint's symbologies: code)\n"
                                "  --ecc LEVEL            libzint's error-correction level (see vantrel print)\n"
                                "  --quiet-zone N         blank modules around the symbol in files (default 10;\n"
                                "                         libzint's symbologies: the standard's own, at\n"
                                "                         least 2)\n"
                                "  -o, --output FILE      file to write; - for stdout (PNG unless --file-type)\n"
                                "  --file-type TYPE       bmp, png, svg or pdf, whatever the file's name\n"
                                "  --pattern              print the bar pattern and the width instead (the\n"
                                "                         engine's 23 symbologies)\n"
                                "  -h, --help             this text\n";

namespace {

// Folds ASCII letters only, whatever the locale: 'P' (80) becomes 'p' (112), and the bytes of
// other characters pass unchanged.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

// One of the engine's 23, or one that libzint makes.
struct TSymbolType {
    // Counts only while zint is null; for a libzint symbol TypeOfName fills it with bcCode128B
    // merely to have a value.
    barcode::TBarcodeType engine = barcode::bcCode128B;
    const zint::TZintSymbology* zint = nullptr;
};

// Tries names first and numbers second, so a number is looked at only when the name lookup has
// given no symbology. Raises UsageError when both fail, so a returned type can be used without a
// further check.
TSymbolType TypeOfName(const std::string& name) {
    // The names print --format and the window know ("Code 128" is the
    // sheet's Code 128 B), with the engine's and libzint's as aliases.
    if (const std::optional<int> format = FormatOfName(name)) {
        // The engine is asked before libzint, so a format both could make would be drawn by the
        // engine.
        if (const std::optional<barcode::TBarcodeType> typ = SymbologyOfFormat(*format)) return {*typ, nullptr};
        if (const zint::TZintSymbology* z = ZintOfFormat(*format)) return {barcode::bcCode128B, z};
    }
    std::int32_t value = 0;
    // The bounds keep the cast within the engine's types, and RunSymbol later indexes BCdata with
    // the result: "22" is taken, "23" and "-1" fall through to the error.
    if (vcl::TryStrToInt(name, value) && value >= 0 && value < barcode::BarcodeTypeCount)
        return {static_cast<barcode::TBarcodeType>(value), nullptr};
    std::string known;
    for (const TSheetFormat& f : SheetFormats()) known += std::string(known.empty() ? "" : ", ") + f.item;
    throw UsageError(
        Said(Translate("app::cli", "unknown symbology '%1' (one of: %2, or 0 to 22)"), vcl::ArgumentText(name), known));
}

// Serves both kinds of symbol: RunSymbol passes the result to the engine, while WriteZintSymbol
// accepts only bcoCode of the three.
barcode::TBarcodeOption CaptionOf(const std::string& text) {
    const std::string what = Lower(text);
    if (what == "code") return barcode::bcoCode;
    if (what == "type") return barcode::bcoTyp;
    if (what == "both") return barcode::bcoBoth;
    throw UsageError(Said(Translate("app::cli", "--caption: '%1' is not code, type or both"), vcl::ArgumentText(text)));
}

using FileKind = TSymbolFileKind;

FileKind KindOfName(const std::string& name) {
    const std::string kind = Lower(name);
    if (kind == "bmp") return FileKind::Bmp;
    if (kind == "png") return FileKind::Png;
    if (kind == "svg") return FileKind::Svg;
    if (kind == "pdf") return FileKind::Pdf;
    throw UsageError(
        Said(Translate("app::cli", "--file-type: '%1' is not bmp, png, svg or pdf"), vcl::ArgumentText(name)));
}

// By --file-type, else by the file's extension; standard output gets PNG.
FileKind KindOfFile(const std::string& path, const std::optional<std::string>& fileType) {
    if (fileType) return KindOfName(*fileType);
    if (path == "-") return FileKind::Png;
    // Only the part after the last dot counts, in any case: "label.v2.PNG" gives "png". A name
    // without a dot gives an empty suffix and ends in the error below.
    const QString suffix = QFileInfo(QString::fromLocal8Bit(path.c_str())).suffix().toLower();
    if (suffix == "bmp") return FileKind::Bmp;
    if (suffix == "png") return FileKind::Png;
    if (suffix == "svg") return FileKind::Svg;
    if (suffix == "pdf") return FileKind::Pdf;
    throw UsageError(
        Said(Translate("app::cli", "'%1': the file name must end in .bmp, .png, .svg or .pdf (or give --file-type)"),
             vcl::PathText(path)));
}

// A symbol libzint makes, at modul canvas units a module, with the
// standard's quiet zones or --quiet-zone modules around it.
int WriteZintSymbol(const Options& options, const zint::TZintSymbology& sym, const std::string& text, int modul,
                    int height, const std::string& output, FileKind kind) {
    // Refused rather than ignored, so that nobody gets a symbol lacking what was asked for; the
    // first one found is the one reported.
    for (const char* engineOnly : {"--checksum", "--ratio", "--angle"})
        if (options.Has(engineOnly))
            throw UsageError(
                Said(Translate("app::cli", "%1 is for the engine's 23 symbologies, not %2"), engineOnly, sym.Name));
    bool showText = false;
    if (const auto caption = options.Value("--caption")) {
        // CaptionOf has already refused unknown words, so this catches type and both, which are
        // valid for the engine only. Without --caption no text is shown.
        if (CaptionOf(*caption) != barcode::bcoCode)
            throw UsageError(Said(Translate("app::cli", "--caption: %1 shows its text (code) or nothing"), sym.Name));
        showText = true;
    }
    zint::TZintOptions zintOptions;
    if (const auto ecc = options.Value("--ecc")) {
        // The level's name depends on the symbology, so FindZintEcc judges it; its error is raised
        // again as a UsageError that names the option.
        try {
            zintOptions.Ecc = zint::FindZintEcc(sym, *ecc).Name;
        } catch (const vcl::Exception& e) {
            throw UsageError("--ecc: " + e.Message());
        }
    }
    // Linear symbols take --height; a 2D symbol's rows are its own.
    if (!sym.TwoD && options.Has("--height")) zintOptions.BarHeight = double(height) / modul;
    // Encoded before the application starts and before the file is written, so an exception from
    // here leaves no output behind.
    const zint::TZintSymbol symbol = zint::EncodeZint(text, sym, zintOptions);

    // Kept in a local so that it lives until the file is written; Qt needs its application object
    // for drawing text.
    const auto application = StartApplication();
    // Empty means the option was not given, which leaves the standard's quiet zone in force.
    // RunSymbol's default of 10 must not be passed instead, as it would look like a request; the
    // range was checked there already.
    std::optional<int> quietZone;
    if (options.Has("--quiet-zone")) quietZone = IntValue(options, "--quiet-zone");
    WriteZintSymbolFile(symbol, sym, text, modul, showText, quietZone, {output, kind, WriteStandardOutput});
    return ExitOk;
}

} // namespace

std::span<const OptionSpec> SymbolOptions() { return kSymbolOptions; }

// Works from cheap checks to lasting effects: options and ranges first, then the type decides
// between WriteZintSymbol and the engine, then the text is encoded, and the output comes last.
// Keep that order, since a refusal then leaves nothing half written.
int RunSymbol(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kSymbolOptions);
    if (options.Has("--help")) {
        std::fputs(SymbolUsage, stdout);
        return ExitOk;
    }
    if (!options.Has("--type")) throw UsageError(Said(Translate("app::cli", "--type is required")));
    if (!options.Has("--text")) throw UsageError(Said(Translate("app::cli", "--text is required")));
    const bool toPattern = options.Has("--pattern");
    const std::optional<std::string> output = options.Value("--output");
    // Equal means both or neither were given, and both cases are wrong. Past this line output
    // holds a value exactly when toPattern is false.
    if (toPattern == output.has_value())
        throw UsageError(Said(Translate("app::cli", "give either -o FILE or --pattern")));

    const TSymbolType type = TypeOfName(*options.Value("--type"));
    const std::string text = LabelTextValue(options, "--text");
    const int modul = options.Has("--modul") ? IntValue(options, "--modul") : 1;
    // The lower bound also protects WriteZintSymbol, which divides the height by modul.
    if (modul < 1 || modul > 49) throw UsageError(Said(Translate("app::cli", "--modul must be 1 to 49")));
    const int height = options.Has("--height") ? IntValue(options, "--height") : 50;
    if (height < 1 || height > MaxSymbolImageSide)
        throw UsageError(Said(Translate("app::cli", "--height must be 1 to %1"), MaxSymbolImageSide));
    // Checked here for both kinds of symbol, but the default of 10 is used only for the engine's.
    const int quietZone = options.Has("--quiet-zone") ? IntValue(options, "--quiet-zone") : 10;
    if (quietZone < 0 || quietZone > 1000)
        throw UsageError(Said(Translate("app::cli", "--quiet-zone must be 0 to 1000")));
    if (toPattern && options.Has("--file-type"))
        throw UsageError(Said(Translate("app::cli", "--file-type is for -o FILE")));
    // An empty name still counts as given above, so it needs its own test; otherwise KindOfFile
    // would complain of a missing extension, or accept it if --file-type is there.
    if (output && output->empty())
        throw UsageError(Said(Translate("app::cli", "-o needs a file name, or - for stdout")));
    // The PNG is a mere filler for --pattern, which never gets as far as writing a file.
    const FileKind kind = output ? KindOfFile(*output, options.Value("--file-type")) : FileKind::Png;
    // An optional without a value compares unequal to "-", so --pattern passes by.
    if (output == "-") RefuseTerminalOutput("-o");
    if (output)
        RefuseOutputOverInput(*output, vcl::Tr("vcl::FileReplace", "the symbol file"), {},
                              Said(Translate("app::cli", "(give -o another file name)")));
    // Libzint's symbols leave the function in this branch; everything after it deals with the
    // engine's alone. *output has a value at the return, since --pattern was refused just before.
    if (type.zint) {
        if (toPattern)
            throw UsageError(
                Said(Translate("app::cli", "--pattern is for the engine's 23 symbologies, not %1"), type.zint->Name));
        return WriteZintSymbol(options, *type.zint, text, modul, height, *output, kind);
    }
    if (options.Has("--ecc")) throw UsageError(Said(Translate("app::cli", "--ecc is for libzint's symbologies")));

    barcode::TKvBarcode bc;
    bc.SetTyp(type.engine);
    bc.SetText(text);
    bc.SetCheckSum(options.Has("--checksum"));
    bc.SetModul(modul);
    // Without the option SetRatio is not called and the engine keeps its own ratio.
    if (options.Has("--ratio")) {
        // A ratio the engine would bring into range, or has no use for,
        // would write a symbol other than the one asked for.
        const double ratio = FloatValue(options, "--ratio");
        const char* title = barcode::BCdata[type.engine].Title;
        const barcode::TRatioRange range = *barcode::RatioRange(type.engine);
        // The text as typed, so the message quotes the user's own spelling and not a reformatted
        // number.
        const std::string given = *options.Value("--ratio");
        // Tested first for the sake of the message: 2.5 for Code 128 is told that only 2 will do
        // and why, rather than "2 to 2". A symbology with a real range, such as Matrix 2 of 5 with
        // 2.25 to 3, gets the second message.
        if (range.Fixed() && !range.Contains(ratio))
            throw vcl::Exception(Message(
                Translate("app::cli", "%1 takes a ratio of %2 only: its bars and spaces are whole modules, not %3"),
                title, range.Low, given));
        if (!range.Contains(ratio))
            throw vcl::Exception(Message(Translate("app::cli", "%1 takes a ratio of %2 to %3, not %4"), title,
                                         range.Low, range.High, given));
        bc.SetRatio(ratio);
    }
    bc.SetHeight(height);
    if (options.Has("--angle")) bc.SetAngle(FloatValue(options, "--angle"));
    if (options.Has("--caption")) bc.SetShowText(CaptionOf(*options.Value("--caption")));
    // The window's caption placement, with a font that grows with the module.
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    vcl::TFont font;
    font.Name = "Arial";
    // By VCL's convention a negative height is that of the characters without the leading above
    // them, so a modul of 3 gives letters of 33 pixels.
    font.Height = -11 * modul;
    bc.SetShowTextFont(font);

    // An unencodable text raises here, before any file exists; bars that
    // would read as something else are refused the same way.
    const std::string pattern = [&] {
        try {
            return bc.MakeData();
        } catch (const vcl::Exception& e) {
            throw vcl::Exception(EngineRefusal(bc, e));
        }
    }();
    // Stands ahead of the split between --pattern and a file, so a pattern that misreads is not
    // printed either.
    if (const barcode::TCarried carried = bc.WhatBarsCarry(); !carried.Carried) throw vcl::Exception(carried.Message);
    if (toPattern) {
        std::printf("%s\n%d\n", pattern.c_str(), bc.GetWidth());
        return ExitOk;
    }

    // Started only now, so --pattern works without a Qt application.
    const auto application = StartApplication();
    // Hands over the very pattern that passed the check above, along with the quiet zone including
    // its default of 10.
    WriteEngineSymbolFile(bc, pattern, quietZone, {*output, kind, WriteStandardOutput});
    return ExitOk;
}

} // namespace app::cli
