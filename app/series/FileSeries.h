// A series kept in its settings file: the numbering fields of Vantrel.cfg
// (every other byte stays as it is), an advisory lock on "<file>.lock" and
// the journal "<file>.journal", both beside the file's final target, so
// that every program reaching the file through a link shares them.
#pragma once

#include "app/series/Journal.h"
#include "app/series/Series.h"
#include "app/settings/SettingsFile.h"

#include <optional>
#include <string>

namespace app {

inline constexpr char SeriesLockSuffix[] = ".lock";
inline constexpr char SeriesJournalSuffix[] = ".journal";
// The index of the texts the journal records as printed.
inline constexpr char SeriesIndexSuffix[] = ".printed";
// Left beside a settings file whose series moved into a database: it names
// the database, and the file's own numbering is no longer printed from.
inline constexpr char SeriesMovedSuffix[] = ".moved";

class TFileSeries : public TSeriesStore {
public:
    // newFile: what a missing settings file starts as (the caller's
    // defaults); without it a missing file is an error.
    // overJournal: a missing file may start anew beside a journal that
    // records runs (otherwise refused, as a lost file would repeat them).
    explicit TFileSeries(const std::string& path, std::optional<TSettingsBytes> newFile = std::nullopt,
                         bool overJournal = false);

    std::string Name() const override { return FShown; }
    TNumbering Current() override;
    TReservation Reserve(const TPlanner& planner) override;
    bool Finish(TReservation& reservation, const THandOver& handOver) override;
    TReservation Reprint(const TRunPlan& plan, const std::string& of) override;
    bool Set(const TNumbering& seen, const TNumbering& wanted) override;
    std::vector<TJournalRun> LastRuns(std::size_t count) override;
    std::optional<TRepeat> PrintedBefore(const TRunPlan& plan) override;

    // Marks the file as moved into the database named where (a series
    // started there from its numbering): a run on the file alone refuses.
    void MarkMoved(const std::string& where) const;
    // The database the series moved into, as marked; "" when not moved.
    std::string MovedTo() const;

    // The window's save of its other settings: record and font as given,
    // the numbering as stored (so an older one is never written back; a
    // missing file takes the record's). With seen, the numbering the window
    // last read or stored: where the file still stands there, the record's
    // numbering (typed into the window since) is stored instead, and
    // journalled as set by hand. Returns the numbering kept.
    TNumbering StoreLayout(const SheetSettings& record, const LOGFONTA& font,
                           const std::optional<TNumbering>& seen = std::nullopt);

    // Whether writing to path would overwrite the settings file, its lock
    // or its journal (through a link or a second name as well).
    bool IsSeriesFile(const std::string& path) const;

    // Beside the final target of the settings file.
    std::string SettingsPath() const;
    std::string LockPath() const { return SettingsPath() + SeriesLockSuffix; }
    std::string JournalPath() const { return SettingsPath() + SeriesJournalSuffix; }
    std::string IndexPath() const { return SettingsPath() + SeriesIndexSuffix; }

protected:
    std::optional<std::string> FirstPrinted(const TRunPlan& plan) override;

private:
    class TLock;
    // Refusals of a file this series cannot keep: a second name (hard
    // link), a mark of a move into a database.
    void CheckOwnFile(const std::string& target) const;
    // The file's bytes under the lock: read, or newFile for a missing one.
    TSettingsBytes Load(bool& existed) const;
    // Writes bytes and journals set, the numbering set by hand: its line is
    // written too when the write raised after the file was in place.
    void WriteSettingsJournalled(const std::string& target, const TSettingsBytes& bytes,
                                 const TJournalEntry& set) const;

    std::string FPath;  // absolute, as given
    std::string FShown; // for messages
    std::optional<TSettingsBytes> FNewFile;
    bool FOverJournal = false;
};

TNumbering NumberingOf(const TSettingsBytes& bytes);

} // namespace app
