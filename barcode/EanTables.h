// Digit patterns and guards shared by the EAN/UPC encoders and the add-ons.
// Private to barcode/: not part of the component's interface.
#pragma once

#include "platform/SysUtils.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace barcode::ean {

// A digit's four runs, kept without a terminator so that an encoder copies
// them as one piece of known length.
struct DigitRuns {
    std::array<char, 4> chars;
    // From a literal of exactly four characters.
    consteval DigitRuns(const char (&runs)[5]) : chars{runs[0], runs[1], runs[2], runs[3]} {}
};
using DigitSet = std::array<DigitRuns, 10>;

// Number set A (odd parity), ISO/IEC 15420: runs of like modules, white first.
inline constexpr DigitSet SetA = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
// Number set B (even parity), ISO/IEC 15420: white first.
inline constexpr DigitSet SetB = {"0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507"};
// Number set C (right half), ISO/IEC 15420: black first.
inline constexpr DigitSet SetC = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};

inline constexpr std::string_view Guard = "505";
inline constexpr std::string_view CentreGuard = "05050";
inline constexpr std::string_view UpcERightGuard = "050505";
inline constexpr std::string_view AddOnStart = "506";
inline constexpr std::string_view AddOnSeparator = "05";
// The encoders copy these as runs of fixed length.
static_assert(Guard.size() == 3 && CentreGuard.size() == 5 && UpcERightGuard.size() == 6 && AddOnStart.size() == 3 &&
              AddOnSeparator.size() == 2);

namespace detail {
constexpr int Modules(char c) { return c >= '5' ? c - '5' + 1 : c - '0' + 1; }
constexpr bool IsBlack(char c) { return c >= '5'; }

// Four runs, alternating colours, starting with the given one, seven modules.
constexpr bool WellFormed(const DigitSet& set, bool blackFirst) {
    for (const DigitRuns& runs : set) {
        const std::array<char, 4>& p = runs.chars;
        int sum = 0;
        for (int i = 0; i < 4; ++i) {
            if (p[i] < '0' || p[i] > '8' || p[i] == '4') return false;
            if (IsBlack(p[i]) != (blackFirst == (i % 2 == 0))) return false;
            sum += Modules(p[i]);
        }
        if (sum != 7) return false;
    }
    return true;
}

// Set B is set C read backwards.
constexpr bool IsReverseOfC(const DigitSet& b) {
    for (std::size_t d = 0; d < 10; ++d)
        for (int i = 0; i < 4; ++i)
            if (b[d].chars[i] != SetC[d].chars[3 - i]) return false;
    return true;
}
} // namespace detail

static_assert(detail::WellFormed(SetA, false) && detail::WellFormed(SetB, false) && detail::WellFormed(SetC, true));
static_assert(detail::IsReverseOfC(SetB));

// The value of a text digit. Encoders are public and may be called without
// MakeData's numeric test, so a non-digit must not become a table index.
inline int DigitValue(char c) {
    if (c < '0' || c > '9') throw vcl::Exception("Barcode must be numeric");
    return c - '0';
}

inline const std::array<char, 4>& Pattern(const DigitSet& set, char digit) {
    return set[static_cast<std::size_t>(DigitValue(digit))].chars;
}

} // namespace barcode::ean
