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

} // namespace vcl
