// EAN-13, EAN-8 and UPC-A, and SetLen, the zero fill of the EAN/UPC texts.
#include "Barcode.h"
#include "EanTables.h"
#include "PatternWriter.h"

#include "platform/SysUtils.h"

#include <algorithm>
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
void EncodeAC(const std::string& t, std::size_t leftCount, std::string& out) {
    PatternWriter w(out, 3 + 2 * leftCount * 4 + 5 + 3);
    w.Put<3>(Guard);
    for (std::size_t k = 0; k < leftCount; ++k) w.Put(Pattern(SetA, t[k]));
    w.Put<5>(CentreGuard);
    for (std::size_t k = leftCount; k < 2 * leftCount; ++k) w.Put(Pattern(SetC, t[k]));
    w.Put<3>(Guard);
    w.Finish();
}

} // namespace

std::string TKvBarcode::SetLen(std::uint8_t n) const {
    if (FText.size() >= n) return FText;
    return std::string(n - FText.size(), '0') + FText;
}

void TKvBarcode::Code_EAN13(std::string& out) {
    // DoCheckSumming(SetLen(12)) with Checksum on, SetLen(13) without, made
    // in place: the zeros put in front do not change the check digit.
    const char check = FCheckSum ? CheckDigitFor(FText) : '\0';
    const std::size_t given = std::max<std::size_t>(FText.size(), FCheckSum ? 12 : 13);
    if (given + (check != '\0' ? 1 : 0) != 13)
        throw vcl::EAssertionFailed("Invalid Text len (EAN13)", "Barcode", __LINE__);
    std::array<char, 13> t;
    const std::size_t zeros = given - FText.size();
    std::fill_n(t.begin(), zeros, '0');
    std::copy(FText.begin(), FText.end(), t.begin() + static_cast<std::ptrdiff_t>(zeros));
    if (check != '\0') t[12] = check;

    // The leading digit is carried by the choice of sets on the left only.
    const char* parity = Ean13Parity[static_cast<std::size_t>(DigitValue(t[0]))];
    PatternWriter w(out, 3 + 6 * 4 + 5 + 6 * 4 + 3);
    w.Put<3>(Guard);
    // Unrolled, each digit is a few loads and one store.
#pragma GCC unroll 6
    for (std::size_t k = 0; k < 6; ++k) w.Put(Pattern(parity[k] == 'A' ? SetA : SetB, t[k + 1]));
    w.Put<5>(CentreGuard);
#pragma GCC unroll 6
    for (std::size_t k = 7; k < 13; ++k) w.Put(Pattern(SetC, t[k]));
    w.Put<3>(Guard);
    w.Finish();
}

void TKvBarcode::Code_EAN8(std::string& out) {
    std::string t;
    if (FCheckSum) {
        // A longer text is cut from the left: its last seven digits are encoded.
        const std::string s = SetLen(7);
        t = DoCheckSumming(s.substr(s.size() - 7));
    } else {
        t = SetLen(8);
    }
    if (t.size() != 8) throw vcl::EAssertionFailed("Invalid Text len (EAN8)", "Barcode", __LINE__);
    EncodeAC(t, 4, out);
}

void TKvBarcode::Code_UPC_A(std::string& out) {
    std::string t = SetLen(12);
    if (FCheckSum) t = DoCheckSumming(t.substr(0, 11));
    // Without a check digit there is no twelfth digit to encode; fail before
    // the text is touched, as the EAN encoders do.
    if (t.size() < 12) throw vcl::EAssertionFailed("Invalid Text len (UPC_A)", "Barcode", __LINE__);
    // Digits after the twelfth stay in the text but are not encoded.
    EncodeAC(t, 6, out);
    FText = t;
}

} // namespace barcode
