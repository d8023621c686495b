// The label runs: numbering, the drawing of each label into the cell
// bitmap, its placement on the preview's pages, and the preview and print
// runs that the window and the command line share.
#pragma once

#include "SheetSettings.h"
#include "ZrPreview.h"
#include "barcode/Barcode.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

// Pixels of a length in millimetres: trunc(mm x 1123 / 297).
int MmToPx(double mm);

// The symbology of a codeFormat item ("Code 128", "EAN128", "Code 39",
// "Code 93"); none for anything else.
std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat);

// The bitmap that receives one label at a time; its size persists from
// label to label and from run to run.
struct CellImage {
    int width = 0;
    int height = 0;
    QImage bitmap; // the last label drawn; null before the first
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
    void PlaceLabel(TZrPreview& preview, const vcl::TFont& captionFont, int rowIndex, int columnIndex);

    const std::string& WorkPrefix() const { return FPrefix; }
    std::int32_t RunningNumber() const { return FNumber; }

    // The preview run after PrepareRun: one sheet, only cells that fit the page.
    // A cell size whose bitmap cannot be made raises before the preview is
    // cleared. Cancelled through progress, it stops without UpdatePreview.
    void PreviewRun(TZrPreview& preview, const vcl::TFont& captionFont, const RunProgress& progress = {});
    // The print run after PrepareRun: pageNo sheets, every cell, one job to
    // target. Returns false when cancelled; an error propagates. Either way
    // nothing is printed unless it returns true.
    bool PrintRun(TZrPreview& preview, const vcl::TFont& captionFont, const TZrPrintTarget& target,
                  const RunProgress& progress = {});

private:
    barcode::TKvBarcode& FBarcode;
    CellImage& FCell;
    SheetSettings FSettings{};
    std::string FPrefix;
    int FLength = 4;   // the stored digit count, which the overflow test uses
    int FPadWidth = 4; // FLength held to 0..32 for the zero padding
    std::int32_t FNumber = 0;
};

} // namespace app
