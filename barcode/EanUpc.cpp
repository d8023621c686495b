// EAN-13, EAN-8 and UPC-A, and the zero fill that every EAN/UPC encoder uses.
#include "Barcode.h"
#include "EanTables.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstddef>

namespace barcode {

namespace {

using namespace ean;

// Leading-digit parity of the EAN-13 left half, ISO/IEC 15420: 'A' set A, 'B' set B.
constexpr std::array<const char*, 10> Ean13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
static_assert(std::size(Ean13Parity) == 10);

// Guard, the left digits in set A, centre guard, the right digits in set C, guard.
std::string EncodeAC(const std::string& t, std::size_t leftCount) {
    std::string p;
    p.reserve(64);
    p += Guard;
    for (std::size_t k = 0; k < leftCount; ++k) p += Pattern(SetA, t[k]);
    p += CentreGuard;
    for (std::size_t k = leftCount; k < 2 * leftCount; ++k) p += Pattern(SetC, t[k]);
    p += Guard;
    return p;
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
    const char* parity = Ean13Parity[static_cast<std::size_t>(DigitValue(t[0]))];
    std::string p;
    p.reserve(64);
    p += Guard;
    for (std::size_t k = 0; k < 6; ++k) p += Pattern(parity[k] == 'A' ? SetA : SetB, t[k + 1]);
    p += CentreGuard;
    for (std::size_t k = 7; k < 13; ++k) p += Pattern(SetC, t[k]);
    p += Guard;
    return p;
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
    return EncodeAC(t, 4);
}

std::string TKvBarcode::Code_UPC_A() {
    std::string t = SetLen(12);
    if (FCheckSum) t = DoCheckSumming(t.substr(0, 11));
    // Without a check digit there is no twelfth digit to encode; fail before
    // the text is touched, as the EAN encoders do.
    if (t.size() < 12) throw vcl::EAssertionFailed("Invalid Text len (UPC_A)", "Barcode", __LINE__);
    // Digits after the twelfth stay in the text but are not encoded.
    const std::string p = EncodeAC(t, 6);
    FText = t;
    return p;
}

} // namespace barcode
