// The page that measures a printer: a ruler grid and a cross near each
// corner at known distances from the paper's edges. Printed through a
// queue, it shows how far off (and how much too large or small) the printer
// puts what it is told, for the queue's calibration.
#pragma once

#include "app/runs/LabelRun.h"
#include "app/sheet/Document.h"

#include <string>
#include <vector>

namespace app {

// How far each cross lies from the two edges of its corner.
inline constexpr double CalibrationMarkInsetMm = 20;

struct TCalibrationMark {
    double xMm, yMm; // the cross's centre, from the paper's top-left corner
};

// The crosses' centres on paper of width x height mm, as they should print:
// top left, top right, bottom left, bottom right.
std::vector<TCalibrationMark> CalibrationMarks(double paperWidthMm, double paperHeightMm);

// The page for paper of width x height mm, drawn on the dots of dpi: every
// element placed as calibration places labels (its size kept), and the
// instructions naming what (a queue) and the calibration in effect. Raises
// for a paper too small for the crosses or a resolution out of range.
TZrPage CalibrationPage(double paperWidthMm, double paperHeightMm, double dpi, const TCalibration& calibration,
                        const std::string& what);

} // namespace app
