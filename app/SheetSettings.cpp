/*
 * Reads and writes the settings' fixed-size text field: shorter texts are padded with NULs, longer
 * ones cut, and a full field has no terminator.
 */
#include "SheetSettings.h"

#include <algorithm>
#include <cstring>

namespace app {

std::string SheetSettings::Prefix() const {
    const char* end = std::find(barcodeText, barcodeText + sizeof barcodeText, '\0');
    return std::string(barcodeText, end);
}

void SheetSettings::SetPrefix(const std::string& text) {
    std::memset(barcodeText, 0, sizeof barcodeText);
    std::memcpy(barcodeText, text.data(), std::min(text.size(), sizeof barcodeText));
}

} // namespace app
