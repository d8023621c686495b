// vantrel journal: the last print runs of a series, as its journal keeps
// them.
#include "CommandLine.h"

#include "app/cli/SeriesPlace.h"
#include "app/series/Journal.h"

#include <cstdio>

namespace app::cli {

namespace {

// The -h row names --help as its long form, and RunJournal asks for "--help" alone. JournalOptions
// hands out a span over this same array, so completion and parsing read one table.
constexpr OptionSpec kJournalOptions[] = {
    {"--last", true},         {"--json", false},  {"--settings", true, {}, TValueKind::File},
    {"--user-series", false}, {"--series", true}, {"--help", false},
    {"-h", false, "--help"},
};

constexpr int DefaultRuns = 20;
constexpr int MostRuns = 1000000;

} // namespace

const char* const JournalUsage =
    "Usage: vantrel journal [--last N] [--json] [--settings FILE | --user-series | --series URL]\n"
    "Shows the last print runs of a series, oldest first, as its journal keeps\n"
    "them: when, the outcome (sent, failed, cancelled; reserved when the run\n"
    "never reported its hand-over, so that its numbers count as printed), the\n"
    "labels, the queue and job or the file, and who printed them where. Reprints\n"
    "and numberings set by hand are runs of their own. The journal of a\n"
    "settings file lies beside it (Vantrel.cfg.journal); a shared series keeps\n"
    "its journal in its database.\n"
    "  --last N               the last N runs (default 20)\n"
    "  --json                 one JSON object a run, a line each\n"
    "  --settings FILE        the series of this settings file (default Vantrel.cfg\n"
    "                         in the current folder)\n"
    "  --user-series          the series of the user's data folder\n"
    "  --series URL           a shared series in a PostgreSQL database\n"
    "                         (postgresql://...)\n"
    "  -h, --help             this text\n";

std::span<const OptionSpec> JournalOptions() { return kJournalOptions; }

int RunJournal(std::span<const std::string> args) {
    const Options options = ParseOptions(args, kJournalOptions);
    // Help is answered before the series is looked up or opened. The arguments have been parsed by
    // then, so an unknown option beside --help is still a usage error.
    if (options.Has("--help")) {
        std::fputs(JournalUsage, stdout);
        return ExitOk;
    }
    int count = DefaultRuns;
    if (options.Has("--last")) {
        // IntValue raises a UsageError itself for text that is no number; the range check below it
        // covers numbers such as 0 or 1000001.
        count = IntValue(options, "--last");
        if (count < 1 || count > MostRuns)
            throw UsageError(Said(Translate("app::cli", "--last must be 1 to %1"), MostRuns));
    }
    const TSeriesPlace place = SeriesPlaceOf(options);
    // A settings file named but not there is a mistyped name, not a series
    // without runs. A database series stands on its own.
    if (place.database.empty()) (void)ReadPlaceSettings(place, false);
    TSeriesOptions seriesOptions;
    seriesOptions.newFile = TSettingsBytes{}; // only its journal is read
    const std::unique_ptr<TSeriesStore> store = OpenPlace(place, seriesOptions);
    // count is at least 1 here, by the default or by the check above, so the cast to an unsigned
    // size cannot wrap.
    const std::vector<TJournalRun> runs = store->LastRuns(static_cast<std::size_t>(count));
    WarnOfSkippedEntries(*store);
    // The note goes to stderr and leaves standard output empty. With --json it is left out, since
    // no lines already say that there are no runs; the exit status is 0 either way.
    if (runs.empty() && !options.Has("--json"))
        std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", "no runs yet in %1"), store->Name()).c_str());
    // A JSON line is printed as RunJson made it, for another program to read. The description for
    // people goes through TerminalText, because the names and label texts in it may hold control
    // characters.
    for (const TJournalRun& run : runs)
        std::printf("%s\n", (options.Has("--json") ? RunJson(run) : TerminalText(DescribeRun(run))).c_str());
    return ExitOk;
}

} // namespace app::cli
