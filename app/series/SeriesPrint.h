// A print run of the series: its block reserved before the job goes to the
// spooler, the hand-over reported after it, and reprints of what the
// journal says was printed. The window and the command line print through
// it. Unlike the store beside it, it stands above the runs: it prepares a
// TLabelRun from the stored numbering and finishes its print job.
#pragma once

#include "app/runs/LabelRun.h"
#include "app/series/Series.h"
#include "app/sheet/PrintJob.h"

#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace app {

// CourseWarning in the user's language, for the window and the messages;
// empty for a series that advances.
QString CourseWarningText(std::int32_t increment);

// Prepares run for a print of settings from the numbering from (where the
// series stood, unless the run starts elsewhere) and tells what it will
// print, as the reservation journals it. targetKind and target name where
// the job goes, as the journal shows it; startLabel is the run's first cell
// (from 1), as set on run.
TRunPlan PrepareSeriesRun(TLabelRun& run, SheetSettings settings, const TNumbering& stored, const TNumbering& from,
                          TTargetKind targetKind, const std::string& target, std::int32_t startLabel = 1);

// What a hand-over reports to the journal, and what it raised (raised
// again once the report is stored).
struct THandOverResult {
    THandOver report;
    std::exception_ptr error;
};

// Finishes job, which goes to target: the pages reach the spooler or their
// file. Reported Failed only when nothing can have got there: the file was
// not put in place, the scheduler could not be reached before the job was
// sent, or it answered with a refusal. When the job may have reached it (an
// answer lost on the way), it counts as sent, so that its labels are never
// given out again.
THandOverResult HandOverJob(TZrPrintJob& job, const TZrPrintTarget& target);

struct TSeriesRunEnd {
    bool cancelled = false; // through progress: nothing was sent, the block went back
    int job = 0;            // the spooler's job number
    bool takenBack = false;
    // The hand-over's report could not be stored; the block counts as used.
    std::string warning;
};

// The rest of a run whose block is reserved (or whose reprint is
// journalled): its pages made (PrintRun), handed over, and the hand-over
// reported. A run that raises or is cancelled before the hand-over reports
// Failed or Cancelled, which gives the block back; what the run or the
// hand-over raised is raised again after the report.
TSeriesRunEnd FinishSeriesRun(TSeriesStore& store, TReservation& reservation, TLabelRun& run, TZrDocument& document,
                              TZrPrintJob& job, const vcl::TFont& captionFont,
                              const std::function<THandOverResult()>& handOver, const RunProgress& progress = {},
                              TRunReport* report = nullptr);

// Labels of the journal to print again.
struct TReprint {
    TJournalRun run;                // the run they were printed by
    std::vector<std::string> texts; // in the run's order
    std::int64_t index = 0;         // the first one's place in the run, from 0
    TNumbering start, next;         // their own numbering: before the first, after the last
    // The first one's cell in the run (from 1), on sheets of the run's
    // labels; 0 when the journal does not say.
    std::int32_t startLabel = 0;
    std::string of; // what the journal says it reprints
};

// Whether a run of the journal printed its labels, or may have: a print
// run sent, or one whose hand-over was never reported.
bool PrintedRun(const TJournalRun& run);

// The labels what names: "FIRST..LAST" (texts, both printed by one run),
// one label's text, or a run of the journal by its id (or a start of it
// that only one run's id has). runs: the journal's, oldest first; only
// runs that printed (or may have) count. The labels are found by numbering
// the run's start values forward; length is the digit count for runs whose
// journal line lacks it. Raises naming what is not found.
TReprint FindReprint(const std::vector<TJournalRun>& runs, const std::string& what, std::int32_t length);

// Prepares run to print the labels again, in the symbology they had and
// drawn as they were (content, module, level, reduction and centring where
// the journal records them; resolution and calibration too when they go to
// the run's own queue or file): in their cells (as the journal says the run placed them, which needs
// sheets of as many labels), or packed from startLabel. Returns the plan
// the journal keeps of the reprint. Raises when the cells are not known
// or the sheet has another count of labels.
TRunPlan PrepareReprint(TLabelRun& run, SheetSettings settings, const TReprint& labels, bool packed,
                        std::int32_t startLabel, TTargetKind targetKind, const std::string& target);

// The journal's symbology name as the record numbers it; none when the
// name is empty or unknown.
std::optional<int> FormatOfJournal(const std::string& symbology);

} // namespace app
