#include "app/runs/LabelCell.h"

#include "app/i18n/Translators.h"
#include "app/runs/LabelRunParts.h"
#include "app/runs/RunChoices.h"

#include "app/sheet/PageRenderer.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/qt/QtCanvas.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

// Bitmap limits: a side of 20,000 pixels is over 5 m at this resolution, and
// 100 M pixels of 32 bits are 400 MB for a single label.
constexpr std::int64_t MaxBitmapSide = 20000;
constexpr std::int64_t MaxBitmapPixels = 100'000'000;

} // namespace

void CheckBitmapSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        width * height > MaxBitmapPixels)
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun", "Cell size %1 x %2 pixels cannot hold a label"),
                    width, height));
}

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

std::unique_ptr<TLabelSymbol> TLabelRun::NewSymbol(barcode::TKvBarcode& component,
                                                   const vcl::TFont& captionFont) const {
    TSymbolGeometry g;
    g.unitMm = UnitMm();
    // The pixel geometry draws with the component's own module.
    g.moduleMm = LinearModuleMm();
    g.modul = FDotsPerInch > 0      ? ModulDots()
              : FLinearModuleMm > 0 ? LinearModuleUnits(FLinearModuleMm, g.unitMm)
                                    : component.Modul();
    g.barHeight = component.Height();
    g.barWidthReduction = FDotsPerInch > 0 ? FBarWidthReduction : component.BarWidthReduction();
    g.captionFont = CaptionFont(captionFont);
    g.showCaption = component.ShowText() != barcode::bcoNone;
    if (const zint::TZintSymbology* z = ZintOfFormat(FSettings.codeFormat)) return ZintSymbol(*z, FZintDesign, g);
    return EngineSymbol(component, g);
}

void TLabelRun::SetTurn(int degrees) {
    if (degrees != 0 && degrees != 90 && degrees != 180)
        throw std::invalid_argument("A label turns 0, 90 or 180 degrees");
    FTurn = degrees;
}

TSheetCell TLabelRun::Upright(const TSheetCell& cell) const {
    if (FTurn == 0) return cell;
    const std::int64_t left = Units(cell.label.left), top = Units(cell.label.top);
    const std::int64_t right = Units(cell.label.Right()), bottom = Units(cell.label.Bottom());
    const std::int64_t w = right - left, h = bottom - top;
    // The markup margin on each side of the page's cell.
    const std::int64_t a = Units(cell.symbol.left) - left, b = Units(cell.symbol.top) - top;
    const std::int64_t c = right - Units(cell.symbol.Right()), d = bottom - Units(cell.symbol.Bottom());
    // Whole units back to millimetres, a hair over so that Units gives them back.
    const double unit = (FDotsPerInch > 0 ? UnitMm() : 297.0 / 1123) * (1 + 1e-9);
    TSheetCell up{cell.row, cell.column, {}, {}};
    if (FTurn == 90) {
        // The page's top edge is the frame's left, its right edge the frame's top.
        up.label = {0, 0, h * unit, w * unit};
        up.symbol = {b * unit, c * unit, (h - b - d) * unit, (w - c - a) * unit};
    } else {
        up.label = {0, 0, w * unit, h * unit};
        up.symbol = {c * unit, d * unit, (w - c - a) * unit, (h - d - b) * unit};
    }
    return up;
}

TRectOnPaper TLabelRun::OnPage(const TRectOnPaper& r, const TRectOnPaper& label) const {
    // The frame's corner is the page cell's top-right (a quarter turn) or
    // bottom-right (a half): (x, y) is (right - y, top + x), or (right - x,
    // bottom - y).
    if (FTurn == 90) return {label.Right() - r.Bottom(), label.top + r.left, r.height, r.width};
    if (FTurn == 180) return {label.Right() - r.Right(), label.Bottom() - r.Bottom(), r.width, r.height};
    return r;
}

int TLabelRun::ModulDots() const { return FDotsPerInch > 0 ? LinearModuleUnits(LinearModuleMm(), UnitMm()) : 0; }

vcl::TFont TLabelRun::CaptionFont(const vcl::TFont& captionFont) const {
    vcl::TFont font = captionFont;
    // The caption keeps its size on paper: its pixels are those of a 96 dpi screen.
    if (FDotsPerInch > 0) font.Height = static_cast<int>(std::lround(font.Height * FDotsPerInch / 96));
    return font;
}

int TLabelRun::CaptionHeight(const vcl::TFont& captionFont) const {
    return FBarcode.ShowText() == barcode::bcoNone ? 0 : vcl::QtTextHeight(CaptionFont(captionFont));
}

TLabelRun::TRoom TLabelRun::Room(const TSheetCell& cell) const {
    TRoom room;
    room.left = Units(cell.symbol.left) - Units(cell.label.left);
    room.top = Units(cell.symbol.top) - Units(cell.label.top);
    room.width = Units(cell.symbol.Right()) - Units(cell.symbol.left);
    room.height = Units(cell.symbol.Bottom()) - Units(cell.symbol.top);
    room.fitHeight = Units(cell.label.Bottom()) - Units(cell.symbol.top);
    if (!FRollInPrintable || !RollCentring()) return room;
    const double paperWidth = FTemplate->paper.width, paperHeight = FTemplate->paper.height;
    if (!FedPaper(paperWidth, paperHeight) && !(FPrintable.marginMm > 0)) return room;
    // The printable area's sides as the checks judge them: one at the
    // paper's edge is the paper's checks', and leaves the label as it is.
    constexpr double Edge = 1e-9, Far = 1e9;
    const TRectOnPaper p = Printable(paperWidth, paperHeight);
    const double left = p.left > Edge ? p.left : -Far, top = p.top > Edge ? p.top : -Far;
    const double right = p.Right() < paperWidth - Edge ? p.Right() : Far;
    const double bottom = p.Bottom() < paperHeight - Edge ? p.Bottom() : Far;
    // In the label's own frame, from its corner on dots as the checks put
    // it on the page (OnPage undone).
    const TRectOnPaper label = OnDots(FTurn == 0 ? cell.label : [&] {
        const templates::TRectMm r = templates::LabelPlaces(*FTemplate).front().outline;
        return TRectOnPaper{r.left, r.top, r.width, r.height};
    }());
    double fromX = left - label.left, toX = right - label.left, fromY = top - label.top, toY = bottom - label.top;
    if (FTurn == 90) {
        fromX = top - label.top, toX = bottom - label.top;
        fromY = label.Right() - right, toY = label.Right() - left;
    } else if (FTurn == 180) {
        fromX = label.Right() - right, toX = label.Right() - left;
        fromY = label.Bottom() - bottom, toY = label.Bottom() - top;
    }
    // The whole units inside, by less than what the checks call no length.
    const double unit = UnitMm();
    auto inward = [&](double mm, bool up) {
        const double units = std::clamp(mm / unit + (up ? -Edge : Edge) / 2 / unit, -1e15, 1e15);
        return static_cast<std::int64_t>(up ? std::ceil(units) : std::floor(units));
    };
    const std::int64_t l = std::max(room.left, inward(fromX, true));
    const std::int64_t t = std::max(room.top, inward(fromY, true));
    const std::int64_t r = std::min(room.left + room.width, inward(toX, false));
    const std::int64_t b = std::min(room.top + room.height, inward(toY, false));
    room.left = l;
    room.top = t;
    room.width = std::max<std::int64_t>(0, r - l);
    room.height = room.fitHeight = std::max<std::int64_t>(0, b - t);
    return room;
}

int TLabelRun::SymbolLeft(const TSheetCell& cell, const TLabelSymbol& symbol) const {
    const TLabelSymbol::TReach reach = symbol.CaptionReach();
    // The symbol and its caption centred as one, or the caption kept whole
    // at the area's left edge.
    const std::int64_t extent = std::int64_t{reach.left} + symbol.Width() + reach.right;
    if (RollCentring()) {
        const TRoom room = Room(cell);
        // The caption or the quiet zone, whichever reaches further, each side.
        const std::int64_t module = symbol.Module();
        const std::int64_t before = std::max<std::int64_t>(reach.left, symbol.QuietZones().Left * module);
        const std::int64_t after = std::max<std::int64_t>(reach.right, symbol.QuietZones().Right * module);
        const std::int64_t zoned = before + symbol.Width() + after;
        if (zoned <= room.width) return ToInt(room.left + (room.width - zoned) / 2 + before);
        return ToInt(room.left + std::max<std::int64_t>(0, (room.width - extent) / 2) + reach.left);
    }
    const std::int64_t areaLeft = Units(cell.symbol.left) - Units(cell.label.left);
    const std::int64_t areaWidth = Units(cell.symbol.Right()) - Units(cell.symbol.left);
    // A die-cut label's cut is the quiet zone's edge: bars at its left
    // that would leave their zone outside it are centred.
    const bool zoneCut = FTemplate && areaLeft + reach.left < std::int64_t{symbol.QuietZones().Left} * symbol.Module();
    const std::int64_t centring = FCentred || FFit || zoneCut ? std::max<std::int64_t>(0, (areaWidth - extent) / 2) : 0;
    return ToInt(areaLeft + centring + reach.left);
}

int MinFitBarHeight(const TLabelSymbol& symbol) { return static_cast<int>(std::ceil(MinFitBarShare * symbol.Width())); }

int TLabelRun::SymbolTop(const TSheetCell& cell, const TLabelSymbol& symbol) const {
    if (!RollCentring()) return ToInt(Units(cell.symbol.top) - Units(cell.label.top));
    const TRoom room = Room(cell);
    // A 2D symbol's zones above and below its modules; its caption may lie
    // in the one below.
    const std::int64_t module = symbol.Module();
    const std::int64_t above = std::int64_t{symbol.QuietTop()} * module;
    const std::int64_t content = symbol.ContentHeight();
    const std::int64_t zoned =
        above + std::max<std::int64_t>(content, symbol.InkHeight() + std::int64_t{symbol.QuietBottom()} * module);
    if (zoned <= room.height) return ToInt(room.top + (room.height - zoned) / 2 + above);
    return ToInt(room.top + std::max<std::int64_t>(0, (room.height - content) / 2));
}

bool TLabelRun::RollCentring() const {
    return FCentredOnRoll && FTemplate && FTemplate->LabelCount() == 1 && OwnPaperOf(*FTemplate);
}

std::optional<TLabelProblem> TLabelRun::MakeNext(TMaker& maker, std::string& text, std::int64_t label, int sheet,
                                                 const TSheetCell& cell) const {
    TCursor& next = maker.next;
    // Asked before the text is taken: taking it starts the numbers over.
    const std::string repeats = FList ? std::string() : next.numbering.WhyNextRepeats();
    text = FList ? FList->at(next.listNext).Text : next.numbering.Take();
    std::optional<std::string> why;
    const int room = ToInt(Room(cell).fitHeight);
    maker.symbol->SetRoom(room);
    try {
        if (FFit) maker.symbol->SetBarHeight(0);
        why = maker.symbol->Make(text);
        if (FFit) {
            if (const int module = FitModule(cell, *maker.symbol); module > 0 && module != maker.symbol->Module()) {
                maker.symbol->SetModule(module);
                why = maker.symbol->Make(text);
            }
            // Bars and caption taller than the label: the bars lowered,
            // not below what a scanner crossing them needs.
            for (int tries = 0; tries < 3; ++tries) {
                const int bars = maker.symbol->BarHeight(), over = maker.symbol->ContentHeight() - room;
                const int lowered = std::max(bars - over, MinFitBarHeight(*maker.symbol));
                if (bars <= 0 || over <= 0 || lowered >= bars) break;
                maker.symbol->SetBarHeight(lowered);
                why = maker.symbol->Make(text);
            }
        }
    } catch (const vcl::Exception& e) {
        // A list's row is named by its line; the series keeps the engine's own message.
        if (!FList) throw;
        throw vcl::Exception(Message(QCoreApplication::translate("app::TLabelRun", "Line %1 of %2: %3"),
                                     (*FList)[next.listNext].Line, FListName, e.Message()));
    }
    // A fitted module may be smaller than the one the sheet was checked with.
    if (FDotsPerInch > 0 && FBarWidthReduction > 0)
        if (const std::string refusal =
                ReductionRefusal(FBarWidthReduction, FSettings.codeFormat, FDotsPerInch, maker.symbol->Module());
            !refusal.empty())
            throw vcl::Exception(Message(QCoreApplication::translate("app::TLabelRun", "The label \"%1\": %2"),
                                         vcl::TLatin1(text), refusal));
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
    const TSheetCell& onPage = layout.cells[i];
    if (!std::isfinite(onPage.label.left) || !std::isfinite(onPage.label.top))
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun", "Cell (%1, %2) has no finite position on the page"),
                    onPage.row, onPage.column));
    // A turned label is made in its own frame and placed turned.
    const TSheetCell cell = Upright(onPage);

    std::string text;
    const std::optional<TLabelProblem> refused = MakeNext(maker, text, labelNumber, sheet, cell);
    const TLabelSymbol& symbol = *maker.symbol;
    const int symbolWidth = symbol.Width();
    const int left = SymbolLeft(cell, symbol), top = SymbolTop(cell, symbol);
    // The caption's whole extent is drawn: none is cut at the graphic's edge.
    const int inkRight = symbolWidth + symbol.CaptionReach().right;
    const int content = symbol.ContentHeight();

    // Where the printer puts the label when told to put it here.
    const double scale = FCalibration.scalePercent / 100;
    std::int64_t labelLeft = Units(onPage.label.left * scale + FCalibration.offsetXMm);
    std::int64_t labelTop = Units(onPage.label.top * scale + FCalibration.offsetYMm);
    std::int64_t width = maker.cellWidth, height = FCell.height;
    if (FDotsPerInch > 0 || FTurn != 0) {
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
    // A run's labels record alike: sized by the last one, the lists are
    // allocated once each instead of growing call by call.
    if (maker.last) recording.ReserveLike(maker.last->Recording());
    maker.symbol->Draw(recording, left, top);
    auto label = std::make_shared<const TZrRecordedGraphic>(std::move(recording), maker.cellWidth, ToInt(height));
    maker.last = label;
    // A turned graphic's corner at the frame's (OnPage); what it covers
    // may reach past the cell's left or top.
    std::int64_t shiftX = 0, shiftY = 0;
    if (FTurn != 0) {
        const std::int64_t cellWidth = Units(onPage.label.Right()) - Units(onPage.label.left);
        const std::int64_t cellHeight = Units(onPage.label.Bottom()) - Units(onPage.label.top);
        shiftX = cellWidth - (FTurn == 90 ? height : width);
        shiftY = FTurn == 90 ? 0 : cellHeight - height;
    }
    if (FDotsPerInch > 0) {
        labelLeft += shiftX;
        labelTop += shiftY;
        document.Canvas().Place(labelLeft * UnitMm(), labelTop * UnitMm(), std::move(label), UnitMm(), FTurn);
    } else {
        document.Canvas().Draw(onPage.label.left * scale + FCalibration.offsetXMm + shiftX * UnitMm(),
                               onPage.label.top * scale + FCalibration.offsetYMm + shiftY * UnitMm(), std::move(label),
                               1.0, TZrMeasurement::ZrMillimeters, FTurn);
    }
    std::optional<TLabelProblem> problem = refused ? refused : SymbolProblem(layout, i, sheet, text, symbol, left, top);
    Advance(maker.next);
    return problem;
}

} // namespace app
