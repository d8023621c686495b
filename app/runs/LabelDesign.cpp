#include "app/runs/LabelDesign.h"

#include "platform/SysUtils.h"

namespace app {

std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat) {
    switch (codeFormat) {
    case 0: return barcode::bcCode128B;
    case 1: return barcode::bcCodeEAN128B;
    case 2: return barcode::bcCode39;
    case 3: return barcode::bcCode93;
    default: return std::nullopt;
    }
}

std::optional<TZrPaperSize> PaperOfItem(int pageSize) {
    static constexpr std::array<TZrPaperSize, PaperItems.size()> Papers = {
        TZrPaperSize::A3, TZrPaperSize::A4, TZrPaperSize::A5,     TZrPaperSize::A6,
        TZrPaperSize::B5, TZrPaperSize::C5, TZrPaperSize::Letter, TZrPaperSize::Legal};
    if (pageSize < 0 || pageSize >= static_cast<int>(Papers.size())) return std::nullopt;
    return Papers[static_cast<std::size_t>(pageSize)];
}

std::string PrefixForFormat(const std::string& prefix, int codeFormat) {
    const std::optional<barcode::TBarcodeType> typ = SymbologyOfFormat(codeFormat);
    const bool capitalsOnly = typ == barcode::bcCode39 || typ == barcode::bcCode93;
    return capitalsOnly ? vcl::AnsiUpperCase(prefix) : prefix;
}

void SetUpLabelBarcode(barcode::TKvBarcode& barcode, bool showText) {
    barcode.SetModul(1);
    barcode.SetRatio(2.0);
    barcode.SetShowTextPosition(barcode::stpBottomCenter);
    barcode.SetShowTextFont(vcl::TFont{});
    barcode.SetTop(0);
    barcode.SetLeft(0);
    barcode.SetHeight(100);
    barcode.SetAngle(0);
    barcode.SetShowText(showText ? barcode::bcoCode : barcode::bcoNone);
}

} // namespace app
