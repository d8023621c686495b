// Drives the print journal's reader, which takes lines from a file anyone
// with the folder may write and from a database table, with arbitrary
// bytes; and a reprint's search of the runs it reads.
//
// Input layout: the first byte picks how many runs are read (1 to 64); up
// to the first newline after it, what a reprint asks for; the rest is the
// journal file.
//
// Aborts when more runs come back than asked for, when a run keeps a label
// count no run has, when an entry read does not write back to a line that
// reads as the same entry, when a run's JSON is no object the reader takes,
// or when anything but a vcl::Exception is thrown.
#include "app/series/Journal.h"
#include "app/series/SeriesPrint.h"
#include "fuzz/FuzzChecks.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using fuzzchecks::Check;
using fuzzchecks::Guarded;

namespace {

// One file for every input, written over each time.
const std::string& JournalFile() {
    static const std::string path = [] {
        char name[] = "/tmp/vantrel-fuzz-journal.XXXXXX";
        const int fd = mkstemp(name);
        Check(fd >= 0, "no temporary file");
        close(fd);
        std::atexit([] { unlink(JournalFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

void Write(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write the journal file");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "short write");
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = data[0] % 64 + 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nl = rest.find('\n');
    const std::string what(rest.substr(0, nl));
    const std::string_view journal = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

    // Line by line: an entry writes back to a line that reads as itself.
    for (std::size_t from = 0; from <= journal.size();) {
        std::size_t end = journal.find('\n', from);
        if (end == std::string_view::npos) end = journal.size();
        bool impossible = false;
        if (const auto e = app::ParseJournalLine(journal.substr(from, end - from), impossible)) {
            const std::string line = app::JournalLine(*e);
            const auto again = app::ParseJournalLine(line);
            Check(again.has_value(), "a written entry does not read back");
            Check(app::JournalLine(*again) == line, "a written entry reads back as another");
        }
        from = end + 1;
    }

    Write(JournalFile(), journal);
    std::size_t skipped = 0;
    std::vector<app::TJournalRun> runs;
    Guarded("LastRuns", [&] { runs = app::TFileJournal(JournalFile()).LastRuns(count, &skipped); });
    Check(runs.size() <= count, "more runs than asked for");
    std::int64_t labels = 0;
    for (const app::TJournalRun& run : runs) {
        const app::TJournalResult r = run.start.result;
        Check(r == app::TJournalResult::Reserved || r == app::TJournalResult::Reprint || r == app::TJournalResult::Set,
              "a run that starts with a report");
        if (r != app::TJournalResult::Set) {
            Check(run.start.plan.labels >= 1 && run.start.plan.labels <= app::MaxJournalLabels,
                  "a run with a label count no run has");
            labels += run.start.plan.labels;
        }
        (void)app::DescribeRun(run);
        Check(app::ParseJournalLine(app::RunJson(run)).has_value(), "a run's JSON does not read");
    }
    // A search walks the runs' labels: bounded here by the fuzzer's time.
    if (labels <= 20000)
        Guarded("FindReprint", [&] { (void)app::FindReprint(runs, what, static_cast<std::int32_t>(size % 12)); });
    return 0;
}
