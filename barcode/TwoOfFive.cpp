// The 2 of 5 family: interleaved, industrial and matrix.
#include "Barcode.h"
#include "Encoding.h"

#include <iterator>
#include <string_view>

namespace barcode {

namespace {

// The 2 of 5 digit codes (weights 1, 2, 4, 7, parity; '1' = wide), by digit value.
constexpr std::string_view TwoOfFiveTable[10] = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};
static_assert(std::size(TwoOfFiveTable) == 10);

std::string_view Row(char digit) { return TwoOfFiveTable[DigitValue(digit)]; }

} // namespace

std::string TKvBarcode::Code_2_5_interleaved() {
    // Digits go in pairs: an odd count gets a '0' in front, stored into Text
    // as code set C of Code 128 stores its own, so the caption shows what the
    // bars carry.
    const std::string t = FText.size() % 2 != 0 ? "0" + FText : FText;
    std::string p = "5050";
    for (std::size_t i = 0; i < t.size(); i += 2) {
        const std::string_view bars = Row(t[i]);
        const std::string_view spaces = Row(t[i + 1]);
        for (std::size_t j = 0; j < 5; ++j) {
            p += bars[j] == '1' ? '6' : '5';
            p += spaces[j] == '1' ? '1' : '0';
        }
    }
    p += "605";
    FText = t;
    return p;
}

std::string TKvBarcode::Code_2_5_industrial() {
    std::string p = "606050";
    for (char c : FText)
        for (char e : Row(c)) p += e == '1' ? "60" : "50";
    p += "605060";
    return p;
}

std::string TKvBarcode::Code_2_5_matrix() {
    std::string p = "705050";
    for (char c : FText) {
        const std::string_view row = Row(c);
        for (std::size_t j = 0; j < 5; ++j) {
            // Even j (0-based) is a bar, odd j a space.
            const char e = row[j] == '1' ? '1' : '0';
            p += j % 2 == 0 ? static_cast<char>(e + 5) : e;
        }
        p += '0';
    }
    p += "70505";
    return p;
}

} // namespace barcode
