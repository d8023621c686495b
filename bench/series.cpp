// Reserving a block: what a print run waits for before its job goes out.
// The same work on both backends: a reservation of 72 labels with its
// journal line, then the hand-over's report, through the settings file
// (a temporary folder on this machine's disk) and through a private
// PostgreSQL server on a Unix socket.
//
// With --vantrel, the same through the program itself: whole `vantrel
// print` runs of one label into a PDF file, each its own process, once on
// the settings file and once on the database (--series), alike but for
// where the series lives.
//
//   bench_series [RUNS] [--vantrel PATH]   RUNS single-station runs per
//                                          backend (default 200)
#include "app/series/FileSeries.h"
#include "app/series/PgSeries.h"
#include "tests/support/PrivatePostgres.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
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

// Runs argv in folder and waits for it; its exit status, -1 when it did
// not end normally. Output goes to /dev/null.
int RunProcess(const std::vector<std::string>& argv, const std::string& folder) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramFigures {
    double run = 0;      // median ms of one whole print
    double stations = 0; // wall ms of 8 stations x 50 prints
    int failed = 0;
};

// vantrel print of one label, with extra naming the series.
ProgramFigures MeasureProgram(const std::string& vantrel, const std::string& dir, const std::vector<std::string>& extra,
                              int runs) {
    ProgramFigures f;
    auto print = [&](const std::string& folder, const std::string& pdf) {
        std::vector<std::string> argv{vantrel, "print", "--rows", "1", "--cols", "1", "--pdf", pdf, "-q"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunProcess(argv, folder);
    };
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f.failed += print(dir, dir + "/one.pdf") != 0;
        times.push_back(Ms(Clock::now() - t0));
    }
    f.run = Median(times);
    std::vector<std::thread> threads;
    std::vector<int> failed(8, 0);
    const auto t0 = Clock::now();
    for (int s = 0; s < 8; ++s) {
        threads.emplace_back([&, s] {
            const std::string pdf = dir + "/station" + std::to_string(s) + ".pdf";
            for (int i = 0; i < 50; ++i) failed[static_cast<std::size_t>(s)] += print(dir, pdf) != 0;
        });
    }
    for (auto& t : threads) t.join();
    f.stations = Ms(Clock::now() - t0);
    for (int n : failed) f.failed += n;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 200;
    std::string vantrel;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--vantrel" && i + 1 < argc)
            vantrel = std::filesystem::absolute(argv[++i]).string();
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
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

    if (!vantrel.empty()) {
        std::fflush(stdout); // nothing buffered for the children to copy
        const int programRuns = std::max(1, runs / 4);
        std::printf("\nWhole vantrel print runs of one label into a PDF file, each its own process\n");
        std::printf("%-12s %16s %22s\n", "backend", "run, median", "8 stations x 50 runs");
        auto programRow = [&](const char* name, const ProgramFigures& f) {
            std::printf("%-12s %13.1f ms %19.0f ms%s\n", name, f.run, f.stations,
                        f.failed ? "  (some runs failed!)" : "");
        };
        const std::string files = dir + "/program";
        std::filesystem::create_directories(files);
        programRow("file", MeasureProgram(vantrel, files, {}, programRuns));
        if (server.Available())
            programRow("PostgreSQL",
                       MeasureProgram(vantrel, files, {"--series", server.Address(), "--new-series"}, programRuns));
        std::printf("(%d single-station runs per backend)\n", programRuns);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
