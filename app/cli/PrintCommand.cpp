// vantrel print: the window's print run without the window, and the
// numbering carried back into the settings file.
#include "CommandLine.h"

#include "app/runs/LabelRun.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/UserSettings.h"
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <cstring>

namespace app::cli {

namespace {

constexpr OptionSpec kPrintOptions[] = {
    {"--settings", true},    {"--sheets", true},      {"--pdf", true},          {"--printer", true},
    {"--prefix", true},      {"--value", true},       {"--increment", true},    {"--length", true},
    {"--format", true},      {"--paper", true},       {"--rows", true},         {"--cols", true},
    {"--cell-width", true},  {"--cell-height", true}, {"--margins", true},      {"--bar-height", true},
    {"--no-text", false},    {"--dpi", true},         {"--centre", false},      {"--bar-width-reduction", true},
    {"--dry-run", false},    {"--quiet", false},      {"-q", false, "--quiet"}, {"--help", false},
    {"-h", false, "--help"},
};

bool SameIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

template <std::size_t N>
int ItemOf(const std::array<const char*, N>& items, const std::string& text, const char* option) {
    for (std::size_t i = 0; i < N; ++i)
        if (SameIgnoringCase(text, items[i])) return static_cast<int>(i);
    std::string known;
    for (const char* item : items) known += std::string(known.empty() ? "\"" : ", \"") + item + "\"";
    throw UsageError(std::string(option) + ": '" + text + "' is not one of " + known);
}

int FormatValue(const std::string& text) {
    if (const std::optional<int> item = FormatOfName(text)) return *item;
    std::string known;
    for (const TSheetFormat& f : SheetFormats()) known += std::string(known.empty() ? "\"" : ", \"") + f.item + "\"";
    throw UsageError("--format: '" + text + "' is not one of " + known);
}

std::int32_t CountValue(const Options& options, const std::string& name) {
    const std::int32_t n = IntValue(options, name);
    if (n < 0) throw UsageError(name + " must not be negative");
    return n;
}

double LengthValue(const Options& options, const std::string& name) {
    const double mm = FloatValue(options, name);
    if (!(mm > 0)) throw UsageError(name + " must be more than 0");
    return mm;
}

// The options that stand in for a box of the window, applied to the record
// as collecting the boxes would store them.
void ApplyOverrides(const Options& o, SheetSettings& s) {
    if (o.Has("--sheets")) s.pageNo = CountValue(o, "--sheets");
    if (o.Has("--prefix")) s.SetPrefix(*o.Value("--prefix"));
    if (o.Has("--value")) s.value = IntValue(o, "--value");
    if (o.Has("--increment")) s.increment = IntValue(o, "--increment");
    if (o.Has("--length")) {
        s.length = IntValue(o, "--length");
        if (s.length < 2 || s.length > 9) throw UsageError("--length must be 2 to 9");
    }
    if (o.Has("--format")) s.codeFormat = static_cast<std::int16_t>(FormatValue(*o.Value("--format")));
    if (o.Has("--paper")) s.pageSize = ItemOf(PaperItems, *o.Value("--paper"), "--paper");
    if (o.Has("--rows")) s.row = CountValue(o, "--rows");
    if (o.Has("--cols")) s.col = CountValue(o, "--cols");
    if (o.Has("--cell-width")) s.cellWidth = LengthValue(o, "--cell-width");
    if (o.Has("--cell-height")) s.cellHeight = LengthValue(o, "--cell-height");
    if (o.Has("--margins")) {
        const std::string text = *o.Value("--margins");
        const auto comma = text.find(',');
        if (comma == std::string::npos) throw UsageError("--margins takes TOP,LEFT");
        Options parts;
        parts.values["--margins TOP"] = text.substr(0, comma);
        parts.values["--margins LEFT"] = text.substr(comma + 1);
        s.topMargin = FloatValue(parts, "--margins TOP");
        s.leftMargin = FloatValue(parts, "--margins LEFT");
    }
    if (o.Has("--bar-height")) {
        s.barHeight = IntValue(o, "--bar-height");
        if (s.barHeight < 1) throw UsageError("--bar-height must be at least 1");
    }
    if (o.Has("--no-text")) s.displayText = 0;
    // As the window stores the box text for the format.
    s.SetPrefix(PrefixForFormat(s.Prefix(), s.codeFormat));
}

struct DryRunResult {
    long long labels = 0;
    std::string first, last, nextPrefix;
    std::int32_t nextNumber = 0;
};

// The numbering of a print run without drawing: the texts the run would
// make for its first and last label, and where it leaves the series.
DryRunResult DryRun(const SheetSettings& settings) {
    DryRunResult result;
    result.labels = PrintLabelCount(settings);
    TSerialNumbering numbering(settings.Prefix(), settings.value, settings.increment, settings.length);
    if (result.labels > 0) {
        result.first = numbering.Take();
        numbering.Advance();
        numbering.Skip(result.labels - 2);
        result.last = result.labels == 1 ? result.first : numbering.Take();
        if (result.labels > 1) numbering.Advance();
    }
    result.nextPrefix = numbering.Prefix();
    result.nextNumber = numbering.Number();
    return result;
}

} // namespace

int RunPrint(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kPrintOptions);
    if (options.Has("--help")) {
        std::fputs(PrintUsage, stdout);
        return ExitOk;
    }
    if (options.Has("--pdf") && options.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    TZrPrintTarget target;
    if (const auto pdf = options.Value("--pdf")) {
        if (pdf->empty()) throw UsageError("--pdf needs a file name");
        target = {TZrPrintTarget::PdfFile, *pdf};
    } else if (const auto queue = options.Value("--printer")) {
        if (queue->empty()) throw UsageError("--printer needs a queue name");
        target = {TZrPrintTarget::Queue, *queue};
    }
    const QString path = QString::fromLocal8Bit(options.Value("--settings").value_or(SettingsFileName).c_str());

    // The file as it is: what it holds is written back unchanged but for the
    // numbering, its font record byte for byte.
    SheetSettings stored{};
    std::optional<vcl::TFont> storedFont;
    QByteArray storedBytes;
    if (ReadSettingsFile(path, stored, storedFont)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) storedBytes = file.read(SettingsFileSize);
    } else {
        stored = DefaultSheetSettings();
    }
    const vcl::TFont font = storedFont.value_or(DefaultBoxFont());

    SheetSettings settings = stored;
    ApplyOverrides(options, settings);

    const auto application = StartApplication();
    // The window's barcode component and document, as their design sets them.
    barcode::TKvBarcode bc;
    SetUpLabelBarcode(bc, settings.displayText != 0);
    TZrDocument document;
    document.SetTitle(JobTitle);
    if (const std::optional<TZrPaperSize> paper = PaperOfItem(settings.pageSize)) {
        document.SetPaperSize(*paper);
        settings.pageHeight = document.PageHeight().GetAsMm();
        settings.pageWidth = document.PageWidth().GetAsMm();
    }

    // The labels are drawn on the dots of the resolution they print at.
    std::optional<double> askedDpi;
    if (options.Has("--dpi")) {
        askedDpi = IntValue(options, "--dpi");
        if (*askedDpi < 72 || *askedDpi > 4800) throw UsageError("--dpi must be 72 to 4800");
    }
    const double dpi = PrintDotsPerInch(target, askedDpi);
    CellImage cell;
    TLabelRun run(bc, cell);
    run.SetDotsPerInch(dpi);
    const TUserSettings user = LoadUserSettings();
    run.SetCentred(options.Has("--centre") || user.centreSymbol);
    int reduction = user.barWidthReduction;
    if (options.Has("--bar-width-reduction")) {
        reduction = IntValue(options, "--bar-width-reduction");
        if (reduction < 0 || reduction > 10) throw UsageError("--bar-width-reduction must be 0 to 10 dots");
    }
    run.SetBarWidthReduction(reduction);
    run.PrepareRun(settings);
    TRunReport problems;

    if (options.Has("--dry-run")) {
        run.CheckRun(font, problems);
        for (const std::string& line : problems.Lines()) std::printf("warning: %s\n", line.c_str());
        const DryRunResult r = DryRun(settings);
        if (r.labels == 0) {
            std::printf("no labels\n");
        } else {
            std::printf("labels: %lld on %d sheet%s\nfirst: %s\nlast: %s\n", r.labels, settings.pageNo,
                        settings.pageNo == 1 ? "" : "s", r.first.c_str(), r.last.c_str());
        }
        std::printf("next initial string: %s\nnext initial value: %d\n", r.nextPrefix.c_str(), r.nextNumber);
        return ExitOk;
    }

    TZrPrintJob job(target, document, dpi);
    ProgressReport report(options.Has("--quiet"), "sheets");
    const int sheets = settings.pageNo;
    run.PrintRun(
        document, job, font,
        [&](int sheetsDone, int, int) {
            report.Update(sheetsDone, sheets);
            return true;
        },
        &problems);
    report.Finish();
    for (const std::string& line : problems.Lines()) std::fprintf(stderr, "vantrel: warning: %s\n", line.c_str());
    job.Finish();

    // Only after the job went out: the next print starts where this one stopped.
    stored.SetPrefix(run.WorkPrefix());
    stored.value = run.RunningNumber();
    std::array<char, SettingsFileSize> bytes = EncodeSettings(stored, font);
    if (storedBytes.size() == static_cast<qsizetype>(SettingsFileSize))
        std::memcpy(bytes.data() + sizeof(SheetSettings), storedBytes.constData() + sizeof(SheetSettings),
                    sizeof(LOGFONTA));
    WriteFileReplacing(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "the settings file");
    return ExitOk;
}

} // namespace app::cli
