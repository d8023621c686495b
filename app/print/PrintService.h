// The one print service. Given what to print (a run of the series, a list,
// or a reprint of the journal's labels), where (a queue or a PDF file) and
// one options value, it finds the queue and its resolution over one
// scheduler connection, keeps a file it writes off the print's inputs, sets
// the run up (resolution, calibration, bar width reduction, centring),
// reserves, hands over, reports and sums up (the window's sentences too).
// The window and the command line only collect the inputs and call it,
// asking their questions through its hooks; it knows no widget.
#pragma once

#include "app/runs/LabelRun.h"
#include "app/series/OutputGuard.h"
#include "app/series/SeriesPrint.h"
#include "app/settings/Calibration.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/Document.h"
#include "app/sheet/PrintJob.h"
#include "app/templates/LabelTemplate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// How a print is made, whoever asks for it.
struct TPrintOptions {
    // The resolution asked for; none: the queue's default, or pdfDpi for a
    // PDF file and a queue that does not say.
    std::optional<double> dpi;
    int pdfDpi = 600;
    // ZPL's when neither it nor the queue says: most label printers'.
    int zplDpi = 203;
    bool centred = false;
    // The narrow module of linear symbols (0: NominalModuleMm), and each
    // symbol fitted to its label (TLabelRun::SetFit).
    double linearModuleMm = 0;
    bool fit = false;
    int barWidthReduction = 0; // dots
    // The margin a destination that tells no printable area (a PDF file, a
    // raw queue) keeps free all round.
    double printableMarginMm = 0;
    // A PDF file drawn for this queue, which is not printed to: its
    // resolution, papers, printable area and own correction.
    std::string forQueue;
    int threads = 0; // a print run's; 0: as many as the machine has
    // The queues' own corrections, as kept.
    std::map<std::string, TCalibration> calibrations;
    // A correction given for this print, over the queue's own; a PDF file
    // takes it only with calibratePdf.
    std::optional<std::pair<double, double>> offset;
    std::optional<double> scale;
    bool calibratePdf = false;
    // The pages turned clockwise on their way to the printer (0, 90, 180):
    // a roll's label laid out across and fed along.
    int turn = 0;
    // The turn is each label's within its cell instead (a sheet's labels):
    // the pages go as they are.
    bool turnLabels = false;
    // The files the print reads beyond those every print protects, which a
    // PDF or ZPL file it writes may not replace.
    TRunInputs inputs;
};

// The options as the user's settings hold them.
TPrintOptions PrintOptionsOf(const TUserSettings& user);

// How the pages themselves turn on their way to the printer (0, 90 or 180
// clockwise): a roll's by its turn, a sheet's never (its labels turn in
// their cells). The printable area of the paper as fed is turned by it.
int PageTurn(const TPrintOptions& options);

// Where a print goes, resolved.
struct TPrintDestination {
    TZrPrintTarget target; // a queue by the spooler's name, or the file
    TTargetKind kind = TTargetKind::Queue;
    std::string journalName; // the queue, or the file's absolute path
    double dotsPerInch = 0;
    TCalibration calibration;
    // The papers the queue offers, as its driver declares them; none for a
    // raw queue or a PDF file.
    std::vector<TQueueMedia> papers;
    std::string papersOf;    // the queue they are of, for messages
    bool customSizes = true; // whether it takes sizes of its own
};

// The queue's paper for a page of widthMm x heightMm: none where the
// destination offers no papers. Raises vcl::EPrinter where it offers others
// only, naming them: a page the spooler would fit onto another paper
// would lose the dots its labels were drawn on.
std::optional<TQueueMedia> QueuePaper(const TPrintDestination& to, double widthMm, double heightMm);

// The queue by the name the spooler knows and its resolution, over one
// connection to the scheduler (a silent one costs one timeout); a PDF file
// by its absolute path. Raises vcl::EPrinter as ResolvePrinter does, and
// vcl::EFileError for a file that would replace one of the options' inputs.
TPrintDestination ResolveDestination(const TZrPrintTarget& target, const TPrintOptions& options);
// The same without finding the queue, for a run that checks and does not
// print: a scheduler that is not there gives the resolution of a PDF file.
TPrintDestination UnresolvedDestination(const TZrPrintTarget& target, const TPrintOptions& options);

// Raises vcl::EFileError when output would replace one of inputs or a file
// every print protects (RefuseOutputOverInput); what names the output, a
// text of the app::PrintService context (QT_TRANSLATE_NOOP).
void RefuseOverInputs(const std::string& output, const char* what, const TRunInputs& inputs);

// The run drawn for the destination: its resolution, calibration, bar
// width reduction, centring and threads.
void SetUpPrintRun(TLabelRun& run, const TPrintDestination& to, const TPrintOptions& options);

// Where the caller takes part in a print.
struct TPrintHooks {
    RunProgress progress;
    // Just before the block is reserved (or the reprint journalled).
    std::function<void()> beforeReserve;
    // A run's plan under the series' lock, before anything is stored: what
    // it raises stops the print with nothing reserved (a question's no).
    std::function<void(const TRunPlan&)> planned;
    // Once it is, with what was reserved: the wait for another print is over.
    std::function<void(const TRunPlan&)> reserved;
    // After the hand-over, before it is reported (the command line's copy
    // of the file to standard output).
    std::function<void(THandOverResult&)> handedOver;
    // A warning on the way that does not stop the print, in the locale's
    // encoding.
    std::function<void(const std::string&)> warning;
};

struct TPrintOutcome {
    TRunPlan plan;
    TSeriesRunEnd end;
    TRunReport warnings;
    int sheets = 0;
    // "144 labels, KORVA-0010 to KORVA-0153, on 2 sheets", in ISO 8859-1.
    std::string summary;
};

// A print run of the series (or of the run's list) from settings: from
// gives the numbering it starts at for where the series stands. movedFrom:
// the settings file a series new in the database was started from, marked
// as moved there once the run is reserved (TFileSeries::MarkMoved), so that
// the file alone does not print it again; a mark that cannot be made is a
// warning.
TPrintOutcome PrintSeries(TSeriesStore& store, TLabelRun& run, const SheetSettings& settings, TZrDocument& document,
                          const vcl::TFont& captionFont, const TPrintDestination& to, const TPrintOptions& options,
                          const std::function<TNumbering(const TNumbering& stored)>& from, std::int32_t startLabel,
                          const TPrintHooks& hooks = {}, const std::string& movedFrom = {});

// Before a print run on store, whose numbering came from settingsFile: a
// series its database does not hold yet is started there only when
// startHere (the caller's question) says so, else ESeriesCancelled. Gives
// the file for PrintSeries to mark as moved there (movedFrom), or nothing
// for a series that needs no start.
std::string SeriesMovedFrom(TSeriesStore& store, const std::string& settingsFile,
                            const std::function<bool()>& startHere);

// The labels of the journal's runs (oldest first) that what names for a
// reprint, as FindReprint finds them: "FIRST..LAST", one label's text or a
// run's id (or its start); numbered forward at the settings' digit count
// where a run's journal line lacks it.
TReprint ReprintLabels(const std::vector<TJournalRun>& runs, const std::string& what, const SheetSettings& settings);

// The labels of the journal printed again, as PrepareReprint places them;
// the series stays where it is. The pages turn as options.turn says: a
// run's journalled turn lays out its roll's template, which is the caller's.
TPrintOutcome PrintReprint(TSeriesStore& store, TLabelRun& run, const SheetSettings& settings, const TReprint& labels,
                           bool packed, std::int32_t startLabel, TZrDocument& document, const vcl::TFont& captionFont,
                           const TPrintDestination& to, const TPrintOptions& options, const TPrintHooks& hooks = {});

// A print checked and not made (a dry run): what it would number, and the
// warnings of its labels' checks; it raises what the print would refuse.
struct TPrintCheck {
    TRunOutline outline; // of a run of the series
    TRunPlan plan;       // of a reprint
    TRunReport warnings;
    int sheets = 0;
};
TPrintCheck CheckSeries(TLabelRun& run, SheetSettings settings, const TNumbering& from, const vcl::TFont& captionFont,
                        const TPrintDestination& to, const TPrintOptions& options);
TPrintCheck CheckReprint(TLabelRun& run, const SheetSettings& settings, const TReprint& labels, bool packed,
                         std::int32_t startLabel, const vcl::TFont& captionFont, const TPrintDestination& to,
                         const TPrintOptions& options);

// The calibration page on paper, to the destination with its calibration.
void PrintCalibrationPage(const TPrintDestination& to, TZrPaperSize paper);

// The calibration page on paper to the queue of target (ResolveDestination),
// with the queue's calibration or the one options give over it; with keep,
// that calibration is kept for the queue once the page went out, in the
// user settings as they stand then. A keep that would have no user
// settings folder is refused before anything is printed. beforePrint runs
// once the queue is found (the command line starts its application).
TPrintDestination PrintCalibration(const TZrPrintTarget& target, const TPrintOptions& options, TZrPaperSize paper,
                                   bool keep, const std::function<void()>& beforePrint = {});

// The queue's calibration kept in the user settings as they stand now,
// every other setting as it is: another program may have kept its own
// since this one read them. Gives the calibrations kept.
std::map<std::string, TCalibration> KeepCalibration(const std::string& queue, const TCalibration& calibration);

// The same for a calibration chosen in the window, first held to the
// bounds a printer needs (vcl::Exception beyond them).
std::map<std::string, TCalibration> SaveCalibration(const std::string& queue, const TCalibration& calibration);

// What a print of sheets from startLabel would be, worked out as the print
// run numbers and without drawing ("144 labels, KORVA-0010 to KORVA-0153,
// on 2 sheets; the series goes on at KORVA-0154"), or why it would be
// refused; in ISO 8859-1. sheet: a bought sheet, or null for the grid;
// rows: a list's labels instead of the series; labels: so many labels
// instead of whole sheets.
std::string WhatAPrintWouldBe(const SheetSettings& settings, const templates::TLabelTemplate* sheet,
                              const std::optional<std::vector<TListRow>>& rows, const std::string& listName, int sheets,
                              int startLabel, std::optional<std::int64_t> labels = std::nullopt);

// The summary of a plan's labels on sheets.
std::string PrintSummary(const TRunPlan& plan, int sheets);

// The window's words for a print run of the series to, from the summary
// the command line says in its own: "Printed 144 labels, KORVA-0010 to
// KORVA-0153, on 2 sheets to queue Capture; the series goes on at
// KORVA-0154; warning: ...", after where another program had left the
// series (elsewhere), if it had, and before the end's own warning.
std::string PrintedSentence(const TPrintOutcome& out, const TPrintDestination& to,
                            const std::optional<TNumbering>& elsewhere);

// The window's words for a reprint that ended as out says: "4 labels,
// KORVA-0012 to KORVA-0015, printed again; the series stays where it
// was."; none for one cancelled.
std::string ReprintedSentence(const TPrintOutcome& out);

// The label the next plain run of the series starts with, after a run that
// left it at next: under the settings file's own increment, digit count
// and format (stored), whatever the run's own options were; in ISO 8859-1.
std::string NextSeriesLabel(const TNumbering& next, const SheetSettings& stored);

// The document's paper for a print of settings, and the record's page size
// as the paper gives it: a roll's own paper (ownPaper), else the paper of
// the settings' paper item; a custom item leaves both as they are.
void SetUpPrintPaper(TZrDocument& document, SheetSettings& settings, const std::optional<TPaperMm>& ownPaper);

} // namespace app
