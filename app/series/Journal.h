// The print journal: one JSON object per line, append-only, each line
// synced before the run goes on. The same objects fill the journal table of
// a database series.
//
// Keys: time, run, result, user, host; a run's first line adds symbology,
// queue or file, first, last, labels, startPrefix, startValue, increment,
// nextPrefix, nextValue, course ("rising", "repeats", "falls"), for a
// reprint of, and where known fromPrefix and fromValue, length, startLabel
// and perSheet, repeat (true) for a run let print texts printed before and
// rolledFrom and rollover (AS-9999, BS-0001) where the prefix rolls over,
// and how its labels were drawn (content, moduleMm, ecc, dpi, reduction,
// centred, offsetXMm, offsetYMm, scalePercent, linearModuleMm, fit, turn,
// rollCentred, rollPrintable);
// its last line adds job or file, reason and takenBack.
// Label texts are ISO 8859-1 and written as Unicode escapes; other texts
// (paths, messages) are UTF-8 where they are valid UTF-8. Only ASCII is
// written, so any reader and any database encoding takes the lines as they are.
#pragma once

#include "app/series/Series.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The entry as one line, without its newline.
std::string JournalLine(const TJournalEntry& entry);
// The entry of one line; nothing when the line is not a journal object (a
// line torn by a crash, a damaged one).
std::optional<TJournalEntry> ParseJournalLine(std::string_view line);
// The same; impossible tells a journal entry whose numbers no run writes (a
// label count below 1 or past MaxJournalLabels, a cell past its sheet, a
// number past its type) from a line that is no entry at all.
std::optional<TJournalEntry> ParseJournalLine(std::string_view line, bool& impossible);

// The most labels one run prints (as the run's own limit), so that what a
// journal entry says bounds the work done with it.
inline constexpr std::int64_t MaxJournalLabels = 1'000'000;

// Runs from entries given newest first: the last count runs whose first
// line is among them, oldest first.
std::vector<TJournalRun> MergeRuns(const std::vector<TJournalEntry>& newestFirst, std::size_t count);

// One run as the journal command shows it, on one line.
std::string DescribeRun(const TJournalRun& run);
// One run as one JSON object: its first line's keys, result the outcome,
// and the last line's job, file, reason, takenBack and finished (its time).
std::string RunJson(const TJournalRun& run);

// A new entry: the time now, the user and the host filled in.
TJournalEntry NewJournalEntry(const std::string& run, TJournalResult result);
// A fresh run id (random, 32 hexadecimal digits).
std::string NewRunId();
std::string NowIso8601();

// The journal file of a settings file.
class TFileJournal {
public:
    // notOnto: files the journal must not be (through a link), the
    // settings file and the lock of its series.
    explicit TFileJournal(std::string path, std::vector<std::string> notOnto = {});
    const std::string& Path() const { return FPath; }

    // Appends one line and syncs it (and, for a new journal, its folder).
    // The caller holds the series' lock. A line torn by an earlier crash is
    // ended first, so the new one starts on its own. Raises vcl::EFileError
    // "Cannot write the print journal \"<path>\": <reason>"; a line not
    // known to be on disk (a failed write or sync) is cut off again, and a
    // journal this call made is removed. A journal that leads to one of
    // notOnto is refused.
    void Append(const TJournalEntry& entry) const;

    // The last count runs, oldest first, read from the end of the file.
    // Lines that do not parse are skipped; impossible, when given, counts
    // the entries among them (see ParseJournalLine). No journal: no runs.
    std::vector<TJournalRun> LastRuns(std::size_t count, std::size_t* impossible = nullptr) const;

private:
    std::string FPath;
    std::vector<std::string> FNotOnto;
};

} // namespace app
