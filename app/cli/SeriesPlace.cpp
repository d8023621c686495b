/*
 * Turns the command line and the user settings into a TSeriesPlace, then reads and opens what it
 * points to. SeriesPlaceOf settles two separate choices, the settings file and the optional
 * database, and raises on a combination or an address it cannot use. Both later steps take that
 * place: ReadPlaceSettings reads the file even when a database is set, while OpenPlace goes to the
 * database if its address is non-empty and to the file otherwise.
 */
#include "app/cli/SeriesPlace.h"

#include "app/series/Journal.h"
#include "app/series/PgAddress.h"
#include "app/settings/SettingsLocation.h"
#include "app/settings/UserSettings.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"

#include <QFile>

#include <cstdio>

namespace app::cli {

TSeriesPlace SeriesPlaceOf(const Options& options) {
    if (options.Has("--settings") && options.Has("--user-series"))
        throw UsageError(Said(Translate("app::cli", "--settings and --user-series exclude each other")));
    TSeriesPlace place;
    place.named = options.Has("--settings");
    place.userSeries = options.Has("--user-series");
    if (place.userSeries)
        place.settings = QFile::encodeName(UserSeriesSettingsPath()).toStdString();
    else
        place.settings = options.Value("--settings").value_or(SettingsFileName);
    // Reached by --settings "": value_or falls back to SettingsFileName only when the option is
    // absent, so an empty argument comes through as it is.
    if (place.settings.empty()) throw UsageError(Said(Translate("app::cli", "--settings needs a file name")));
    // The option wins over the user settings, which are not loaded here at all then, so a bad
    // address stored there does not stop a run that names its own.
    if (const auto url = options.Value("--series")) {
        if (!IsDatabaseSeries(*url))
            throw UsageError(
                Said(Translate("app::cli",
                               "--series takes the address of a PostgreSQL database (postgresql://...), not '%1'"),
                     vcl::ArgumentText(MaskedAddress(*url))));
        // Refused here, before anything waits on a server.
        if (const std::optional<std::string> problem = AddressProblem(*url)) throw UsageError(TerminalText(*problem));
        place.database = *url;
    } else {
        // An empty series is no error: database stays empty and the numbering stays in the file.
        place.database = LoadUserSettings().series;
        if (!place.database.empty() && !IsDatabaseSeries(place.database))
            throw vcl::Exception(
                vcl::Format("The series \"%s\" of the user settings \"%s\" is no postgresql:// address",
                            MaskedAddress(place.database).c_str(), QFile::encodeName(UserSettingsPath()).constData()));
        // A bad value of the user's own settings, as a bad option.
        if (const std::optional<std::string> problem =
                place.database.empty() ? std::nullopt : AddressProblem(place.database))
            throw UsageError(vcl::Format("The series of the user settings \"%s\": %s",
                                         QFile::encodeName(UserSettingsPath()).constData(),
                                         TerminalText(*problem).c_str()));
    }
    return place;
}

TSettingsRead ReadPlaceSettings(const TSeriesPlace& place, bool newSeries) {
    TSettingsRead read = ReadSettings(place.settings);
    if (read.state == TSettingsState::Refused) throw vcl::EFileError(read.message);
    // In the other cases a missing file is returned as it is, so a caller may get a state of
    // Missing and has to allow for it.
    if (read.state == TSettingsState::Missing && place.named && !newSeries)
        throw vcl::EFileError(
            vcl::Fill(vcl::Tr("app::cli", "%1 (--new-series starts a new series in it)"), {read.message}));
    return read;
}

std::unique_ptr<TSeriesStore> OpenPlace(const TSeriesPlace& place, const TSeriesOptions& options) {
    TSeriesOptions named = options;
    named.startsNew = ToMessage(Translate("app::cli", "--new-series starts it"));
    return OpenSeries(place.database.empty() ? place.settings : place.database, named);
}

void WarnOfSkippedEntries(const TSeriesStore& store) {
    // The arguments follow the numbers in the text, not their order of appearance: %1 is the
    // count, though %2 comes first.
    if (const std::size_t skipped = store.SkippedEntries(); skipped > 0)
        std::fprintf(stderr, "vantrel: %s\n",
                     Said(Translate("app::cli", "warning: passed over entries of the journal of %2 that no run "
                                                "can have (a label count past %3, say): %1"),
                          skipped, store.Name(), MaxJournalLabels)
                         .c_str());
}

} // namespace app::cli
