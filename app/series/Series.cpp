/*
 * Holds what both kinds of store share: the warnings before a run, the journal entries for
 * hand-overs and reprints, and the check against printing old texts again. GuardRepeats asks the
 * derived store's FirstPrinted for a clash, and DescribeRepeat searches LastRuns for the run
 * behind it. The resulting TRepeat goes to the question or, on refusal, into ESeriesRepeat.
 * OpenSeries picks the store from the form of the address.
 */
#include "app/series/Series.h"

#include "app/series/FileSeries.h"
#include "app/series/Journal.h"
#include "app/series/PgSeries.h"
#include "app/series/PrintedIndex.h"
#include "platform/Utf8.h"

#include <limits>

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

std::string RolloverWarning(const TRunPlan& plan) {
    if (plan.rollover.empty()) return "";
    return vcl::Fill(vcl::Tr("app::Series", "The initial string rolls over in this run: %1 is followed by %2"),
                     {plan.rolledFrom.empty() ? std::string("...") : vcl::Latin1ToUtf8(plan.rolledFrom),
                      vcl::Latin1ToUtf8(plan.rollover)});
}

// Only builds the entry: r is const, so marking it finished is left to the caller, and the check
// for a second report depends on that mark.
TJournalEntry TSeriesStore::HandOverEntry(const TReservation& r, const THandOver& handOver) {
    if (r.finished) throw vcl::Exception(vcl::Fill(vcl::Tr("app::Series", "The run %1 was reported already"), {r.run}));
    if (!GivesBack(handOver) && handOver.result != TJournalResult::Sent)
        throw vcl::Exception(vcl::Fill(vcl::Tr("app::Series", "A hand-over is sent, failed or cancelled, not %1"),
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
    // Taken from the entry, so that the reservation and its journal line carry the same time.
    r.time = e.time;
    return e;
}

namespace {

std::string RepeatMessage(const TRepeat& r) {
    const std::string what =
        r.first == r.last
            ? vcl::Fill(vcl::Tr("app::Series", "The label %1 was printed before"), {vcl::Latin1ToUtf8(r.first)})
            : vcl::Fill(vcl::Tr("app::Series", "The labels %1 to %2 were printed before"),
                        {vcl::Latin1ToUtf8(r.first), vcl::Latin1ToUtf8(r.last)});
    if (r.run.empty()) return what;
    return what + vcl::Fill(vcl::Tr("app::Series", ", on %1 by the run %2"), {r.time, r.run});
}

} // namespace

// The base is initialised before FRepeat, so the message is built from repeat before its strings
// are moved away.
ESeriesRepeat::ESeriesRepeat(TRepeat repeat) : Exception(RepeatMessage(repeat)), FRepeat(std::move(repeat)) {}

TRepeat TSeriesStore::DescribeRepeat(const TRunPlan& plan, const std::string& firstText) {
    // The run is looked for among the recent ones first: a typed start
    // mostly falls back over the last few runs.
    const TJournalRun* by = nullptr;
    std::vector<TJournalRun> runs = LastRuns(1000);
    by = RunThatPrinted(runs, firstText);
    // Fewer than 1000 runs back means the journal has no older ones; exactly 1000 may be a cut, so
    // only then is the whole journal read. Replacing runs invalidates pointers into it, which is
    // harmless here because by is still null.
    if (!by && runs.size() == 1000) {
        runs = LastRuns(std::numeric_limits<std::size_t>::max());
        by = RunThatPrinted(runs, firstText);
    }
    return RepeatOf(plan, firstText, by);
}

void TSeriesStore::GuardRepeats(TRunPlan& plan) {
    const std::optional<std::string> first = FirstPrinted(plan);
    if (!first) return;
    const TRepeat repeat = DescribeRepeat(plan, *first);
    // With no question set, or one answered false, control falls through to the throw. An accepted
    // repeat changes only plan.repeat, so this must run before the plan is journalled.
    if (FRepeatQuestion && FRepeatQuestion(repeat)) {
        plan.repeat = true;
        return;
    }
    throw ESeriesRepeat(repeat);
}

bool IsDatabaseSeries(const std::string& where) {
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::unique_ptr<TSeriesStore> OpenSeries(const std::string& where, const TSeriesOptions& options) {
    if (IsDatabaseSeries(where)) return std::make_unique<TPgSeries>(where, options);
    return std::make_unique<TFileSeries>(where, options.newFile, options.overJournal);
}

} // namespace app
