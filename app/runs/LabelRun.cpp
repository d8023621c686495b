#include "app/runs/LabelRun.h"

#include "app/i18n/Translators.h"

#include "app/sheet/PageRenderer.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/qt/QtCanvas.h"

#include <QCoreApplication>
#include <QPainter>

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace app {

namespace {

// Bitmap limits: a side of 20,000 pixels is over 5 m at this resolution, and
// 100 M pixels of 32 bits are 400 MB for a single label.
constexpr std::int64_t MaxBitmapSide = 20000;
constexpr std::int64_t MaxBitmapPixels = 100'000'000;

// The sides of a graphic, in units, that a run may make at all.
void CheckBitmapSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        width * height > MaxBitmapPixels)
        throw vcl::Exception(
            Latin1Message(QCoreApplication::translate("app::TLabelRun", "Cell size %1 x %2 pixels cannot hold a label"),
                          width, height));
}

} // namespace

const QImage& CellImage::Bitmap() const {
    if (FLabel && FBitmap.isNull()) {
        FBitmap = vcl::NewWhiteBitmap(FLabel->PixelWidth(), FLabel->PixelHeight());
        QPainter painter(&FBitmap);
        TPainterOutput output(painter);
        RenderRecording(FLabel->Recording(), output);
    }
    return FBitmap;
}

void CellImage::SetLabel(std::shared_ptr<const TZrRecordedGraphic> label) {
    FLabel = std::move(label);
    FBitmap = QImage();
}

void CellImage::Clear() { SetLabel(nullptr); }

int MmToPx(double mm) {
    // Checked before converting: a damaged file may hold NaN or a length far
    // outside int. NaN gives 0, out-of-range lengths the nearest int.
    const double px = mm * 1123.0 / 297.0;
    if (std::isnan(px)) return 0;
    if (px >= 2147483647.0) return std::numeric_limits<int>::max();
    if (px <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(px); // truncates toward zero
}

std::int64_t RunLabelCount(std::int64_t sheets, std::int64_t cellsPerSheet, std::int64_t firstCell) {
    if (sheets <= 0 || cellsPerSheet <= 0) return 0;
    // Both are below 2^62 here; the product is taken only when it cannot
    // pass the limit.
    if (cellsPerSheet > MaxLabelsPerRun || sheets > (MaxLabelsPerRun + firstCell) / cellsPerSheet)
        throw vcl::Exception(
            Latin1Message(QCoreApplication::translate(
                              "app::TLabelRun", "%1 sheets of %2 labels are more than the %3 labels a run may print"),
                          sheets, cellsPerSheet, MaxLabelsPerRun));
    return std::max<std::int64_t>(sheets * cellsPerSheet - firstCell, 0);
}

std::int64_t PrintLabelCount(const SheetSettings& s) {
    if (s.row <= 0 || s.col <= 0) return 0;
    return RunLabelCount(s.pageNo, std::int64_t{s.row} * s.col);
}

TLabelRun::TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell) : FBarcode(barcode), FCell(cell) {}

double TLabelRun::UnitMm() const { return vcl::DotMm(FDotsPerInch > 0 ? FDotsPerInch : TZrDocument::ScreenPpi()); }

std::int64_t TLabelRun::Units(double mm) const {
    if (FDotsPerInch <= 0) return MmToPx(mm);
    const double units = vcl::MmToDots(mm, FDotsPerInch);
    // Far outside any paper: held to what the checks can still name.
    return std::isfinite(units) ? static_cast<std::int64_t>(std::clamp(units, -1e15, 1e15)) : 0;
}

namespace {

int ToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// What a bar width reduction of reduction dots leaves of a symbology's
// module at dpi: none, the refusal; else empty.
std::string ReductionRefusal(int reduction, int codeFormat, double dpi, int module) {
    if (reduction < module) return {};
    const std::size_t format = static_cast<std::size_t>(codeFormat);
    const std::string name = format < SheetFormats().size() ? SheetFormats()[format].item : std::string();
    const zint::TZintSymbology* z = ZintOfFormat(codeFormat);
    return Latin1Message(
        z && z->TwoD
            ? QCoreApplication::translate("app::TLabelRun", "A bar width reduction of %1 dots leaves no dark "
                                                            "module of %2 at %3 dpi, whose module is %4 dots")
            : QCoreApplication::translate("app::TLabelRun", "A bar width reduction of %1 dots leaves no narrow "
                                                            "bar of %2 at %3 dpi, whose module is %4 dots"),
        reduction, name, vcl::Format("%g", dpi), module);
}

} // namespace

void TLabelRun::PrepareRun(const SheetSettings& settings) {
    FSettings = settings;
    if (FDotsPerInch > 0)
        FBarcode.SetHeight(static_cast<int>(std::clamp<std::int64_t>(Units(settings.barHeight), 1, 1 << 24)));
    else
        FBarcode.SetHeight(vcl::WrapMul32(settings.barHeight, 1123) / 297);
    if (const auto typ = SymbologyOfFormat(settings.codeFormat)) FBarcode.SetTyp(*typ);
    FNext = {TSerialNumbering(settings.Prefix(), settings.value, settings.increment, settings.length), 0};
    FCell.height = ToInt(Units(FTemplate ? FTemplate->height : settings.cellHeight));
}

std::string TLabelRun::NextLabelText() { return FList ? (*FList).at(FNext.listNext).Text : FNext.numbering.Take(); }

void TLabelRun::Advance(TCursor& cursor) const {
    if (FList)
        ++cursor.listNext;
    else
        cursor.numbering.Advance();
}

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

struct TLabelRun::TMaker {
    TCursor next;
    std::unique_ptr<barcode::TKvBarcode> component; // another thread's own
    std::unique_ptr<TLabelSymbol> symbol;           // over it, or over the run's
    int cellWidth = 0;
    std::shared_ptr<const TZrRecordedGraphic> last;
};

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
        maker.component->SetOnChange({});
        component = maker.component.get();
    }
    maker.symbol = NewSymbol(*component, captionFont);
    return maker;
}

void TLabelRun::Keep(TMaker& maker) {
    FNext = maker.next;
    FCell.width = maker.cellWidth;
    if (maker.last) FCell.SetLabel(std::move(maker.last));
}

// However a run ends, an error included, the run stands where its labels
// left off: after the last label made, a failed one's overflow applied.
struct TLabelRun::TKeepOnExit {
    TLabelRun& run;
    TMaker& maker;
    ~TKeepOnExit() { run.Keep(maker); }
};

TRunOutline TLabelRun::Outline() const {
    TRunOutline outline;
    outline.labels = LabelCount();
    outline.nextPrefix = FNext.numbering.Prefix();
    outline.nextNumber = FNext.numbering.Number();
    if (outline.labels == 0) return outline;
    if (FList) {
        outline.first = FList->front().Text;
        outline.last = FList->back().Text;
        return outline;
    }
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
    const std::int64_t cells = labels + static_cast<std::int64_t>(FirstCell(0));
    return ToInt((cells + perSheet - 1) / perSheet);
}

std::int64_t TLabelRun::LabelsPerSheet() const {
    if (FTemplate) return FTemplate->LabelCount();
    return FSettings.row > 0 && FSettings.col > 0 ? std::int64_t{FSettings.row} * FSettings.col : 0;
}

std::size_t TLabelRun::FirstCell(int sheet) const {
    return sheet == 0 ? static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{FStartLabel} - 1, 0)) : 0;
}

std::int64_t TLabelRun::LabelCount() const {
    if (FList) return LabelsPerSheet() > 0 ? static_cast<std::int64_t>(FList->size()) : 0;
    if (FLabelCount) {
        if (*FLabelCount > MaxLabelsPerRun)
            throw vcl::Exception(Latin1Message(
                QCoreApplication::translate("app::TLabelRun", "%1 labels are more than the %2 labels a run may print"),
                *FLabelCount, MaxLabelsPerRun));
        return LabelsPerSheet() > 0 ? std::max<std::int64_t>(*FLabelCount, 0) : 0;
    }
    return RunLabelCount(FSettings.pageNo, LabelsPerSheet(), static_cast<std::int64_t>(FirstCell(0)));
}

TSheetLayout TLabelRun::Layout(bool fittingOnly) const {
    if (!FTemplate) return GridLayout(FSettings, fittingOnly);
    TSheetLayout layout = TemplateLayout(*FTemplate);
    if (fittingOnly)
        std::erase_if(layout.cells, [&](const TSheetCell& c) {
            return c.label.Right() > layout.paperWidth || c.label.Bottom() > layout.paperHeight;
        });
    return layout;
}

std::string TLabelProblem::Message() const {
    const std::string where = Latin1Message(
        QCoreApplication::translate("app::TLabelRun", "sheet %1, row %2, column %3"), sheet + 1, row + 1, column + 1);
    const std::string label =
        text.empty()
            ? Latin1Message(QCoreApplication::translate("app::TLabelRun", "The cell at %1"), where)
            : Latin1Message(QCoreApplication::translate("app::TLabelRun", "The label \"%1\" (%2)"), text, where);
    const std::string mm = vcl::Format("%.1f", byMm);
    std::string fits;
    if (fitsDots == 1)
        fits = Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "; a module of %1 mm (1 dot at %2 dpi) fits its label"),
            vcl::Format("%.3f", fitsMm), vcl::Format("%g", dpi));
    else if (fitsDots > 1)
        fits = Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "; a module of %1 mm (%2 dots at %3 dpi) fits its label"),
            vcl::Format("%.3f", fitsMm), fitsDots, vcl::Format("%g", dpi));
    // The engine's reason (why) stays in its own words.
    switch (kind) {
    case CellOffPaper:
        // A damaged file's lengths can be astronomic: no one reads their digits.
        if (!(byMm < 1e6))
            return Latin1Message(QCoreApplication::translate("app::TLabelRun", "%1 lies far off the paper"), label);
        return Latin1Message(QCoreApplication::translate("app::TLabelRun", "%1 lies %2 mm off the paper"), label, mm);
    case OverlapsNeighbour:
        return Latin1Message(
                   QCoreApplication::translate("app::TLabelRun", "%1: its symbol runs %2 mm into the next label"),
                   label, mm) +
               fits;
    case LeavesPaper:
        return Latin1Message(QCoreApplication::translate("app::TLabelRun", "%1 runs %2 mm off the paper"), label, mm) +
               fits;
    case OutsidePrintable:
        if (why.empty())
            return Latin1Message(
                QCoreApplication::translate("app::TLabelRun", "%1 reaches %2 mm into the paper's unprintable margin"),
                label, mm);
        return Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "%1 reaches %2 mm outside what the queue \"%3\" can print"),
            label, mm, why);
    case IntoNextRow:
        return Latin1Message(QCoreApplication::translate("app::TLabelRun",
                                                         "%1: its bars and caption run %2 mm into the row below"),
                             label, mm) +
               fits;
    case PastCell:
        return Latin1Message(QCoreApplication::translate("app::TLabelRun", "%1 runs %2 mm past its cell"), label, mm) +
               fits;
    case QuietZone:
        return Latin1Message(QCoreApplication::translate("app::TLabelRun",
                                                         "%1: its symbol's quiet zone lacks %2 modules (%3 mm) of "
                                                         "blank paper (centring the symbol, a smaller module or more "
                                                         "room around the label keeps it)"),
                             label, vcl::Format("%.1f", byModules), mm) +
               fits;
    case RepeatsSerial:
        return Latin1Message(QCoreApplication::translate("app::TLabelRun",
                                                         "Label %1 (%2) would repeat a serial: %3; nothing is printed"),
                             this->label, where, why);
    case NotCarried:
        if (line > 0)
            return Latin1Message(
                QCoreApplication::translate("app::TLabelRun", "Line %1 of %2 (%3): %4; nothing is printed"), line, list,
                where, why);
        return Latin1Message(QCoreApplication::translate("app::TLabelRun", "Label %1 (%2): %3; nothing is printed"),
                             this->label, where, why);
    }
    return label;
}

void TRunReport::Add(const TLabelProblem& problem) {
    for (std::size_t i = 0; i < FFirst.size(); ++i)
        if (FFirst[i].kind == problem.kind) {
            ++FCounts[i];
            return;
        }
    FFirst.push_back(problem);
    FCounts.push_back(1);
}

void TRunReport::Merge(const TRunReport& later) {
    for (std::size_t k = 0; k < later.FFirst.size(); ++k) {
        std::size_t i = 0;
        while (i < FFirst.size() && FFirst[i].kind != later.FFirst[k].kind) ++i;
        if (i == FFirst.size()) {
            FFirst.push_back(later.FFirst[k]);
            FCounts.push_back(0);
        }
        FCounts[i] += later.FCounts[k];
    }
}

std::vector<std::string> TRunReport::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < FFirst.size(); ++i) {
        std::string line = FFirst[i].Message();
        if (FCounts[i] > 1)
            line += FCounts[i] == 2
                        ? Latin1Message(QCoreApplication::translate("app::TLabelRun", " (and 1 more label)"))
                        : Latin1Message(QCoreApplication::translate("app::TLabelRun", " (and %1 more labels)"),
                                        FCounts[i] - 1);
        lines.push_back(line);
    }
    return lines;
}

namespace {

// Where a problem a run must refuse ends it.
void Refuse(const TLabelProblem& problem) { throw vcl::Exception(problem.Message()); }

TLabelProblem CellProblem(TLabelProblem::Kind kind, const TSheetCell& cell, double byMm) {
    return {kind, 0, cell.row, cell.column, {}, byMm, {}, 0, {}, 0};
}

} // namespace

double TLabelRun::CheckModulMm(const TLabelSymbol& symbol) const {
    if (FCheckDotsPerInch <= 0) return symbol.Module() * UnitMm();
    // The module as the print draws it: the nominal one on whole dots.
    return std::max(vcl::MmToDots(symbol.NominalModuleMm(), FCheckDotsPerInch), 1.0) * vcl::DotMm(FCheckDotsPerInch);
}

std::unique_ptr<TLabelSymbol> TLabelRun::NewSymbol(barcode::TKvBarcode& component,
                                                   const vcl::TFont& captionFont) const {
    TSymbolGeometry g;
    g.unitMm = UnitMm();
    // The pixel geometry draws with the component's own module.
    g.moduleMm = LinearModuleMm();
    g.modul = FDotsPerInch > 0      ? ModulDots()
              : FLinearModuleMm > 0 ? static_cast<int>(std::clamp(std::round(FLinearModuleMm / g.unitMm), 1.0, 49.0))
                                    : component.Modul();
    g.barHeight = component.Height();
    g.barWidthReduction = FDotsPerInch > 0 ? FBarWidthReduction : component.BarWidthReduction();
    g.captionFont = CaptionFont(captionFont);
    g.showCaption = component.ShowText() != barcode::bcoNone;
    if (const zint::TZintSymbology* z = ZintOfFormat(FSettings.codeFormat)) return ZintSymbol(*z, FZintDesign, g);
    return EngineSymbol(component, g);
}

int TLabelRun::ModulDots() const {
    return FDotsPerInch > 0 ? static_cast<int>(std::clamp<std::int64_t>(Units(LinearModuleMm()), 1, 49)) : 0;
}

int TLabelRun::FitModule(const TSheetCell& cell, const TLabelSymbol& symbol) const {
    const double width = double(Units(cell.symbol.Right()) - Units(cell.symbol.left));
    const double height = double(Units(cell.label.Bottom()) - Units(cell.symbol.top));
    const barcode::TQuietZones quiet = symbol.QuietZones();
    // The caption keeps its size whatever the module.
    const int module = symbol.Module();
    const int caption = symbol.Width() + symbol.CaptionReach().left + symbol.CaptionReach().right;
    const bool captionWider = symbol.CaptionReach().left + symbol.CaptionReach().right > 0;
    if (captionWider && caption > width) return 0;
    double fit = std::floor(width / (quiet.Left + symbol.Modules() + quiet.Right));
    if (symbol.QuietTop() > 0 || symbol.QuietBottom() > 0) {
        // A 2D symbol's height follows its module, its caption below its bottom zone.
        const double modulesHigh = double(symbol.InkHeight()) / module + symbol.QuietTop() + symbol.QuietBottom();
        fit = std::min(fit, std::floor((height - symbol.CaptionHeight()) / modulesHigh));
    }
    return fit >= 1 ? static_cast<int>(std::min(fit, double(FDotsPerInch > 0 ? zint::MaxModuleUnits : 49))) : 0;
}

vcl::TFont TLabelRun::CaptionFont(const vcl::TFont& captionFont) const {
    vcl::TFont font = captionFont;
    // The caption keeps its size on paper: its pixels are those of a 96 dpi screen.
    if (FDotsPerInch > 0) font.Height = static_cast<int>(std::lround(font.Height * FDotsPerInch / 96));
    return font;
}

int TLabelRun::CaptionHeight(const vcl::TFont& captionFont) const {
    return FBarcode.ShowText() == barcode::bcoNone ? 0 : vcl::QtTextHeight(CaptionFont(captionFont));
}

void TLabelRun::CheckSheet(const TSheetLayout& layout, const vcl::TFont& captionFont) const {
    const SheetSettings& s = FSettings;
    if (FList && FList->empty())
        throw vcl::Exception(Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "The list %1 has no labels to print: nothing is printed"),
            FListName));
    if (LabelCount() == 0) {
        const std::string cells =
            FTemplate ? FTemplate->Name()
                      : Latin1Message(QCoreApplication::translate("app::TLabelRun", "%1 x %2 cells"), s.row, s.col);
        throw vcl::Exception(
            Latin1Message(QCoreApplication::translate(
                              "app::TLabelRun", "The run has no labels to print (%1 sheets of %2): nothing is printed"),
                          s.pageNo, cells));
    }
    if (FirstCell(0) >= layout.cells.size())
        throw vcl::Exception(Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "The start label %1 is not on a sheet of %2 labels"),
            FStartLabel, layout.cells.size()));
    for (const TSheetCell& cell : layout.cells) {
        const TRectOnPaper& r = cell.label;
        const double off = std::max({-r.left, -r.top, r.Right() - layout.paperWidth, r.Bottom() - layout.paperHeight});
        if (off > 0 || !std::isfinite(off)) Refuse(CellProblem(TLabelProblem::CellOffPaper, cell, off));
    }
    // The reduction is taken off every bar, or a 2D symbol's dark modules,
    // in whole dots; a bar it would leave under a dot the drawing would
    // quietly keep at one, as thin as a space's neighbour of another width.
    if (FDotsPerInch > 0 && FBarWidthReduction > 0) {
        const zint::TZintSymbology* z = ZintOfFormat(s.codeFormat);
        const int module = z && z->TwoD ? ZintModuleUnits(FZintDesign.moduleMm, UnitMm()) : ModulDots();
        if (const std::string refusal = ReductionRefusal(FBarWidthReduction, s.codeFormat, FDotsPerInch, module);
            !refusal.empty())
            throw vcl::Exception(refusal);
    }
    // A libzint symbol's height follows its data: its labels are checked one by one.
    if (ZintOfFormat(s.codeFormat)) return;
    // Bars (their Height + 1 rows) and caption take the same height on every label.
    const double content = (std::int64_t{FBarcode.Height()} + 1 + CaptionHeight(captionFont)) * UnitMm();
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const TSheetCell& cell = layout.cells[i];
        TRectOnPaper reach = cell.symbol;
        reach.height = content;
        if (reach.Bottom() > layout.paperHeight)
            Refuse(CellProblem(TLabelProblem::LeavesPaper, cell, reach.Bottom() - layout.paperHeight));
        if (reach.Bottom() <= cell.label.Bottom()) continue;
        reach.top = cell.label.Bottom();
        reach.height = cell.symbol.top + content - cell.label.Bottom();
        if (const int below = layout.Neighbour(i, reach); below >= 0)
            Refuse(CellProblem(TLabelProblem::IntoNextRow, cell,
                               cell.symbol.top + content - layout.cells[static_cast<std::size_t>(below)].label.top));
    }
}

int TLabelRun::SymbolLeft(const TSheetCell& cell, const TLabelSymbol& symbol) const {
    const std::int64_t areaLeft = Units(cell.symbol.left) - Units(cell.label.left);
    const std::int64_t areaWidth = Units(cell.symbol.Right()) - Units(cell.symbol.left);
    const TLabelSymbol::TReach reach = symbol.CaptionReach();
    // The symbol and its caption centred as one, or the caption kept whole
    // at the area's left edge.
    const std::int64_t extent = std::int64_t{reach.left} + symbol.Width() + reach.right;
    const std::int64_t centring = FCentred || FFit ? std::max<std::int64_t>(0, (areaWidth - extent) / 2) : 0;
    return ToInt(areaLeft + centring + reach.left);
}

int TLabelRun::SymbolTop(const TSheetCell& cell) const { return ToInt(Units(cell.symbol.top) - Units(cell.label.top)); }

TRectOnPaper TLabelRun::Printable(double widthMm, double heightMm) const {
    constexpr double MmPerPoint = vcl::MmPerInch / 72;
    if (const std::optional<TQueueMedia> paper = MatchMedia(FPrintable.papers, widthMm, heightMm))
        return {paper->left * MmPerPoint, (paper->heightPt - paper->top) * MmPerPoint,
                (paper->right - paper->left) * MmPerPoint, (paper->top - paper->bottom) * MmPerPoint};
    const double m = FPrintable.marginMm;
    return {m, m, widthMm - 2 * m, heightMm - 2 * m};
}

TRectOnPaper TLabelRun::OnDots(const TRectOnPaper& r) const {
    if (FDotsPerInch <= 0) return r;
    const double unit = UnitMm();
    const double left = Units(r.left) * unit, top = Units(r.top) * unit;
    return {left, top, Units(r.Right()) * unit - left, Units(r.Bottom()) * unit - top};
}

std::optional<TLabelProblem> TLabelRun::SymbolProblem(const TSheetLayout& layout, std::size_t i, int sheet,
                                                      const std::string& text, const TLabelSymbol& symbolMade, int left,
                                                      int top) const {
    const TSheetCell& cell = layout.cells[i];
    const double unit = UnitMm();
    // Every edge as drawn, the cells' too: one rounding for all the checks.
    const TRectOnPaper label = OnDots(cell.label);
    // Its width in modules is the same at any resolution; the checks' module
    // may be another than the drawing's.
    const double modul = CheckModulMm(symbolMade);
    const bool twoD = symbolMade.QuietTop() > 0 || symbolMade.QuietBottom() > 0;
    const double inkHeight =
        twoD ? double(symbolMade.InkHeight()) / symbolMade.Module() * modul : symbolMade.InkHeight() * unit;
    // The bars, and the symbol with its caption's whole extent, in millimetres.
    const TRectOnPaper bars{label.left + left * unit, label.top + top * unit, symbolMade.Modules() * modul, inkHeight};
    const TLabelSymbol::TReach reach = symbolMade.CaptionReach();
    const TRectOnPaper ink{bars.left - reach.left * unit, bars.top, bars.width + (reach.left + reach.right) * unit,
                           std::max(symbolMade.ContentHeight() * unit, inkHeight)};
    TLabelProblem problem{TLabelProblem::QuietZone, sheet, cell.row, cell.column, text, 0, {}, 0, {}, 0};
    const double offPaper =
        std::max({ink.Right() - layout.paperWidth, ink.Bottom() - layout.paperHeight, -ink.left, -ink.top});
    const double pastCell =
        std::max({ink.Right() - label.Right(), ink.Bottom() - label.Bottom(), label.left - ink.left});
    // The other cells as drawn, and what they draw: their symbols where this
    // one sits in its cell (a grid's labels are alike).
    auto others = [&](auto&& each) {
        for (std::size_t j = 0; j < layout.cells.size(); ++j)
            if (j != i) each(OnDots(layout.cells[j].label));
    };
    // What a module that fits would be, for a symbol too big for its label.
    auto fitting = [&]() -> TLabelProblem& {
        const int fits = FDotsPerInch > 0 ? FitModule(cell, symbolMade) : 0;
        if (fits > 0 && fits < symbolMade.Module()) {
            problem.fitsDots = fits;
            problem.fitsMm = fits * unit;
            problem.dpi = FDotsPerInch;
        }
        return problem;
    };
    if (offPaper > 0) {
        problem.kind = TLabelProblem::LeavesPaper;
        problem.byMm = offPaper;
        return fitting();
    }
    // The symbol with its side zones and its caption inside what the
    // printer can print; a side it prints to the paper's edge is the
    // paper's checks' to judge.
    {
        const barcode::TQuietZones sides = symbolMade.QuietZones();
        const double reachLeft = std::min(ink.left, bars.left - sides.Left * modul);
        const double reachRight = std::max(ink.Right(), bars.Right() + sides.Right * modul);
        const TRectOnPaper printable = Printable(layout.paperWidth, layout.paperHeight);
        constexpr double Edge = 1e-9;
        double outside = 0;
        if (printable.left > Edge) outside = std::max(outside, printable.left - reachLeft);
        if (printable.top > Edge) outside = std::max(outside, printable.top - ink.top);
        if (printable.Right() < layout.paperWidth - Edge) outside = std::max(outside, reachRight - printable.Right());
        if (printable.Bottom() < layout.paperHeight - Edge)
            outside = std::max(outside, ink.Bottom() - printable.Bottom());
        if (outside > Edge) {
            problem.kind = TLabelProblem::OutsidePrintable;
            problem.byMm = outside;
            if (MatchMedia(FPrintable.papers, layout.paperWidth, layout.paperHeight)) problem.why = FPrintable.queue;
            return problem;
        }
    }
    if (pastCell > 0) {
        problem.kind = TLabelProblem::PastCell;
        others([&](const TRectOnPaper& next) {
            if (problem.kind != TLabelProblem::PastCell || !next.Intersects(ink)) return;
            problem.kind = next.top >= label.Bottom() ? TLabelProblem::IntoNextRow : TLabelProblem::OverlapsNeighbour;
        });
        problem.byMm = pastCell;
        return fitting();
    }
    // The quiet zones as a scanner sees them: blank paper up to the cut of
    // a die-cut label, or on plain paper up to its edge or the ink of the
    // labels around.
    const barcode::TQuietZones quiet = symbolMade.QuietZones();
    const TRectOnPaper zone{bars.left - quiet.Left * modul, bars.top - symbolMade.QuietTop() * modul,
                            bars.width + (quiet.Left + quiet.Right) * modul,
                            bars.height + (symbolMade.QuietTop() + symbolMade.QuietBottom()) * modul};
    const TRectOnPaper bounds = layout.outlined ? label : TRectOnPaper{0, 0, layout.paperWidth, layout.paperHeight};
    double lack = std::max({bounds.left - zone.left, bounds.top - zone.top, zone.Right() - bounds.Right(),
                            zone.Bottom() - bounds.Bottom()});
    if (!layout.outlined)
        others([&](const TRectOnPaper& next) {
            const TRectOnPaper theirs{ink.left + next.left - label.left, ink.top + next.top - label.top, ink.width,
                                      ink.height};
            if (!theirs.Intersects(zone)) return;
            if (theirs.Right() <= bars.left)
                lack = std::max(lack, theirs.Right() - zone.left);
            else if (theirs.left >= bars.Right())
                lack = std::max(lack, zone.Right() - theirs.left);
            else if (theirs.Bottom() <= bars.top)
                lack = std::max(lack, theirs.Bottom() - zone.top);
            else
                lack = std::max(lack, zone.Bottom() - theirs.top);
        });
    // A 2D symbol's own caption within its bottom zone.
    if (const int gap = symbolMade.CaptionGap(); gap > 0)
        lack = std::max(lack, (symbolMade.QuietBottom() - gap) * modul);
    // Less than half a dot of the checks' resolution is no lack at all.
    const double dot = FCheckDotsPerInch > 0 ? vcl::DotMm(FCheckDotsPerInch) : unit;
    if (!(lack > dot / 2)) return std::nullopt;
    problem.byMm = lack;
    problem.byModules = lack / modul;
    return fitting();
}

std::optional<TLabelProblem> TLabelRun::MakeNext(TMaker& maker, std::string& text, std::int64_t label, int sheet,
                                                 const TSheetCell& cell) const {
    TCursor& next = maker.next;
    // Asked before the text is taken: taking it starts the numbers over.
    const std::string repeats = FList ? std::string() : next.numbering.WhyNextRepeats();
    text = FList ? FList->at(next.listNext).Text : next.numbering.Take();
    std::optional<std::string> why;
    maker.symbol->SetRoom(ToInt(Units(cell.label.Bottom()) - Units(cell.symbol.top)));
    try {
        why = maker.symbol->Make(text);
        if (FFit)
            if (const int module = FitModule(cell, *maker.symbol); module > 0 && module != maker.symbol->Module()) {
                maker.symbol->SetModule(module);
                why = maker.symbol->Make(text);
            }
    } catch (const vcl::Exception& e) {
        // A list's row is named by its line; the series keeps the engine's own message.
        if (!FList) throw;
        throw vcl::Exception(Latin1Message(QCoreApplication::translate("app::TLabelRun", "Line %1 of %2: %3"),
                                           (*FList)[next.listNext].Line, FListName, e.Message()));
    }
    // A fitted module may be smaller than the one the sheet was checked with.
    if (FDotsPerInch > 0 && FBarWidthReduction > 0)
        if (const std::string refusal =
                ReductionRefusal(FBarWidthReduction, FSettings.codeFormat, FDotsPerInch, maker.symbol->Module());
            !refusal.empty())
            throw vcl::Exception(
                Latin1Message(QCoreApplication::translate("app::TLabelRun", "The label \"%1\": %2"), text, refusal));
    if (!repeats.empty())
        return TLabelProblem{
            TLabelProblem::RepeatsSerial, sheet, cell.row, cell.column, text, 0, repeats, label, {}, 0};
    if (why) {
        TLabelProblem problem{TLabelProblem::NotCarried, sheet, cell.row, cell.column, text, 0, *why, label, {}, 0};
        if (FList) {
            problem.list = FListName;
            problem.line = (*FList)[next.listNext].Line;
        }
        return problem;
    }
    return std::nullopt;
}

std::optional<TLabelProblem> TLabelRun::PlaceLabel(TMaker& maker, TZrDocument& document, const TSheetLayout& layout,
                                                   std::size_t i, int sheet, std::int64_t labelNumber) const {
    const TSheetCell& cell = layout.cells[i];
    if (!std::isfinite(cell.label.left) || !std::isfinite(cell.label.top))
        throw vcl::Exception(Latin1Message(
            QCoreApplication::translate("app::TLabelRun", "Cell (%1, %2) has no finite position on the page"), cell.row,
            cell.column));

    std::string text;
    const std::optional<TLabelProblem> refused = MakeNext(maker, text, labelNumber, sheet, cell);
    const TLabelSymbol& symbol = *maker.symbol;
    const int symbolWidth = symbol.Width();
    const int left = SymbolLeft(cell, symbol), top = SymbolTop(cell);
    // The caption's whole extent is drawn: none is cut at the graphic's edge.
    const int inkRight = symbolWidth + symbol.CaptionReach().right;
    const int content = symbol.ContentHeight();

    // Where the printer puts the label when told to put it here.
    const double scale = FCalibration.scalePercent / 100;
    const std::int64_t labelLeft = Units(cell.label.left * scale + FCalibration.offsetXMm);
    const std::int64_t labelTop = Units(cell.label.top * scale + FCalibration.offsetYMm);
    std::int64_t width = maker.cellWidth, height = FCell.height;
    if (FDotsPerInch > 0) {
        // The cell's far edges are snapped themselves, so that cells tile
        // the sheet without a gap or an overlap of a dot.
        width = Units(cell.label.Right()) - Units(cell.label.left);
        height =
            std::max<std::int64_t>(Units(cell.label.Bottom()) - Units(cell.label.top), std::int64_t{top} + content);
    }
    if (left + inkRight > width) width = std::int64_t{left} + inkRight + (FDotsPerInch > 0 ? 0 : 5);
    CheckBitmapSize(width, height);
    maker.cellWidth = static_cast<int>(width);

    // Drawn once, into the recording that the page and the cell bitmap share.
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    maker.symbol->Draw(recording, left, top);
    auto label = std::make_shared<const TZrRecordedGraphic>(std::move(recording), maker.cellWidth, ToInt(height));
    maker.last = label;
    if (FDotsPerInch > 0)
        document.Canvas().Place(labelLeft * UnitMm(), labelTop * UnitMm(), std::move(label), UnitMm());
    else
        document.Canvas().Draw(cell.label.left * scale + FCalibration.offsetXMm,
                               cell.label.top * scale + FCalibration.offsetYMm, std::move(label), 1.0,
                               TZrMeasurement::ZrMillimeters);
    std::optional<TLabelProblem> problem = refused ? refused : SymbolProblem(layout, i, sheet, text, symbol, left, top);
    Advance(maker.next);
    return problem;
}

TSheetLayout TLabelRun::CheckBeforePlacing(const vcl::TFont& captionFont) const {
    // Refused from the grid's size before a cell is made: a sheet of
    // millions of cells far beyond the paper.
    if (!FTemplate && (FSettings.pageNo > 0 || FLabelCount)) CheckGridOnPaper(FSettings);
    if (LabelCount() > 0) CheckBitmapSize(FDotsPerInch > 0 ? Units(FSettings.cellWidth) : FCell.width, FCell.height);
    TSheetLayout layout = Layout(false);
    CheckSheet(layout, captionFont);
    return layout;
}

void TLabelRun::CheckRun(const vcl::TFont& captionFont, TRunReport& report) {
    const TSheetLayout layout = CheckBeforePlacing(captionFont);
    const std::int64_t labels = LabelCount();
    TMaker maker = NewMaker(captionFont, false);
    const TKeepOnExit keep{*this, maker};
    const TLabelSymbol& symbol = *maker.symbol;
    std::size_t i = FirstCell(0);
    int sheet = 0;
    std::string text;
    for (std::int64_t n = 0; n < labels; ++n) {
        const TSheetCell& cell = layout.cells[i];
        std::optional<TLabelProblem> problem = MakeNext(maker, text, n + 1, sheet, cell);
        if (!problem)
            problem = SymbolProblem(layout, i, sheet, text, symbol, SymbolLeft(cell, symbol), SymbolTop(cell));
        if (problem) {
            if (problem->Refused()) Refuse(*problem);
            report.Add(*problem);
        }
        Advance(maker.next);
        if (++i == layout.cells.size()) i = 0, ++sheet;
    }
}

void CheckGridOnPaper(const SheetSettings& s) {
    if (s.row <= 0 || s.col <= 0) return;
    // The grid's far edges, in doubles: no count or length can overflow them.
    const double right = s.leftMargin + double(s.col) * s.cellWidth;
    const double bottom = s.topMargin + double(s.row) * s.cellHeight;
    TLabelProblem off{TLabelProblem::CellOffPaper, 0, 0, 0, {}, 0, {}, 0, {}, 0};
    if (s.leftMargin < 0 || s.topMargin < 0) {
        off.byMm = std::max(-s.leftMargin, -s.topMargin);
    } else if (right > s.pageWidth) {
        // The first column whose right edge passes the paper.
        off.column = static_cast<int>(std::clamp((s.pageWidth - s.leftMargin) / s.cellWidth, 0.0, s.col - 1.0));
        off.byMm = s.leftMargin + (off.column + 1.0) * s.cellWidth - s.pageWidth;
    } else if (bottom > s.pageHeight) {
        off.row = static_cast<int>(std::clamp((s.pageHeight - s.topMargin) / s.cellHeight, 0.0, s.row - 1.0));
        off.byMm = s.topMargin + (off.row + 1.0) * s.cellHeight - s.pageHeight;
    }
    if (off.byMm > 0 || !std::isfinite(right) || !std::isfinite(bottom)) Refuse(off);
}

bool TLabelRun::PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress, int sheet,
                           std::vector<TLabelProblem>* problems) {
    const TSheetLayout layout = Layout(true);
    const int width = ToInt(Units(FTemplate ? FTemplate->width : FSettings.cellWidth));
    if (LabelsPerSheet() > 0) CheckBitmapSize(width, FCell.height);

    // The sheets before it take their numbers as the print run takes them.
    const std::int64_t before = LabelsBefore(sheet);
    const std::int64_t labels = FList || FLabelCount ? LabelCount() - before : LabelsPerSheet();
    document.Clear();
    if (layout.outlined)
        for (const TSheetCell& cell : layout.cells)
            document.Canvas().Outline({cell.label.left, cell.label.top, cell.label.width, cell.label.height,
                                       layout.round, layout.cornerRadius});
    FCell.width = width;
    TMaker maker = NewMaker(captionFont, false);
    const TKeepOnExit keep{*this, maker};
    Skip(maker.next, before);
    int placed = 0;
    // The run's number of its first label, from 1, as the print would count.
    std::int64_t label = sheet * LabelsPerSheet() - static_cast<std::int64_t>(FirstCell(0)) + 1;
    for (std::size_t i = FirstCell(sheet); i < layout.cells.size() && placed < labels; ++i, ++label) {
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
    return p <= 0 ? 0 : p * LabelsPerSheet() - static_cast<std::int64_t>(FirstCell(0));
}

// A sheet of a print run as it was made: its labels' warnings, up to the
// first label refused, and how many labels it placed.
struct TLabelRun::TSheetMade {
    TRunReport warnings;
    std::optional<TLabelProblem> refused;
    int labels = 0;
};

bool TLabelRun::MakeSheet(TMaker& maker, TZrDocument& document, const TSheetLayout& layout, int p,
                          std::int64_t firstLabel, TSheetMade& made, const std::function<bool(int)>& progress) const {
    document.Clear();
    const std::int64_t labels = LabelCount();
    std::int64_t label = firstLabel;
    for (std::size_t i = FirstCell(p); i < layout.cells.size() && label <= labels; ++i, ++label) {
        const std::optional<TLabelProblem> problem = PlaceLabel(maker, document, layout, i, p, label);
        ++made.labels;
        if (problem && problem->Refused()) {
            made.refused = problem;
            return true;
        }
        if (problem) made.warnings.Add(*problem);
        if (progress && !progress(made.labels)) return false;
    }
    return true;
}

namespace {

// A made sheet's warnings into the report; a refusal ends the run.
void Report(const TRunReport& warnings, const std::optional<TLabelProblem>& refused, TRunReport* report) {
    if (report) report->Merge(warnings);
    if (refused) Refuse(*refused);
}

} // namespace

int UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool TLabelRun::PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                         const RunProgress& progress, TRunReport* report) {
    const int sheets = SheetCount();
    const TSheetLayout layout = CheckBeforePlacing(captionFont);
    const std::int64_t labels = LabelCount();

    // Without a resolution a label's cell may grow from label to label: the
    // labels are made in their order, on this thread. Past eight threads the
    // job's writing bounds the run and each thread costs about a megabyte;
    // past the CPUs the process may run on, threads only wait their turn.
    const int cpus = UsableCpus();
    const int asked = FThreads > 0 ? std::min(FThreads, cpus) : std::min(cpus, MaxDefaultThreads);
    const int threads = FDotsPerInch > 0 ? std::clamp(asked, 1, std::max(sheets, 1)) : 1;
    if (threads > 1) return PrintInParallel(threads, job, layout, captionFont, progress, report);

    TMaker maker = NewMaker(captionFont, false);
    const TKeepOnExit keep{*this, maker};
    for (int p = 0; p < sheets; ++p) {
        // A sheet at a time: each goes into the job and out of memory.
        const std::int64_t first = LabelsBefore(p) + 1;
        const int onSheet = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(layout.cells.size() - FirstCell(p)), labels - first + 1));
        TSheetMade made;
        const bool going = MakeSheet(maker, document, layout, p, first, made, [&](int placed) {
            return !progress || progress(p + (placed == onSheet ? 1 : 0), sheets, static_cast<int>(first - 1 + placed));
        });
        Report(made.warnings, made.refused, report);
        if (!going) return false;
        job.AddPage(document.Page(0));
    }
    return true;
}

namespace {

// While sheets are made on several threads, memory a sheet frees stays with
// the allocator for the next one: handed back to the system and taken again
// for every sheet, it changed the address space under every thread (each
// change stops them all) and took a quarter of their time.
struct KeepFreedMemory {
    static constexpr int DefaultTrimThreshold = 128 * 1024; // glibc's
    KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, 256 << 20); }
    ~KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold); }
};

} // namespace

bool TLabelRun::PrintInParallel(int threads, TZrPrintJob& job, const TSheetLayout& layout,
                                const vcl::TFont& captionFont, const RunProgress& progress, TRunReport* report) {
    const int sheets = SheetCount();
    const std::int64_t labels = LabelCount();
    // Sheets are made ahead of the one the job takes next by at most this
    // many (a few kilobytes each once compressed), so memory stays flat
    // however long the run. Far enough that a thread the system holds back
    // for a while on a busy machine does not hold the others up: with two
    // sheets a thread, such stalls took half the run.
    const int ahead = 64 * threads;
    // And by their bytes: a sheet of QR codes takes ten times a sheet of
    // Code 128, and the threads hold no more however many there are.
    constexpr std::size_t BytesAhead = 4 << 20;
    struct Slot {
        bool ready = false;
        std::size_t bytes = 0; // of its page
        TSheetMade made;
        std::optional<TPdfPage> page;
        std::exception_ptr error;
        // Where the sheet's labels left the run.
        TCursor next;
        std::shared_ptr<const TZrRecordedGraphic> last;
        int cellWidth = 0;
    };
    std::vector<Slot> inHand(static_cast<std::size_t>(ahead));
    std::mutex mutex;
    // A slot was taken (a worker may go on), and a sheet was made.
    std::condition_variable room, madeOne;
    int handedOut = 0, taken = 0;
    std::size_t bytesInHand = 0;
    bool stop = false;
    TCursor next = FNext; // where the next sheet handed out starts

    const KeepFreedMemory keepFreed;
    // Made here: the symbols measure their captions as this thread does.
    std::vector<TMaker> makers;
    for (int k = 0; k < threads; ++k) makers.push_back(NewMaker(captionFont, true));

    auto work = [&](TMaker& maker) {
        TZrDocument document;
        for (;;) {
            int p = 0;
            {
                std::unique_lock lock(mutex);
                // The sheet the job takes next is always made.
                room.wait(lock, [&] {
                    return stop || handedOut == sheets ||
                           (handedOut - taken < ahead && (bytesInHand < BytesAhead || handedOut == taken));
                });
                if (stop || handedOut == sheets) return;
                p = handedOut++;
                maker.next = next;
                Skip(next, std::min(LabelsBefore(p + 1), labels) - LabelsBefore(p));
            }
            Slot slot;
            try {
                MakeSheet(maker, document, layout, p, LabelsBefore(p) + 1, slot.made);
                if (!slot.made.refused) slot.page.emplace(job.RenderedPage(document.Page(0)));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.next = maker.next;
            // The cell shows where the run ended: the last label of the
            // last sheet, or of one that ends it early. Kept in every slot,
            // a label's recording each, they were a megabyte in hand.
            if (p == sheets - 1 || slot.made.refused || slot.error) slot.last = maker.last;
            slot.cellWidth = maker.cellWidth;
            slot.ready = true;
            if (slot.page) slot.bytes = slot.page->Bytes();
            {
                std::lock_guard lock(mutex);
                bytesInHand += slot.bytes;
                inHand[static_cast<std::size_t>(p % ahead)] = std::move(slot);
            }
            madeOne.notify_one();
        }
    };
    std::vector<std::thread> workers;
    // However the run ends, the workers stop after the sheet in hand.
    struct Join {
        std::vector<std::thread>& workers;
        std::mutex& mutex;
        std::condition_variable& room;
        bool& stop;
        ~Join() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            room.notify_all();
            for (std::thread& t : workers) t.join();
        }
    } join{workers, mutex, room, stop};
    for (TMaker& maker : makers) workers.emplace_back(work, std::ref(maker));

    Slot slot;
    for (int p = 0; p < sheets; ++p) {
        {
            std::unique_lock lock(mutex);
            Slot& mine = inHand[static_cast<std::size_t>(p % ahead)];
            madeOne.wait(lock, [&] { return mine.ready; });
            slot = std::move(mine);
            mine = Slot{};
            ++taken;
            bytesInHand -= slot.bytes;
        }
        room.notify_one();
        FNext = slot.next;
        FCell.width = slot.cellWidth;
        if (slot.last) FCell.SetLabel(std::move(slot.last));
        if (slot.error) std::rethrow_exception(slot.error);
        Report(slot.made.warnings, slot.made.refused, report);
        if (progress && !progress(p + 1, sheets, static_cast<int>(LabelsBefore(p) + slot.made.labels))) return false;
        job.AddRenderedPage(std::move(*slot.page));
    }
    return true;
}

} // namespace app
