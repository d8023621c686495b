// UPC-E (number systems 0 and 1) and the 2- and 5-digit add-ons.
#include "Barcode.h"
#include "Bcchksum.h"
#include "EanTables.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstddef>
#include <utility>

namespace barcode {

namespace {

using namespace ean;

// UPC-E number-system-0 parity by check digit, ISO/IEC 15420: 'E' even, 'o' odd.
// Letters 2 to 6 are the 5-digit add-on parity of the same check digit.
constexpr std::array<const char*, 10> UpcEParity = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                                    "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};
static_assert(std::size(UpcEParity) == 10);

// 2-digit add-on parity by value modulo 4, ISO/IEC 15420.
constexpr std::array<const char*, 4> Supp2Parity = {"oo", "oE", "Eo", "EE"};
static_assert(std::size(Supp2Parity) == 4);

// The UPC-A number (11 digits, no check digit) that the six UPC-E digits stand
// for under number system ns; which digits were suppressed depends on the last.
std::string UpcEToUpcA(char ns, const std::string& e) {
    const std::string head = std::string(1, ns) + e.substr(0, 2);
    switch (e[5]) {
    case '0':
    case '1':
    case '2': return head + e[5] + "0000" + e.substr(2, 3);
    case '3': return head + e[2] + "00000" + e.substr(3, 2);
    case '4': return head + e.substr(2, 2) + "00000" + e[4];
    default: return head + e.substr(2, 3) + "0000" + e[5];
    }
}

// The six data digits of a UPC-E text. Eight digits are the number system,
// the six and the check digit. With Checksum on, six digits or fewer are the
// six, filled with zeros in front. Any other text is filled to seven, and its
// seventh digit is the place of the check digit.
std::string UpcESix(const TKvBarcode& bc) {
    const std::string& text = bc.Text();
    if (text.size() == 8) return text.substr(1, 6);
    if (bc.Checksum() && text.size() <= 6) return bc.SetLen(6);
    return bc.SetLen(7).substr(0, 6);
}

char NumberSystemOf(TBarcodeType typ) { return typ == bcCodeUPC_E1 ? '1' : '0'; }

// The add-on's digits, at most `digits` of them and a check digit: with
// Checksum off, a digit after them must be their check digit.
void VerifyAddOn(const TKvBarcode& made, const std::string& given, std::size_t digits, TCarried& out) {
    if (given.size() > digits + 1) {
        out.Reason = vcl::Format("at most %zu digits and a check digit, not %zu", digits, given.size());
        return;
    }
    out.Data = made.SetLen(static_cast<std::uint8_t>(digits)).substr(0, digits);
    const char check = CheckSumSupp(out.Data + "0").back();
    if (!made.Checksum() && given.size() == digits + 1 && given.back() != check)
        out.Reason = vcl::Format("its check digit is %c, not %c", check, given.back());
}

} // namespace

std::string CheckSumSupp(const std::string& s) {
    if (s.empty()) return s;
    const std::string r = s.substr(0, s.size() - 1);
    const std::size_t n = r.size();
    int sum = 0;
    for (std::size_t k = 0; k < n; ++k) sum = (sum + DigitValue(r[k]) * ((n - k) % 2 == 1 ? 3 : 9)) % 10;
    return r + static_cast<char>('0' + sum);
}

// The check digit is that of the equivalent UPC-A number: taking it over the
// six digits as they stand gives a symbol scanners reject for most texts.
std::string TKvBarcode::UpcE(bool numberSystem1) {
    const char* name = numberSystem1 ? "UPC_E1" : "UPC_E0";
    const char ns = numberSystem1 ? '1' : '0';
    if (FText.size() == 8 && FText[0] != ns)
        throw vcl::Exception(vcl::Format("%s: %s is number system %c, not %c", ClassName(), name, ns, FText[0]));
    const std::string six = UpcESix(*this);
    for (char c : six) DigitValue(c);
    const std::string upca = DoCheckSumming(UpcEToUpcA(ns, six));
    if (upca.size() != 12) throw vcl::EAssertionFailed(vcl::Format("Invalid Text len (%s)", name), "Barcode", __LINE__);
    const char check = upca[11];
    const char* parity = UpcEParity[DigitValue(check)];
    std::string w(Guard);
    // Number system 1 reads the rows inverted; even parity is set B.
    for (std::size_t k = 0; k < 6; ++k) w += DigitWidths(six[k], (parity[k] == 'E') != numberSystem1);
    w += UpcERightGuard;
    // With Checksum on the text takes its check digit, in the form it came
    // in: seven digits, or eight with the number system.
    if (FCheckSum)
        FText = (FText.size() == 8 ? std::string(1, ns) : std::string()) + six + check;
    else
        FText = SetLen(7);
    return WidthsToBarPattern(std::move(w));
}

std::string TKvBarcode::Code_UPC_E0() { return UpcE(false); }

std::string TKvBarcode::Code_UPC_E1() { return UpcE(true); }

std::string TKvBarcode::Code_Supp5() {
    const std::string prepared = SetLen(5);
    const std::string d = CheckSumSupp(prepared.substr(0, 5) + "0");
    const std::string t = FCheckSum ? d : prepared;
    const char* parity = UpcEParity[DigitValue(d[5])];
    std::string w(AddOnStart);
    for (std::size_t k = 0; k < 5; ++k) {
        if (k > 0) w += AddOnSeparator;
        w += DigitWidths(t[k], parity[k + 1] == 'E');
    }
    FText = t;
    return WidthsToBarPattern(std::move(w));
}

std::string TKvBarcode::Code_Supp2() {
    const std::string prepared = SetLen(2);
    const std::string two = prepared.substr(0, 2);
    const int value = DigitValue(two[0]) * 10 + DigitValue(two[1]);
    const char* parity = Supp2Parity[value % 4];
    std::string w(AddOnStart);
    w += DigitWidths(two[0], parity[0] == 'E');
    w += AddOnSeparator;
    w += DigitWidths(two[1], parity[1] == 'E');
    // The check digit shows in the caption only; the bars carry the two digits.
    FText = FCheckSum ? CheckSumSupp(two + "0") : prepared;
    return WidthsToBarPattern(std::move(w));
}

void CarriedByUpcE(const TKvBarcode& made, const std::string& given, TCarried& out) {
    const char ns = NumberSystemOf(made.Typ());
    if (given.size() > 8) {
        out.Reason = vcl::Format("at most 8 digits, not %zu", given.size());
        return;
    }
    if (given.size() == 8 && given[0] != ns) {
        out.Reason = vcl::Format("it begins with number system %c, not %c", given[0], ns);
        return;
    }
    // As readers report it: number system, the six digits, the check digit.
    const std::string six = UpcESix(made);
    const char check = CheckDigitModulo10(UpcEToUpcA(ns, six));
    out.Data = ns + six + check;
    // Checksum off keeps the text filled to seven, its last digit the given
    // one (filled here too, for a run that failed before storing it).
    const char given7 = made.SetLen(7).back();
    if (!made.Checksum() && given7 != check) out.Reason = vcl::Format("its check digit is %c, not %c", check, given7);
}

void CarriedBySupp5(const TKvBarcode& made, const std::string& given, TCarried& out) {
    VerifyAddOn(made, given, 5, out);
}

void CarriedBySupp2(const TKvBarcode& made, const std::string& given, TCarried& out) {
    VerifyAddOn(made, given, 2, out);
}

} // namespace barcode
