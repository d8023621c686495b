// The numbering's store: where the series stands, the reservation of each
// run's block before its job goes to the spooler, and the print journal.
// One interface, kept in the settings file (TFileSeries) or in a PostgreSQL
// database shared by several print stations (TPgSeries).
//
// A run goes:
//   TReservation r = store.Reserve([&](const TNumbering& stored) { ...plan from stored... });
//   ...hand the job over...
//   store.Finish(r, THandOver::Sent(jobId));   // or Failed(reason), Cancelled()
// Reserve stores the numbering after the run durably and journals the block
// before it returns, so a crash after it leaves a gap, never a repeat.
// Failed and Cancelled take the block back when the series still stands
// where this run left it. The store knows nothing of the numbering rules:
// the planner works out what the run prints and where the series goes next.
#pragma once

#include "app/settings/SettingsFile.h"
#include "platform/SysUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What a series stores: the initial string (up to 24 ISO 8859-1
// characters) and the number of the next label.
struct TNumbering {
    std::string prefix;
    std::int32_t value = 0;
    friend bool operator==(const TNumbering&, const TNumbering&) = default;
};

// Only a rising series keeps the promise of no repeats; increment 0 repeats
// every serial, a negative one falls back over serials printed before.
enum class TSeriesCourse : std::uint8_t { Rising, Repeating, Falling };
TSeriesCourse CourseOf(std::int32_t increment);
// What a run says before printing (a confirmation in the window, a line on
// standard error); "" for a rising series.
std::string CourseWarning(std::int32_t increment);

enum class TTargetKind : std::uint8_t { Queue, File };

// How a run drew its labels, so that a reprint makes the same symbols: the
// content template, module and level of libzint's symbols, the resolution,
// the bar width reduction, the centring and the printer's calibration; the
// narrow module of linear symbols, Fit, and the page's turn to the printer.
struct TRunDrawing {
    bool known = false; // false: a journal line of an older program
    std::string content;
    double moduleMm = 0;
    std::string ecc;
    double dpi = 0;
    std::int32_t reduction = 0;
    bool centred = false;
    double offsetXMm = 0, offsetYMm = 0, scalePercent = 100;
    // None where the line is older than these: the reprint's own then.
    std::optional<double> linearModuleMm;
    std::optional<bool> fit;
    std::optional<int> turn; // degrees clockwise: 0, 90 or 180
    // A roll's labels centred on their pages (TLabelRun::SetCentredOnRoll);
    // none from a program that put them at the label's top.
    std::optional<bool> rollCentred;
    // Fitted and centred within what the printer prints of a roll's label
    // (TLabelRun::SetRollInPrintable); none: within the whole label.
    std::optional<bool> rollPrintable;
};

// What a run prints, worked out by the caller from the stored numbering.
struct TRunPlan {
    TNumbering start; // where the run starts; Reserve fills it in with the stored numbering
    TNumbering next;  // where the series stands after the run
    std::int64_t labels = 0;
    std::string first; // text of the first label
    std::string last;  // text of the last label
    std::int32_t increment = 1;
    std::string symbology; // as the window names it: "Code 128"
    TTargetKind targetKind = TTargetKind::Queue;
    std::string target; // queue name or file path
    // What a reprint needs to find the run's labels again and put them where
    // they were. from: the first label's numbering when the run did not start
    // where the series stood (a start given for that run alone); length: the
    // digit count; startLabel: the first label's cell on its sheet (from 1)
    // of perSheet cells. 0 where unknown (journals of older runs).
    std::optional<TNumbering> from;
    std::int32_t length = 0;
    std::int32_t startLabel = 0;
    std::int64_t perSheet = 0;
    // Set by the store when the question let a run print texts printed
    // before; journalled as "repeat".
    bool repeat = false;
    // Where the prefix rolls over in the run: the last label before it
    // (AS-9999) and the first after it (BS-0001); journalled as rolledFrom
    // and rollover. Empty when it does not.
    std::string rolledFrom, rollover;
    TRunDrawing drawing;
    // The numbering of the run's first label.
    const TNumbering& First() const { return from ? *from : start; }
};

// What a run whose prefix rolls over says before printing, in ISO 8859-1;
// "" when it does not.
std::string RolloverWarning(const TRunPlan& plan);

// What one journal line records.
enum class TJournalResult : std::uint8_t {
    Reserved,  // a print run's block, stored before the hand-over
    Reprint,   // labels printed again; the series did not move
    Set,       // the numbering set by hand (the window's boxes)
    Sent,      // the job reached the spooler or its file
    Failed,    // the hand-over failed
    Cancelled, // the hand-over was cancelled
};
const char* ResultName(TJournalResult result); // "reserved", "reprint", ...

// The report of a hand-over. Failed and Cancelled mean that nothing reached
// the spooler; when that is unknown, report Sent.
struct THandOver {
    TJournalResult result = TJournalResult::Sent;
    int job = 0;        // Sent to a queue: the CUPS job id
    std::string file;   // Sent to a file: the file written
    std::string reason; // Failed: why

    static THandOver SentToQueue(int job) { return {TJournalResult::Sent, job, {}, {}}; }
    static THandOver SentToFile(std::string file) { return {TJournalResult::Sent, 0, std::move(file), {}}; }
    static THandOver Failed(std::string reason) { return {TJournalResult::Failed, 0, {}, std::move(reason)}; }
    static THandOver Cancelled() { return {TJournalResult::Cancelled, 0, {}, {}}; }
};

// A reserved block (or a reprint) waiting for its hand-over's report.
struct TReservation {
    std::string run;  // ties the run's journal lines together
    std::string time; // when reserved, ISO 8601 UTC
    bool reprint = false;
    TRunPlan plan; // plan.start: the numbering the run started from
    bool finished = false;
};

// One line of the journal.
struct TJournalEntry {
    std::string time; // ISO 8601 UTC, milliseconds: 2026-12-21T01:02:03.456Z
    std::string run;
    TJournalResult result = TJournalResult::Reserved;
    std::string user;
    std::string host;
    // Reserved, Reprint and Set:
    TRunPlan plan;
    std::string of; // Reprint: what it reprints (a range or a run id)
    // Sent, Failed and Cancelled:
    int job = 0;
    std::string file;
    std::string reason;
    bool takenBack = false; // Failed or Cancelled: the block was given back
};

// One run of the journal: its first line and, once reported, its last.
struct TJournalRun {
    TJournalEntry start;              // result Reserved, Reprint or Set
    std::optional<TJournalEntry> end; // Sent, Failed or Cancelled
    // Reserved when the hand-over was never reported (the program died, or
    // the report could not be stored): the block counts as printed.
    TJournalResult Outcome() const { return end ? end->result : start.result; }
};

// Texts of a run that the journal records as printed before: the first and
// last of them in the run's order (as far as the run that printed the
// first one holds them), and that run, when the journal still names it.
struct TRepeat {
    std::string first, last;
    std::string run, time;
};
// Asked, under the series' lock and before anything is stored, when a run
// would print a text printed before: true prints it again (journalled as a
// repeat). Without a question such a run is refused.
using TRepeatQuestion = std::function<bool(const TRepeat& repeat)>;

// Called while another run holds the series: first when the wait begins,
// then about every 100 ms, with "waiting for the print on <series>".
// Returning false cancels the wait (ESeriesCancelled).
using TWaiting = std::function<bool(const std::string& message)>;
// Works out the run from the stored numbering; it may raise to stop the run
// before anything is stored (a series that cannot advance, say).
using TPlanner = std::function<TRunPlan(const TNumbering& stored)>;

class ESeriesCancelled : public vcl::Exception {
public:
    using Exception::Exception;
};

// A run stopped because it would print texts printed before.
class ESeriesRepeat : public vcl::Exception {
public:
    explicit ESeriesRepeat(TRepeat repeat);
    const TRepeat& Repeat() const { return FRepeat; }

private:
    TRepeat FRepeat;
};

// The database is out of reach or refused the request. File problems raise
// vcl::EFileError.
class ESeriesServer : public vcl::Exception {
public:
    using Exception::Exception;
};

class TSeriesStore {
public:
    virtual ~TSeriesStore() = default;

    // The settings file's path, or the server and series, for messages and titles.
    virtual std::string Name() const = 0;

    // The numbering as stored now.
    virtual TNumbering Current() = 0;

    // Under exclusive access: reads the stored numbering, gives it to
    // planner, stores plan.next durably and journals the block. Raises
    // (nothing stored) when the series cannot be read or written, the
    // planner raises, or the wait is cancelled.
    virtual TReservation Reserve(const TPlanner& planner) = 0;

    // Journals the hand-over. Failed and Cancelled give a print run's block
    // back when the series stands at plan.next; true when it was given back
    // (otherwise the block stays a gap, and the journal says so). A second
    // report of the same reservation raises.
    virtual bool Finish(TReservation& reservation, const THandOver& handOver) = 0;

    // Journals a reprint of labels printed before; the series does not move.
    // plan.start and plan.next are the reprinted labels' own numbering.
    virtual TReservation Reprint(const TRunPlan& plan, const std::string& of) = 0;

    // Sets the numbering by hand (the user typed a new start), only when it
    // still stands at seen; false, and nothing changed, when another run
    // moved it meanwhile. Journalled.
    virtual bool Set(const TNumbering& seen, const TNumbering& wanted) = 0;

    // The last count runs, oldest first.
    virtual std::vector<TJournalRun> LastRuns(std::size_t count) = 0;
    // The journal entries the last LastRuns passed over as impossible (a
    // label count no run has, say): the caller warns of them.
    std::size_t SkippedEntries() const { return FSkipped; }

    // Whether plan would print a text the journal records as printed
    // (the check Reserve makes, without reserving); none when not.
    virtual std::optional<TRepeat> PrintedBefore(const TRunPlan& plan) = 0;

    void SetWaiting(TWaiting waiting) { FWaiting = std::move(waiting); }
    void SetRepeatQuestion(TRepeatQuestion question) { FRepeatQuestion = std::move(question); }

protected:
    // Under the lock, before anything is stored: the first text of plan
    // printed before, from the store's index of printed texts.
    virtual std::optional<std::string> FirstPrinted(const TRunPlan& plan) = 0;
    // The repeat of firstText as the journal names it.
    TRepeat DescribeRepeat(const TRunPlan& plan, const std::string& firstText);
    // Raises ESeriesRepeat for a run that would print texts printed before,
    // unless the question lets it (plan.repeat is then set).
    void GuardRepeats(TRunPlan& plan);

    // The journal entry of a hand-over; raises for a second report or a
    // result that is no hand-over. Failed and Cancelled give back.
    static TJournalEntry HandOverEntry(const TReservation& reservation, const THandOver& handOver);
    // Makes reservation the reprint's and returns its journal entry.
    static TJournalEntry ReprintEntry(TReservation& reservation, const TRunPlan& plan, const std::string& of);
    static bool GivesBack(const THandOver& handOver) {
        return handOver.result == TJournalResult::Failed || handOver.result == TJournalResult::Cancelled;
    }

    TWaiting FWaiting;
    std::size_t FSkipped = 0;
    TRepeatQuestion FRepeatQuestion;
};

// Where a series lives: a settings file path, or a postgresql:// (or
// postgres://) connection string.
struct TSeriesOptions {
    // File: what a missing settings file starts with (the caller's defaults);
    // without it a missing file is an error (a mistyped name).
    std::optional<TSettingsBytes> newFile;
    // File: a missing settings file may start anew beside a journal that
    // records runs (a new series over the old journal).
    bool overJournal = false;
    // PostgreSQL: the series' name in the database, and the numbering a
    // series not yet there starts with (without it a missing one is an error).
    std::string seriesName = "default";
    std::optional<TNumbering> newSeries;
    // How the caller starts a series that is not there yet, for the message
    // that says so (ISO 8859-1: "--new-series starts it"); empty: in general words.
    std::string startsNew;
    int connectTimeoutSeconds = 10;
    int answerTimeoutSeconds = 30;
};
bool IsDatabaseSeries(const std::string& where);
std::unique_ptr<TSeriesStore> OpenSeries(const std::string& where, const TSeriesOptions& options = {});

} // namespace app
