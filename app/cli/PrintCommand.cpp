// vantrel print: the window's print run without the window, and the
// numbering carried back into the settings file.
#include "CommandLine.h"

#include "app/runs/LabelRun.h"
#include "app/runs/RunChoices.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/CupsLookup.h"
#include "app/templates/TemplateDatabase.h"
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtText.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace app::cli {

namespace {

std::vector<std::string> Compact(std::span<const char* const> items) {
    std::vector<std::string> names;
    for (const char* item : items) names.push_back(CompactName(item));
    return names;
}
std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const TSheetFormat& format : SheetFormats()) names.push_back(CompactName(format.item));
    return names;
}
std::vector<std::string> PaperNames() { return Compact(PaperItems); }

constexpr OptionSpec kPrintOptions[] = {
    {"--settings", true, {}, TValueKind::File},
    {"--user-series", false},
    {"--sheets", true},
    {"--pdf", true, {}, TValueKind::File},
    {"--printer", true, {}, TValueKind::Queue},
    {"--cups-timeout", true},
    {"--prefix", true},
    {"--value", true},
    {"--increment", true},
    {"--length", true},
    {"--format", true, {}, TValueKind::Text, FormatNames},
    {"--paper", true, {}, TValueKind::Text, PaperNames},
    {"--rows", true},
    {"--cols", true},
    {"--cell-width", true},
    {"--cell-height", true},
    {"--margins", true},
    {"--bar-height", true},
    {"--no-text", false},
    {"--template", true},
    {"--start-label", true},
    {"--dpi", true},
    {"--centre", false},
    {"--bar-width-reduction", true},
    {"--offset", true},
    {"--scale", true},
    {"--calibrate-pdf", false},
    {"--content", true},
    {"--module-size", true},
    {"--ecc", true},
    {"--data", true, {}, TValueKind::File},
    {"--column", true},
    {"--jobs", true},
    {"--dry-run", false},
    {"--quiet", false},
    {"-q", false, "--quiet"},
    {"--help", false},
    {"-h", false, "--help"},
};

// The paper a name stands for, matched as symbology names are, so both read alike.
template <std::size_t N>
int ItemOf(const std::array<const char*, N>& items, const std::string& text, const char* option) {
    for (std::size_t i = 0; i < N; ++i)
        if (barcode::SymbologyNameKey(text) == barcode::SymbologyNameKey(items[i])) return static_cast<int>(i);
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
    if (o.Has("--prefix")) s.SetPrefix(LabelTextValue(o, "--prefix"));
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
    if (o.Has("--margins")) std::tie(s.topMargin, s.leftMargin) = PairValue(o, "--margins", "TOP,LEFT");
    if (o.Has("--bar-height")) {
        s.barHeight = IntValue(o, "--bar-height");
        if (s.barHeight < 1) throw UsageError("--bar-height must be at least 1");
    }
    if (o.Has("--no-text")) s.displayText = 0;
    // As the window stores the box text for the format.
    s.SetPrefix(PrefixForFormat(s.Prefix(), s.codeFormat));
}

// "72 labels, KORVA-0010 to KORVA-0081, on 1 sheet to queue Capture".
std::string Summary(const TRunOutline& run, int sheets, const std::string& destination) {
    return ForTerminal(RunSummary(run, sheets)) + " to " + destination;
}

// What a run takes beyond the record, from the options and the user's
// settings.
struct TRunOptions {
    std::optional<templates::TLabelTemplate> sheet;
    int startLabel = 1;
    // --offset and --scale over the queue's own calibration.
    std::optional<std::pair<double, double>> offset;
    std::optional<double> scale;
    bool calibratePdf = false;
    TZintDesign design;
    std::optional<std::vector<TListRow>> list;
    std::string listName;
};

const char* const GridOptions[] = {"--paper", "--rows", "--cols", "--cell-width", "--cell-height", "--margins"};
const char* const SeriesOptions[] = {"--prefix", "--value", "--increment", "--length", "--sheets"};

// The template by its name, or the database's closest names in the message.
templates::TLabelTemplate FindTemplate(const std::string& name) {
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    if (const templates::TLabelTemplate* t = db.Find(name)) return *t;
    std::string near;
    const std::vector<const templates::TLabelTemplate*> found = db.Search(name);
    for (std::size_t i = 0; i < found.size() && i < 5; ++i) near += (i ? ", " : " (like ") + found[i]->Name();
    if (!near.empty()) near += ")";
    throw UsageError("--template: no template is named '" + name + "'" + near + "; vantrel templates lists them all");
}

// The options of the run that the record does not hold; the template's
// grid goes into the record as the window shows it.
TRunOptions ReadRunOptions(const Options& o, const TUserSettings& user, SheetSettings& s) {
    TRunOptions r;
    if (o.Has("--template")) {
        for (const char* grid : GridOptions)
            if (o.Has(grid)) throw UsageError(std::string("--template and ") + grid + " exclude each other");
        r.sheet = FindTemplate(*o.Value("--template"));
    } else if (!user.templateName.empty() && std::none_of(std::begin(GridOptions), std::end(GridOptions),
                                                          [&](const char* grid) { return o.Has(grid); })) {
        // The window's template, while the settings file still shows it.
        const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
        if (const templates::TLabelTemplate* t = db.Find(user.templateName); t && ShowsTemplate(*t, s)) r.sheet = *t;
    }
    if (r.sheet) ShowTemplate(*r.sheet, s);
    if (o.Has("--start-label")) {
        r.startLabel = IntValue(o, "--start-label");
        if (r.startLabel < 1) throw UsageError("--start-label must be at least 1");
    }

    if (o.Has("--offset")) {
        r.offset = PairValue(o, "--offset", "X,Y");
        if (std::abs(r.offset->first) > MaxCalibrationOffsetMm || std::abs(r.offset->second) > MaxCalibrationOffsetMm)
            throw UsageError(
                vcl::Format("--offset must be -%g to %g mm each way", MaxCalibrationOffsetMm, MaxCalibrationOffsetMm));
    }
    if (o.Has("--scale")) {
        r.scale = FloatValue(o, "--scale");
        if (!(*r.scale >= MinCalibrationScale && *r.scale <= MaxCalibrationScale))
            throw UsageError(
                vcl::Format("--scale must be %g to %g per cent", MinCalibrationScale, MaxCalibrationScale));
    }
    r.calibratePdf = o.Has("--calibrate-pdf");
    if (r.calibratePdf && !o.Has("--pdf")) throw UsageError("--calibrate-pdf is for --pdf FILE");
    if (r.calibratePdf && !r.offset && !r.scale) throw UsageError("--calibrate-pdf needs --offset or --scale");
    if (o.Has("--pdf") && !r.calibratePdf && (r.offset || r.scale))
        throw UsageError("--offset and --scale apply to a PDF file only with --calibrate-pdf");

    const zint::TZintSymbology* zint = ZintOfFormat(s.codeFormat);
    for (const char* option : {"--content", "--module-size", "--ecc"})
        if (o.Has(option) && !zint)
            throw UsageError(std::string(option) + " is for libzint's symbologies (--format \"QR Code\", ...)");
    double module = user.moduleMm;
    if (o.Has("--module-size")) {
        module = FloatValue(o, "--module-size");
        if (!zint->TwoD)
            throw UsageError(std::string("--module-size is for 2D symbols; ") + zint->Name + " is not one");
        if (!(module >= zint::MinModuleMm && module <= zint::MaxModuleMm))
            throw UsageError(vcl::Format("--module-size must be %g to %g mm", zint::MinModuleMm, zint::MaxModuleMm));
    }
    std::string ecc = user.ecc;
    if (o.Has("--ecc")) {
        try {
            ecc = zint::FindZintEcc(*zint, *o.Value("--ecc")).Name;
        } catch (const vcl::Exception& e) {
            throw UsageError("--ecc: " + e.Message());
        }
    }
    if (zint) {
        const std::string content = o.Has("--content") ? LabelTextValue(o, "--content")
                                                       : LabelText(user.content, "The content of the user settings");
        r.design = ZintDesignOf(s.codeFormat, vcl::FromLatin1(content), module, ecc, "--content");
    }

    if (o.Has("--column") && !o.Has("--data")) throw UsageError("--column is for --data FILE");
    if (const auto data = o.Value("--data")) {
        for (const char* series : SeriesOptions)
            if (o.Has(series)) throw UsageError(std::string("--data and ") + series + " exclude each other");
        if (data->empty()) throw UsageError("--data needs a file name, or - for standard input");
        const QString path = QString::fromLocal8Bit(data->c_str());
        TListOptions list;
        if (const auto column = o.Value("--column")) list.Column = QString::fromLocal8Bit(column->c_str());
        r.list = ReadLabelList(path, list);
        r.listName = *data == "-" ? "standard input" : vcl::ToLatin1Lossy(path);
    }
    return r;
}

// The run as the options and the user's settings set it up for target.
void SetUpRun(const Options& o, const TRunOptions& r, const TUserSettings& user, const TZrPrintTarget& target,
              TLabelRun& run) {
    // The labels are drawn on the dots of the resolution they print at.
    std::optional<double> askedDpi;
    if (o.Has("--dpi")) {
        askedDpi = IntValue(o, "--dpi");
        if (*askedDpi < 72 || *askedDpi > 4800) throw UsageError("--dpi must be 72 to 4800");
    }
    run.SetDotsPerInch(PrintDotsPerInch(target, askedDpi));
    run.SetCentred(o.Has("--centre") || user.centreSymbol);
    int reduction = user.barWidthReduction;
    if (o.Has("--bar-width-reduction")) {
        reduction = IntValue(o, "--bar-width-reduction");
        if (reduction < 0 || reduction > 10) throw UsageError("--bar-width-reduction must be 0 to 10 dots");
    }
    run.SetBarWidthReduction(reduction);
    if (o.Has("--jobs")) {
        const int jobs = IntValue(o, "--jobs");
        if (jobs < 1 || jobs > 256) throw UsageError("--jobs must be 1 to 256");
        run.SetThreads(jobs);
    }
    run.SetTemplate(r.sheet);
    run.SetStartLabel(r.startLabel);
    // A queue's own correction, or the one given; a PDF file only when asked.
    TPrinterCalibration calibration;
    if (target.kind == TZrPrintTarget::Queue) calibration = CalibrationOfQueue(user, target.name);
    if (target.kind == TZrPrintTarget::Queue || r.calibratePdf) {
        if (r.offset) std::tie(calibration.offsetXMm, calibration.offsetYMm) = *r.offset;
        if (r.scale) calibration.scalePercent = *r.scale;
    }
    run.SetCalibration(RunCalibration(calibration));
    run.SetZintDesign(r.design);
    run.SetList(r.list, r.listName);
}

std::string AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath().toLocal8Bit().toStdString(); }

} // namespace

std::span<const OptionSpec> PrintOptions() { return kPrintOptions; }

int RunPrint(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kPrintOptions);
    if (options.Has("--help")) {
        std::fputs(PrintUsage, stdout);
        return ExitOk;
    }
    if (options.Has("--pdf") && options.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    if (options.Has("--settings") && options.Has("--user-series"))
        throw UsageError("--settings and --user-series exclude each other");
    const bool dryRun = options.Has("--dry-run");
    const bool quiet = options.Has("--quiet");
    TZrPrintTarget target;
    bool toStandardOutput = false;
    if (const auto pdf = options.Value("--pdf")) {
        if (pdf->empty()) throw UsageError("--pdf needs a file name");
        toStandardOutput = *pdf == "-";
        if (toStandardOutput && !dryRun) RefuseTerminalOutput("--pdf");
        target = {TZrPrintTarget::PdfFile, *pdf};
    } else if (const auto queue = options.Value("--printer")) {
        if (queue->empty()) throw UsageError("--printer needs a queue name");
        target = {TZrPrintTarget::Queue, *queue};
    }
    if (options.Has("--cups-timeout")) {
        const std::int32_t seconds = IntValue(options, "--cups-timeout");
        if (seconds < 1 || seconds > MaxCupsTimeout)
            throw UsageError(vcl::Format("--cups-timeout must be 1 to %d seconds", MaxCupsTimeout));
        // The print job asks the environment, as it does for any caller.
        qputenv("VANTREL_CUPS_TIMEOUT", QByteArray::number(seconds));
    }
    const QString path = options.Has("--user-series")
                             ? UserSeriesSettingsPath()
                             : QString::fromLocal8Bit(options.Value("--settings").value_or(SettingsFileName).c_str());

    // The file as it is: what it holds is written back unchanged but for the
    // numbering, its font record byte for byte.
    SheetSettings stored{};
    std::optional<vcl::TFont> storedFont;
    QByteArray storedBytes;
    const bool fileRead = ReadSettingsFile(path, stored, storedFont);
    if (fileRead) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) storedBytes = file.read(SettingsFileSize);
    } else {
        stored = DefaultSheetSettings();
    }
    const vcl::TFont font = storedFont.value_or(DefaultBoxFont());

    SheetSettings settings = stored;
    ApplyOverrides(options, settings);
    const TUserSettings user = LoadUserSettings();
    const TRunOptions runOptions = ReadRunOptions(options, user, settings);

    // Cells off the paper and an absurd count stop here, before Qt starts.
    if (!runOptions.sheet) CheckGridOnPaper(settings);
    if (!runOptions.list) PrintLabelCount(settings);
    std::string destination;
    std::optional<QTemporaryDir> spool;
    if (!dryRun) {
        if (options.Has("--user-series")) MakeUserSeriesFolder();
        if (toStandardOutput) {
            // The job's file is made in a folder of its own and copied out
            // once complete, so a failed run sends nothing.
            spool.emplace();
            if (!spool->isValid())
                throw vcl::EFileError(
                    vcl::Format("Cannot make a temporary folder: %s", spool->errorString().toLocal8Bit().constData()));
            target.name = spool->filePath(QStringLiteral("labels.pdf")).toLocal8Bit().toStdString();
            destination = "standard output";
        } else if (target.kind == TZrPrintTarget::PdfFile) {
            destination = target.name;
        } else {
            // The queue by the name the spooler knows, the default one
            // included; an unreachable scheduler is named before anything else.
            target = {TZrPrintTarget::Queue, ResolvePrinter(target)};
            destination = "queue " + target.name;
        }
    }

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

    CellImage cell;
    TLabelRun run(bc, cell);
    SetUpRun(options, runOptions, user, target, run);
    run.PrepareRun(settings);
    const TRunOutline expected = run.Outline();
    const int sheets = run.SheetCount();
    TRunReport problems;

    if (dryRun) {
        run.CheckRun(font, problems);
        for (const std::string& line : problems.Lines()) std::printf("warning: %s\n", ForTerminal(line).c_str());
        if (expected.labels == 0) {
            std::printf("no labels\n");
        } else {
            std::printf("labels: %lld on %d sheet%s\nfirst: %s\nlast: %s\n", static_cast<long long>(expected.labels),
                        sheets, sheets == 1 ? "" : "s", ForTerminal(expected.first).c_str(),
                        ForTerminal(expected.last).c_str());
        }
        std::printf("next initial string: %s\nnext initial value: %d\nsettings file: %s%s\n",
                    ForTerminal(expected.nextPrefix).c_str(), expected.nextNumber, AbsolutePath(path).c_str(),
                    fileRead ? "" : " (none yet: the window's defaults)");
        return ExitOk;
    }

    TZrPrintJob job(target, document, run.DotsPerInch());
    ProgressReport report(quiet, "sheets");
    run.PrintRun(
        document, job, font,
        [&](int sheetsDone, int, int) {
            report.Update(sheetsDone, sheets);
            return true;
        },
        &problems);
    report.Finish();
    for (const std::string& line : problems.Lines())
        std::fprintf(stderr, "vantrel: warning: %s\n", ForTerminal(line).c_str());
    job.Finish();
    if (toStandardOutput) {
        QFile file(QString::fromLocal8Bit(target.name.c_str()));
        if (!file.open(QIODevice::ReadOnly))
            throw vcl::EFileError(
                vcl::Format("Cannot read the print job: %s", file.errorString().toLocal8Bit().data()));
        WriteStandardOutput(file.readAll());
    }

    // Only after the job went out: the next print starts where this one stopped.
    stored.SetPrefix(run.WorkPrefix());
    stored.value = run.RunningNumber();
    std::array<char, SettingsFileSize> bytes = EncodeSettings(stored, font);
    if (storedBytes.size() == static_cast<qsizetype>(SettingsFileSize))
        std::memcpy(bytes.data() + sizeof(SheetSettings), storedBytes.constData() + sizeof(SheetSettings),
                    sizeof(LOGFONTA));
    WriteFileReplacing(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "the settings file");

    if (!quiet) {
        const std::string next =
            TSerialNumbering(run.WorkPrefix(), run.RunningNumber(), settings.increment, settings.length).Take();
        std::fprintf(stderr, "%s\nnext label %s, kept in %s\n", Summary(expected, sheets, destination).c_str(),
                     ForTerminal(next).c_str(), AbsolutePath(path).c_str());
    }
    return ExitOk;
}

} // namespace app::cli
