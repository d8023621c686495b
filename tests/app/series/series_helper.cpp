// A print station as a separate process, for the tests that need several
// of them, a crash at any moment, another account or a file size limit.
//
//   series_helper reserve SETTINGS RUNS LABELS [--new | --fail]
//       RUNS reservations of LABELS labels each; after each, "R <first value>
//       <labels>" on standard output (written at once, before the report),
//       then the report: sent (with --fail: failed, which gives the block
//       back).
//   series_helper loop SETTINGS LABELS     the same without end
//   series_helper read SETTINGS            "<state>: <message>" of the reader
//
// Errors: the message on standard error, exit status 1.
#include "app/series/FileSeries.h"
#include "app/settings/SettingsFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const std::string& line) {
    const std::string text = line + "\n";
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(1, p, left);
        if (n <= 0) std::exit(3);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

app::TRunPlan Plan(const app::TNumbering& stored, int labels) {
    app::TRunPlan plan;
    plan.next = {stored.prefix, stored.value + labels};
    plan.labels = labels;
    plan.first = stored.prefix + std::to_string(stored.value);
    plan.last = stored.prefix + std::to_string(stored.value + labels - 1);
    plan.increment = 1;
    plan.symbology = "Code 128";
    plan.targetKind = app::TTargetKind::File;
    plan.target = "labels.pdf";
    return plan;
}

int Reserve(const std::string& settings, long runs, int labels, bool fresh, bool fail = false) {
    std::optional<app::TSettingsBytes> newFile;
    if (fresh) newFile = app::EncodeSettings(app::DefaultSheetSettings(), app::DefaultBoxFont());
    app::TFileSeries series(settings, newFile);
    for (long i = 0; runs < 0 || i < runs; ++i) {
        app::TReservation r = series.Reserve([&](const app::TNumbering& n) { return Plan(n, labels); });
        Say("R " + std::to_string(r.plan.start.value) + " " + std::to_string(labels));
        series.Finish(r, fail ? app::THandOver::Failed("refused") : app::THandOver::SentToFile("labels.pdf"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "reserve" && argc >= 5)
            return Reserve(argv[2], std::atol(argv[3]), std::atoi(argv[4]),
                           argc > 5 && std::strcmp(argv[5], "--new") == 0,
                           argc > 5 && std::strcmp(argv[5], "--fail") == 0);
        if (command == "loop" && argc == 4) return Reserve(argv[2], -1, std::atoi(argv[3]), false);
        if (command == "read" && argc == 3) {
            const app::TSettingsRead read = app::ReadSettings(argv[2]);
            const char* state = read.state == app::TSettingsState::Read      ? "read"
                                : read.state == app::TSettingsState::Missing ? "missing"
                                                                             : "refused";
            Say(std::string(state) + ": " + read.message);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: series_helper reserve|loop|read ...\n");
    return 2;
}
