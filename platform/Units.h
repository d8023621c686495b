// Millimetres and printer dots meet here, with one rounding: a length
// becomes the nearest whole dot, halves away from zero; and here is the
// range of resolutions a print may have.
#pragma once

#include <cmath>

namespace vcl {

inline constexpr double MmPerInch = 25.4;

// Lowest and highest resolutions a label printer or an office printer has.
inline constexpr int MinDotsPerInch = 72, MaxDotsPerInch = 4800;
inline constexpr bool IsPrintResolution(double dpi) { return dpi >= MinDotsPerInch && dpi <= MaxDotsPerInch; }

// Millimetres of one dot at dpi.
inline constexpr double DotMm(double dpi) { return MmPerInch / dpi; }
// Whole units of unitMm millimetres of a length, and whole dots at dpi
// (NaN and infinities as std::round gives them).
inline double MmToUnits(double mm, double unitMm) { return std::round(mm / unitMm); }
inline double MmToDots(double mm, double dpi) { return MmToUnits(mm, DotMm(dpi)); }

// A label's edge this little past the paper's is on it, whatever the
// print's resolution: less than a dot at the finest one. It is what a
// template file's figures, rounded in points or inches, leave, never a
// label that would lose a dot of the paper; the template list and the
// run's checks judge by it alike.
inline constexpr double PaperEdgeToleranceMm = DotMm(MaxDotsPerInch) / 2;
inline bool PastPaper(double pastMm) { return !(pastMm <= PaperEdgeToleranceMm); }

} // namespace vcl
