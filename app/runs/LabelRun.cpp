#include "app/runs/LabelRun.h"

#include "app/settings/UserSettings.h"
#include "app/sheet/PageRenderer.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace app {

namespace {

// Bitmap limits: a side of 20,000 pixels is over 5 m at this resolution, and
// 100 M pixels of 32 bits are 400 MB for a single label.
constexpr std::int64_t MaxBitmapSide = 20000;
constexpr std::int64_t MaxBitmapPixels = 100'000'000;

// The narrow module the window's pixel geometry gives every symbol: one
// pixel of a 96 dpi screen.
constexpr double NominalModuleMm = 25.4 / 96;

// Quiet zones in modules, left and right, as the symbologies' standards
// ask for them.
int QuietZoneModules(barcode::TBarcodeType typ, bool left) {
    switch (typ) {
    case barcode::bcCodeEAN13:
    case barcode::bcCodeUPC_A: return left ? 11 : 7;
    case barcode::bcCodeEAN8: return 7;
    case barcode::bcCodeUPC_E0:
    case barcode::bcCodeUPC_E1: return left ? 9 : 7;
    case barcode::bcCodeUPC_Supp2:
    case barcode::bcCodeUPC_Supp5: return left ? 7 : 5;
    case barcode::bcCodeMSI: return 12;
    case barcode::bcCodePostNet: return 0;
    default: return 10;
    }
}

// The sides of a graphic, in units, that a run may make at all.
void CheckBitmapSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        width * height > MaxBitmapPixels)
        throw vcl::Exception(vcl::Format("Cell size %lld x %lld pixels cannot hold a label",
                                         static_cast<long long>(width), static_cast<long long>(height)));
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

double PrintDotsPerInch(const TZrPrintTarget& target, std::optional<double> asked) {
    if (asked) return *asked;
    if (const std::optional<double> queue = DefaultDotsPerInch(target)) return *queue;
    return LoadUserSettings().pdfDpi;
}

std::int64_t PrintLabelCount(const SheetSettings& s) {
    if (s.pageNo <= 0 || s.row <= 0 || s.col <= 0) return 0;
    // Each factor is below 2^31: the first product fits 64 bits, and the
    // second is taken only when it cannot pass the limit.
    const std::int64_t perSheet = std::int64_t{s.row} * s.col;
    if (perSheet > MaxLabelsPerRun || s.pageNo > MaxLabelsPerRun / perSheet)
        throw vcl::Exception(vcl::Format("%d sheets of %d x %d labels are more than the %lld labels a run may print",
                                         s.pageNo, s.row, s.col, static_cast<long long>(MaxLabelsPerRun)));
    return perSheet * s.pageNo;
}

TLabelRun::TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell) : FBarcode(barcode), FCell(cell) {}

double TLabelRun::UnitMm() const { return 25.4 / (FDotsPerInch > 0 ? FDotsPerInch : TZrDocument::ScreenPpi()); }

std::int64_t TLabelRun::Units(double mm) const {
    if (FDotsPerInch <= 0) return MmToPx(mm);
    const double units = std::round(mm / UnitMm());
    // Far outside any paper: held to what the checks can still name.
    return std::isfinite(units) ? static_cast<std::int64_t>(std::clamp(units, -1e15, 1e15)) : 0;
}

void TLabelRun::PrepareRun(const SheetSettings& settings) {
    FSettings = settings;
    if (FDotsPerInch > 0) {
        FBarcode.SetHeight(
            static_cast<int>(std::clamp<std::int64_t>(Units(settings.barHeight), 1, std::numeric_limits<int>::max())));
    } else {
        FBarcode.SetHeight(vcl::WrapMul32(settings.barHeight, 1123) / 297);
    }
    if (const auto typ = SymbologyOfFormat(settings.codeFormat)) FBarcode.SetTyp(*typ);
    FNumbering = TSerialNumbering(settings.Prefix(), settings.value, settings.increment, settings.length);
    FCell.height = static_cast<int>(std::clamp<std::int64_t>(
        Units(settings.cellHeight), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string TLabelRun::NextLabelText() { return FNumbering.Take(); }

std::int64_t TLabelRun::LabelsPerSheet() const {
    return FSettings.row > 0 && FSettings.col > 0 ? std::int64_t{FSettings.row} * FSettings.col : 0;
}

std::string TLabelProblem::Message() const {
    const std::string where = vcl::Format("sheet %d, row %d, column %d", sheet + 1, row + 1, column + 1);
    const std::string label = text.empty() ? "The cell at " + where : "The label \"" + text + "\" (" + where + ")";
    switch (kind) {
    case CellOffPaper: return vcl::Format("%s lies %.1f mm off the paper", label.c_str(), byMm);
    case OverlapsNeighbour: return vcl::Format("%s: its symbol runs %.1f mm into the next label", label.c_str(), byMm);
    case LeavesPaper: return vcl::Format("%s runs %.1f mm off the paper", label.c_str(), byMm);
    case IntoNextRow:
        return vcl::Format("%s: its bars and caption run %.1f mm into the row below", label.c_str(), byMm);
    case PastCell: return vcl::Format("%s runs %.1f mm past its cell", label.c_str(), byMm);
    case QuietZone:
        return vcl::Format("%s: its symbol's quiet zone lacks %.1f mm inside the cell (centring the symbol or wider "
                           "cells keep it)",
                           label.c_str(), byMm);
    }
    return label;
}

namespace {

// The component's module for one label at a printer's resolution: its own
// one again afterwards, so the window's next pixel-geometry run is untouched.
struct TModulScope {
    TModulScope(barcode::TKvBarcode& barcode, int modul) : FBarcode(barcode), FOwn(barcode.Modul()) {
        if (modul > 0) FBarcode.SetModul(modul);
    }
    ~TModulScope() { FBarcode.SetModul(FOwn); }
    TModulScope(const TModulScope&) = delete;
    TModulScope& operator=(const TModulScope&) = delete;

private:
    barcode::TKvBarcode& FBarcode;
    int FOwn;
};

// Where a problem a run must refuse ends it.
void Refuse(const TLabelProblem& problem) { throw vcl::Exception(problem.Message()); }

} // namespace

int TLabelRun::ModulDots() const {
    return FDotsPerInch > 0 ? static_cast<int>(std::clamp<std::int64_t>(Units(NominalModuleMm), 1, 49)) : 0;
}

int TLabelRun::CaptionHeight(const vcl::TFont& captionFont) const {
    return FBarcode.ShowText() == barcode::bcoNone ? 0 : vcl::QtTextHeight(CaptionFont(captionFont));
}

vcl::TFont TLabelRun::CaptionFont(const vcl::TFont& captionFont) const {
    vcl::TFont font = captionFont;
    // The caption keeps its size on paper: its pixels are those of a 96 dpi screen.
    if (FDotsPerInch > 0) font.Height = static_cast<int>(std::lround(font.Height * FDotsPerInch / 96));
    return font;
}

void TLabelRun::CheckSheet(int sheets, const vcl::TFont& captionFont) const {
    const SheetSettings& s = FSettings;
    if (sheets <= 0 || s.row <= 0 || s.col <= 0)
        throw vcl::Exception(vcl::Format("The run has no labels to print (%d sheets of %d x %d cells): nothing is "
                                         "printed",
                                         sheets, s.row, s.col));
    // The grid's far edges, in doubles: no count or length can overflow them.
    const double right = s.leftMargin + double(s.col) * s.cellWidth;
    const double bottom = s.topMargin + double(s.row) * s.cellHeight;
    TLabelProblem off{TLabelProblem::CellOffPaper, 0, 0, 0, {}, 0};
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

    // Bars (their Height + 1 rows) and caption, the same on every label.
    const double content = (std::int64_t{FBarcode.Height()} + 1 + CaptionHeight(captionFont)) * UnitMm();
    TLabelProblem tall{TLabelProblem::IntoNextRow, 0, 0, 0, {}, 0};
    tall.byMm = content - s.cellHeight;
    if (tall.byMm > 0 && s.row > 1) Refuse(tall);
    tall.row = s.row - 1;
    tall.kind = TLabelProblem::LeavesPaper;
    tall.byMm = s.topMargin + (s.row - 1.0) * s.cellHeight + content - s.pageHeight;
    if (tall.byMm > 0) Refuse(tall);
}

int TLabelRun::SymbolLeft(std::int64_t cellWidth, int symbolWidth) const {
    return FCentred ? static_cast<int>(std::max<std::int64_t>(0, (cellWidth - symbolWidth) / 2)) : 0;
}

std::int64_t TLabelRun::CellLeft(int columnIndex) const {
    return Units(columnIndex * FSettings.cellWidth + FSettings.leftMargin);
}

std::int64_t TLabelRun::CellWidth(int columnIndex) const {
    // With a resolution, the cell's far edge is snapped itself, so that
    // cells tile the sheet without a gap or an overlap of a dot.
    if (FDotsPerInch <= 0) return MmToPx(FSettings.cellWidth);
    return Units((columnIndex + 1.0) * FSettings.cellWidth + FSettings.leftMargin) - CellLeft(columnIndex);
}

std::optional<TLabelProblem> TLabelRun::SymbolProblem(int sheet, int rowIndex, int columnIndex, int left,
                                                      int symbolWidth) const {
    // The symbol's extent on the sheet, in millimetres.
    const double unit = UnitMm();
    const double x = columnIndex * FSettings.cellWidth + FSettings.leftMargin;
    const double symbolLeft = (FDotsPerInch > 0 ? CellLeft(columnIndex) * unit : x) + left * unit;
    const double symbolRight = symbolLeft + symbolWidth * unit;
    const double cellRight = x + FSettings.cellWidth;
    const double modul = FBarcode.Modul() * unit;
    const double quietLeft = QuietZoneModules(FBarcode.Typ(), true) * modul;
    const double quietRight = QuietZoneModules(FBarcode.Typ(), false) * modul;
    TLabelProblem problem{TLabelProblem::PastCell, sheet, rowIndex, columnIndex, FBarcode.Text(), 0};
    if (symbolRight > FSettings.pageWidth) {
        problem.kind = TLabelProblem::LeavesPaper;
        problem.byMm = symbolRight - FSettings.pageWidth;
    } else if (symbolRight > cellRight) {
        problem.kind = columnIndex + 1 < FSettings.col ? TLabelProblem::OverlapsNeighbour : TLabelProblem::PastCell;
        problem.byMm = symbolRight - cellRight;
    } else {
        problem.kind = TLabelProblem::QuietZone;
        problem.byMm = std::max(x - (symbolLeft - quietLeft), symbolRight + quietRight - cellRight);
    }
    if (!(problem.byMm > 0)) return std::nullopt;
    return problem;
}

std::optional<TLabelProblem> TLabelRun::PlaceLabel(TZrDocument& document, const vcl::TFont& captionFont, int rowIndex,
                                                   int columnIndex, int sheet) {
    const double x = columnIndex * FSettings.cellWidth + FSettings.leftMargin;
    const double y = rowIndex * FSettings.cellHeight + FSettings.topMargin;
    if (!std::isfinite(x) || !std::isfinite(y))
        throw vcl::Exception(vcl::Format("Cell (%d, %d) has no finite position on the page", rowIndex, columnIndex));

    FBarcode.SetText(NextLabelText());
    FBarcode.SetShowTextFont(CaptionFont(captionFont));
    const TModulScope modul(FBarcode, ModulDots());

    const int symbolWidth = FBarcode.GetWidth();
    const std::int64_t cellWidth = CellWidth(columnIndex);
    const int left = SymbolLeft(cellWidth, symbolWidth);
    FBarcode.SetLeft(left);

    std::int64_t width = FDotsPerInch > 0 ? cellWidth : FCell.width;
    if (left + symbolWidth > width) width = static_cast<std::int64_t>(left) + symbolWidth + (FDotsPerInch > 0 ? 0 : 5);
    CheckBitmapSize(width, FCell.height);
    FCell.width = static_cast<int>(width);

    // Drawn once, into the recording that the page and the cell bitmap share.
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    FBarcode.DrawBarcode(recording);
    auto label = std::make_shared<const TZrRecordedGraphic>(std::move(recording), FCell.width, FCell.height);
    FCell.SetLabel(label);
    if (FDotsPerInch > 0)
        document.Canvas().Place(CellLeft(columnIndex) * UnitMm(), Units(y) * UnitMm(), std::move(label), UnitMm());
    else
        document.Canvas().Draw(x, y, std::move(label), 1.0, TZrMeasurement::ZrMillimeters);
    const std::optional<TLabelProblem> problem = SymbolProblem(sheet, rowIndex, columnIndex, left, symbolWidth);
    FNumbering.Advance();
    return problem;
}

void TLabelRun::CheckRun(const vcl::TFont& captionFont, TRunReport& report) {
    const std::int64_t labels = PrintLabelCount(FSettings);
    CheckSheet(FSettings.pageNo, captionFont);
    FBarcode.SetShowTextFont(CaptionFont(captionFont));
    const TModulScope modul(FBarcode, ModulDots());
    for (std::int64_t i = 0; i < labels; ++i) {
        const int column = static_cast<int>(i % FSettings.col);
        FBarcode.SetText(NextLabelText());
        const int symbolWidth = FBarcode.GetWidth();
        const int left = SymbolLeft(CellWidth(column), symbolWidth);
        const auto sheet = static_cast<int>(i / LabelsPerSheet());
        const auto row = static_cast<int>(i % LabelsPerSheet() / FSettings.col);
        if (const std::optional<TLabelProblem> problem = SymbolProblem(sheet, row, column, left, symbolWidth)) {
            if (problem->Refused()) Refuse(*problem);
            report.Add(*problem);
        }
        FNumbering.Advance();
    }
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

std::vector<std::string> TRunReport::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < FFirst.size(); ++i) {
        std::string line = FFirst[i].Message();
        if (FCounts[i] > 1)
            line += vcl::Format(" (and %lld more label%s)", static_cast<long long>(FCounts[i] - 1),
                                FCounts[i] == 2 ? "" : "s");
        lines.push_back(line);
    }
    return lines;
}

bool TLabelRun::PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress, int sheet,
                           std::vector<TLabelProblem>* problems) {
    const int width = static_cast<int>(std::clamp<std::int64_t>(
        Units(FSettings.cellWidth), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const bool anyCell = FSettings.row > 0 && FSettings.col > 0;
    if (anyCell) CheckBitmapSize(width, FCell.height);

    // The sheets before it take their numbers as the print run takes them.
    if (sheet > 0) FNumbering.Skip(sheet * LabelsPerSheet());
    document.Clear();
    FCell.width = width;
    int placed = 0;
    for (int r = 0; r < FSettings.row; ++r) {
        // The sizes were checked above, so the cell height is positive and
        // once a row's bottom edge is off the page every later row's is too.
        if ((r + 1.0) * FSettings.cellHeight + FSettings.topMargin > FSettings.pageHeight) break;
        for (int c = 0; c < FSettings.col; ++c) {
            if ((c + 1.0) * FSettings.cellWidth + FSettings.leftMargin > FSettings.pageWidth) break;
            if (const std::optional<TLabelProblem> problem = PlaceLabel(document, captionFont, r, c, sheet)) {
                document.Canvas().Mark({c * FSettings.cellWidth + FSettings.leftMargin,
                                        r * FSettings.cellHeight + FSettings.topMargin, FSettings.cellWidth,
                                        FSettings.cellHeight, problem->Refused()});
                if (problems) problems->push_back(*problem);
            }
            ++placed;
            if (progress && !progress(0, 1, placed)) return false;
        }
    }
    return true;
}

bool TLabelRun::PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                         const RunProgress& progress, TRunReport* report) {
    const int sheets = FSettings.pageNo;
    // Before anything is placed: an absurd count, no labels, cells off the
    // paper, cells too small for any label.
    if (PrintLabelCount(FSettings) > 0)
        CheckBitmapSize(FDotsPerInch > 0 ? Units(FSettings.cellWidth) : FCell.width, FCell.height);
    CheckSheet(sheets, captionFont);

    int placed = 0;
    for (int p = 0; p < sheets; ++p) {
        // A sheet at a time: each goes into the job and out of memory.
        document.Clear();
        for (int r = 0; r < FSettings.row; ++r) {
            for (int c = 0; c < FSettings.col; ++c) {
                if (const std::optional<TLabelProblem> problem = PlaceLabel(document, captionFont, r, c, p)) {
                    if (problem->Refused()) Refuse(*problem);
                    if (report) report->Add(*problem);
                }
                ++placed;
                const bool sheetDone = r == FSettings.row - 1 && c == FSettings.col - 1;
                if (progress && !progress(p + (sheetDone ? 1 : 0), sheets, placed)) return false;
            }
        }
        job.AddPage(document.Page(0));
    }
    return true;
}

} // namespace app
