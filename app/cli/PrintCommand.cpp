// vantrel print: the window's print run without the window. The block of
// serials is reserved in the series before the job goes to the spooler, so
// a crash leaves a gap and never a repeat; reprints print labels of the
// journal again without moving the series.
#include "CommandLine.h"

#include "app/cli/SeriesPlace.h"
#include "app/runs/LabelRun.h"
#include "app/series/FileSeries.h"
#include "app/series/SeriesPrint.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/CupsLookup.h"
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstring>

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
    {"--series", true},
    {"--new-series", false},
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
    {"--dpi", true},
    {"--centre", false},
    {"--bar-width-reduction", true},
    {"--start-label", true},
    {"--reprint", true},
    {"--packed", false},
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

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "72 labels, KORVA-0010 to KORVA-0081, on 1 sheet to queue Capture".
std::string Summary(const TRunPlan& run, int sheets, const std::string& destination) {
    std::string labels = Plural(run.labels, "label", "labels");
    if (run.labels == 1) labels += ", " + run.first + ",";
    if (run.labels > 1) labels += ", " + run.first + " to " + run.last + ",";
    return labels + " on " + Plural(sheets, "sheet", "sheets") + " to " + destination;
}

std::string AbsolutePath(const std::string& path) {
    return QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath().toLocal8Bit().toStdString();
}

// The numbering a run starts from: where the series stands, unless --prefix
// or --value give this run a start of its own.
TNumbering StartOf(const Options& o, const SheetSettings& settings, const TNumbering& stored) {
    TNumbering from = stored;
    if (o.Has("--prefix")) from.prefix = settings.Prefix();
    if (o.Has("--value")) from.value = settings.value;
    from.prefix = PrefixForFormat(from.prefix, settings.codeFormat);
    return from;
}

// One line on standard error while another run holds the series. Ctrl+C
// ends the wait, with nothing stored.
TWaiting WaitingLine() {
    auto said = std::make_shared<bool>(false);
    return [said](const std::string& message) {
        if (!*said) std::fprintf(stderr, "vantrel: %s (Ctrl+C cancels)\n", message.c_str());
        *said = true;
        return true;
    };
}

// How many runs of the journal a reprint looks through, newest first.
constexpr std::size_t ReprintRuns = 1000;

} // namespace

std::span<const OptionSpec> PrintOptions() { return kPrintOptions; }

int RunPrint(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kPrintOptions);
    if (options.Has("--help")) {
        std::fputs(PrintUsage, stdout);
        return ExitOk;
    }
    if (options.Has("--pdf") && options.Has("--printer")) throw UsageError("--pdf and --printer exclude each other");
    const TSeriesPlace place = SeriesPlaceOf(options);
    const bool dryRun = options.Has("--dry-run");
    const bool quiet = options.Has("--quiet");
    const bool reprint = options.Has("--reprint");
    const bool newSeries = options.Has("--new-series");
    if (options.Has("--packed") && !reprint) throw UsageError("--packed goes with --reprint");
    if (reprint) {
        for (const char* other : {"--prefix", "--value", "--increment", "--length", "--sheets", "--new-series"})
            if (options.Has(other))
                throw UsageError(std::string("--reprint prints labels of the journal as they were printed: ") + other +
                                 " does not go with it");
        if (options.Has("--start-label") && !options.Has("--packed"))
            throw UsageError("--start-label goes with --packed: otherwise a reprint puts its labels where they were");
    }
    std::int32_t startLabel = 1;
    if (options.Has("--start-label")) {
        startLabel = IntValue(options, "--start-label");
        if (startLabel < 1) throw UsageError("--start-label must be at least 1");
    }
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

    // Only a missing file means defaults; what it holds beyond the
    // numbering is never written, so its other bytes stay as they are.
    const TSettingsRead read = ReadPlaceSettings(place, newSeries);
    const bool fileRead = read.state == TSettingsState::Read;
    const SheetSettings stored = fileRead ? read.stored.record : DefaultSheetSettings();
    const vcl::TFont font = fileRead ? FontOfLogFont(read.stored.font) : DefaultBoxFont();
    SheetSettings settings = stored;
    ApplyOverrides(options, settings);
    // The job never goes over the series' own files.
    if (target.kind == TZrPrintTarget::PdfFile && !toStandardOutput &&
        TFileSeries(place.settings).IsSeriesFile(target.name))
        throw vcl::EFileError(
            vcl::Format("Cannot write the PDF file \"%s\": it is the settings file \"%s\", its lock or "
                        "its journal",
                        AbsolutePath(target.name).c_str(), read.path.c_str()));

    // Cells off the paper and an absurd count stop here, before Qt starts.
    CheckGridOnPaper(settings);
    (void)PrintLabelCount(settings);
    TSeriesOptions seriesOptions;
    if (!fileRead) seriesOptions.newFile = EncodeSettings(DefaultSheetSettings(), DefaultBoxFont());
    if (newSeries) seriesOptions.newSeries = TNumbering{stored.Prefix(), stored.value};
    const std::unique_ptr<TSeriesStore> store = OpenPlace(place, seriesOptions);
    store->SetWaiting(WaitingLine());

    std::string destination, journalTarget;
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
            destination = journalTarget = "standard output";
        } else if (target.kind == TZrPrintTarget::PdfFile) {
            destination = target.name;
            journalTarget = AbsolutePath(target.name);
        } else {
            // The queue by the name the spooler knows, the default one
            // included; an unreachable scheduler is named before anything else.
            target = {TZrPrintTarget::Queue, ResolvePrinter(target)};
            destination = "queue " + target.name;
            journalTarget = target.name;
        }
    }
    const TTargetKind journalKind = target.kind == TZrPrintTarget::PdfFile ? TTargetKind::File : TTargetKind::Queue;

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
    run.SetStartLabel(startLabel);
    TRunReport problems;
    auto progress = [](ProgressReport& report, int sheets) {
        return [&report, sheets](int sheetsDone, int, int) {
            report.Update(sheetsDone, sheets);
            return true;
        };
    };
    // The job's end: into its file or to the spooler, and to standard
    // output once whole.
    auto handOver = [&](TZrPrintJob& job) {
        return [&] {
            THandOverResult h = HandOverJob(job, target);
            if (!toStandardOutput || h.error) return h;
            h.report.file = "standard output";
            QFile file(QString::fromLocal8Bit(target.name.c_str()));
            if (!file.open(QIODevice::ReadOnly)) {
                h.report = THandOver::Failed(
                    vcl::Format("Cannot read the print job: %s", file.errorString().toLocal8Bit().data()));
                h.error = std::make_exception_ptr(vcl::EFileError(h.report.reason));
                return h;
            }
            try {
                WriteStandardOutput(file.readAll());
            } catch (const std::exception& e) {
                // Some of it may have gone out: its labels count as printed.
                h.report.reason = e.what();
                h.error = std::current_exception();
            }
            return h;
        };
    };
    auto warnings = [&](const TSeriesRunEnd& end) {
        for (const std::string& line : problems.Lines()) std::fprintf(stderr, "vantrel: warning: %s\n", line.c_str());
        if (!end.warning.empty()) std::fprintf(stderr, "vantrel: warning: %s\n", end.warning.c_str());
    };

    if (reprint) {
        // The labels as the journal says they were printed: their texts by
        // numbering the run forward, their symbology, their cells.
        run.PrepareRun(settings);
        const TReprint labels = FindReprint(store->LastRuns(ReprintRuns), *options.Value("--reprint"), settings.length);
        const TRunPlan plan =
            PrepareReprint(run, settings, labels, options.Has("--packed"), startLabel, journalKind, journalTarget);
        const std::int32_t at = plan.startLabel;
        if (dryRun) {
            run.CheckRun(font, problems);
            for (const std::string& line : problems.Lines()) std::printf("warning: %s\n", line.c_str());
            std::printf("reprint of %s: %s, first: %s, last: %s, from label %d on %s\n", labels.of.c_str(),
                        Plural(plan.labels, "label", "labels").c_str(), plan.first.c_str(), plan.last.c_str(), at,
                        Plural(run.SheetCount(), "sheet", "sheets").c_str());
            return ExitOk;
        }
        TZrPrintJob job(target, document, dpi);
        TReservation reservation = store->Reprint(plan, labels.of);
        ProgressReport report(quiet, "sheets");
        const TSeriesRunEnd end = FinishSeriesRun(*store, reservation, run, document, job, font, handOver(job),
                                                  progress(report, run.SheetCount()), &problems);
        report.Finish();
        warnings(end);
        if (!quiet)
            std::fprintf(stderr, "reprint of %s: %s\nthe series stays where it was, in %s\n", labels.of.c_str(),
                         Summary(plan, run.SheetCount(), destination).c_str(), store->Name().c_str());
        return ExitOk;
    }

    if (dryRun) {
        const TNumbering from = StartOf(options, settings, store->Current());
        settings.SetPrefix(from.prefix);
        settings.value = from.value;
        run.PrepareRun(settings);
        // Before the checks, which number the labels through.
        const TRunOutline expected = run.Outline();
        run.CheckRun(font, problems);
        for (const std::string& line : problems.Lines()) std::printf("warning: %s\n", line.c_str());
        if (expected.labels == 0) {
            std::printf("no labels\n");
        } else {
            std::printf("labels: %lld on %d sheet%s\nfirst: %s\nlast: %s\n", static_cast<long long>(expected.labels),
                        settings.pageNo, settings.pageNo == 1 ? "" : "s", expected.first.c_str(),
                        expected.last.c_str());
        }
        std::printf("next initial string: %s\nnext initial value: %d\n", expected.nextPrefix.c_str(),
                    expected.nextNumber);
        if (place.database.empty())
            std::printf("settings file: %s%s\n", AbsolutePath(place.settings).c_str(),
                        fileRead ? "" : " (none yet: the window's defaults)");
        else
            std::printf("series: %s\n", store->Name().c_str());
        if (const std::string course = CourseWarning(settings.increment); !course.empty())
            std::printf("warning: %s\n", course.c_str());
        return ExitOk;
    }

    // Refusals of the target (no such queue, a PDF path that cannot be
    // written) come before anything is reserved.
    TZrPrintJob job(target, document, dpi);
    if (const std::string course = CourseWarning(settings.increment); !course.empty())
        std::fprintf(stderr, "vantrel: warning: %s\n", course.c_str());
    TReservation reservation = store->Reserve([&](const TNumbering& now) {
        return PrepareSeriesRun(run, settings, now, StartOf(options, settings, now), journalKind, journalTarget,
                                startLabel);
    });
    ProgressReport report(quiet, "sheets");
    const TSeriesRunEnd end = FinishSeriesRun(*store, reservation, run, document, job, font, handOver(job),
                                              progress(report, run.SheetCount()), &problems);
    report.Finish();
    warnings(end);
    if (!quiet) {
        const TRunPlan& plan = reservation.plan;
        const std::string next =
            TSerialNumbering(plan.next.prefix, plan.next.value, settings.increment, settings.length).Take();
        std::fprintf(stderr, "%s\nnext label %s, kept in %s\n", Summary(plan, run.SheetCount(), destination).c_str(),
                     next.c_str(), store->Name().c_str());
    }
    return ExitOk;
}

} // namespace app::cli
