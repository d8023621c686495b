#include "app/runs/LabelRun.h"

#include "app/sheet/PageRenderer.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace app {

namespace {

// Bitmap limits: a side of 20,000 pixels is over 5 m at this resolution, and
// 100 M pixels of 32 bits are 400 MB for a single label.
constexpr std::int64_t MaxBitmapSide = 20000;
constexpr std::int64_t MaxBitmapPixels = 100'000'000;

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

void TLabelRun::PrepareRun(const SheetSettings& settings) {
    FSettings = settings;
    FBarcode.SetHeight(vcl::WrapMul32(settings.barHeight, 1123) / 297);
    if (const auto typ = SymbologyOfFormat(settings.codeFormat)) FBarcode.SetTyp(*typ);
    FNumbering = TSerialNumbering(settings.Prefix(), settings.value, settings.increment, settings.length);
    FCell.height = MmToPx(settings.cellHeight);
}

std::string TLabelRun::NextLabelText() { return FNumbering.Take(); }

std::int64_t TLabelRun::LabelsPerSheet() const {
    return FSettings.row > 0 && FSettings.col > 0 ? std::int64_t{FSettings.row} * FSettings.col : 0;
}

void TLabelRun::PlaceLabel(TZrDocument& document, const vcl::TFont& captionFont, int rowIndex, int columnIndex) {
    const double x = columnIndex * FSettings.cellWidth + FSettings.leftMargin;
    const double y = rowIndex * FSettings.cellHeight + FSettings.topMargin;
    if (!std::isfinite(x) || !std::isfinite(y))
        throw vcl::Exception(vcl::Format("Cell (%d, %d) has no finite position on the page", rowIndex, columnIndex));

    FBarcode.SetText(NextLabelText());
    FBarcode.SetShowTextFont(captionFont);

    std::int64_t width = FCell.width;
    const int symbolWidth = FBarcode.GetWidth();
    if (symbolWidth > width) width = static_cast<std::int64_t>(symbolWidth) + 5;
    CheckBitmapSize(width, FCell.height);
    FCell.width = static_cast<int>(width);

    // Drawn once, into the recording that the page and the cell bitmap share.
    vcl::RecordingCanvas recording = vcl::QtMeasuredRecording();
    FBarcode.DrawBarcode(recording);
    auto label = std::make_shared<const TZrRecordedGraphic>(std::move(recording), FCell.width, FCell.height);
    FCell.SetLabel(label);
    document.Canvas().Draw(x, y, std::move(label), 1.0, TZrMeasurement::ZrMillimeters);
    FNumbering.Advance();
}

bool TLabelRun::PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress,
                           int sheet) {
    const int width = MmToPx(FSettings.cellWidth);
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
            PlaceLabel(document, captionFont, r, c);
            ++placed;
            if (progress && !progress(0, 1, placed)) return false;
        }
    }
    return true;
}

bool TLabelRun::PrintRun(TZrDocument& document, TZrPrintJob& job, const vcl::TFont& captionFont,
                         const RunProgress& progress) {
    const int sheets = FSettings.pageNo;
    PrintLabelCount(FSettings); // an absurd count stops here, before anything is placed
    if (sheets > 0 && FSettings.row > 0 && FSettings.col > 0) CheckBitmapSize(FCell.width, FCell.height);

    int placed = 0;
    for (int p = 0; p < sheets; ++p) {
        // A sheet at a time: each goes into the job and out of memory.
        document.Clear();
        for (int r = 0; r < FSettings.row; ++r) {
            for (int c = 0; c < FSettings.col; ++c) {
                PlaceLabel(document, captionFont, r, c);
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
