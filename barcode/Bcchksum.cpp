#include "Bcchksum.h"

#include "platform/SysUtils.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace barcode {

namespace {

// The first non-digit from the left goes alone through the integer
// conversion, which raises its message: no single character but a digit
// converts.
void RaiseForFirstNonDigit(std::string_view data) {
    for (const char c : data)
        if (c < '0' || c > '9') vcl::StrToInt(std::string(1, c));
}

constexpr std::uint64_t EveryByte(std::uint8_t b) { return b * std::uint64_t{0x0101010101010101}; }

// The bytes at odd offsets of eight characters in memory, within a word
// loaded from them.
constexpr std::uint64_t OddOffsets =
    std::endian::native == std::endian::little ? 0xFF00FF00FF00FF00 : 0x00FF00FF00FF00FF;

// The sum of the bytes of a word whose bytes add up to less than 256.
constexpr std::uint64_t SumOfBytes(std::uint64_t word) { return (word * EveryByte(1)) >> 56; }

} // namespace

char CheckDigitModulo10(std::string_view data) {
    // Places counted from the right: the last digit's place is odd and
    // weighs 3. Sums of single digits in 64 bits cannot overflow.
    std::uint64_t odd = 0, even = 0;
    bool nonDigit = false;
    std::size_t end = data.size();
    // Eight characters at a time from the right: their places alternate from
    // odd at the last, so the odd places sit at the odd offsets.
    for (; end >= 8; end -= 8) {
        std::uint64_t chars;
        std::memcpy(&chars, data.data() + end - 8, 8);
        const std::uint64_t digits = chars & EveryByte(0x0F);
        // A digit is 0x30 to 0x39: high half 3, and a low half to which 6
        // can be added without a carry.
        nonDigit |= (chars & EveryByte(0xF0)) != EveryByte(0x30) || ((digits + EveryByte(6)) & EveryByte(0xF0)) != 0;
        odd += SumOfBytes(digits & OddOffsets);
        even += SumOfBytes(digits & ~OddOffsets);
    }
    // The rest, fewer than eight, one at a time.
    auto digit = [&nonDigit](char c) {
        const auto d = static_cast<std::uint8_t>(c - '0');
        nonDigit |= d > 9;
        return d;
    };
    for (; end >= 2; end -= 2) {
        odd += digit(data[end - 1]);
        even += digit(data[end - 2]);
    }
    if (end == 1) odd += digit(data[0]);
    if (nonDigit) RaiseForFirstNonDigit(data);
    const auto r = static_cast<int>((3 * odd + even) % 10);
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

std::string CheckSumModulo10(const std::string& data) { return data + CheckDigitModulo10(data); }

} // namespace barcode
