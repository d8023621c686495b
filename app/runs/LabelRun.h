// The label runs that the window and the command line share: numbering,
// the placement of labels on a document's pages, the preview and the print
// run. The checks (LabelChecks), the cell image (LabelCell) and the sheets
// made on threads (PageWork) each have their own file.
#pragma once

#include "app/runs/LabelCell.h"
#include "app/runs/LabelChecks.h"
#include "app/runs/LabelDesign.h"
#include "app/runs/LabelList.h"
#include "app/runs/LabelSymbol.h"
#include "app/runs/Numbering.h"
#include "app/runs/PageWork.h"
#include "app/runs/SheetLayout.h"
#include "app/settings/Calibration.h"
#include "app/settings/SheetSettings.h"
#include "app/sheet/Document.h"
#include "app/sheet/PrintJob.h"
#include "app/templates/LabelTemplate.h"
#include "barcode/Barcode.h"
#include "platform/Units.h"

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
inline constexpr std::int64_t MaxLabelsPerRun = 1'000'000;

// The labels of a run of sheets of cellsPerSheet cells whose first sheet
// starts at cell firstCell (from 0), computed without overflow; raises for
// more than MaxLabelsPerRun.
std::int64_t RunLabelCount(std::int64_t sheets, std::int64_t cellsPerSheet, std::int64_t firstCell = 0);
// The labels a print run of these settings' grid places: every cell of
// every sheet.
std::int64_t PrintLabelCount(const SheetSettings& settings);

// What a print run of the current settings will do, worked out without
// drawing: its labels, the first and last text, and where the series
// stands after it.
struct TRunOutline {
    std::int64_t labels = 0;
    std::string first, last;
    std::string nextPrefix;
    std::int32_t nextNumber = 0;
};

// Called after every label (after every sheet when a print run makes its
// sheets on several threads); return false to cancel the run.
using RunProgress = std::function<bool(int sheetsDone, int sheetsTotal, int labelsDone)>;

class TLabelRun {
public:
    TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell);

    // The resolution labels are drawn for, in dots per inch: every module,
    // bar height and position then lies on that resolution's dot grid.
    // 0 (the default) draws in the cell bitmap's own pixels, 1123 to 297 mm.
    void SetDotsPerInch(double dpi) {
        FDotsPerInch = dpi;
        FDotMm = vcl::DotMm(dpi);
    }
    double DotsPerInch() const { return FDotsPerInch; }
    // The resolution the checks measure symbols at, when it is not the one
    // they are drawn for: a preview drawn on a screen's pixels tells what the
    // print on its printer's dots would refuse (0: the drawing's own).
    void SetCheckDotsPerInch(double dpi) { FCheckDotsPerInch = dpi; }
    // The narrow module of linear symbols, put on whole dots (0: one pixel
    // of a 96 dpi screen, NominalModuleMm).
    void SetLinearModuleMm(double mm) { FLinearModuleMm = mm; }
    double LinearModuleMm() const { return FLinearModuleMm > 0 ? FLinearModuleMm : NominalModuleMm; }
    // Each label drawn with the largest module of whole dots (linear and
    // 2D) with which its symbol, caption and quiet zones fit its label,
    // centred there; a label that no module fits keeps the run's module.
    void SetFit(bool fit) { FFit = fit; }
    bool Fit() const { return FFit; }
    // The symbol centred in its cell instead of at the cell's left edge.
    void SetCentred(bool centred) { FCentred = centred; }
    bool Centred() const { return FCentred; }
    // A roll's label (a template of one label a page) with its symbol and
    // caption centred both ways on its page, their quiet zones included
    // where they fit, on by default: a thermal printer's unprintable edges
    // lie evenly round its label. Off, they start at the label's top as a
    // sheet's do, as runs of older programs placed them.
    void SetCentredOnRoll(bool centred) { FCentredOnRoll = centred; }
    bool CentredOnRoll() const { return FCentredOnRoll; }
    // A roll's label fitted (Fit) and centred within the part of its page
    // the printer prints, where the printable area is known, on by default:
    // a label printer's unprintable ends are no part of what Fit may fill.
    // Off, within the whole label, as runs of older programs did.
    void SetRollInPrintable(bool inPrintable) { FRollInPrintable = inPrintable; }
    bool RollInPrintable() const { return FRollInPrintable; }
    // Dots taken off every bar and given to the space after it (and off a
    // 2D symbol's dark modules at their right and bottom), for printers
    // whose toner or ink spreads (with a resolution set).
    void SetBarWidthReduction(int dots) { FBarWidthReduction = dots; }
    int BarWidthReduction() const { return FBarWidthReduction; }
    // Each label's symbol and caption turned clockwise by degrees (0, 90,
    // 180) within its cell, which stays where it is on the page: at 90 the
    // bars run down the cell, its quiet zones above and below them.
    void SetTurn(int degrees);
    int Turn() const { return FTurn; }
    // A bought sheet: its labels instead of the settings' grid (its paper
    // is the document's to set). None goes back to the grid.
    void SetTemplate(std::optional<templates::TLabelTemplate> sheet) { FTemplate = std::move(sheet); }
    // The label of the first sheet that takes the first number, from 1: the
    // labels before it are left blank (already used on a started sheet).
    void SetStartLabel(int label) { FStartLabel = label; }
    // What the 2D and GS1 symbols of libzint's formats carry and how big.
    void SetZintDesign(const TZintDesign& design) { FZintDesign = design; }
    const TZintDesign& ZintDesign() const { return FZintDesign; }
    // Where the printer can print; labels that reach past it are refused
    // (the whole paper by default).
    void SetPrintableArea(TPrintableArea area) { FPrintable = std::move(area); }
    // The printer's correction (print runs to a queue; none by default).
    void SetCalibration(const TCalibration& calibration) { FCalibration = calibration; }
    const TCalibration& Calibration() const { return FCalibration; }
    // Labels from a list instead of the series: one a row, as many sheets
    // as they fill; the series stays where it is. name is the list's for
    // messages ("items.csv"). None goes back to the series.
    void SetList(std::optional<std::vector<TListRow>> rows, std::string name = {});
    // A number of labels instead of pageNo sheets: as many sheets as they
    // fill, the last one partly. None goes back to the sheets; a list's
    // rows count over it.
    void SetLabelCount(std::optional<std::int64_t> labels) { FLabelCount = labels; }
    // The threads a print run with a resolution makes its sheets on: 0 (the
    // default) one a usable CPU up to MaxDefaultThreads, 1 the calling thread
    // alone, never more than the usable CPUs. The job is the same to the
    // byte however many there are.
    void SetThreads(int threads) { FThreads = threads; }

    // Bar height, symbology, number format, first number, cell height.
    void PrepareRun(const SheetSettings& settings);
    // The text of the next label, with the overflow rule applied (which may
    // advance the prefix and restart the number).
    std::string NextLabelText();

    const std::string& WorkPrefix() const { return FNext.numbering.Prefix(); }
    std::int32_t RunningNumber() const { return FNext.numbering.Number(); }
    // The labels a print run places on each sheet.
    std::int64_t LabelsPerSheet() const;
    // The labels a print run numbers: pageNo sheets' (the start label's
    // blank ones left out), the label count, or the list's rows; raises for
    // an absurd count.
    std::int64_t LabelCount() const;
    // The sheets a print run prints: pageNo, or as many as the list or the
    // label count fills.
    int SheetCount() const;
    // The print run after PrepareRun as it will number; raises for an
    // absurd count. Leaves the run's numbering where it is.
    TRunOutline Outline() const;

    // The print run's checks without drawing, after PrepareRun: the sheet's
    // (no labels, cells off the paper, bars and caption too high, before
    // any label is measured), then every label's symbol measured against
    // its cell and the paper. Raises the first refusal; the warnings go
    // into report.
    void CheckRun(const vcl::TFont& captionFont, TRunReport& report);

    // The preview run after PrepareRun: one sheet, only cells that fit the
    // page; sheet counts from 0 and numbers its labels as the print run
    // would. A cell size whose bitmap cannot be made raises before the
    // document is cleared. Returns false when cancelled through progress.
    // The problems of its labels go into problems and marks of the page,
    // refusals too: a preview shows what a print would refuse.
    bool PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress = {},
                    int sheet = 0, std::vector<TLabelProblem>* problems = nullptr);
    // The print run after PrepareRun: pageNo sheets, every cell, each sheet
    // made in a document (this one on the calling thread, a thread's own
    // otherwise) and added to job in order. Raises before anything is
    // placed for the sheet's refusals and at the first label a print must
    // refuse; the warnings go into report, in the labels' order. Returns
    // false when cancelled. The job goes out only when the caller finishes it.
    bool PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                  const RunProgress& progress = {}, TRunReport* report = nullptr);

private:
    // Where the labels stand: the next number of the series, or the next
    // row of the list.
    struct TCursor {
        TSerialNumbering numbering;
        std::size_t listNext = 0;
    };
    // What making labels changes label by label: where they stand, the
    // symbol, the cell width reached, the last label. A worker thread has
    // its own, over a component of its own.
    struct TMaker;
    // A maker from where the run stands; ownComponent for another thread.
    TMaker NewMaker(const vcl::TFont& captionFont, bool ownComponent);
    // The run stands where the maker left off, its cell holds the last label.
    void Keep(TMaker& maker);
    struct TKeepOnExit;

    // The layout of a print, or of a preview (only the cells that fit),
    // with what its labels' checks measure them against (PrepareChecks).
    TSheetLayout Layout(bool fittingOnly) const;
    // The layout's cells on dots and where the run's printer prints: the
    // same for every label, worked out once.
    void PrepareChecks(TSheetLayout& layout) const;
    // The cells of a sheet that take labels: the first sheet starts at the
    // start label.
    std::size_t FirstCell(int sheet) const;
    // Millimetres of one unit the labels are drawn in.
    double UnitMm() const;
    // A length in units: snapped to whole dots with a resolution set.
    std::int64_t Units(double mm) const;
    // Past the label the cursor's text was taken for, and past labels more.
    void Advance(TCursor& cursor) const;
    void Skip(TCursor& cursor, std::int64_t labels) const;
    // Sheet p of a print run into the document, from where the maker stands:
    // its labels, the problems of those up to the first refused. Returns
    // false when progress cancels.
    struct TSheetMade;
    bool MakeSheet(TMaker& maker, TZrDocument& document, const TSheetLayout& layout, int p, std::int64_t firstLabel,
                   TSheetMade& made, const std::function<bool(int placed)>& progress = {}) const;
    // The labels of the sheets before sheet p (a list may end sooner).
    std::int64_t LabelsBefore(int p) const;

    // The checks (LabelChecks.cpp).
    // Refuses a run that would waste stock before any label is measured.
    void CheckSheet(const TSheetLayout& layout, const vcl::TFont& captionFont) const;
    // What a print refuses before anything is placed, as its dry run does:
    // an absurd count, cells too small for any label, then CheckSheet's.
    // Returns the layout.
    TSheetLayout CheckBeforePlacing(const vcl::TFont& captionFont) const;
    // A rectangle on the paper with its edges where the drawing puts them:
    // on whole dots with a resolution set, so that cells that touch on the
    // paper touch in the checks whatever the margins.
    TRectOnPaper OnDots(const TRectOnPaper& r) const;
    // The largest module in units with which the made symbol, its caption
    // and its quiet zones fit cell's label (its Room); 0 when none does.
    int FitModule(const TSheetCell& cell, const TLabelSymbol& symbol) const;
    // Millimetres of the symbol's module as the checks measure it.
    double CheckModulMm(const TLabelSymbol& symbol) const;
    // The queue's paper a page of widthMm x heightMm is fed as, if any.
    std::optional<TQueueMedia> FedPaper(double widthMm, double heightMm) const;
    // The part of a paper of widthMm x heightMm the printer prints on.
    TRectOnPaper Printable(double widthMm, double heightMm) const;
    // What the checks keep labels from, as guides of the preview: where
    // the printer cannot print, and a grid's right and bottom margins.
    void AddGuides(TZrDocument& document, const TSheetLayout& layout) const;
    // What is wrong with the made symbol of text at (left, top) units in
    // cell i of layout: the worst, or none.
    std::optional<TLabelProblem> SymbolProblem(const TSheetLayout& layout, std::size_t i, int sheet,
                                               const std::string& text, const TLabelSymbol& symbol, int left,
                                               int top) const;

    // The cell as its label's turned content sees it: in the label's own
    // frame, turned, its corner at 0 and its sides on whole units as the
    // page's cell has them; the cell itself when unturned.
    TSheetCell Upright(const TSheetCell& cell) const;
    // A rectangle of the turned frame of label (a page's rectangle on dots)
    // on the page.
    TRectOnPaper OnPage(const TRectOnPaper& r, const TRectOnPaper& label) const;

    // The cell image (LabelCell.cpp).
    // The caption font at the run's resolution, and the rows it takes.
    vcl::TFont CaptionFont(const vcl::TFont& captionFont) const;
    int CaptionHeight(const vcl::TFont& captionFont) const;
    // The narrow module in dots at the run's resolution; 0 without one.
    int ModulDots() const;
    // The symbol of the run's format over component, for its geometry and caption.
    std::unique_ptr<TLabelSymbol> NewSymbol(barcode::TKvBarcode& component, const vcl::TFont& captionFont) const;
    // The next label's text, and its symbol made; the label's problem when
    // its bars would not carry the text.
    std::optional<TLabelProblem> MakeNext(TMaker& maker, std::string& text, std::int64_t label, int sheet,
                                          const TSheetCell& cell) const;
    // Where the component's current symbol goes in cell, in units from the
    // label's corner: a sheet's at the symbol area's top and left edge, or
    // centred across it (a caption wider than its symbol starts at the
    // area's left edge); a roll's centred in it both ways (RollCentring).
    // The print, its checks, the dry run and the preview all place it here.
    int SymbolLeft(const TSheetCell& cell, const TLabelSymbol& symbol) const;
    int SymbolTop(const TSheetCell& cell, const TLabelSymbol& symbol) const;
    // Whether the run's labels are a roll's, one a page, centred there.
    bool RollCentring() const;
    // Where cell's (Upright) symbol, caption and quiet zones are fitted and
    // placed, in units from its label's corner: the symbol area, and on a
    // roll whose printable area is known (RollInPrintable) only the part of
    // it the printer prints, on the dots the checks let it reach. Fit, the
    // placement and so the checks take this one room; fitHeight is what
    // Fit may fill below the room's top (a sheet's: to its label's bottom).
    struct TRoom {
        std::int64_t left = 0, top = 0, width = 0, height = 0, fitHeight = 0;
    };
    TRoom Room(const TSheetCell& cell) const;
    // Draws the next label into cell i of layout on the document's current
    // page; returns the label's problem, if it has one.
    std::optional<TLabelProblem> PlaceLabel(TMaker& maker, TZrDocument& document, const TSheetLayout& layout,
                                            std::size_t i, int sheet, std::int64_t label) const;

    // The parallel page work (PageWork.cpp).
    // The sheets of a print run made on threads, added to job in order.
    bool PrintInParallel(int threads, TZrPrintJob& job, const TSheetLayout& layout, const vcl::TFont& captionFont,
                         const RunProgress& progress, TRunReport* report);

    barcode::TKvBarcode& FBarcode;
    CellImage& FCell;
    SheetSettings FSettings{};
    TCursor FNext;
    double FDotsPerInch = 0;
    // vcl::DotMm(FDotsPerInch), divided out once: every edge of every label
    // is put on the dots.
    double FDotMm = 0;
    double FCheckDotsPerInch = 0;
    bool FCentred = false;
    bool FCentredOnRoll = true;
    bool FRollInPrintable = true;
    double FLinearModuleMm = 0;
    bool FFit = false;
    int FBarWidthReduction = 0;
    std::optional<templates::TLabelTemplate> FTemplate;
    int FStartLabel = 1;
    TCalibration FCalibration;
    TPrintableArea FPrintable;
    TZintDesign FZintDesign;
    std::optional<std::vector<TListRow>> FList;
    std::string FListName;
    std::optional<std::int64_t> FLabelCount;
    int FThreads = 0;
    int FTurn = 0;
};

} // namespace app
