#include "app/runs/LabelDesign.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace app {

const std::vector<TSheetFormat>& SheetFormats() {
    static const std::vector<TSheetFormat> formats = [] {
        std::vector<TSheetFormat> list = {{"Code 128", barcode::bcCode128B, nullptr},
                                          {"EAN128", barcode::bcCodeEAN128B, nullptr},
                                          {"Code 39", barcode::bcCode39, nullptr},
                                          {"Code 93", barcode::bcCode93, nullptr}};
        for (int t = 0; t < barcode::BarcodeTypeCount; ++t) {
            const auto typ = static_cast<barcode::TBarcodeType>(t);
            if (std::none_of(list.begin(), list.end(), [typ](const TSheetFormat& f) { return f.engine == typ; }))
                list.push_back({barcode::BCdata[typ].Title, typ, nullptr});
        }
        for (const zint::TZintSymbology& z : zint::ZintSymbologies()) list.push_back({z.Name, std::nullopt, &z});
        return list;
    }();
    return formats;
}

std::optional<int> FormatOfName(std::string_view name) {
    const std::string key = barcode::SymbologyNameKey(name);
    const std::vector<TSheetFormat>& formats = SheetFormats();
    // The items first: "Code 128" is the sheet's Code 128 B, not a name of
    // the engine's three Code 128 sets.
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (barcode::SymbologyNameKey(formats[i].item) == key) return static_cast<int>(i);
    auto itemOf = [&](auto matches) -> std::optional<int> {
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (matches(formats[i])) return static_cast<int>(i);
        return std::nullopt;
    };
    if (const std::optional<barcode::TBarcodeType> typ = barcode::BarcodeTypeOfName(name))
        return itemOf([&](const TSheetFormat& f) { return f.engine == typ; });
    if (const zint::TZintSymbology* z = zint::FindZintSymbology(name))
        return itemOf([&](const TSheetFormat& f) { return f.zint == z; });
    return std::nullopt;
}

std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat) {
    const std::vector<TSheetFormat>& formats = SheetFormats();
    if (codeFormat < 0 || codeFormat >= static_cast<int>(formats.size())) return std::nullopt;
    return formats[static_cast<std::size_t>(codeFormat)].engine;
}

const zint::TZintSymbology* ZintOfFormat(int codeFormat) {
    const std::vector<TSheetFormat>& formats = SheetFormats();
    if (codeFormat < 0 || codeFormat >= static_cast<int>(formats.size())) return nullptr;
    return formats[static_cast<std::size_t>(codeFormat)].zint;
}

std::optional<int> PaperItemOfName(std::string_view name) {
    const std::string key = barcode::SymbologyNameKey(name);
    for (std::size_t i = 0; i < PaperItems.size(); ++i)
        if (barcode::SymbologyNameKey(PaperItems[i]) == key) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<TZrPaperSize> PaperOfItem(int pageSize) {
    static constexpr std::array<TZrPaperSize, PaperItems.size()> Papers = {
        TZrPaperSize::A3, TZrPaperSize::A4, TZrPaperSize::A5,     TZrPaperSize::A6,
        TZrPaperSize::B5, TZrPaperSize::C5, TZrPaperSize::Letter, TZrPaperSize::Legal};
    if (pageSize < 0 || pageSize >= static_cast<int>(Papers.size())) return std::nullopt;
    return Papers[static_cast<std::size_t>(pageSize)];
}

std::string PrefixForFormat(const std::string& prefix, int codeFormat) {
    // The window's own Code 39 and Code 93 items; the extended forms carry
    // lower case.
    const bool capitalsOnly = codeFormat == 2 || codeFormat == 3;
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
