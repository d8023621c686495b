// Label runs: the window's preview of the default sheet, painted (Google
// Benchmark), and print runs of many sheets into a PDF file, each in a child
// process of its own so that its peak memory is its alone.
//
//   bench_label_runs                      both parts
//   bench_label_runs --print-child N PDF DPI THREADS   one print run (internal)
#include "app/preview/ZrPreview.h"
#include "app/runs/LabelRun.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Times label output along two paths that start from the same set of objects: a preview repainted
// in a benchmark loop, and print runs measured per process. For a print run the program starts
// itself again; main hands that child to PrintChild, which prints one line of five numbers, and
// RunChild reads the line back into a PrintResult. PrintRunSeries collects the results and prints
// their medians. In Setup, bc and cell must stay declared before run, because members are
// initialised in declaration order and run is built from them.
struct Setup {
    barcode::TKvBarcode bc;
    app::CellImage cell;
    app::TLabelRun run{bc, cell};
    app::TZrDocument document;
    vcl::TFont font = app::DefaultBoxFont();
    app::SheetSettings sheet = app::DefaultSheetSettings();

    Setup() {
        app::SetUpLabelBarcode(bc, true);
        document.SetPaperSize(app::TZrPaperSize::A4);
    }
};

// The window's preview of the default sheet at 100 %: drawn on the screen's
// pixels with the print's checks, then the view painted as it is shown.
void BM_PreviewDefaultSheetPainted(benchmark::State& state) {
    Setup s;
    app::TZrPreview preview;
    preview.resize(900, 1200);
    preview.SetZoom(100);
    preview.SetPaperSize(app::TZrPaperSize::A4);
    // Takes its size from the widget, so it comes after resize; made once, so its allocation stays
    // out of the timed loop.
    QImage screen(preview.size(), QImage::Format_RGB32);
    s.run.SetDotsPerInch(preview.DrawingDotsPerInch());
    s.run.SetCheckDotsPerInch(600);
    for (auto _ : state) {
        s.run.PrepareRun(s.sheet);
        s.run.PreviewRun(preview.Document(), s.font);
        preview.UpdatePreview();
        preview.render(&screen);
    }
    // The item count below assumes 72 labels per iteration; with any other number on the page the
    // labels per second would be wrong, so the benchmark reports an error instead.
    if (preview.Page(0).objects.size() != 72) state.SkipWithError("not 72 labels");
    state.SetItemsProcessed(state.iterations() * 72);
}
BENCHMARK(BM_PreviewDefaultSheetPainted)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One print run of sheets into pdf, drawn on dpi's dots (0: the cell
// bitmap's pixels, unsnapped) on threads (0: every thread it takes).
int PrintChild(int sheets, const char* pdf, double dpi, int threads) {
    Setup s;
    s.sheet.pageNo = sheets;
    s.run.PrepareRun(s.sheet);
    s.run.PreviewRun(s.document, s.font);
    s.run.SetDotsPerInch(dpi);
    s.run.SetThreads(threads);
    s.run.PrepareRun(s.sheet);
    // Preparation and the preview are finished by now, so the seconds cover only creating the job,
    // printing and Finish. The peak memory below is that of the whole process, preparation
    // included.
    const auto start = std::chrono::steady_clock::now();
    app::TZrPrintJob job({app::TZrPrintTarget::PdfFile, pdf}, s.document, dpi);
    const bool done = s.run.PrintRun(s.document, job, s.font);
    if (done) job.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(pdf, ec);
    // RunChild scans these five fields in this order, so both format strings must change together.
    // A file size that cannot be read goes out as -1.
    std::printf("%d %.6f %ld %lld %d\n", done ? 1 : 0, seconds, usage.ru_maxrss,
                ec ? -1LL : static_cast<long long>(bytes), s.run.RunningNumber());
    return done ? 0 : 1;
}

struct PrintResult {
    double seconds;
    long maxRssKb;
    long long bytes;
};

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value: 3, 1, 2
// gives 2, and 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<PrintResult> RunChild(const char* self, const QTemporaryDir& dir, int sheets, double dpi, int threads) {
    const QString pdf = dir.filePath(QString("run-%1.pdf").arg(sheets));
    QProcess child;
    child.start(QString::fromLocal8Bit(self),
                {"--print-child", QString::number(sheets), pdf, QString::number(dpi), QString::number(threads)});
    PrintResult r{};
    int done = 0, next = 0;
    // The -1 waits without a time limit, since a long run may outlast the default timeout.
    // Requiring five converted fields rejects a cut-off line; next is read only for that.
    const bool ran = child.waitForFinished(-1) && child.exitCode() == 0 &&
                     std::sscanf(child.readAllStandardOutput().constData(), "%d %lf %ld %lld %d", &done, &r.seconds,
                                 &r.maxRssKb, &r.bytes, &next) == 5 &&
                     done;
    QFile::remove(pdf);
    if (!ran) {
        std::printf("the print run of %d sheets failed: %s\n", sheets, child.readAllStandardError().constData());
        return std::nullopt;
    }
    return r;
}

void PrintRunSeries(const char* self) {
    const int repetitions = std::getenv("VANTREL_BENCH_REPS") ? std::atoi(std::getenv("VANTREL_BENCH_REPS")) : 3;
    QTemporaryDir dir;
    std::printf("\nPrint runs into a PDF file on 600 dpi, every thread, %d runs per size, each in its own process "
                "(72 labels a sheet)\n",
                repetitions);
    std::printf("%8s %12s %14s %14s %12s %16s\n", "sheets", "median s", "labels/s", "peak RSS MB", "file MB",
                "file bytes/label");
    for (int sheets : {1, 100, 1000}) {
        std::vector<double> secs, rss, bytes;
        for (int i = 0; i < repetitions; ++i) {
            const std::optional<PrintResult> r = RunChild(self, dir, sheets, 600, 0);
            if (!r) return;
            secs.push_back(r->seconds);
            // ru_maxrss counts kilobytes on Linux, hence 1024; the file sizes below are divided by
            // a decimal million.
            rss.push_back(r->maxRssKb / 1024.0);
            bytes.push_back(static_cast<double>(r->bytes));
        }
        const double s = Median(secs);
        std::printf("%8d %12.3f %14.0f %14.1f %12.2f %16.1f\n", sheets, s, 72.0 * sheets / s, Median(rss),
                    Median(bytes) / 1e6, Median(bytes) / (72.0 * sheets));
    }

    // The same 1,000 sheets on one thread with and without the dot grid,
    // alternating: the price of snapping.
    std::vector<double> snapped, unsnapped;
    // Even rounds run 600 first and odd rounds 0 first, so a slow drift of the machine does not
    // fall on one side only.
    for (int i = 0; i < 5; ++i)
        for (const double dpi : i % 2 ? std::vector<double>{0, 600} : std::vector<double>{600, 0}) {
            const std::optional<PrintResult> r = RunChild(self, dir, 1000, dpi, 1);
            if (!r) return;
            (dpi > 0 ? snapped : unsnapped).push_back(r->seconds);
        }
    std::printf("1,000 sheets on one thread, medians of 5: on 600 dpi's dots %.3f s, unsnapped %.3f s, ratio %.2f "
                "(goal <= 1.10)\n",
                Median(snapped), Median(unsnapped), Median(snapped) / Median(unsnapped));
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. The final 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Tested before the benchmark library starts, so a child does its one print run and exits
    // without running the benchmarks or starting children itself.
    if (argc == 6 && std::strcmp(argv[1], "--print-child") == 0)
        return PrintChild(std::atoi(argv[2]), argv[3], std::atof(argv[4]), std::atoi(argv[5]));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRunSeries("/proc/self/exe");
    return 0;
}
