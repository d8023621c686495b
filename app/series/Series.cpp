/*
 * Builds what either store needs without touching storage itself: the journal entries of
 * hand-overs and reprints, and the choice of the store. A location goes through IsDatabaseSeries
 * to one of the two constructors. The entry builders check or fill a reservation and return the
 * line for the store to write.
 */
#include "app/series/Series.h"

#include "app/series/FileSeries.h"
#include "app/series/Journal.h"
#include "app/series/PgSeries.h"

namespace app {

TSeriesCourse CourseOf(std::int32_t increment) {
    if (increment > 0) return TSeriesCourse::Rising;
    return increment == 0 ? TSeriesCourse::Repeating : TSeriesCourse::Falling;
}

// English, for the dry run's standard output; the window and the messages
// say CourseWarningText.
std::string CourseWarning(std::int32_t increment) {
    switch (CourseOf(increment)) {
    case TSeriesCourse::Repeating:
        return "The increment is 0: every label of this run carries the same serial, and the next run prints it again";
    case TSeriesCourse::Falling:
        return vcl::Format("The increment is %d: the serials fall, and later runs print serials printed before",
                           increment);
    default: return "";
    }
}

TJournalEntry TSeriesStore::HandOverEntry(const TReservation& r, const THandOver& handOver) {
    // r is const, so the flag is only tested here: a store calling this has to set finished itself
    // for the second report to raise.
    if (r.finished)
        throw vcl::Exception(vcl::Fill(vcl::TrLatin1("app::Series", "The run %1 was reported already"), {r.run}));
    if (!GivesBack(handOver) && handOver.result != TJournalResult::Sent)
        throw vcl::Exception(vcl::Fill(vcl::TrLatin1("app::Series", "A hand-over is sent, failed or cancelled, not %1"),
                                       {ResultName(handOver.result)}));
    TJournalEntry e = NewJournalEntry(r.run, handOver.result);
    e.job = handOver.job;
    e.file = handOver.file;
    e.reason = handOver.reason;
    return e;
}

TJournalEntry TSeriesStore::ReprintEntry(TReservation& r, const TRunPlan& plan, const std::string& of) {
    r.run = NewRunId();
    r.reprint = true;
    r.plan = plan;
    TJournalEntry e = NewJournalEntry(r.run, TJournalResult::Reprint);
    e.plan = plan;
    e.of = of;
    // Taken from the entry, so that the reservation and its journal line carry the same instant.
    r.time = e.time;
    return e;
}

bool IsLocalMessage(const std::exception& e) {
    return dynamic_cast<const vcl::EFileError*>(&e) || dynamic_cast<const ESeriesCancelled*>(&e);
}

bool IsDatabaseSeries(const std::string& where) {
    // Case-sensitive, and a key=value string such as host=db has neither prefix, so OpenSeries
    // takes it for a file path.
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::unique_ptr<TSeriesStore> OpenSeries(const std::string& where, const TSeriesOptions& options) {
    if (IsDatabaseSeries(where)) return std::make_unique<TPgSeries>(where, options);
    return std::make_unique<TFileSeries>(where, options.newFile);
}

} // namespace app
