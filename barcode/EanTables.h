// Digit codes and guards shared by the EAN/UPC encoders and the add-ons, as
// element widths in modules. Private to barcode/: not part of the component's
// interface.
#pragma once

#include "Encoding.h"

#include <string>
#include <string_view>

namespace barcode::ean {

// The seven-module digit codes of ISO/IEC 15420 as four element widths. Number
// set A (left half, odd parity) begins with a space and set C (right half)
// with a bar: the same widths in swapped colours. Number set B (left half,
// even parity) is set C read backwards.
inline constexpr std::string_view DigitCodes[10] = {"3211", "2221", "2122", "1411", "1132",
                                                    "1231", "1114", "1312", "1213", "3112"};

constexpr bool DigitCodesWellFormed() {
    for (std::string_view w : DigitCodes)
        if (!WellFormedWidths(w, 4, 7)) return false;
    return true;
}
static_assert(DigitCodesWellFormed());

// In a symbol's width string, bar first, the elements of each piece fall on
// bars and spaces by their place: after the three of a guard comes a space.
inline constexpr std::string_view Guard = "111";
inline constexpr std::string_view CentreGuard = "11111";
inline constexpr std::string_view UpcERightGuard = "111111";
inline constexpr std::string_view AddOnStart = "112";
inline constexpr std::string_view AddOnSeparator = "11";

// The widths of a digit in set A or C, or in set B when setB.
inline std::string DigitWidths(char digit, bool setB = false) {
    const std::string_view code = DigitCodes[DigitValue(digit)];
    return setB ? std::string(code.rbegin(), code.rend()) : std::string(code);
}

} // namespace barcode::ean
