// Where the series of `vantrel print` and `vantrel journal` lives: the
// settings file (--settings FILE, --user-series, or Vantrel.cfg of the
// current folder) and, for a series shared by several stations, a
// PostgreSQL database (--series URL, or the per-user setting) that keeps
// the numbering and the journal instead of the file.
#pragma once

#include "app/cli/CommandLine.h"
#include "app/series/Series.h"
#include "app/settings/SettingsFile.h"

#include <memory>
#include <string>

namespace app::cli {

struct TSeriesPlace {
    std::string settings; // the settings file's path, as given
    bool named = false;   // by --settings: a missing one is a mistyped name
    bool userSeries = false;
    std::string database; // a postgresql:// address; empty: the file keeps the numbering
};

// Raises UsageError for --settings beside --user-series, for a --series
// that is no database address, and for an address (given or of the user
// settings) that libpq cannot read.
TSeriesPlace SeriesPlaceOf(const Options& options);

// The settings file, read strictly: a refused file raises its message, and
// so does a missing one named by --settings unless it starts a new series.
TSettingsRead ReadPlaceSettings(const TSeriesPlace& place, bool newSeries);

// The store of the place's numbering and journal.
std::unique_ptr<TSeriesStore> OpenPlace(const TSeriesPlace& place, const TSeriesOptions& options);

// After LastRuns: a warning on standard error for the entries it passed over.
void WarnOfSkippedEntries(const TSeriesStore& store);

} // namespace app::cli
