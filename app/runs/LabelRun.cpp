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

// The widest zero padding a number gets. A digit count outside what the
// window offers can only come from a damaged settings file; 32 already holds
// any 32-bit number with room to spare.
constexpr int MaxPadWidth = 32;

void CheckBitmapSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        width * height > MaxBitmapPixels)
        throw vcl::Exception(vcl::Format("Cell size %lld x %lld pixels cannot hold a label",
                                         static_cast<long long>(width), static_cast<long long>(height)));
}

// Decimal digits, a minus sign first when negative, zeros between the sign
// and the digits up to at least padWidth characters in all (as "%0Nd").
std::string FormatNumber(std::int32_t number, int padWidth) {
    const bool negative = number < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text;
    if (negative) text += '-';
    const int used = count + (negative ? 1 : 0);
    if (padWidth > used) text.append(static_cast<std::size_t>(padWidth - used), '0');
    while (count > 0) text += digits[--count];
    return text;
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

TLabelRun::TLabelRun(barcode::TKvBarcode& barcode, CellImage& cell) : FBarcode(barcode), FCell(cell) {}

void TLabelRun::PrepareRun(const SheetSettings& settings) {
    FSettings = settings;
    FBarcode.SetHeight(vcl::WrapMul32(settings.barHeight, 1123) / 297);
    FPrefix = settings.Prefix();
    if (const auto typ = SymbologyOfFormat(settings.codeFormat)) FBarcode.SetTyp(*typ);
    FLength = settings.length;
    FPadWidth = FLength < 0 ? 0 : (FLength > MaxPadWidth ? MaxPadWidth : FLength);
    FNumber = settings.value;
    FCell.height = MmToPx(settings.cellHeight);
}

std::string TLabelRun::NextLabelText() {
    std::string number = FormatNumber(FNumber, FPadWidth);
    // Compared with the stored digit count itself, so a count of 0 or less
    // makes every label overflow (once each: the restart is not re-tested).
    if (static_cast<std::int64_t>(number.size()) > FLength) {
        if (!FPrefix.empty()) FPrefix[0] = static_cast<char>(static_cast<unsigned char>(FPrefix[0]) + 1u);
        FNumber = 1;
        number = FormatNumber(FNumber, FPadWidth);
    }
    return FPrefix + number;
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
    FNumber = vcl::WrapAdd32(FNumber, FSettings.increment);
}

bool TLabelRun::PreviewRun(TZrDocument& document, const vcl::TFont& captionFont, const RunProgress& progress) {
    const int width = MmToPx(FSettings.cellWidth);
    const bool anyCell = FSettings.row > 0 && FSettings.col > 0;
    if (anyCell) CheckBitmapSize(width, FCell.height);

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
