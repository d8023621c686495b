// UPC-E (number systems 0 and 1) and the 2- and 5-digit add-ons.
#include "Barcode.h"
#include "EanTables.h"
#include "PatternWriter.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstddef>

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

const std::array<char, 4>& Encoded(bool even, char digit) { return Pattern(even ? SetB : SetA, digit); }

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
static void UpcE(TKvBarcode& bc, std::string& text, bool checksum, bool numberSystem1, const char* name,
                 std::string& out) {
    const std::string prepared = bc.SetLen(7);
    const std::string six = prepared.substr(0, 6);
    for (char c : six) DigitValue(c);
    const std::string upca = bc.DoCheckSumming(UpcEToUpcA(numberSystem1 ? '1' : '0', six));
    if (upca.size() != 12) throw vcl::EAssertionFailed(vcl::Format("Invalid Text len (%s)", name), "Barcode", __LINE__);
    const char check = upca[11];
    const std::string t = checksum ? six + check : prepared;
    const char* parity = UpcEParity[static_cast<std::size_t>(check - '0')];
    PatternWriter w(out, 3 + 6 * 4 + 6);
    w.Put<3>(Guard);
    // Number system 1 reads the rows inverted.
    for (std::size_t k = 0; k < 6; ++k) w.Put(Encoded((parity[k] == 'E') != numberSystem1, t[k]));
    w.Put<6>(UpcERightGuard);
    w.Finish();
    text = t;
}

void TKvBarcode::Code_UPC_E0(std::string& out) { UpcE(*this, FText, FCheckSum, false, "UPC_E0", out); }

void TKvBarcode::Code_UPC_E1(std::string& out) { UpcE(*this, FText, FCheckSum, true, "UPC_E1", out); }

void TKvBarcode::Code_Supp5(std::string& out) {
    const std::string prepared = SetLen(5);
    const std::string d = CheckSumSupp(prepared.substr(0, 5) + "0");
    const std::string t = FCheckSum ? d : prepared;
    const char* parity = UpcEParity[static_cast<std::size_t>(d[5] - '0')];
    PatternWriter w(out, 3 + 5 * 4 + 4 * 2);
    w.Put<3>(AddOnStart);
    for (std::size_t k = 0; k < 5; ++k) {
        if (k > 0) w.Put<2>(AddOnSeparator);
        w.Put(Encoded(parity[k + 1] == 'E', t[k]));
    }
    w.Finish();
    FText = t;
}

void TKvBarcode::Code_Supp2(std::string& out) {
    const std::string prepared = SetLen(2);
    const std::string two = prepared.substr(0, 2);
    const int value = DigitValue(two[0]) * 10 + DigitValue(two[1]);
    const char* parity = Supp2Parity[static_cast<std::size_t>(value % 4)];
    PatternWriter w(out, 3 + 4 + 2 + 4);
    w.Put<3>(AddOnStart);
    w.Put(Encoded(parity[0] == 'E', two[0]));
    w.Put<2>(AddOnSeparator);
    w.Put(Encoded(parity[1] == 'E', two[1]));
    w.Finish();
    // The check digit shows in the caption only; the bars carry the two digits.
    FText = FCheckSum ? CheckSumSupp(two + "0") : prepared;
}

} // namespace barcode
