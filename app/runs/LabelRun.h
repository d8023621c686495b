// The label runs: numbering, the drawing of each label into the cell
// bitmap, its placement on a document's pages, the checks that a label
// fits its cell and its paper, and the preview and print runs that the
// window and the command line share.
#pragma once

#include "app/runs/LabelDesign.h"
#include "app/runs/LabelList.h"
#include "app/runs/LabelSymbol.h"
#include "app/runs/Numbering.h"
#include "app/runs/SheetLayout.h"
#include "app/settings/Calibration.h"
#include "app/settings/SheetSettings.h"
#include "app/sheet/Document.h"
#include "app/sheet/PrintJob.h"
#include "app/templates/LabelTemplate.h"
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
inline constexpr std::int64_t MaxLabelsPerRun = 1'000'000;

// The labels of a run of sheets of cellsPerSheet cells whose first sheet
// starts at cell firstCell (from 0), computed without overflow; raises for
// more than MaxLabelsPerRun.
std::int64_t RunLabelCount(std::int64_t sheets, std::int64_t cellsPerSheet, std::int64_t firstCell = 0);
// The labels a print run of these settings' grid places: every cell of
// every sheet.
std::int64_t PrintLabelCount(const SheetSettings& settings);
// Refuses a grid whose cells lie partly or wholly off its paper, from its
// size alone: before a cell of it is made or a label counted, however many.
void CheckGridOnPaper(const SheetSettings& settings);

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
    // The last label's drawing; null before the first.
    const TZrRecordedGraphic* Label() const { return FLabel.get(); }
    void SetLabel(std::shared_ptr<const TZrRecordedGraphic> label);
    void Clear();

private:
    std::shared_ptr<const TZrRecordedGraphic> FLabel;
    mutable QImage FBitmap;
};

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

// A label that does not sit well on its sheet.
struct TLabelProblem {
    enum Kind {
        CellOffPaper,      // the cell lies wholly or partly off the paper
        OverlapsNeighbour, // the symbol runs into the next cell
        LeavesPaper,       // the symbol or its caption runs off the paper
        OutsidePrintable,  // the symbol, its quiet zones or its caption reach where the printer cannot print
        IntoNextRow,       // the bars and caption run into the row below
        PastCell,          // the symbol runs past its cell, onto no other label
        QuietZone,         // the blank around the symbol is less than its quiet zones
        NotCarried,        // the bars would not carry the label's text
        RepeatsSerial,     // the series cannot go on without a serial it gave before
    };
    Kind kind;
    int sheet = 0, row = 0, column = 0; // from 0
    std::string text;                   // the label's text; empty for a cell
    double byMm = 0;                    // how far it is off
    std::string why;        // NotCarried: what the bars would lose; RepeatsSerial: why; OutsidePrintable: the queue
    std::int64_t label = 0; // the label's place in the run, from 1; 0 for a cell
    std::string list;       // the list a label's text came from, and its line there
    int line = 0;
    double byModules = 0; // QuietZone: how far, in the symbol's modules
    // A symbol too big for its label: the largest module that fits it, in
    // dots at dpi and millimetres (0: none would, or no resolution).
    int fitsDots = 0;
    double fitsMm = 0, dpi = 0;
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
    // The warnings of labels after this report's, added as if one by one.
    void Merge(const TRunReport& later);
    bool Empty() const { return FFirst.empty(); }
    // One line a kind: "<the first label's message> (and 71 more labels)".
    std::vector<std::string> Lines() const;

private:
    std::vector<TLabelProblem> FFirst;
    std::vector<std::int64_t> FCounts;
};

// Where a printer can print on its paper: the queue's papers with their
// imageable areas, or for a destination that offers none (a PDF file, a
// raw queue) a margin all round.
struct TPrintableArea {
    std::vector<TQueueMedia> papers;
    std::string queue; // the queue's name, for the papers' messages
    double marginMm = 0;
};

// The CPUs this process may run on (its affinity: taskset, a container's
// quota of cores), at least one.
int UsableCpus();
// The threads a print run takes by default, at most: past them the job's
// writing bounds the run.
inline constexpr int MaxDefaultThreads = 8;

class TLabelRun {
public:
    TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell);

    // The resolution labels are drawn for, in dots per inch: every module,
    // bar height and position then lies on that resolution's dot grid.
    // 0 (the default) draws in the cell bitmap's own pixels, 1123 to 297 mm.
    void SetDotsPerInch(double dpi) { FDotsPerInch = dpi; }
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
    // Dots taken off every bar and given to the space after it, for printers
    // whose toner or ink spreads (with a resolution set).
    void SetBarWidthReduction(int dots) { FBarWidthReduction = dots; }
    int BarWidthReduction() const { return FBarWidthReduction; }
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

    // The layout of a print, or of a preview (only the cells that fit).
    TSheetLayout Layout(bool fittingOnly) const;
    // The cells of a sheet that take labels: the first sheet starts at the
    // start label.
    std::size_t FirstCell(int sheet) const;
    // Refuses a run that would waste stock before any label is measured.
    void CheckSheet(const TSheetLayout& layout, const vcl::TFont& captionFont) const;
    // What a print refuses before anything is placed, as its dry run does:
    // an absurd count, cells too small for any label, then CheckSheet's.
    // Returns the layout.
    TSheetLayout CheckBeforePlacing(const vcl::TFont& captionFont) const;
    // Millimetres of one unit the labels are drawn in.
    double UnitMm() const;
    // A length in units: snapped to whole dots with a resolution set.
    std::int64_t Units(double mm) const;
    // A rectangle on the paper with its edges where the drawing puts them:
    // on whole dots with a resolution set, so that cells that touch on the
    // paper touch in the checks whatever the margins.
    TRectOnPaper OnDots(const TRectOnPaper& r) const;
    // The caption font at the run's resolution, and the rows it takes.
    vcl::TFont CaptionFont(const vcl::TFont& captionFont) const;
    int CaptionHeight(const vcl::TFont& captionFont) const;
    // The narrow module in dots at the run's resolution; 0 without one.
    int ModulDots() const;
    // The largest module in units with which the made symbol, its caption
    // and its quiet zones fit cell's label; 0 when none does.
    int FitModule(const TSheetCell& cell, const TLabelSymbol& symbol) const;
    // Millimetres of the symbol's module as the checks measure it.
    double CheckModulMm(const TLabelSymbol& symbol) const;
    // The symbol of the run's format over component, for its geometry and caption.
    std::unique_ptr<TLabelSymbol> NewSymbol(barcode::TKvBarcode& component, const vcl::TFont& captionFont) const;
    // Past the label the cursor's text was taken for, and past labels more.
    void Advance(TCursor& cursor) const;
    void Skip(TCursor& cursor, std::int64_t labels) const;
    // The next label's text, and its symbol made; the label's problem when
    // its bars would not carry the text.
    std::optional<TLabelProblem> MakeNext(TMaker& maker, std::string& text, std::int64_t label, int sheet,
                                          const TSheetCell& cell) const;
    // Where the component's current symbol goes in cell, in units from the
    // label's corner: at the symbol area's left edge, or centred in it.
    // A caption wider than its symbol starts at the area's left edge.
    int SymbolLeft(const TSheetCell& cell, const TLabelSymbol& symbol) const;
    int SymbolTop(const TSheetCell& cell) const;
    // The part of a paper of widthMm x heightMm the printer prints on.
    TRectOnPaper Printable(double widthMm, double heightMm) const;
    // What is wrong with the made symbol of text at (left, top) units in
    // cell i of layout: the worst, or none.
    std::optional<TLabelProblem> SymbolProblem(const TSheetLayout& layout, std::size_t i, int sheet,
                                               const std::string& text, const TLabelSymbol& symbol, int left,
                                               int top) const;
    // Draws the next label into cell i of layout on the document's current
    // page; returns the label's problem, if it has one.
    std::optional<TLabelProblem> PlaceLabel(TMaker& maker, TZrDocument& document, const TSheetLayout& layout,
                                            std::size_t i, int sheet, std::int64_t label) const;
    // Sheet p of a print run into the document, from where the maker stands:
    // its labels, the problems of those up to the first refused. Returns
    // false when progress cancels.
    struct TSheetMade;
    bool MakeSheet(TMaker& maker, TZrDocument& document, const TSheetLayout& layout, int p, std::int64_t firstLabel,
                   TSheetMade& made, const std::function<bool(int placed)>& progress = {}) const;
    // The labels of the sheets before sheet p (a list may end sooner).
    std::int64_t LabelsBefore(int p) const;
    // The sheets of a print run made on threads, added to job in order.
    bool PrintInParallel(int threads, TZrPrintJob& job, const TSheetLayout& layout, const vcl::TFont& captionFont,
                         const RunProgress& progress, TRunReport* report);

    barcode::TKvBarcode& FBarcode;
    CellImage& FCell;
    SheetSettings FSettings{};
    TCursor FNext;
    double FDotsPerInch = 0;
    double FCheckDotsPerInch = 0;
    bool FCentred = false;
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
};

} // namespace app
