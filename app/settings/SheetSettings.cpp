/*
 * Builds the record a window starts with and converts its label prefix between a string and the
 * fixed character field.
 */
#include "app/settings/SheetSettings.h"

#include <algorithm>
#include <cstring>

namespace app {

std::string SheetSettings::Prefix() const {
    // The search is bounded by the field, since a prefix of 24 characters has no NUL to stop at.
    const char* end = std::find(barcodeText, barcodeText + sizeof barcodeText, '\0');
    return std::string(barcodeText, end);
}

void SheetSettings::SetPrefix(const std::string& text) {
    // Cleared first so that a shorter prefix leaves no tail of the previous one.
    std::memset(barcodeText, 0, sizeof barcodeText);
    std::memcpy(barcodeText, text.data(), std::min(text.size(), sizeof barcodeText));
}

SheetSettings DefaultSheetSettings() {
    SheetSettings s{};
    s.SetPrefix("KORVA-");
    s.value = 10;
    s.increment = 1;
    s.displayText = 1;
    s.barHeight = 10;
    s.pageSize = 1; // A4
    s.pageHeight = 297;
    s.pageWidth = 210;
    s.pageNo = 1;
    s.topMargin = 15.15;
    s.leftMargin = 10;
    s.rightMargin = 10;
    s.bottomMargin = 15.15;
    s.cellHeight = 15;
    s.cellWidth = 50;
    s.col = 4;
    s.row = 18;
    s.length = 4;
    s.codeFormat = 0; // Code 128
    return s;
}

vcl::TFont DefaultBoxFont() {
    vcl::TFont font;
    font.Name = "Arial";
    font.Height = -11;
    return font;
}

} // namespace app
