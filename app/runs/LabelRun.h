// The label runs: numbering, the drawing of each label into the cell
// bitmap, its placement on a document's pages, the checks that a label
// fits its cell and its paper, and the preview and print runs that the
// window and the command line share.
#pragma once

#include "app/runs/LabelDesign.h"
#include "app/runs/Numbering.h"
#include "app/settings/SheetSettings.h"
#include "app/sheet/Document.h"
#include "app/sheet/PrintJob.h"
#include "barcode/Barcode.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Pixels of a length in millimetres: trunc(mm x 1123 / 297).
int MmToPx(double mm);

// The most labels one run may number; more is surely a mistyped count.
inline constexpr std::int64_t MaxLabelsPerRun = 10'000'000;

// The labels a print run of these settings places (every cell of every
// sheet), computed without overflow; raises for more than MaxLabelsPerRun.
std::int64_t PrintLabelCount(const SheetSettings& settings);

// The resolution a print to target draws its labels for: the one asked
// for, or the queue's default, or the user's choice for PDF files (600 dpi
// unless changed).
double PrintDotsPerInch(const TZrPrintTarget& target, std::optional<double> asked = std::nullopt);

// The bitmap that receives one label at a time; its size persists from
// label to label and from run to run. A label is kept as its drawing and
// painted into the bitmap when the bitmap is asked for, so a long print run
// paints no bitmaps that nobody looks at.
class CellImage {
public:
    int width = 0;
    int height = 0;

    // The last label drawn, on its white ground; null before the first.
    const QImage& Bitmap() const;
    void SetLabel(std::shared_ptr<const TZrRecordedGraphic> label);
    void Clear();

private:
    std::shared_ptr<const TZrRecordedGraphic> FLabel;
    mutable QImage FBitmap;
};

// Called after every label; return false to cancel the run.
using RunProgress = std::function<bool(int sheetsDone, int sheetsTotal, int labelsDone)>;

// A label that does not sit well on its sheet.
struct TLabelProblem {
    enum Kind {
        CellOffPaper,      // the cell lies wholly or partly off the paper
        OverlapsNeighbour, // the symbol runs into the next cell
        LeavesPaper,       // the symbol or its caption runs off the paper
        IntoNextRow,       // the bars and caption run into the row below
        PastCell,          // the symbol runs past its cell, onto no other label
        QuietZone,         // the symbol's quiet zones do not fit inside its cell
    };
    Kind kind;
    int sheet = 0, row = 0, column = 0; // from 0
    std::string text;                   // the label's text; empty for a cell
    double byMm = 0;                    // how far it is off
    // A problem that wastes stock or spoils a symbol: the run is refused.
    // The others print, with a warning.
    bool Refused() const { return kind != PastCell && kind != QuietZone; }
    std::string Message() const;
};

// The warnings of a run, summed up: the first label of each kind and how
// many share it, so that 72,000 labels without their quiet zone make one
// line, not 72,000.
class TRunReport {
public:
    void Add(const TLabelProblem& problem);
    bool Empty() const { return FFirst.empty(); }
    // One line a kind: "<the first label's message> (and 71 more labels)".
    std::vector<std::string> Lines() const;

private:
    std::vector<TLabelProblem> FFirst;
    std::vector<std::int64_t> FCounts;
};

class TLabelRun {
public:
    TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell);

    // The resolution labels are drawn for, in dots per inch: every module,
    // bar height and position then lies on that resolution's dot grid.
    // 0 (the default) draws in the cell bitmap's own pixels, 1123 to 297 mm.
    void SetDotsPerInch(double dpi) { FDotsPerInch = dpi; }
    double DotsPerInch() const { return FDotsPerInch; }
    // Dots taken off every bar and given to the space after it (with a
    // resolution set).
    void SetBarWidthReduction(int dots) { FBarWidthReduction = dots; }
    // The symbol centred in its cell instead of at the cell's left edge.
    void SetCentred(bool centred) { FCentred = centred; }

    // Bar height, symbology, number format, first number, cell height.
    void PrepareRun(const SheetSettings& settings);
    // The text of the next label, with the overflow rule applied (which may
    // advance the prefix and restart the number).
    std::string NextLabelText();
    // Draws the next label and places it in cell (row, col) of the current
    // page; returns the label's problem, if it has one.
    std::optional<TLabelProblem> PlaceLabel(TZrDocument& document, const vcl::TFont& captionFont, int rowIndex,
                                            int columnIndex, int sheet = 0);

    const std::string& WorkPrefix() const { return FNumbering.Prefix(); }
    std::int32_t RunningNumber() const { return FNumbering.Number(); }
    // The labels a print run places on each sheet: every cell.
    std::int64_t LabelsPerSheet() const;

    // The problems of the sheet's cells and of the bars' height, before any
    // label is drawn: the first cell that lies off the paper, bars and
    // caption too high for the cells, and a run without labels (a message
    // of its own). Raises the first refusal; sheets is the run's count.
    void CheckSheet(int sheets, const vcl::TFont& captionFont) const;

    // The print run's checks without drawing, after PrepareRun: CheckSheet,
    // then every label's symbol measured against its cell and the paper.
    // Raises the first refusal; the warnings go into report.
    void CheckRun(const vcl::TFont& captionFont, TRunReport& report);

    // The preview run after PrepareRun: one sheet, only cells that fit the
    // page; sheet counts from 0 and numbers its labels as the print run
    // would. A cell size whose bitmap cannot be made raises before the
    // document is cleared. Returns false when cancelled through progress.
    // The problems of its labels go into problems, refusals too: a preview
    // shows what a print would refuse.
    bool PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress = {},
                    int sheet = 0, std::vector<TLabelProblem>* problems = nullptr);
    // The print run after PrepareRun: pageNo sheets, every cell, each sheet
    // made in the document and added to job. Raises before anything is
    // placed for CheckSheet's refusals and at the first label a print must
    // refuse; the warnings go into report. Returns false when cancelled.
    // The job goes out only when the caller finishes it.
    bool PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                  const RunProgress& progress = {}, TRunReport* report = nullptr);

private:
    // Millimetres of one unit the labels are drawn in.
    double UnitMm() const;
    // The caption font at the run's resolution, and the rows it takes.
    vcl::TFont CaptionFont(const vcl::TFont& captionFont) const;
    int CaptionHeight(const vcl::TFont& captionFont) const;
    // The narrow module in dots at the run's resolution; 0 without one.
    int ModulDots() const;
    // The symbol's place in its cell, in units from the cell's left edge.
    int SymbolLeft(std::int64_t cellWidth, int symbolWidth) const;
    // The cell's left edge and width in units, snapped with a resolution.
    std::int64_t CellLeft(int columnIndex) const;
    std::int64_t CellWidth(int columnIndex) const;
    // What is wrong with the component's current symbol at (left, width)
    // units in the cell at row, column: the worst, or none.
    std::optional<TLabelProblem> SymbolProblem(int sheet, int rowIndex, int columnIndex, int left,
                                               int symbolWidth) const;
    // A length in units: snapped to whole dots with a resolution set.
    std::int64_t Units(double mm) const;

    barcode::TKvBarcode& FBarcode;
    CellImage& FCell;
    SheetSettings FSettings{};
    TSerialNumbering FNumbering;
    double FDotsPerInch = 0;
    int FBarWidthReduction = 0;
    bool FCentred = false;
};

} // namespace app
