#include "app/runs/CalibrationPage.h"

#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/qt/QtCanvas.h"

#include <cmath>
#include <memory>

namespace app {

namespace {

// The ruler's ticks every millimetre, longer every 5 and 10, along the
// top and left edges within this band; grid lines every 10 mm, light grey
// so that they neither hide the crosses nor pass for them.
constexpr double RulerBandMm = 9;
constexpr vcl::TColor GridGrey = 0x00C8C8C8;
constexpr double LineMm = 0.2;
constexpr double CrossArmMm = 8, CrossLineMm = 0.3;

class TPageDrawing {
public:
    TPageDrawing(vcl::TCanvas& canvas, double dpi, const TCalibration& c)
        : FCanvas(canvas), FDpi(dpi), FCalibration(c) {}

    // Dots of a length, never 0.
    int Dots(double mm) const { return std::max(1, static_cast<int>(vcl::MmToDots(mm, FDpi))); }
    // Where the printer puts a place when told to put it at (x, y), in dots.
    int X(double mm) const {
        return static_cast<int>(vcl::MmToDots(mm * FCalibration.scalePercent / 100 + FCalibration.offsetXMm, FDpi));
    }
    int Y(double mm) const {
        return static_cast<int>(vcl::MmToDots(mm * FCalibration.scalePercent / 100 + FCalibration.offsetYMm, FDpi));
    }

    // A filled box whose top-left corner is told to lie at (x, y) mm.
    void Box(double xMm, double yMm, double wMm, double hMm, vcl::TColor colour) {
        const int x = X(xMm), y = Y(yMm), w = Dots(wMm), h = Dots(hMm);
        FCanvas.Pen().Color = colour;
        FCanvas.Brush().Color = colour;
        const vcl::TPoint corners[] = {{x, y}, {x + w - 1, y}, {x + w - 1, y + h - 1}, {x, y + h - 1}};
        FCanvas.Polygon(corners);
    }
    // Lines centred on the place they mark.
    void VerticalLine(double xMm, double yMm, double lengthMm, double widthMm, vcl::TColor colour = vcl::clBlack) {
        Box(xMm - widthMm / 2, yMm, widthMm, lengthMm, colour);
    }
    void HorizontalLine(double xMm, double yMm, double lengthMm, double widthMm, vcl::TColor colour = vcl::clBlack) {
        Box(xMm, yMm - widthMm / 2, lengthMm, widthMm, colour);
    }
    // A line of text whose top-left corner, or top-right with alignRight,
    // is told to lie at (x, y) mm.
    void Text(double xMm, double yMm, const std::string& text, double heightMm, bool alignRight = false) {
        FCanvas.Font().Name = "Liberation Sans";
        FCanvas.Font().Height = -Dots(heightMm);
        FCanvas.Brush().Color = vcl::clWhite;
        FCanvas.TextOut(X(xMm) - (alignRight ? FCanvas.TextWidth(text) : 0), Y(yMm), text);
    }

private:
    vcl::TCanvas& FCanvas;
    double FDpi;
    TCalibration FCalibration;
};

std::string Signed(double mm) { return vcl::Format("%+.2f", mm); }

} // namespace

std::vector<TCalibrationMark> CalibrationMarks(double w, double h) {
    const double in = CalibrationMarkInsetMm;
    return {{in, in}, {w - in, in}, {in, h - in}, {w - in, h - in}};
}

TZrPage CalibrationPage(double w, double h, double dpi, const TCalibration& calibration, const std::string& what) {
    if (!vcl::IsPrintResolution(dpi))
        throw vcl::Exception(vcl::Format("A resolution of %g dpi cannot be printed", dpi));
    if (!(w >= 100 && h >= 100 && w <= 2000 && h <= 2000))
        throw vcl::Exception(
            vcl::Format("The calibration page needs paper of 100 mm to 2 m a side, not %g x %g mm", w, h));
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    TPageDrawing page(recording, dpi, calibration);

    // The grid first, so that the rulers and crosses lie on it.
    for (double x = 10; x < w; x += 10) page.VerticalLine(x, RulerBandMm, h - 2 * RulerBandMm, LineMm, GridGrey);
    for (double y = 10; y < h; y += 10) page.HorizontalLine(RulerBandMm, y, w - 2 * RulerBandMm, LineMm, GridGrey);
    // Rulers from the paper's edges: a tick every millimetre, the tens numbered.
    for (int mm = 1; mm < w - 1; ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        page.VerticalLine(mm, 0, length, LineMm);
        if (mm % 10 == 0 && mm + 10 < w) page.Text(mm + 0.6, 3.2, std::to_string(mm), 2.2);
    }
    for (int mm = 1; mm < h - 1; ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        page.HorizontalLine(0, mm, length, LineMm);
        if (mm % 10 == 0 && mm + 10 < h) page.Text(5.6, mm + 0.4, std::to_string(mm), 2.2);
    }
    // The crosses, their distances from the edges beside them.
    const std::vector<TCalibrationMark> marks = CalibrationMarks(w, h);
    for (const TCalibrationMark& m : marks) {
        page.HorizontalLine(m.xMm - CrossArmMm, m.yMm, 2 * CrossArmMm, CrossLineMm);
        page.VerticalLine(m.xMm, m.yMm - CrossArmMm, 2 * CrossArmMm, CrossLineMm);
    }
    const std::string inset = vcl::Format("%g mm", CalibrationMarkInsetMm);
    // Clear of the crosses, so that nothing but a cross lies near one.
    constexpr double Clear = CrossArmMm + 3;
    page.Text(marks[0].xMm + Clear, marks[0].yMm + 1, inset + " from the left and top edges", 2.5);
    page.Text(marks[1].xMm - Clear, marks[1].yMm + 1, inset + " from the right and top edges", 2.5, true);
    page.Text(marks[2].xMm + Clear, marks[2].yMm - 4, inset + " from the left and bottom edges", 2.5);
    page.Text(marks[3].xMm - Clear, marks[3].yMm - 4, inset + " from the right and bottom edges", 2.5, true);

    const double across = w - 2 * CalibrationMarkInsetMm, down = h - 2 * CalibrationMarkInsetMm;
    const std::vector<std::string> lines = {
        "Vantrel calibration page: " + what + vcl::Format(", %g dpi", dpi),
        "Printed with the calibration: horizontal offset " + Signed(calibration.offsetXMm) + " mm, vertical offset " +
            Signed(calibration.offsetYMm) + vcl::Format(" mm, scale %.2f %%", calibration.scalePercent),
        "Each cross should lie " + inset + " from both edges of its corner. Measure from the paper's edges:",
        "a cross d mm further right than that: lower the horizontal offset by d (further left: raise it);",
        "a cross d mm further down: lower the vertical offset by d (further up: raise it).",
        vcl::Format("The crosses should lie %g mm apart across and %g mm down; where they lie L mm apart,", across,
                    down),
        "multiply the scale by the distance they should have and divide it by L.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        page.Text(30, h / 2 - 20 + 7.0 * static_cast<double>(i), lines[i], 3);

    const double dot = vcl::DotMm(dpi);
    const int width = static_cast<int>(vcl::MmToDots(w, dpi)), height = static_cast<int>(vcl::MmToDots(h, dpi));
    TZrPage result;
    result.objects.push_back({0, 0, width * dot, height * dot,
                              std::make_shared<const TZrRecordedGraphic>(std::move(recording), width, height)});
    return result;
}

} // namespace app
