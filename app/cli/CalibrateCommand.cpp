// vantrel calibrate: the page that measures a printer, printed through its
// queue with the queue's calibration, which --save keeps.
#include "CommandLine.h"

#include "app/print/PrintService.h"
#include "app/runs/LabelDesign.h"
#include "app/runs/RunChoices.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/CupsLookup.h"
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <tuple>

namespace app::cli {

namespace {

// The third field of "-q" and "-h" is the long name under which ParseOptions files them, so
// RunCalibrate asks for "--quiet" and "--help" only, and "-q --quiet" counts as the same option
// given twice.
constexpr OptionSpec kCalibrateOptions[] = {
    {"--printer", true, {}, TValueKind::Queue},
    {"--paper", true, {}, TValueKind::Text, PaperNames},
    {"--offset", true},
    {"--scale", true},
    {"--save", false},
    {"--dpi", true},
    {"--cups-timeout", true},
    {"--quiet", false},
    {"-q", false, "--quiet"},
    {"--help", false},
    {"-h", false, "--help"},
};

} // namespace

// The first line must stay a complete synopsis by itself: after a usage error PrintError shows
// only the text up to the first line break. The whole text appears with --help.
const char* const CalibrateUsage =
    "Usage: vantrel calibrate [--printer QUEUE] [--offset X,Y] [--scale P] [--save] [OPTIONS]\n"
    "Prints a page with rulers along its edges, a grid and a cross 20 mm from\n"
    "both edges of each corner, with the queue's calibration (or the one given)\n"
    "applied, so that a ruler on the printed page shows how far off the printer\n"
    "puts what it is told. The page says how to turn what is measured into the\n"
    "calibration; --save keeps it for the queue, for every print to it from the\n"
    "window and from vantrel print (never for the preview or PDF files).\n"
    "  --printer QUEUE        the queue (default: the default printer)\n"
    "  --paper NAME           A3, A4, A5, A6, B5, C5, Letter or Legal (default A4)\n"
    "  --offset X,Y           print this many mm further right and down\n"
    "  --scale P              print the places this many per cent of their size\n"
    "  --save                 keep --offset and --scale as the queue's calibration\n"
    "  --dpi N                the resolution to draw for (default: the queue's)\n"
    "  --cups-timeout SECONDS\n"
    "                         give up when the print scheduler does not answer for\n"
    "                         this long (default 30, or VANTREL_CUPS_TIMEOUT)\n"
    "  -q, --quiet            no line on stderr about what was printed\n"
    "  -h, --help             this text\n";

std::span<const OptionSpec> CalibrateOptions() { return kCalibrateOptions; }

// The option values are checked one after another before the settings are loaded and
// PrintCalibration is called, so a usage error here ends the command before anything is printed or
// kept.
int RunCalibrate(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kCalibrateOptions);
    if (options.Has("--help")) {
        std::fputs(CalibrateUsage, stdout);
        return ExitOk;
    }
    // Without --printer the target stays as it is default-made. An empty name, as "--printer="
    // gives it, is refused instead of passing for that default.
    TZrPrintTarget target;
    if (const auto queue = options.Value("--printer")) {
        if (queue->empty()) throw UsageError(Said(Translate("app::cli", "--printer needs a queue name")));
        target = {TZrPrintTarget::Queue, *queue};
    }
    // An index into PaperItems. It later selects both the sheet handed to PrintCalibration and the
    // paper name in the report, so the two cannot differ.
    const int paperItem = options.Has("--paper") ? PaperValue(*options.Value("--paper")) : 1; // A4
    std::optional<double> dpi;
    if (options.Has("--dpi")) {
        dpi = IntValue(options, "--dpi");
        if (!vcl::IsPrintResolution(*dpi))
            throw UsageError(
                Said(Translate("app::cli", "--dpi must be %1 to %2"), vcl::MinDotsPerInch, vcl::MaxDotsPerInch));
    }
    if (options.Has("--cups-timeout")) {
        const std::int32_t seconds = IntValue(options, "--cups-timeout");
        if (seconds < 1 || seconds > MaxCupsTimeout)
            throw UsageError(Said(Translate("app::cli", "--cups-timeout must be 1 to %1 seconds"), MaxCupsTimeout));
        // The limit travels through the process environment and replaces one inherited from the
        // shell. It has to be set before PrintCalibration.
        qputenv("VANTREL_CUPS_TIMEOUT", QByteArray::number(seconds));
    }
    std::optional<std::pair<double, double>> offset;
    if (options.Has("--offset")) {
        offset = PairValue(options, "--offset", "X,Y");
        // The limit holds for each part by itself and in both directions, so an X within it does
        // not make up for a Y beyond it.
        if (std::abs(offset->first) > MaxCalibrationOffsetMm || std::abs(offset->second) > MaxCalibrationOffsetMm)
            throw UsageError(Said(Translate("app::cli", "--offset must be -%1 to %2 mm each way"),
                                  MaxCalibrationOffsetMm, MaxCalibrationOffsetMm));
    }
    std::optional<double> scale;
    if (options.Has("--scale")) {
        scale = FloatValue(options, "--scale");
        // Written as the negation of "within the range" because a NaN fails both comparisons and
        // is refused this way; testing for "below or above" would let it through.
        if (!(*scale >= MinCalibrationScale && *scale <= MaxCalibrationScale))
            throw UsageError(Said(Translate("app::cli", "--scale must be %1 to %2 per cent"), MinCalibrationScale,
                                  MaxCalibrationScale));
    }
    // One of the two is enough to save. With neither there is no new value to keep, so the command
    // stops before a page is printed.
    if (options.Has("--save") && !offset && !scale)
        throw UsageError(Said(Translate("app::cli", "--save needs --offset or --scale")));

    TPrintOptions print = PrintOptionsOf(LoadUserSettings());
    // These three are assigned even when their option is absent: an empty optional then replaces
    // whatever PrintOptionsOf took from the user's settings.
    print.dpi = dpi;
    print.offset = offset;
    print.scale = scale;
    // Declared outside the callback that fills it, so that the application object lives until
    // RunCalibrate returns and not just until the callback ends.
    std::unique_ptr<QGuiApplication> application;
    const TPrintDestination to = PrintCalibration(target, print, *PaperOfItem(paperItem), options.Has("--save"),
                                                  [&] { application = StartApplication(); });
    // The report uses the calibration that PrintCalibration hands back, not the options, so it has
    // numbers to show even for a part that was not given on the command line.
    const TCalibration& calibration = to.calibration;
    // The line goes to stderr. The offsets carry their sign, 1.5 showing as "+1.50", which tells
    // right and down from left and up; the scale has none, 100 showing as "100.00".
    if (!options.Has("--quiet"))
        std::fprintf(
            stderr, "%s\n",
            Said(options.Has("--save")
                     ? Translate("app::cli", "calibration page on %1 to queue %2: horizontal offset %3 mm, vertical "
                                             "offset %4 mm, scale %5 %, kept for the queue")
                     : Translate("app::cli", "calibration page on %1 to queue %2: horizontal offset %3 mm, vertical "
                                             "offset %4 mm, scale %5 %"),
                 PaperItems[static_cast<std::size_t>(paperItem)], to.journalName,
                 vcl::Format("%+.2f", calibration.offsetXMm), vcl::Format("%+.2f", calibration.offsetYMm),
                 vcl::Format("%.2f", calibration.scalePercent))
                .c_str());
    return ExitOk;
}

} // namespace app::cli
