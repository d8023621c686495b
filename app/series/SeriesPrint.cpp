/*
 * Carries a series print from its numbering to its journalled outcome, and turns journalled runs
 * back into labels to print again. PrepareSeriesRun prepares the run and describes it as a plan;
 * FinishSeriesRun then makes the pages, calls the hand-over and gives its report to the store
 * before raising again whatever failed. HandOverJob supplies such a report by judging, for a file,
 * a socket or a queue, whether labels may have got out. For a reprint, FindReprint numbers a
 * journalled run forward to recover its texts, and PrepareReprint feeds those to the run as a list
 * instead of numbering afresh.
 */
#include "app/series/SeriesPrint.h"

#include "app/i18n/Translators.h"
#include "app/runs/LabelDesign.h"
#include "app/runs/LabelList.h"
#include "app/runs/LabelRun.h"
#include "app/runs/Numbering.h"
#include "app/series/Journal.h"
#include "app/sheet/CupsLookup.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include "app/sheet/LibCups.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace app {

namespace {

// Throws the held exception again just to learn its type, since an exception_ptr cannot be
// inspected directly. The pointer must not be null.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

// The error_code overload keeps a failed lookup from raising; the path then stays as given. Dots
// are resolved in the text alone, so "/a/b/../c.pdf" becomes "/a/c.pdf".
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Whether libcups's last status, after a failed hand-over, is the
// scheduler's own refusal (or no request failed at all), so that no job can
// have come of it. libcups reports a connection that broke or went silent
// as an internal error or an unavailable service, whether or not the
// scheduler had taken the job by then.
bool NothingReachedTheScheduler() {
    // libcups keeps this status per thread and overwrites it with its next request, so it has to
    // be read before anything else talks to the scheduler.
    const ipp_status_t status = cupsLastError();
    // Codes below BAD_REQUEST are successes. From there up to the CUPS range at
    // AUTHENTICATION_CANCELED lie the scheduler's answers, of which the two named here are
    // ambiguous. Codes in the CUPS range itself yield false, so the job counts as possibly taken.
    return status < IPP_STATUS_ERROR_BAD_REQUEST ||
           (status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE &&
            status < IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED);
}

// Reports a run that stopped before its hand-over; what the run raised
// stands, with the report's own failure added to it.
void ReportStopped(TSeriesStore& store, TReservation& r, const THandOver& report) {
    // Returns normally when the report is stored, and the caller then raises its own exception
    // again. Only a failing store replaces that exception, by one that carries both messages.
    try {
        store.Finish(r, report);
    } catch (const std::exception& e) {
        throw vcl::Exception(Message(QCoreApplication::translate("app::SeriesPrint", "%1; its numbers stay used: %2"),
                                     report.reason, e.what()));
    }
}

// Compares against literal ranges, so the locale plays no part. An empty string is not hex, which
// keeps it from matching every run id as a prefix.
bool IsHex(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Folds only A to F, which is enough to compare run ids with text that has passed IsHex.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

static_assert(MaxJournalLabels == MaxLabelsPerRun, "the journal reader bounds label counts by the run's limit");

// The most labels one reprint gives, as many as a list may hold.
constexpr std::int64_t MaxReprintLabels = MaxListRows;

// The labels first to last (last empty: to the run's end) of a run, found
// by numbering it forward; false when first is not among them.
bool Collect(const TJournalRun& run, std::int32_t fallbackLength, const std::string& first, const std::string& last,
             TReprint& out) {
    // The journal keeps no list of texts, only the start values and the count, so the labels are
    // regenerated with the same numbering steps. A plan without labels has nothing to find.
    const TRunPlan& p = run.start.plan;
    if (p.labels < 1) return false;
    TSerialNumbering numbering(p.First().prefix, p.First().value, p.increment,
                               p.length > 0 ? p.length : fallbackLength);
    std::int64_t i = 0;
    for (; i < p.labels; ++i) {
        // Noted before Take and Advance, so that out.start is the numbering from which this very
        // label comes. An empty first accepts the run's first label at once.
        const TNumbering before{numbering.Prefix(), numbering.Number()};
        const std::string text = numbering.Take();
        numbering.Advance();
        if (first.empty() || text == first) {
            out.start = before;
            out.texts.push_back(text);
            break;
        }
    }
    // Nothing has been written to out up to here, so FindReprint can offer the same object to the
    // next run.
    if (i == p.labels) return false;
    out.index = i;
    // With last empty the loop ends at the run's final place; otherwise it ends as soon as the
    // newest text equals last. In a run of 5, asking for its third to fifth label starts at i = 2
    // and adds places 3 and 4. For a single label first equals last, and the body is not entered.
    while (!(last.empty() ? i + 1 == p.labels : out.texts.back() == last)) {
        // Running off the end raises instead of returning false: first was found here, so the
        // search must not slide on to an older run.
        if (++i == p.labels)
            throw vcl::Exception(
                Message(QCoreApplication::translate(
                            "app::SeriesPrint",
                            "The label %1 is not among those the run %2 printed after %3 (%4 labels, %5 to %6)"),
                        vcl::TLatin1(last), run.start.run, vcl::TLatin1(first), p.labels, vcl::TLatin1(p.first),
                        vcl::TLatin1(p.last)));
        // Checked before each addition, so texts cannot grow past the limit.
        if (static_cast<std::int64_t>(out.texts.size()) >= MaxReprintLabels)
            throw vcl::Exception(
                Message(QCoreApplication::translate("app::SeriesPrint", "A reprint gives at most %1 labels"),
                        MaxReprintLabels));
        out.texts.push_back(numbering.Take());
        numbering.Advance();
    }
    // The numbering has advanced past the last label taken, so this is where it would continue.
    out.next = {numbering.Prefix(), numbering.Number()};
    out.run = run;
    // Cells count from 1, hence the shift down and up around the remainder. A run that began in
    // cell 5 of 24 had its label with index 20 in (4 + 20) % 24 + 1 = 1, the first cell of a later
    // sheet. Without both values startLabel keeps its 0, which PrepareReprint takes as unknown.
    if (p.startLabel > 0 && p.perSheet > 0)
        out.startLabel = static_cast<std::int32_t>((p.startLabel - 1 + out.index) % p.perSheet + 1);
    return true;
}

// Reads the run's present settings, so it belongs after the last change to them; both callers take
// it after PrepareRun. The known flag is what PrepareReprint tests before it applies the rest.
TRunDrawing DrawingOf(const TLabelRun& run) {
    TRunDrawing d;
    d.known = true;
    d.content = run.ZintDesign().content;
    d.moduleMm = run.ZintDesign().moduleMm;
    d.ecc = run.ZintDesign().ecc;
    d.dpi = run.DotsPerInch();
    d.reduction = run.BarWidthReduction();
    d.centred = run.Centred();
    d.offsetXMm = run.Calibration().offsetXMm;
    d.offsetYMm = run.Calibration().offsetYMm;
    d.scalePercent = run.Calibration().scalePercent;
    d.linearModuleMm = run.LinearModuleMm();
    d.fit = run.Fit();
    d.rollCentred = run.CentredOnRoll();
    d.rollPrintable = run.RollInPrintable();
    return d;
}

} // namespace

bool PrintedRun(const TJournalRun& run) {
    // Looks at how the run's journal entry began, while Outcome below tells how it ended. A run
    // still at Reserved counts as printed, because its labels may exist on paper.
    if (run.start.result != TJournalResult::Reserved) return false;
    const TJournalResult outcome = run.Outcome();
    return outcome == TJournalResult::Reserved || outcome == TJournalResult::Sent;
}

TRunPlan PrepareSeriesRun(TLabelRun& run, SheetSettings settings, const TNumbering& stored, const TNumbering& from,
                          TTargetKind targetKind, const std::string& target, std::int32_t startLabel) {
    // The settings are a copy, so the caller's record keeps its own prefix and value. They are
    // replaced before PrepareRun, because the outline read afterwards must describe the run that
    // starts at from.
    settings.SetPrefix(from.prefix);
    settings.value = from.value;
    run.PrepareRun(settings);
    const TRunOutline outline = run.Outline();
    TRunPlan plan;
    plan.start = stored;
    // Recorded only when the run leaves the series' own place; plan.start holds that place either
    // way.
    if (from != stored) plan.from = from;
    plan.next = {outline.nextPrefix, outline.nextNumber};
    plan.labels = outline.labels;
    plan.first = outline.first;
    plan.last = outline.last;
    plan.increment = settings.increment;
    const std::vector<TSheetFormat>& formats = SheetFormats();
    // An index outside the table leaves the symbology empty instead of reading past the formats.
    if (settings.codeFormat >= 0 && static_cast<std::size_t>(settings.codeFormat) < formats.size())
        plan.symbology = formats[static_cast<std::size_t>(settings.codeFormat)].item;
    plan.targetKind = targetKind;
    plan.target = target;
    plan.length = settings.length;
    plan.startLabel = startLabel;
    plan.perSheet = run.LabelsPerSheet();
    plan.drawing = DrawingOf(run);
    // The run is numbered a second time only if its end shows another prefix than its start, so an
    // ordinary run is spared the loop.
    if (outline.labels > 0 && outline.nextPrefix != from.prefix) {
        // Where the prefix first rolls over, for the warning and the journal.
        TSerialNumbering numbering(from.prefix, from.value, settings.increment, settings.length);
        // The first label may roll over already: after the label before it.
        std::string before =
            from.prefix + FormatNumber(vcl::WrapAdd32(from.value, -settings.increment), settings.length);
        // The prefix is read before Take and compared after Advance, so a change in either step is
        // charged to the label just taken. That label becomes rollover, and the one before it
        // rolledFrom; for the first label this is the text computed above. With from.value 1000
        // and increment 1, that text carries the number 999.
        for (std::int64_t i = 0; i < outline.labels; ++i) {
            const std::string prefix = numbering.Prefix();
            const std::string text = numbering.Take();
            numbering.Advance();
            if (numbering.Prefix() != prefix) {
                plan.rolledFrom = before;
                plan.rollover = text;
                break;
            }
            before = text;
        }
    }
    return plan;
}

// What Finish raises is returned in error beside the report, not thrown, so that FinishSeriesRun
// can store the report first. Each kind of target has its own evidence: the file on disk, the
// bytes sent, or the status libcups left.
THandOverResult HandOverJob(TZrPrintJob& job, const TZrPrintTarget& target) {
    THandOverResult result;
    if (target.kind == TZrPrintTarget::PdfFile) {
        const std::string file = Absolute(target.name);
        // Taken before Finish, since the catch below can only recognise a new file by comparing it
        // with the old one.
        struct stat before {};
        const bool existed = ::stat(file.c_str(), &before) == 0;
        try {
            job.Finish();
            result.report = THandOver::SentToFile(file);
        } catch (...) {
            result.error = std::current_exception();
            // Put in place and then a failure (its folder's sync): the file
            // holds the labels all the same.
            struct stat after {};
            // A file that exists now and did not before, or that has another inode or device, has
            // been put in place despite the error. The same inode and device as before means the
            // old file still stands, and the report is Failed.
            const bool replaced = ::stat(file.c_str(), &after) == 0 &&
                                  (!existed || after.st_ino != before.st_ino || after.st_dev != before.st_dev);
            const std::string reason = MessageOf(result.error);
            result.report = replaced ? THandOver{TJournalResult::Sent, 0, file, reason} : THandOver::Failed(reason);
        }
        return result;
    }
    if (target.kind == TZrPrintTarget::Socket) {
        try {
            job.Finish();
            // A socket has no spooler behind it to number the job, so 0 stands for none.
            result.report = THandOver::SentToQueue(0);
        } catch (...) {
            result.error = std::current_exception();
            const std::string reason = MessageOf(result.error);
            // Some bytes reached the printer: it may print labels of them.
            result.report =
                job.AnythingSent() ? THandOver{TJournalResult::Sent, 0, {}, reason} : THandOver::Failed(reason);
        }
        return result;
    }
    try {
        // Asked first, so that a scheduler gone while the pages were made,
        // or a queue removed meanwhile, is known to have nothing.
        ResolvePrinter(target);
    } catch (...) {
        result.error = std::current_exception();
        result.report = THandOver::Failed(MessageOf(result.error));
        return result;
    }
    try {
        // The handler for file errors must come first. The general one consults the libcups
        // status, which says nothing about a failure of the job's own file.
        result.report = THandOver::SentToQueue(job.Finish());
    } catch (const vcl::EFileError&) {
        // The job's own file, before anything is sent.
        result.error = std::current_exception();
        result.report = THandOver::Failed(MessageOf(result.error));
    } catch (...) {
        result.error = std::current_exception();
        const std::string reason = MessageOf(result.error);
        // Only a clear refusal frees the numbers. In doubt the job is reported as Sent with job
        // number 0 and the reason, as a gap in the serials does less harm than a serial given out
        // twice.
        if (NothingReachedTheScheduler())
            result.report = THandOver::Failed(reason);
        else
            result.report = {TJournalResult::Sent, 0, {}, "the scheduler may have the job: " + reason};
    }
    return result;
}

// Each way out passes through one store.Finish call: a raised error, a cancel, or a completed
// hand-over. An error reaches the caller as an exception and not through TSeriesRunEnd, which
// describes only cancelled and successful runs.
TSeriesRunEnd FinishSeriesRun(TSeriesStore& store, TReservation& reservation, TLabelRun& run, TZrDocument& document,
                              TZrPrintJob& job, const vcl::TFont& captionFont,
                              const std::function<THandOverResult()>& handOver, const RunProgress& progress,
                              TRunReport* report) {
    TSeriesRunEnd end;
    bool done = false;
    try {
        // False means that the run was cancelled; errors arrive as exceptions.
        done = run.PrintRun(document, job, captionFont, progress, report);
    } catch (...) {
        // If ReportStopped itself raises, its combined message leaves from here and the bare throw
        // below is not reached.
        ReportStopped(store, reservation, THandOver::Failed(MessageOf(std::current_exception())));
        throw;
    }
    if (!done) {
        end.cancelled = true;
        try {
            // A report that cannot be stored becomes a warning here, since the cancel itself
            // worked and nothing was printed.
            end.takenBack = store.Finish(reservation, THandOver::Cancelled());
        } catch (const std::exception& e) {
            end.warning = Message(
                QCoreApplication::translate("app::SeriesPrint", "The cancelled run's numbers stay used: %1"), e.what());
        }
        return end;
    }
    // Called only once all pages are made. It should return its failures in error, because an
    // exception thrown from it would bypass the report below.
    const THandOverResult h = handOver();
    try {
        end.takenBack = store.Finish(reservation, h.report);
    } catch (const std::exception& e) {
        // With both the hand-over and its report failed, one exception tells of both. If only the
        // report failed, the labels are out, so the run ends normally with a warning.
        if (h.error)
            throw vcl::Exception(
                Message(QCoreApplication::translate("app::SeriesPrint", "%1; its numbers stay used: %2"),
                        MessageOf(h.error), e.what()));
        end.warning =
            Message(QCoreApplication::translate(
                        "app::SeriesPrint",
                        "The print went out, but its report could not be journalled (its numbers stay used): %1"),
                    e.what());
    }
    // Raised only now that the report is stored.
    if (h.error) std::rethrow_exception(h.error);
    end.job = h.report.job;
    return end;
}

QString CourseWarningText(std::int32_t increment) {
    switch (CourseOf(increment)) {
    case TSeriesCourse::Repeating:
        return QCoreApplication::translate("app::SeriesPrint", "The increment is 0: every label of this run carries "
                                                               "the same serial, and the next run prints it again");
    case TSeriesCourse::Falling:
        return QCoreApplication::translate(
                   "app::SeriesPrint",
                   "The increment is %1: the serials fall, and later runs print serials printed before")
            .arg(increment);
    default: return {};
    }
}

TReprint FindReprint(const std::vector<TJournalRun>& runs, const std::string& what, std::int32_t length) {
    // These point into runs, which has to outlive them. Newest first means that a text printed by
    // several runs is taken from the latest.
    std::vector<const TJournalRun*> printed; // newest first
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (PrintedRun(*it)) printed.push_back(&*it);
    TReprint out;
    const auto dots = what.find("..");
    // Four or more hex digits are tried as a run id before they are read as a label. A label text
    // such as "1234" still works if no run id starts with it, as control then falls through to the
    // label search.
    if (dots == std::string::npos && IsHex(what) && what.size() >= 4) {
        std::vector<const TJournalRun*> matches;
        // rfind with position 0 tests only the beginning of the id, and both sides are folded so
        // that case does not matter.
        for (const TJournalRun* r : printed)
            if (Lower(r->start.run).rfind(Lower(what), 0) == 0) matches.push_back(r);
        if (matches.size() > 1)
            throw vcl::Exception(Message(
                QCoreApplication::translate("app::SeriesPrint",
                                            "%1 runs of the journal have an id that starts with %2: give more of it"),
                matches.size(), vcl::TLatin1(what)));
        // Both ends are left empty, which makes Collect take the run from its first label to its
        // last.
        if (matches.size() == 1) {
            Collect(*matches[0], length, {}, {}, out);
            out.of = "run " + matches[0]->start.run;
            return out;
        }
    }
    // Without dots both ends are the same text, a range of one label. "A0005..A0009" splits into
    // its two texts, and "..A0009" has an empty first and is refused below.
    const std::string first = dots == std::string::npos ? what : what.substr(0, dots);
    const std::string last = dots == std::string::npos ? what : what.substr(dots + 2);
    if (first.empty() || last.empty())
        throw vcl::Exception(Message(QCoreApplication::translate(
            "app::SeriesPrint", "A reprint names its labels as FIRST..LAST, one label, or a run of the journal")));
    // The first run that contains the first label settles the search: it either returns the range
    // or raises because last does not follow.
    for (const TJournalRun* r : printed) {
        if (Collect(*r, length, first, last, out)) {
            // Label texts are held in Latin-1, while this description is UTF-8 like the messages.
            out.of = vcl::Latin1ToUtf8(dots == std::string::npos ? first : first + ".." + last);
            return out;
        }
    }
    throw vcl::Exception(
        Message(QCoreApplication::translate("app::SeriesPrint", "No run of the journal printed the label %1"),
                vcl::TLatin1(first)));
}

TRunPlan PrepareReprint(TLabelRun& run, SheetSettings settings, const TReprint& labels, bool packed,
                        std::int32_t startLabel, TTargetKind targetKind, const std::string& target) {
    const TRunPlan& original = labels.run.start.plan;
    // A symbology that the table does not know leaves the caller's own format in place.
    if (const std::optional<int> format = FormatOfJournal(original.symbology)) settings.codeFormat = *format;
    // Drawn as the run drew them, where the journal says how; the
    // resolution and the calibration are the target's, so they are the
    // run's only where the reprint goes where the run went.
    // A roll's labels where the run put them: an older program's at the
    // label's top, which the checks may refuse where it cannot print.
    run.SetCentredOnRoll(original.drawing.rollCentred.value_or(false));
    // And within the whole label where the run did not fit and centre them
    // in what its printer prints.
    run.SetRollInPrintable(original.drawing.rollPrintable.value_or(false));
    // The optional values are applied only where the journal recorded them; otherwise the run
    // keeps what it has.
    if (const TRunDrawing& d = original.drawing; d.known) {
        run.SetZintDesign({d.content, d.moduleMm, d.ecc});
        run.SetBarWidthReduction(d.reduction);
        run.SetCentred(d.centred);
        if (d.linearModuleMm) run.SetLinearModuleMm(*d.linearModuleMm);
        if (d.fit) run.SetFit(*d.fit);
        if (targetKind == original.targetKind && target == original.target) {
            run.SetDotsPerInch(d.dpi);
            run.SetCalibration({d.offsetXMm, d.offsetYMm, d.scalePercent});
        }
    }
    // A list left from earlier use is dropped before this first preparation, which serves to learn
    // how many labels these settings put on a sheet.
    run.SetList(std::nullopt);
    run.PrepareRun(settings);
    std::int32_t at = startLabel;
    if (!packed) {
        // Keeping the cells needs a known first cell and an equal count per sheet. Cell 20 of a
        // 24-label sheet has no counterpart on one of 12, so such a reprint is refused instead of
        // shifted.
        if (labels.startLabel == 0)
            throw vcl::Exception(
                Message(QCoreApplication::translate(
                            "app::SeriesPrint",
                            "The journal does not say where the run %1 put its labels: reprint them packed"),
                        labels.run.start.run));
        if (original.perSheet != run.LabelsPerSheet())
            throw vcl::Exception(
                Message(QCoreApplication::translate("app::SeriesPrint",
                                                    "The run %1 printed sheets of %2 labels, these settings have %3: "
                                                    "reprint its labels packed, or with that run's sheet"),
                        labels.run.start.run, original.perSheet, run.LabelsPerSheet()));
        at = labels.startLabel;
    }
    std::vector<TListRow> rows;
    rows.reserve(labels.texts.size());
    // Rows are numbered from 1.
    for (std::size_t i = 0; i < labels.texts.size(); ++i) rows.push_back({labels.texts[i], static_cast<int>(i + 1)});
    run.SetList(std::move(rows), "the reprint of " + labels.of);
    run.SetStartLabel(at);
    // Prepared again because the list and the start cell have changed since the first time; the
    // plan below reads the run in this final state.
    run.PrepareRun(settings);
    TRunPlan plan;
    // Filled from the labels found and the original plan, not from the run's outline as in
    // PrepareSeriesRun. Start, increment and length together let the same texts be numbered
    // forward again.
    plan.labels = static_cast<std::int64_t>(labels.texts.size());
    plan.first = labels.texts.front();
    plan.last = labels.texts.back();
    plan.start = labels.start;
    plan.next = labels.next;
    plan.increment = original.increment;
    plan.symbology = original.symbology;
    plan.targetKind = targetKind;
    plan.target = target;
    plan.length = original.length;
    plan.startLabel = at;
    plan.perSheet = run.LabelsPerSheet();
    plan.drawing = DrawingOf(run);
    return plan;
}

// The reverse of the table lookup in PrepareSeriesRun. Names must match exactly, and the first
// match wins.
std::optional<int> FormatOfJournal(const std::string& symbology) {
    const std::vector<TSheetFormat>& formats = SheetFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].item == symbology) return static_cast<int>(i);
    return std::nullopt;
}

} // namespace app
