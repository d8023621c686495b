// EAN-13, EAN-8 and UPC-A, and SetLen, the zero fill of the EAN/UPC texts.
#include "Barcode.h"
#include "EanTables.h"

#include "platform/SysUtils.h"

#include <array>
#include <string>
#include <utility>

namespace barcode {

namespace {

using namespace ean;

// Leading-digit parity of the EAN-13 left half, ISO/IEC 15420: 'A' set A, 'B' set B.
constexpr std::array<const char*, 10> Ean13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Guard, the first half of the digits in sets A (or B where parity says
// so), centre guard, the second half in set C, guard.
std::string EncodeHalves(const std::string& digits, const char* parity = "AAAAAA") {
    const std::size_t half = digits.size() / 2;
    std::string w(Guard);
    for (std::size_t k = 0; k < half; ++k) w += DigitWidths(digits[k], parity[k] == 'B');
    w += CentreGuard;
    for (std::size_t k = half; k < digits.size(); ++k) w += DigitWidths(digits[k]);
    w += Guard;
    return WidthsToBarPattern(std::move(w));
}

} // namespace

std::string TKvBarcode::SetLen(std::uint8_t n) const {
    if (FText.size() >= n) return FText;
    return std::string(n - FText.size(), '0') + FText;
}

std::string TKvBarcode::Code_EAN13() {
    const std::string t = FCheckSum ? DoCheckSumming(SetLen(12)) : SetLen(13);
    if (t.size() != 13) throw vcl::EAssertionFailed("Invalid Text len (EAN13)", "Barcode", __LINE__);
    // The leading digit is carried by the choice of sets on the left only.
    return EncodeHalves(t.substr(1), Ean13Parity[DigitValue(t[0])]);
}

std::string TKvBarcode::Code_EAN8() {
    std::string t;
    if (FCheckSum) {
        // A longer text is cut from the left: its last seven digits are encoded.
        const std::string s = SetLen(7);
        t = DoCheckSumming(s.substr(s.size() - 7));
    } else {
        t = SetLen(8);
    }
    if (t.size() != 8) throw vcl::EAssertionFailed("Invalid Text len (EAN8)", "Barcode", __LINE__);
    return EncodeHalves(t);
}

std::string TKvBarcode::Code_UPC_A() {
    std::string t = SetLen(12);
    if (FCheckSum) t = DoCheckSumming(t.substr(0, 11));
    // Without a check digit there is no twelfth digit to encode; fail before
    // the text is touched, as the EAN encoders do.
    if (t.size() < 12) throw vcl::EAssertionFailed("Invalid Text len (UPC_A)", "Barcode", __LINE__);
    // Digits after the twelfth stay in the text but are not encoded.
    const std::string pattern = EncodeHalves(t.substr(0, 12));
    FText = t;
    return pattern;
}

} // namespace barcode
