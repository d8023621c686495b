// The label runs: numbering, the drawing of each label into the cell
// bitmap, its placement on a document's pages, and the preview and print
// runs that the window and the command line share.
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
#include <string>

namespace app {

// Pixels of a length in millimetres: trunc(mm x 1123 / 297).
int MmToPx(double mm);

// The most labels one run may number; more is surely a mistyped count.
inline constexpr std::int64_t MaxLabelsPerRun = 10'000'000;

// The labels a print run of these settings places (every cell of every
// sheet), computed without overflow; raises for more than MaxLabelsPerRun.
std::int64_t PrintLabelCount(const SheetSettings& settings);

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

class TLabelRun {
public:
    TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell);

    // Bar height, symbology, number format, first number, cell height.
    void PrepareRun(const SheetSettings& settings);
    // The text of the next label, with the overflow rule applied (which may
    // advance the prefix and restart the number).
    std::string NextLabelText();
    // Draws the next label and places it in cell (row, col) of the current page.
    void PlaceLabel(TZrDocument& document, const vcl::TFont& captionFont, int rowIndex, int columnIndex);

    const std::string& WorkPrefix() const { return FNumbering.Prefix(); }
    std::int32_t RunningNumber() const { return FNumbering.Number(); }
    // The labels a print run places on each sheet: every cell.
    std::int64_t LabelsPerSheet() const;

    // The preview run after PrepareRun: one sheet, only cells that fit the
    // page; sheet counts from 0 and numbers its labels as the print run
    // would. A cell size whose bitmap cannot be made raises before the
    // document is cleared. Returns false when cancelled through progress.
    bool PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress = {},
                    int sheet = 0);
    // The print run after PrepareRun: pageNo sheets, every cell, each sheet
    // made in the document and added to job. Returns false when cancelled;
    // an error propagates. The job goes out only when the caller finishes it.
    bool PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                  const RunProgress& progress = {});

private:
    barcode::TKvBarcode& FBarcode;
    CellImage& FCell;
    SheetSettings FSettings{};
    TSerialNumbering FNumbering;
};

} // namespace app
