// A printer's correction, as the calibration page measures it: labels go
// this much further right and down, their places on the sheet this much
// larger. Kept per queue in the user's settings and applied by the runs to
// where labels go on the paper (each still on whole dots, so the symbols
// keep their modules); the checks measure the uncorrected sheet.
#pragma once

namespace app {

struct TCalibration {
    double offsetXMm = 0, offsetYMm = 0;
    double scalePercent = 100;
    bool operator==(const TCalibration&) const = default;
};

// The bounds a calibration is held to: a printer further off than this
// needs mending, not a correction.
inline constexpr double MaxCalibrationOffsetMm = 50;
inline constexpr double MinCalibrationScale = 80, MaxCalibrationScale = 120;
bool IsValidCalibration(const TCalibration& calibration);

} // namespace app
