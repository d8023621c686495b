/*
 * Takes a print from the chosen target to the sentence that reports it. A target is first resolved
 * to a TPrintDestination, which carries the resolution, calibration and papers; SetUpPrintRun
 * copies these into the label run. PrintSeries and PrintReprint then make the job before they
 * touch the store, so that a refused target uses up no numbers, and Finish draws the pages and
 * hands them over. CheckSeries and CheckReprint prepare the run the same way, but without a job or
 * a store. The remaining functions keep calibrations per queue and word the outcome.
 */
#include "app/print/PrintService.h"

#include "app/i18n/Translators.h"
#include "app/runs/CalibrationPage.h"
#include "app/runs/LabelDesign.h"
#include "app/runs/RunChoices.h"
#include "app/series/FileSeries.h"
#include "app/series/PgSeries.h"
#include "app/sheet/CupsLookup.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

// A relative path is resolved against the current directory, so the name the journal gets for a
// file does not depend on where the program was started.
std::string AbsolutePath(const std::string& path) {
    return QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath().toLocal8Bit().toStdString();
}

// The one choice of a print's resolution: the one asked for, else the one
// the destination tells, else ZPL's or a PDF file's.
double ResolutionOf(const TPrintOptions& o, std::optional<double> told, bool zpl) {
    return o.dpi.value_or(told.value_or(zpl ? o.zplDpi : o.pdfDpi));
}

// The queue's own correction and the one given over it; a PDF file's only
// when asked for.
TCalibration CalibrationFor(const TPrintDestination& to, const TPrintOptions& o) {
    // Reads kind, journalName and papersOf of the destination, so the callers fill these in before
    // they call it. A file made for a queue (forQueue) starts from that queue's stored correction;
    // the offset and scale given in the options replace it only with calibratePdf. A field that is
    // not given keeps the stored value: with a scale alone, the queue's offsets stay.
    TCalibration c;
    const bool queue = to.kind == TTargetKind::Queue;
    if (queue) c = CalibrationOfQueue(o.calibrations, to.journalName);
    if (!queue && !o.forQueue.empty()) c = CalibrationOfQueue(o.calibrations, to.papersOf);
    if (queue || o.calibratePdf) {
        if (o.offset) std::tie(c.offsetXMm, c.offsetYMm) = *o.offset;
        if (o.scale) c.scalePercent = *o.scale;
    }
    return c;
}

TPrintDestination FileDestination(const TZrPrintTarget& target, const TPrintOptions& o) {
    // The job never goes over what the print reads or keeps.
    RefuseOverInputs(target.name,
                     target.zpl ? QT_TRANSLATE_NOOP("app::PrintService", "the ZPL file")
                                : QT_TRANSLATE_NOOP("app::PrintService", "the PDF file"),
                     o.inputs);
    TPrintDestination to;
    to.target = target;
    // A ZPL file is of this kind too; target.zpl tells the two apart.
    to.kind = TTargetKind::File;
    to.journalName = AbsolutePath(target.name);
    to.dotsPerInch = ResolutionOf(o, std::nullopt, target.zpl);
    // A file made for a queue takes over that queue's papers and resolution, so it is laid out as
    // the queue's own job would be. The resolution set above is replaced: with no dpi asked for
    // and a queue telling 300, the file is drawn at 300, while an explicit dpi still wins.
    if (!o.forQueue.empty()) {
        const TPrinterQueue queue = LookUpQueue({TZrPrintTarget::Queue, o.forQueue});
        to.dotsPerInch = ResolutionOf(o, queue.dotsPerInch, target.zpl);
        to.papers = queue.papers;
        to.papersOf = queue.name;
        to.customSizes = queue.customSizes;
    }
    // Comes last because the correction is looked up by papersOf, which the block above sets.
    to.calibration = CalibrationFor(to, o);
    return to;
}

// The queue's paper for a page of width x height mm turned by turn on its
// way to the printer; raises as QueuePaper does.
std::optional<TQueueMedia> FedQueuePaper(const TPrintDestination& to, double width, double height, int turn) {
    // Just a quarter turn swaps the sides: a page of 100 x 50 mm is looked up as 50 x 100. With
    // custom sizes, a size that matches no paper gives an empty result instead of the exception
    // QueuePaper raises.
    if (turn != 90) return QueuePaper(to, width, height);
    // A quarter-turned roll label is the queue's paper as the printer feeds
    // it: else pdftopdf centres a page of whole dots on the driver's paper,
    // a part of a dot off, and every bar gains a dot. Where it offers none
    // of the label's size, the job asks for its own custom size; a queue
    // that takes none would centre the label on another paper.
    if (to.customSizes) return MatchMedia(to.papers, height, width);
    return QueuePaper(to, height, width);
}

// Reads the size from the document, so its paper has to be set before the job is made.
std::optional<TQueueMedia> PageOf(const TPrintDestination& to, const TZrDocument& document, int turn = 0) {
    return FedQueuePaper(to, document.PageWidth().GetAsMm(), document.PageHeight().GetAsMm(), turn);
}

// The end of a run once its job is made: the pages, the hand-over and its
// report.
TSeriesRunEnd Finish(TSeriesStore& store, TReservation& reservation, TLabelRun& run, TZrDocument& document,
                     TZrPrintJob& job, const vcl::TFont& font, const TPrintDestination& to, const TPrintHooks& hooks,
                     TRunReport& warnings) {
    // The hand-over goes in as a callback, so FinishSeriesRun decides when it happens and gets its
    // result; the handedOver hook sees that result first.
    return FinishSeriesRun(
        store, reservation, run, document, job, font,
        [&] {
            THandOverResult h = HandOverJob(job, to.target);
            if (hooks.handedOver) hooks.handedOver(h);
            return h;
        },
        hooks.progress, &warnings);
}

} // namespace

// Carries over just the choices kept in the user's settings. The other options, such as dpi, turn,
// offset or inputs, keep their defaults until the caller sets them for one print.
TPrintOptions PrintOptionsOf(const TUserSettings& user) {
    TPrintOptions o;
    o.pdfDpi = user.pdfDpi;
    o.centred = user.centreSymbol;
    o.linearModuleMm = user.linearModuleMm;
    o.fit = user.fit;
    o.barWidthReduction = user.barWidthReduction;
    o.calibrations = user.calibrations;
    return o;
}

namespace {

// A printer's own port: no spooler to ask, ZPL at the resolution given.
TPrintDestination SocketDestination(const TZrPrintTarget& target, const TPrintOptions& o) {
    TPrintDestination to;
    // ZPL whatever the given target's zpl flag says.
    to.target = {TZrPrintTarget::Socket, target.name, true};
    (void)SocketAddress(target.name);
    // Treated as a queue, so it gets a stored calibration like one, with the address as given for
    // its name. Its papers stay empty, which makes QueuePaper let every page size pass.
    to.kind = TTargetKind::Queue;
    to.journalName = target.name;
    to.dotsPerInch = ResolutionOf(o, std::nullopt, true);
    to.calibration = CalibrationFor(to, o);
    return to;
}

} // namespace

// Files and ports leave before the queue lookup. For a queue, the name LookUpQueue returns goes
// into the target, the journal and the calibration lookup alike, so a print to the default
// printer, given without a name, is kept under the same name as one that names the queue.
TPrintDestination ResolveDestination(const TZrPrintTarget& target, const TPrintOptions& o) {
    if (target.kind == TZrPrintTarget::PdfFile) return FileDestination(target, o);
    if (target.kind == TZrPrintTarget::Socket) return SocketDestination(target, o);
    const TPrinterQueue queue = LookUpQueue(target);
    TPrintDestination to;
    // A raw queue is most often a label printer's without a driver: a PDF
    // would reach it as bytes it cannot print, its serials used up.
    const bool zpl = target.zpl || queue.raw;
    to.target = {TZrPrintTarget::Queue, queue.name, zpl};
    to.kind = TTargetKind::Queue;
    to.journalName = queue.name;
    // The last argument matters only when neither the options nor the queue give a resolution; a
    // raw queue then falls back to zplDpi.
    to.dotsPerInch = ResolutionOf(o, queue.dotsPerInch, zpl);
    to.calibration = CalibrationFor(to, o);
    to.papers = queue.papers;
    to.papersOf = queue.name;
    to.customSizes = queue.customSizes;
    return to;
}

// An empty result means that no papers are known and nothing can be checked. A page that matches
// none of the known papers does not return: it raises vcl::EPrinter.
std::optional<TQueueMedia> QueuePaper(const TPrintDestination& to, double widthMm, double heightMm) {
    if (to.papers.empty()) return std::nullopt;
    if (std::optional<TQueueMedia> paper = MatchMedia(to.papers, widthMm, heightMm)) return paper;
    constexpr std::size_t Named = 8;
    std::string offers;
    // Keeps the message short: of ten papers the first eight are named, followed by ", ...".
    for (std::size_t i = 0; i < std::min(Named, to.papers.size()); ++i) {
        if (i > 0) offers += ", ";
        offers += to.papers[i].name;
    }
    if (to.papers.size() > Named) offers += ", ...";
    throw vcl::EPrinter(
        Message(QCoreApplication::translate("app::PrintService",
                                            "The queue \"%1\" offers no paper of %2 x %3 mm (it offers %4)"),
                to.papersOf, vcl::Format("%g", widthMm), vcl::Format("%g", heightMm), offers));
}

// Like ResolveDestination, but a queue is not looked up with LookUpQueue: its name stays as given,
// a raw queue is not turned to ZPL, and papers and customSizes keep their defaults, so no page
// size is refused.
TPrintDestination UnresolvedDestination(const TZrPrintTarget& target, const TPrintOptions& o) {
    if (target.kind == TZrPrintTarget::PdfFile) return FileDestination(target, o);
    if (target.kind == TZrPrintTarget::Socket) return SocketDestination(target, o);
    TPrintDestination to;
    to.target = target;
    to.kind = TTargetKind::Queue;
    to.journalName = target.name;
    // DefaultDotsPerInch is asked only when the options give no dpi, which would win anyway.
    to.dotsPerInch = ResolutionOf(o, o.dpi ? std::nullopt : DefaultDotsPerInch(target), target.zpl);
    to.calibration = CalibrationFor(to, o);
    return to;
}

// The parameter what is a source text, not a translated one: callers mark it with
// QT_TRANSLATE_NOOP in the context "app::PrintService", and it is translated here under that same
// context.
void RefuseOverInputs(const std::string& output, const char* what, const TRunInputs& inputs) {
    RefuseOutputOverInput(output, ToMessage(QCoreApplication::translate("app::PrintService", what)), inputs);
}

// A turn is applied once, either to the page by the job or to each label by the run. With turn 90
// and turnLabels set, this gives 0 and SetUpPrintRun hands 90 to the run; without turnLabels it is
// 90 here and 0 there. Applying both would turn the labels twice.
int PageTurn(const TPrintOptions& o) { return o.turnLabels ? 0 : o.turn; }

// Shared by the prints and the checks, so a check sees the layout the print would have. The
// callers run it before PrepareRun or PrepareReprint; a setting added for prints belongs here, or
// the checks would miss it.
void SetUpPrintRun(TLabelRun& run, const TPrintDestination& to, const TPrintOptions& o) {
    run.SetDotsPerInch(to.dotsPerInch);
    run.SetCheckDotsPerInch(0);
    run.SetCentred(o.centred);
    run.SetCentredOnRoll(true);
    run.SetRollInPrintable(true);
    run.SetLinearModuleMm(o.linearModuleMm);
    run.SetFit(o.fit);
    run.SetBarWidthReduction(o.barWidthReduction);
    run.SetCalibration(to.calibration);
    run.SetPrintableArea({to.papers, to.papersOf, o.printableMarginMm, PageTurn(o)});
    // A ZPL job takes its labels' images in order, on one thread.
    run.SetThreads(to.target.zpl ? 1 : o.threads);
    run.SetTurn(o.turnLabels ? o.turn : 0);
}

// The document must already have its paper, since the job's page is taken from it. An exception up
// to and including beforeReserve leaves the store untouched.
TPrintOutcome PrintSeries(TSeriesStore& store, TLabelRun& run, const SheetSettings& settings, TZrDocument& document,
                          const vcl::TFont& captionFont, const TPrintDestination& to, const TPrintOptions& options,
                          const std::function<TNumbering(const TNumbering& stored)>& from, std::int32_t startLabel,
                          const TPrintHooks& hooks, const std::string& movedFrom) {
    SetUpPrintRun(run, to, options);
    run.PrepareRun(settings);
    // Refusals of the target (no such queue, a PDF path that cannot be
    // written) come before anything is reserved.
    TZrPrintJob job(to.target, document, to.dotsPerInch, PageOf(to, document, PageTurn(options)));
    job.SetTurn(PageTurn(options));
    if (hooks.beforeReserve) hooks.beforeReserve();
    // The plan is made inside Reserve, from the numbering the store holds at that moment rather
    // than one read earlier. The callback from gets that numbering and returns the one to start
    // at, which lets the caller notice that the series has moved on meanwhile.
    TReservation reservation = store.Reserve([&](const TNumbering& stored) {
        TRunPlan plan = PrepareSeriesRun(run, settings, stored, from(stored), to.kind, to.journalName, startLabel);
        // Records the turn asked for, whether the page or the labels take it, so PageTurn would be
        // the wrong value here.
        plan.drawing.turn = options.turn;
        if (hooks.planned) hooks.planned(plan);
        return plan;
    });
    if (hooks.reserved) hooks.reserved(reservation.plan);
    // Done after the reservation, so a print refused earlier leaves the file's series as it was.
    // By now the numbers are reserved, so a file that cannot be marked gives a warning and the
    // print goes on.
    if (!movedFrom.empty()) {
        try {
            TFileSeries(movedFrom).MarkMoved(store.Name());
        } catch (const vcl::EFileError& e) {
            if (hooks.warning) hooks.warning(e.Message());
        }
    }
    TPrintOutcome out;
    // Fills out.warnings as well, and comes before the sheets are counted and the summary is
    // worded.
    out.end = Finish(store, reservation, run, document, job, captionFont, to, hooks, out.warnings);
    out.plan = reservation.plan;
    out.sheets = run.SheetCount();
    out.summary = PrintSummary(out.plan, out.sheets);
    return out;
}

std::string SeriesMovedFrom(TSeriesStore& store, const std::string& settingsFile,
                            const std::function<bool()>& startHere) {
    // Gives a name only for a database store whose series does not exist yet. In the other cases
    // startHere is not asked and the result is empty, which PrintSeries takes as nothing to mark.
    // A refusal by the user ends in ESeriesCancelled, not in an empty name.
    auto* pg = dynamic_cast<TPgSeries*>(&store);
    if (!pg || pg->Exists()) return {};
    if (!startHere())
        throw ESeriesCancelled(ToMessage(QCoreApplication::translate(
            "app::PrintService", "Nothing printed: the series was not started in the database")));
    // Started from the file's numbering: the file alone no longer prints it.
    return settingsFile;
}

TReprint ReprintLabels(const std::vector<TJournalRun>& runs, const std::string& what, const SheetSettings& settings) {
    return FindReprint(runs, what, settings.length);
}

// The counterpart of PrintSeries for labels printed before: the numbers come from the journal's
// runs through labels, so no numbering is asked for, and hooks.planned is not called.
TPrintOutcome PrintReprint(TSeriesStore& store, TLabelRun& run, const SheetSettings& settings, const TReprint& labels,
                           bool packed, std::int32_t startLabel, TZrDocument& document, const vcl::TFont& captionFont,
                           const TPrintDestination& to, const TPrintOptions& options, const TPrintHooks& hooks) {
    SetUpPrintRun(run, to, options);
    // Has to come before the job, which reads run.DotsPerInch() after it; to.dotsPerInch may
    // differ from that.
    TRunPlan plan = PrepareReprint(run, settings, labels, packed, startLabel, to.kind, to.journalName);
    plan.drawing.turn = options.turn;
    // At the resolution the run was drawn at, which the journal may set.
    TZrPrintJob job(to.target, document, run.DotsPerInch(), PageOf(to, document, PageTurn(options)));
    job.SetTurn(PageTurn(options));
    if (hooks.beforeReserve) hooks.beforeReserve();
    // Goes through Reprint instead of Reserve, with the plan already made and labels.of to tell
    // what is printed again.
    TReservation reservation = store.Reprint(plan, labels.of);
    if (hooks.reserved) hooks.reserved(reservation.plan);
    TPrintOutcome out;
    out.end = Finish(store, reservation, run, document, job, captionFont, to, hooks, out.warnings);
    out.plan = plan;
    out.sheets = run.SheetCount();
    out.summary = PrintSummary(out.plan, out.sheets);
    return out;
}

TPrintCheck CheckSeries(TLabelRun& run, SheetSettings settings, const TNumbering& from, const vcl::TFont& captionFont,
                        const TPrintDestination& to, const TPrintOptions& options) {
    SetUpPrintRun(run, to, options);
    // The paper the print would refuse, on the settings' paper as the job's
    // page, fed turned as the job's is.
    (void)FedQueuePaper(to, settings.pageWidth, settings.pageHeight, PageTurn(options));
    // PrepareRun reads the settings, so the start has to be in them first.
    settings.SetPrefix(from.prefix);
    settings.value = from.value;
    run.PrepareRun(settings);
    TPrintCheck check;
    // Before the checks, which number the labels through.
    check.outline = run.Outline();
    run.CheckRun(captionFont, check.warnings);
    check.sheets = run.SheetCount();
    return check;
}

// Fills check.plan and leaves check.outline at its default, the reverse of CheckSeries. The page
// size comes from the settings, as there is no document here; SetUpPrintPaper keeps the two equal.
TPrintCheck CheckReprint(TLabelRun& run, const SheetSettings& settings, const TReprint& labels, bool packed,
                         std::int32_t startLabel, const vcl::TFont& captionFont, const TPrintDestination& to,
                         const TPrintOptions& options) {
    SetUpPrintRun(run, to, options);
    (void)FedQueuePaper(to, settings.pageWidth, settings.pageHeight, PageTurn(options));
    TPrintCheck check;
    check.plan = PrepareReprint(run, settings, labels, packed, startLabel, to.kind, to.journalName);
    run.CheckRun(captionFont, check.warnings);
    check.sheets = run.SheetCount();
    return check;
}

// Uses no label run and no store, so no serials are involved. The page is drawn with the
// destination's calibration and is not turned, as PageOf is called without a turn.
void PrintCalibrationPage(const TPrintDestination& to, TZrPaperSize paper) {
    TZrDocument document;
    document.SetTitle("Vantrel calibration page");
    document.SetPaperSize(paper);
    TZrPrintJob job(to.target, document, to.dotsPerInch, PageOf(to, document));
    job.AddPage(CalibrationPage(document.PageWidth().GetAsMm(), document.PageHeight().GetAsMm(), to.dotsPerInch,
                                to.calibration, "queue " + to.journalName));
    job.Finish();
}

TPrintDestination PrintCalibration(const TZrPrintTarget& target, const TPrintOptions& options, TZrPaperSize paper,
                                   bool keep, const std::function<void()>& beforePrint) {
    // Comes before the printing, so that a refusal here costs no sheet.
    if (keep) RefuseUnknownUserSettingsFolder();
    // The queue by the name the spooler knows: calibrations are kept by it.
    const TPrintDestination to = ResolveDestination(target, options);
    if (beforePrint) beforePrint();
    PrintCalibrationPage(to, paper);
    // Reached only when the page was handed to the job and finished without an exception, so a
    // failed print leaves the stored correction as it was.
    if (keep) KeepCalibration(to.journalName, to.calibration);
    return to;
}

// Loads the settings afresh and changes one entry, so the user's other settings are written back
// as they were read. An earlier correction of the same queue is replaced. The values are not
// checked here; SaveCalibration does that before it calls this. The returned map includes the new
// entry, ready to replace a caller's copy.
std::map<std::string, TCalibration> KeepCalibration(const std::string& queue, const TCalibration& calibration) {
    TUserSettings user = LoadUserSettings();
    user.calibrations[queue] = calibration;
    SaveUserSettings(user);
    return user.calibrations;
}

std::map<std::string, TCalibration> SaveCalibration(const std::string& queue, const TCalibration& calibration) {
    if (!IsValidCalibration(calibration))
        throw vcl::Exception(
            ToMessage(QCoreApplication::translate("app::PrintService",
                                                  "A calibration of %1, %2 mm and %3 % is more than a printer needs")
                          .arg(calibration.offsetXMm)
                          .arg(calibration.offsetYMm)
                          .arg(calibration.scalePercent)));
    return KeepCalibration(queue, calibration);
}

// Foretells a print in words, using a label run of its own that is laid out but not drawn.
// Problems come back as text too: an exception derived from std::exception becomes the returned
// message, so a caller cannot tell a refusal from a summary by the type.
std::string WhatAPrintWouldBe(const SheetSettings& settings, const templates::TLabelTemplate* sheet,
                              const std::optional<std::vector<TListRow>>& rows, const std::string& listName, int sheets,
                              int startLabel, std::optional<std::int64_t> labels) {
    try {
        barcode::TKvBarcode bc;
        CellImage cell;
        TLabelRun run(bc, cell);
        run.SetTemplate(sheet ? std::optional(*sheet) : std::nullopt);
        run.SetStartLabel(startLabel);
        run.SetList(rows, listName);
        run.SetLabelCount(labels);
        // A copy, because pageNo is set to the number of sheets asked for.
        SheetSettings s = settings;
        s.pageNo = sheets;
        run.PrepareRun(s);
        // Start labels count from 1: on a sheet of 24 labels, 24 passes and 25 is refused. The
        // count per sheet is read after PrepareRun, which gets the settings it depends on.
        if (startLabel > run.LabelsPerSheet())
            return Message(
                QCoreApplication::translate("app::PrintService", "The start label %1 is not on a sheet of %2 labels"),
                startLabel, static_cast<long long>(run.LabelsPerSheet()));
        const TRunOutline outline = run.Outline();
        if (outline.labels == 0) return Message(QCoreApplication::translate("app::PrintService", "No labels to print"));
        std::string text = RunSummary(outline, run.SheetCount(), run.LabelsPerSheet());
        // With a list, the labels come from its rows, so no next serial is shown.
        if (!rows)
            text += Message(QCoreApplication::translate("app::PrintService", "; the series goes on at %1"),
                            vcl::TLatin1(TSerialNumbering(outline.nextPrefix, outline.nextNumber, settings.increment,
                                                          settings.length)
                                             .Take()));
        return text;
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Puts the plan into an outline so that a finished print is worded by the same RunSummary as the
// forecast in WhatAPrintWouldBe.
std::string PrintSummary(const TRunPlan& plan, int sheets) {
    TRunOutline outline;
    outline.labels = plan.labels;
    outline.first = plan.first;
    outline.last = plan.last;
    return RunSummary(outline, sheets, plan.perSheet);
}

namespace {

// The number is not padded: prefix "AB" and value 7 give "AB7". NextSeriesLabel gives the serial
// at the series' length instead.
QString Shown(const TNumbering& n) { return vcl::FromLatin1(n.prefix) + QString::number(n.value); }

} // namespace

// Built from up to three parts: the note about another program, the result with its warnings, and
// the warning from the end of the run. A cancelled or empty print skips the middle part, so the
// sentence can be empty.
std::string PrintedSentence(const TPrintOutcome& out, const TPrintDestination& to,
                            const std::optional<TNumbering>& elsewhere) {
    const TRunPlan& plan = out.plan;
    const TSeriesRunEnd& end = out.end;
    QString said;
    if (elsewhere)
        said = QCoreApplication::translate("app::PrintService",
                                           "Another program printed from the series: this print went on from %1, "
                                           "where it left it. ")
                   .arg(Shown(*elsewhere));
    if (!end.cancelled && plan.labels > 0) {
        const QString summary = FromMessage(out.summary);
        // Both texts go into one arg() call: chained calls would fill a "%2" inside the summary
        // with the name.
        said += (to.kind == TTargetKind::File
                     ? QCoreApplication::translate("app::PrintService", "Printed %1 to the PDF file %2")
                           .arg(summary, FromMessage(to.target.name))
                     : QCoreApplication::translate("app::PrintService", "Printed %1 to queue %2")
                           .arg(summary, FromMessage(to.journalName))) +
                QCoreApplication::translate("app::PrintService", "; the series goes on at %1").arg(Shown(plan.next));
        for (const std::string& line : out.warnings.Lines())
            said += QCoreApplication::translate("app::PrintService", "; warning: %1").arg(FromMessage(line));
        said += QStringLiteral(".");
    }
    if (!end.warning.empty()) said += QStringLiteral(" ") + FromMessage(end.warning);
    // Takes off the space that ends the note about another program, or the one that starts a lone
    // end warning.
    return ToMessage(said.trimmed());
}

// An empty text means the reprint was cancelled.
std::string ReprintedSentence(const TPrintOutcome& out) {
    if (out.end.cancelled) return {};
    return ToMessage(QCoreApplication::translate("app::PrintService",
                                                 "%1 labels, %2 to %3, printed again; the series stays where it "
                                                 "was.")
                         .arg(out.plan.labels)
                         .arg(vcl::FromLatin1(out.plan.first), vcl::FromLatin1(out.plan.last)));
}

// The prefix is first fitted to the stored code format, then written with the number at the stored
// length, so the result is the label as it would be printed, not the bare number.
std::string NextSeriesLabel(const TNumbering& next, const SheetSettings& stored) {
    return TSerialNumbering(PrefixForFormat(next.prefix, stored.codeFormat), next.value, stored.increment,
                            stored.length)
        .Take();
}

// The caller's own paper wins over the settings' pageSize. When pageSize names no known paper
// either, both the document and the settings stay untouched.
void SetUpPrintPaper(TZrDocument& document, SheetSettings& settings, const std::optional<TPaperMm>& ownPaper) {
    if (ownPaper) {
        document.SetCustomPaperSize(ownPaper->width, ownPaper->height);
    } else if (const std::optional<TZrPaperSize> paper = PaperOfItem(settings.pageSize)) {
        document.SetPaperSize(*paper);
    } else {
        return;
    }
    // Copied back from the document so that the checks, which read the settings, and the job,
    // which reads the document, work with the same page size.
    settings.pageHeight = document.PageHeight().GetAsMm();
    settings.pageWidth = document.PageWidth().GetAsMm();
}

} // namespace app
