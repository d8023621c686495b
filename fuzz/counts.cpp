// Drives the counts of a run, sheets by rows by columns and the labels of a
// started sheet, through arbitrary settings: every product must be taken
// without overflow (the sanitizers abort on one) and an absurd count end in
// the run's own message.
//
// Input layout: the first 272 bytes overlay the sheet record (missing bytes
// are the defaults'); the next 4 are a start label, signed little-endian.
//
// Aborts on anything thrown other than a vcl::Exception, and when a count
// the run gives lies outside 0 to the most labels a run may print.
#include "app/runs/LabelRun.h"
#include "fuzz/FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using fuzzchecks::Check;
using fuzzchecks::Guarded;

namespace {

bool Possible(std::int64_t labels) { return labels >= 0 && labels <= app::MaxLabelsPerRun; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::SheetSettings s = app::DefaultSheetSettings();
    std::memcpy(&s, data, size < sizeof s ? size : sizeof s);
    std::int32_t startLabel = 1;
    if (size >= sizeof s + 4) std::memcpy(&startLabel, data + sizeof s, 4);

    Guarded("PrintLabelCount", [&] { Check(Possible(app::PrintLabelCount(s)), "a print count out of range"); });
    Guarded("CheckGridOnPaper", [&] { app::CheckGridOnPaper(s); });
    Guarded("RunLabelCount", [&] {
        Check(Possible(app::RunLabelCount(s.pageNo, std::int64_t{s.row} * s.col, startLabel)),
              "a run count out of range");
    });

    barcode::TKvBarcode bc;
    app::CellImage cell;
    app::TLabelRun run(bc, cell);
    run.SetStartLabel(startLabel);
    Guarded("the run's counts", [&] {
        run.PrepareRun(s);
        Check(Possible(run.LabelCount()), "a label count out of range");
        Check(run.SheetCount() >= 0, "a negative sheet count");
        const app::TRunOutline outline = run.Outline();
        Check(Possible(outline.labels), "an outline count out of range");
    });
    return 0;
}
