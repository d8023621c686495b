// Reserving a block: what a print run waits for before its job goes out.
// The same work on both backends: a reservation of 72 labels with its
// journal line, then the hand-over's report, through the settings file
// (a temporary folder on this machine's disk) and through a private
// PostgreSQL server on a Unix socket.
//
//   bench_series [RUNS]   RUNS single-station runs per backend (default 200)
#include "app/series/FileSeries.h"
#include "app/series/PgSeries.h"
#include "tests/support/PrivatePostgres.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

app::TRunPlan Plan(const app::TNumbering& n) {
    app::TRunPlan plan;
    plan.labels = 72;
    plan.first = n.prefix + std::to_string(n.value);
    plan.last = n.prefix + std::to_string(n.value + 71);
    plan.next = {n.prefix, n.value + 72};
    plan.symbology = "Code 128";
    plan.target = "office";
    return plan;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
    double reserve = 0;    // median ms of Reserve
    double run = 0;        // median ms of Reserve and the report together
    double stations = 0;   // wall ms of 8 stations x 50 runs
    long long checked = 0; // labels the 8 stations reserved, checked against the series
};

Figures Measure(const std::function<std::unique_ptr<app::TSeriesStore>()>& open, int runs) {
    Figures f;
    std::vector<double> reserve, whole;
    auto station = open();
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        app::TReservation r = station->Reserve(Plan);
        const auto t1 = Clock::now();
        station->Finish(r, app::THandOver::SentToQueue(i + 1));
        const auto t2 = Clock::now();
        reserve.push_back(Ms(t1 - t0));
        whole.push_back(Ms(t2 - t0));
    }
    f.reserve = Median(reserve);
    f.run = Median(whole);

    const std::int32_t before = station->Current().value;
    std::vector<std::thread> threads;
    const auto t0 = Clock::now();
    for (int s = 0; s < 8; ++s) {
        threads.emplace_back([&] {
            auto mine = open();
            for (int i = 0; i < 50; ++i) {
                app::TReservation r = mine->Reserve(Plan);
                mine->Finish(r, app::THandOver::SentToQueue(i + 1));
            }
        });
    }
    for (auto& t : threads) t.join();
    f.stations = Ms(Clock::now() - t0);
    f.checked = station->Current().value - before;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    char tmpl[] = "/tmp/vbench.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    const std::string cfg = dir + "/Vantrel.cfg";
    app::WriteSettings(cfg, app::EncodeSettings(app::DefaultSheetSettings(), app::DefaultBoxFont()));

    std::printf("Reserving a block of 72 labels with its journal line, then reporting the hand-over\n");
    std::printf("%-12s %16s %18s %22s\n", "backend", "reserve, median", "run, median", "8 stations x 50 runs");
    auto row = [&](const char* name, const Figures& f) {
        std::printf("%-12s %13.3f ms %15.3f ms %19.1f ms%s\n", name, f.reserve, f.run, f.stations,
                    f.checked == 8 * 50 * 72 ? "" : "  (the series did not move by 8 x 50 blocks!)");
    };
    row("file", Measure([&] { return std::make_unique<app::TFileSeries>(cfg); }, runs));

    testsupport::PrivatePostgres server;
    if (server.Available()) {
        app::TSeriesOptions options;
        options.newSeries = app::TNumbering{"KORVA-", 10};
        row("PostgreSQL", Measure([&] { return std::make_unique<app::TPgSeries>(server.Address(), options); }, runs));
    } else {
        std::printf("%-12s not measured: %s\n", "PostgreSQL", server.Reason().c_str());
    }
    std::printf("(%d single-station runs per backend; each run syncs the settings file and its folder, or commits "
                "one transaction)\n",
                runs);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
