/*
 * Turns prepared settings into numbered labels on pages, either one previewed sheet or a whole
 * print run. PrepareRun must come first: it stores the settings, sets up the shared barcode
 * component and puts the cursor FNext at the first number or list row. PreviewRun and PrintRun
 * then build a layout and a maker, which carries its own copy of the cursor from label to label
 * through PlaceLabel. When the maker's work ends, Keep copies its cursor and cell width back into
 * the run, so a later run without PrepareRun continues from there.
 */
#include "app/runs/LabelRun.h"

#include "app/i18n/Translators.h"
#include "app/runs/LabelRunParts.h"

#include "platform/SysUtils.h"
#include "platform/Units.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace app {

// For example, 100 mm is 112300 / 297 = 378.1, so 378 pixels.
int MmToPx(double mm) {
    // Checked before converting: a damaged file may hold NaN or a length far
    // outside int. NaN gives 0, out-of-range lengths the nearest int.
    const double px = mm * 1123.0 / 297.0;
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // which is undefined for it.
    if (std::isnan(px)) return 0;
    if (px >= 2147483647.0) return std::numeric_limits<int>::max();
    if (px <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(px); // truncates toward zero
}

// The limit is tested by division: with 24 cells and firstCell 5, 1000005 / 24 allows 41666
// sheets. Three such sheets give 72 - 5 = 67 labels.
std::int64_t RunLabelCount(std::int64_t sheets, std::int64_t cellsPerSheet, std::int64_t firstCell) {
    if (sheets <= 0 || cellsPerSheet <= 0) return 0;
    // Both are below 2^62 here; the product is taken only when it cannot
    // pass the limit.
    if (cellsPerSheet > MaxLabelsPerRun || sheets > (MaxLabelsPerRun + firstCell) / cellsPerSheet)
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun",
                                                "%1 sheets of %2 labels are more than the %3 labels a run may print"),
                    sheets, cellsPerSheet, MaxLabelsPerRun));
    // A first cell past the last one would give a negative count: one sheet of 24 from cell 30 is
    // -6, held to 0.
    return std::max<std::int64_t>(sheets * cellsPerSheet - firstCell, 0);
}

std::int64_t PrintLabelCount(const SheetSettings& s) {
    // Each side is tested by itself, since two negative ones would multiply to a positive count.
    if (s.row <= 0 || s.col <= 0) return 0;
    return RunLabelCount(s.pageNo, std::int64_t{s.row} * s.col);
}

TLabelRun::TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell) : FBarcode(barcode), FCell(cell) {}

double TLabelRun::UnitMm() const { return FDotsPerInch > 0 ? FDotMm : vcl::DotMm(TZrDocument::ScreenPpi()); }

// The cast needs a finite value that int64 can hold, hence the clamp, and 0 for NaN and
// infinities.
std::int64_t TLabelRun::Units(double mm) const {
    if (FDotsPerInch <= 0) return MmToPx(mm);
    const double units = vcl::MmToUnits(mm, FDotMm);
    // Far outside any paper: held to what the checks can still name.
    return std::isfinite(units) ? static_cast<std::int64_t>(std::clamp(units, -1e15, 1e15)) : 0;
}

// Reads the resolution and the template as they stand now, so both must be set before this call; a
// later change leaves the bar and cell heights as computed here.
void TLabelRun::PrepareRun(const SheetSettings& settings) {
    FSettings = settings;
    if (FDotsPerInch > 0)
        FBarcode.SetHeight(static_cast<int>(std::clamp<std::int64_t>(Units(settings.barHeight), 1, 1 << 24)));
    else
        FBarcode.SetHeight(vcl::WrapMul32(settings.barHeight, 1123) / 297);
    // A format without a symbology here leaves the component's type as it was.
    if (const auto typ = SymbologyOfFormat(settings.codeFormat)) FBarcode.SetTyp(*typ);
    FNext = {TSerialNumbering(settings.Prefix(), settings.value, settings.increment, settings.length), 0};
    FCell.height = ToInt(Units(FTemplate ? FTemplate->height : settings.cellHeight));
}

// Only reads the label's text; moving on to the next label is Advance's work. A list read past its
// last row throws std::out_of_range.
std::string TLabelRun::NextLabelText() { return FList ? (*FList).at(FNext.listNext).Text : FNext.numbering.Take(); }

void TLabelRun::Advance(TCursor& cursor) const {
    if (FList)
        ++cursor.listNext;
    else
        cursor.numbering.Advance();
}

// A list's cursor may end up past its last row; that does no harm until a text is read there.
void TLabelRun::Skip(TCursor& cursor, std::int64_t labels) const {
    if (FList)
        cursor.listNext += static_cast<std::size_t>(std::max<std::int64_t>(labels, 0));
    else
        cursor.numbering.Skip(labels);
}

void TLabelRun::SetList(std::optional<std::vector<TListRow>> rows, std::string name) {
    FList = std::move(rows);
    FListName = std::move(name);
    FNext.listNext = 0;
}

// The symbol works over the component, so the maker owns a separate component for as long as it
// holds the symbol. Without ownComponent the symbol changes the run's own FBarcode.
TLabelRun::TMaker TLabelRun::NewMaker(const vcl::TFont& captionFont, bool ownComponent) {
    TMaker maker;
    maker.next = FNext;
    maker.cellWidth = FCell.width;
    barcode::TKvBarcode* component = &FBarcode;
    if (ownComponent) {
        maker.component = std::make_unique<barcode::TKvBarcode>();
        // Assign leaves the caption's font and place as they were.
        maker.component->Assign(&FBarcode);
        maker.component->SetShowTextFont(FBarcode.ShowTextFont());
        maker.component->SetShowTextPosition(FBarcode.ShowTextPosition());
        // An empty handler, so that changes to the copy on another thread call nobody.
        maker.component->SetOnChange({});
        component = maker.component.get();
    }
    maker.symbol = NewSymbol(*component, captionFont);
    return maker;
}

// Moves the last label out, so the maker is spent afterwards. If it made no label, the cell keeps
// the one it had.
void TLabelRun::Keep(TMaker& maker) {
    FNext = maker.next;
    FCell.width = maker.cellWidth;
    if (maker.last) FCell.SetLabel(std::move(maker.last));
}

TRunOutline TLabelRun::Outline() const {
    TRunOutline outline;
    outline.labels = LabelCount();
    outline.nextPrefix = FNext.numbering.Prefix();
    outline.nextNumber = FNext.numbering.Number();
    // Also keeps front() and back() below from being called on an empty list.
    if (outline.labels == 0) return outline;
    if (FList) {
        outline.first = FList->front().Text;
        outline.last = FList->back().Text;
        return outline;
    }
    // Works on a copy, so the run's numbering stays put. Three labels from 5 in steps of 1: Take
    // gives 5, Advance goes to 6, Skip(1) to 7, Take gives 7 and the last Advance leaves 8 as the
    // next number.
    TSerialNumbering numbering = FNext.numbering;
    outline.first = numbering.Take();
    numbering.Advance();
    numbering.Skip(outline.labels - 2);
    outline.last = outline.labels == 1 ? outline.first : numbering.Take();
    if (outline.labels > 1) numbering.Advance();
    outline.nextPrefix = numbering.Prefix();
    outline.nextNumber = numbering.Number();
    return outline;
}

int TLabelRun::SheetCount() const {
    if (!FList && !FLabelCount) return std::max(FSettings.pageNo, 0);
    const std::int64_t perSheet = LabelsPerSheet();
    const std::int64_t labels = LabelCount();
    if (perSheet <= 0 || labels <= 0) return 0;
    // Blank cells before the start label use up paper too: 50 labels from label 5 on sheets of 24
    // need 54 cells, and (54 + 23) / 24 gives 3 sheets.
    const std::int64_t cells = labels + static_cast<std::int64_t>(FirstCell(0));
    return ToInt((cells + perSheet - 1) / perSheet);
}

std::int64_t TLabelRun::LabelsPerSheet() const {
    if (FTemplate) return FTemplate->LabelCount();
    return FSettings.row > 0 && FSettings.col > 0 ? std::int64_t{FSettings.row} * FSettings.col : 0;
}

std::size_t TLabelRun::FirstCell(int sheet) const {
    // Widened before subtracting, so the smallest int cannot overflow; a start label of 0 or less
    // counts as 1.
    return sheet == 0 ? static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{FStartLabel} - 1, 0)) : 0;
}

// A list outranks a label count, which outranks the sheets. With no cells on a sheet the result is
// 0 whatever was asked, as nothing could be placed.
std::int64_t TLabelRun::LabelCount() const {
    if (FList) return LabelsPerSheet() > 0 ? static_cast<std::int64_t>(FList->size()) : 0;
    if (FLabelCount) {
        if (*FLabelCount > MaxLabelsPerRun)
            throw vcl::Exception(Message(
                QCoreApplication::translate("app::TLabelRun", "%1 labels are more than the %2 labels a run may print"),
                *FLabelCount, MaxLabelsPerRun));
        return LabelsPerSheet() > 0 ? std::max<std::int64_t>(*FLabelCount, 0) : 0;
    }
    return RunLabelCount(FSettings.pageNo, LabelsPerSheet(), static_cast<std::int64_t>(FirstCell(0)));
}

TSheetLayout TLabelRun::Layout(bool fittingOnly) const {
    TSheetLayout layout = FTemplate ? TemplateLayout(*FTemplate) : GridLayout(FSettings, fittingOnly);
    // GridLayout drops the cells that do not fit by itself; a template's are dropped here, judged
    // by the symbol's area rather than the whole label.
    if (FTemplate && fittingOnly)
        std::erase_if(layout.cells, [&](const TSheetCell& c) {
            return vcl::PastPaper(
                std::max(c.symbol.Right() - layout.paperWidth, c.symbol.Bottom() - layout.paperHeight));
        });
    PrepareChecks(layout);
    return layout;
}

bool TLabelRun::PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress, int sheet,
                           std::vector<TLabelProblem>* problems) {
    const TSheetLayout layout = Layout(true);
    const int width = ToInt(Units(FTemplate ? FTemplate->width : FSettings.cellWidth));
    if (LabelsPerSheet() > 0) CheckBitmapSize(width, FCell.height);

    // The sheets before it take their numbers as the print run takes them.
    const std::int64_t before = LabelsBefore(sheet);
    // A list or label count may leave less than a sheet, or nothing; otherwise the preview fills
    // the sheet.
    const std::int64_t labels = FList || FLabelCount ? LabelCount() - before : LabelsPerSheet();
    document.Clear();
    if (layout.outlined)
        for (const TSheetCell& cell : layout.cells)
            document.Canvas().Outline({cell.label.left, cell.label.top, cell.label.width, cell.label.height,
                                       layout.round, layout.cornerRadius});
    AddGuides(document, layout);
    // Set before NewMaker, which copies it into the maker.
    FCell.width = width;
    TMaker maker = NewMaker(captionFont, false);
    // Declared after the maker, so it is destroyed first and still finds the maker intact, also on
    // cancelling or an exception.
    const TKeepOnExit keep{*this, maker};
    Skip(maker.next, before);
    int placed = 0;
    // The run's number of its first label, from 1, as the print would count.
    std::int64_t label = sheet * LabelsPerSheet() - static_cast<std::int64_t>(FirstCell(0)) + 1;
    for (std::size_t i = FirstCell(sheet); i < layout.cells.size() && placed < labels; ++i, ++label) {
        // A refused label is marked and the loop goes on, unlike in MakeSheet, which stops there.
        if (const std::optional<TLabelProblem> problem = PlaceLabel(maker, document, layout, i, sheet, label)) {
            const TRectOnPaper& r = layout.cells[i].label;
            document.Canvas().Mark({r.left, r.top, r.width, r.height, problem->Refused(), problem->Message()});
            if (problems) problems->push_back(*problem);
        }
        ++placed;
        if (progress && !progress(0, 1, placed)) return false;
    }
    return true;
}

std::int64_t TLabelRun::LabelsBefore(int p) const {
    // With 24 cells and start label 5, sheet 2 has 48 - 4 = 44 labels before it.
    return p <= 0 ? 0 : p * LabelsPerSheet() - static_cast<std::int64_t>(FirstCell(0));
}

bool TLabelRun::MakeSheet(TMaker& maker, TZrDocument& document, const TSheetLayout& layout, int p,
                          std::int64_t firstLabel, TSheetMade& made, const std::function<bool(int)>& progress) const {
    document.Clear();
    const std::int64_t labels = LabelCount();
    std::int64_t label = firstLabel;
    for (std::size_t i = FirstCell(p); i < layout.cells.size() && label <= labels; ++i, ++label) {
        const std::optional<TLabelProblem> problem = PlaceLabel(maker, document, layout, i, p, label);
        ++made.labels;
        // True means only that nobody cancelled; the caller must look at made.refused. The refused
        // label is counted in made.labels but not passed to progress.
        if (problem && problem->Refused()) {
            made.refused = problem;
            return true;
        }
        if (problem) made.warnings.Add(*problem);
        if (progress && !progress(made.labels)) return false;
    }
    return true;
}

bool TLabelRun::PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                         const RunProgress& progress, TRunReport* report) {
    const int sheets = SheetCount();
    const TSheetLayout layout = CheckBeforePlacing(captionFont);
    const std::int64_t labels = LabelCount();

    // Without a resolution a label's cell may grow from label to label: the
    // labels are made in their order, on this thread.
    const int threads = FDotsPerInch > 0 ? PageThreads(FThreads, sheets) : 1;
    // The document passed in stays unused on this path.
    if (threads > 1) return PrintInParallel(threads, job, layout, captionFont, progress, report);

    TMaker maker = NewMaker(captionFont, false);
    const TKeepOnExit keep{*this, maker};
    for (int p = 0; p < sheets; ++p) {
        // A sheet at a time: each goes into the job and out of memory.
        const std::int64_t first = LabelsBefore(p) + 1;
        // The labels this sheet will take, so that progress counts the sheet as done at its last
        // one. Of 50 labels from label 5 on sheets of 24, sheet 2 starts at label 45 and takes
        // min(24, 6) = 6.
        const int onSheet = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(layout.cells.size() - FirstCell(p)), labels - first + 1));
        TSheetMade made;
        const bool going = MakeSheet(maker, document, layout, p, first, made, [&](int placed) {
            return !progress || progress(p + (placed == onSheet ? 1 : 0), sheets, static_cast<int>(first - 1 + placed));
        });
        // Comes before the cancel test, so a cancelled sheet's warnings are still reported, and
        // before AddPage, so a sheet with a refused label never enters the job.
        Report(made.warnings, made.refused, report);
        if (!going) return false;
        job.AddPage(document.Page(0));
    }
    return true;
}

} // namespace app
