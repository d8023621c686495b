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

class TFileSeries : public TSeriesStore {
public:
    // newFile: what a missing settings file starts as (the caller's
    // defaults); without it a missing file is an error.
    explicit TFileSeries(const std::string& path, std::optional<TSettingsBytes> newFile = std::nullopt);

    std::string Name() const override { return FShown; }
    TNumbering Current() override;
    TReservation Reserve(const TPlanner& planner) override;
    bool Finish(TReservation& reservation, const THandOver& handOver) override;
    TReservation Reprint(const TRunPlan& plan, const std::string& of) override;
    bool Set(const TNumbering& seen, const TNumbering& wanted) override;
    std::vector<TJournalRun> LastRuns(std::size_t count) override;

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

private:
    class TLock;
    // The file's bytes under the lock: read, or newFile for a missing one.
    TSettingsBytes Load(bool& existed) const;
    // Writes bytes and journals set, the numbering set by hand: its line is
    // written too when the write raised after the file was in place.
    void WriteSettingsJournalled(const std::string& target, const TSettingsBytes& bytes,
                                 const TJournalEntry& set) const;

    std::string FPath;  // absolute, as given
    std::string FShown; // for messages
    std::optional<TSettingsBytes> FNewFile;
};

TNumbering NumberingOf(const TSettingsBytes& bytes);

} // namespace app
