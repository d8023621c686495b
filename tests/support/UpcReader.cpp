/*
 * Reads a UPC-E bar pattern back into digits and checks the result against itself. ReadUpcE
 * expands the pattern into modules, checks the guards and matches six 7-module codes, noting the
 * parity of each. The six parities together yield the number system and the check digit, which has
 * no bars of its own. To confirm that digit, the number is expanded to UPC-A and its modulo-10
 * digit is computed afresh.
 */
#include "tests/support/UpcReader.h"
#include "tests/support/PatternReaders.h"

#include <array>
#include <cstddef>

namespace testsupport {

namespace {

// Odd-parity left-hand digit codes, one character per module ('1' dark).
constexpr std::array<const char*, 10> OddCodes = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                  "0110001", "0101111", "0111011", "0110111", "0001011"};

// Even-parity code: the odd code with its modules inverted, read right to left.
std::string EvenCode(int digit) {
    // For digit 0 the odd code 0001101 read from the right is 1011000, and inverted 0100111.
    const std::string odd = OddCodes[static_cast<std::size_t>(digit)];
    std::string even;
    for (auto it = odd.rbegin(); it != odd.rend(); ++it) even += (*it == '1' ? '0' : '1');
    return even;
}

// Parity of the six digits for number system 0, by check digit ('O' odd, 'E' even).
// Number system 1 uses the complement of each row.
constexpr std::array<const char*, 10> System0Parity = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                                       "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

std::string Complement(const std::string& parity) {
    std::string c;
    for (char p : parity) c += (p == 'E' ? 'O' : 'E');
    return c;
}

UpcEReading Fail(std::string why) {
    UpcEReading r;
    r.error = std::move(why);
    return r;
}

} // namespace

// six must hold six digits, since the last one picks the layout. With number system 0, 123452
// becomes 0 12200 00345, 123453 becomes 0 12300 00045, 123454 becomes 0 12340 00005 and 123455
// becomes 0 12345 00005.
std::string UpcEToUpcA(int numberSystem, const std::string& six) {
    const std::string ns(1, static_cast<char>('0' + numberSystem));
    const char last = six[5];
    // Manufacturer (5 digits) and item (5 digits) by the last UPC-E digit.
    std::string manufacturer, item;
    if (last <= '2') {
        manufacturer = six.substr(0, 2) + last + "00";
        item = "00" + six.substr(2, 3);
    } else if (last == '3') {
        manufacturer = six.substr(0, 3) + "00";
        item = "000" + six.substr(3, 2);
    } else if (last == '4') {
        manufacturer = six.substr(0, 4) + "0";
        item = "0000" + six.substr(4, 1);
    } else {
        manufacturer = six.substr(0, 5);
        item = std::string("0000") + last;
    }
    return ns + manufacturer + item;
}

char UpcACheckDigit(const std::string& eleven) {
    int odd = 0, even = 0; // positions 1, 3, ... 11 and 2, 4, ... 10
    for (std::size_t i = 0; i < eleven.size(); ++i) (i % 2 == 0 ? odd : even) += eleven[i] - '0';
    // For 01220000345 the sums are 10 and 7, so 3 * 10 + 7 = 37 and the digit is 3. The outer
    // remainder turns a 10 into 0 when the total ends in 0.
    return static_cast<char>('0' + (10 - (3 * odd + even) % 10) % 10);
}

UpcEReading ReadUpcE(const std::string& pattern) {
    const std::string m = ModulesOf(pattern);
    // Three modules of left guard, six digits of seven modules and six modules of right guard.
    if (m.size() != 51) return Fail("not 51 modules: " + std::to_string(m.size()));
    if (m.compare(0, 3, "101") != 0) return Fail("bad left guard");
    if (m.compare(45, 6, "010101") != 0) return Fail("bad right guard");
    UpcEReading r;
    std::string parity;
    for (int k = 0; k < 6; ++k) {
        const std::string code = m.substr(3 + 7 * static_cast<std::size_t>(k), 7);
        char digit = 0, kind = 0;
        for (int d = 0; d < 10; ++d) {
            if (code == OddCodes[static_cast<std::size_t>(d)])
                digit = static_cast<char>('0' + d), kind = 'O';
            else if (code == EvenCode(d))
                digit = static_cast<char>('0' + d), kind = 'E';
        }
        if (!kind) return Fail("no digit at position " + std::to_string(k + 1) + ": " + code);
        r.digits += digit;
        parity += kind;
    }
    // Each row starts with E and its complement with O, so a parity fits one number system at
    // most. EEOEOO is system 0 with check digit 1, OOEOEE is system 1 with the same digit.
    for (int c = 0; c < 10 && r.numberSystem < 0; ++c) {
        const std::string row = System0Parity[static_cast<std::size_t>(c)];
        if (parity == row)
            r.numberSystem = 0;
        else if (parity == Complement(row))
            r.numberSystem = 1;
        if (r.numberSystem >= 0) r.check = static_cast<char>('0' + c);
    }
    if (r.numberSystem < 0) return Fail("parity " + parity + " is no UPC-E parity");
    const char expected = UpcACheckDigit(UpcEToUpcA(r.numberSystem, r.digits));
    // Here the digits, number system and check digit stay in the reading beside the error; the
    // failures above return a blank one.
    if (r.check != expected) {
        r.error = std::string("check digit ") + r.check + " but UPC-A expansion gives " + expected;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace testsupport
