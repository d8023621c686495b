// EAN-13, EAN-8 and UPC-A, and SetLen, the zero fill of the EAN/UPC texts.
#include "Barcode.h"
#include "EanTables.h"

#include "Bcchksum.h"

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

// The digits each symbol encodes, check digit last; shorter when a method
// that appends nothing leaves it out.
std::string Ean13Digits(const TKvBarcode& bc) {
    return bc.Checksum() ? bc.DoCheckSumming(bc.SetLen(12)) : bc.SetLen(13);
}

std::string Ean8Digits(const TKvBarcode& bc) {
    if (!bc.Checksum()) return bc.SetLen(8);
    // A longer text is cut from the left: its last seven digits are encoded.
    const std::string s = bc.SetLen(7);
    return bc.DoCheckSumming(s.substr(s.size() - 7));
}

// With Checksum on, fewer than twelve digits are the data digits, filled to
// eleven, and get their check digit appended, as EAN-13 does with twelve; a
// longer text has the place of the check digit in its twelfth.
std::string UpcADigits(const TKvBarcode& bc) {
    if (!bc.Checksum()) return bc.SetLen(12);
    const std::string& text = bc.Text();
    return bc.DoCheckSumming(text.size() < 12 ? bc.SetLen(11) : text.substr(0, 11));
}

// A retail text as a reader takes it: every digit encoded (at most `most` of
// them), and a given check digit (Checksum off) that verifies. Digits of
// another length than `length` are left to the failed run to explain.
void Verify(const std::string& digits, std::size_t length, std::size_t most, const TKvBarcode& made,
            const std::string& given, TCarried& out) {
    if (given.size() > most) {
        out.Reason = vcl::Format("at most %zu digits%s, not %zu", most, made.Checksum() ? " with Checksum on" : "",
                                 given.size());
        return;
    }
    if (digits.size() != length) return;
    out.Data = digits;
    const char check = CheckDigitModulo10(std::string_view(digits).substr(0, length - 1));
    if (!made.Checksum() && digits.back() != check)
        out.Reason = vcl::Format("its check digit is %c, not %c", check, digits.back());
}

} // namespace

std::string TKvBarcode::SetLen(std::uint8_t n) const {
    if (FText.size() >= n) return FText;
    return std::string(n - FText.size(), '0') + FText;
}

std::string TKvBarcode::Code_EAN13() {
    const std::string t = Ean13Digits(*this);
    if (t.size() != 13) throw vcl::EAssertionFailed("Invalid Text len (EAN13)", "Barcode", __LINE__);
    // The leading digit is carried by the choice of sets on the left only.
    return EncodeHalves(t.substr(1), Ean13Parity[DigitValue(t[0])]);
}

std::string TKvBarcode::Code_EAN8() {
    const std::string t = Ean8Digits(*this);
    if (t.size() != 8) throw vcl::EAssertionFailed("Invalid Text len (EAN8)", "Barcode", __LINE__);
    return EncodeHalves(t);
}

std::string TKvBarcode::Code_UPC_A() {
    const std::string t = UpcADigits(*this);
    // Without a check digit there is no twelfth digit to encode; fail before
    // the text is touched, as the EAN encoders do.
    if (t.size() < 12) throw vcl::EAssertionFailed("Invalid Text len (UPC_A)", "Barcode", __LINE__);
    // Digits after the twelfth stay in the text but are not encoded.
    const std::string pattern = EncodeHalves(t.substr(0, 12));
    FText = t;
    return pattern;
}

void CarriedByEan13(const TKvBarcode& made, const std::string& given, TCarried& out) {
    Verify(Ean13Digits(made), 13, made.Checksum() ? 12 : 13, made, given, out);
}

void CarriedByEan8(const TKvBarcode& made, const std::string& given, TCarried& out) {
    Verify(Ean8Digits(made), 8, made.Checksum() ? 7 : 8, made, given, out);
}

void CarriedByUpcA(const TKvBarcode& made, const std::string& given, TCarried& out) {
    // With Checksum on a twelfth digit is the place of the check digit.
    Verify(UpcADigits(made), 12, 12, made, given, out);
}

} // namespace barcode
