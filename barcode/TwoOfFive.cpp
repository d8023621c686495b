// The 2 of 5 family: interleaved, industrial and matrix.
#include "Barcode.h"

#include "platform/SysUtils.h"

#include <iterator>
#include <string_view>

namespace barcode {

namespace {

// The 2 of 5 digit codes (weights 1, 2, 4, 7, parity; '1' = wide), by digit value.
constexpr std::string_view TwoOfFiveTable[10] = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};
static_assert(std::size(TwoOfFiveTable) == 10);
static_assert(TwoOfFiveTable[0].size() == 5 && TwoOfFiveTable[9].size() == 5);

// MakeData lets only '0'..'9' through; a direct call with anything else gets
// the same refusal rather than a read outside the table.
std::string_view Row(char digit) {
    if (digit < '0' || digit > '9') throw vcl::Exception("Barcode must be numeric");
    return TwoOfFiveTable[digit - '0'];
}

} // namespace

void TKvBarcode::Code_2_5_interleaved(std::string& out) {
    out = "5050";
    // An odd last digit has no partner and is left out of the bars.
    for (std::size_t i = 0; i + 1 < FText.size(); i += 2) {
        const std::string_view bars = Row(FText[i]);
        const std::string_view spaces = Row(FText[i + 1]);
        for (std::size_t j = 0; j < 5; ++j) {
            out += bars[j] == '1' ? '6' : '5';
            out += spaces[j] == '1' ? '1' : '0';
        }
    }
    out += "605";
}

void TKvBarcode::Code_2_5_industrial(std::string& out) {
    out = "606050";
    for (char c : FText)
        for (char e : Row(c)) out += e == '1' ? "60" : "50";
    out += "605060";
}

void TKvBarcode::Code_2_5_matrix(std::string& out) {
    out = "705050";
    for (char c : FText) {
        const std::string_view row = Row(c);
        for (std::size_t j = 0; j < 5; ++j) {
            // Even j (0-based) is a bar, odd j a space.
            const char e = row[j] == '1' ? '1' : '0';
            out += j % 2 == 0 ? static_cast<char>(e + 5) : e;
        }
        out += '0';
    }
    out += "70505";
}

} // namespace barcode
