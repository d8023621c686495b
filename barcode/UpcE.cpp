// UPC-E (number systems 0 and 1) and the 2- and 5-digit add-ons.
#include "Barcode.h"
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
    const std::string prepared = SetLen(7);
    const std::string six = prepared.substr(0, 6);
    for (char c : six) DigitValue(c);
    const std::string upca = DoCheckSumming(UpcEToUpcA(numberSystem1 ? '1' : '0', six));
    if (upca.size() != 12) throw vcl::EAssertionFailed(vcl::Format("Invalid Text len (%s)", name), "Barcode", __LINE__);
    const char check = upca[11];
    const char* parity = UpcEParity[DigitValue(check)];
    std::string w(Guard);
    // Number system 1 reads the rows inverted; even parity is set B.
    for (std::size_t k = 0; k < 6; ++k) w += DigitWidths(six[k], (parity[k] == 'E') != numberSystem1);
    w += UpcERightGuard;
    FText = FCheckSum ? six + check : prepared;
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

} // namespace barcode
