// What the files of the label run share and no one else uses: the maker
// that carries a run from label to label, and the helpers of its checks
// and drawing.
#pragma once

#include "app/runs/LabelRun.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace app {

inline int ToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct TLabelRun::TMaker {
    TCursor next;
    std::unique_ptr<barcode::TKvBarcode> component; // another thread's own
    std::unique_ptr<TLabelSymbol> symbol;           // over it, or over the run's
    int cellWidth = 0;
    std::shared_ptr<const TZrRecordedGraphic> last;
};

// However a run ends, an error included, the run stands where its labels
// left off: after the last label made, a failed one's overflow applied.
struct TLabelRun::TKeepOnExit {
    TLabelRun& run;
    TMaker& maker;
    ~TKeepOnExit() { run.Keep(maker); }
};

// A sheet of a print run as it was made: its labels' warnings, up to the
// first label refused, and how many labels it placed.
struct TLabelRun::TSheetMade {
    TRunReport warnings;
    std::optional<TLabelProblem> refused;
    int labels = 0;
};

// The lowest bars Fit lowers a linear symbol's to, in units: 15 % of the
// symbol's width, the height the common linear standards ask of symbols
// a hand scanner must find at a slant (retail codes ask more, and keep
// their bars as the run has them unless the label is lower).
inline constexpr double MinFitBarShare = 0.15;
int MinFitBarHeight(const TLabelSymbol& symbol);

// The sides of a graphic, in units, that a run may make at all.
void CheckBitmapSize(std::int64_t width, std::int64_t height);
// Where a problem a run must refuse ends it.
[[noreturn]] void Refuse(const TLabelProblem& problem);
// Why a bar width reduction of reduction dots leaves nothing of the
// module of the sheet's symbology at dpi; empty when it leaves a dot.
std::string ReductionRefusal(int reduction, int codeFormat, double dpi, int module);
// A made sheet's warnings into the report; a refusal ends the run.
void Report(const TRunReport& warnings, const std::optional<TLabelProblem>& refused, TRunReport* report);

} // namespace app
