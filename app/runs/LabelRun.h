// The label runs: numbering, the drawing of each label into the cell
// bitmap, its placement on the preview's pages, and the preview and print
// runs that the window and the command line share.
#pragma once

#include "app/preview/ZrPreview.h"
#include "app/settings/SheetSettings.h"
#include "barcode/Barcode.h"

#include <QImage>

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Pixels of a length in millimetres: trunc(mm x 1123 / 297).
int MmToPx(double mm);

// The window's lists in their order: the record holds the item index.
inline constexpr std::array<const char*, 4> FormatItems = {"Code 128", "EAN128", "Code 39", "Code 93"};
inline constexpr std::array<const char*, 8> PaperItems = {"A3", "A4", "A5", "A6", "B5", "C5", "Letter", "Legal"};

// The symbology of a codeFormat item; none for anything else.
std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat);
// The paper of a pageSize item (the preview's own order puts Legal before
// Letter, so the item is not the enumeration value); none outside the list.
std::optional<TZrPaperSize> PaperOfItem(int pageSize);

// The label component's design settings: Modul 1, Ratio 2, the caption at
// the bottom centre in the default font.
void ApplyLabelDesign(barcode::TKvBarcode& barcode);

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
