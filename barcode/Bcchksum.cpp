#include "Bcchksum.h"

#include "platform/SysUtils.h"

#include <cstdint>

namespace barcode {

namespace {

// The first non-digit from the left goes alone through the integer
// conversion, which raises its message: no single character but a digit
// converts.
void RaiseForFirstNonDigit(std::string_view data) {
    for (const char c : data)
        if (c < '0' || c > '9') vcl::StrToInt(std::string(1, c));
}

} // namespace

char CheckDigitModulo10(std::string_view data) {
    // Places counted from the right: the last digit's place is odd and
    // weighs 3. Sums of single digits in 64 bits cannot overflow.
    std::uint64_t odd = 0, even = 0;
    bool nonDigit = false;
    auto digit = [&nonDigit](char c) {
        const auto d = static_cast<std::uint8_t>(c - '0');
        nonDigit |= d > 9;
        return d;
    };
    std::size_t i = data.size();
    for (; i >= 2; i -= 2) {
        odd += digit(data[i - 1]);
        even += digit(data[i - 2]);
    }
    if (i == 1) odd += digit(data[0]);
    if (nonDigit) RaiseForFirstNonDigit(data);
    const auto r = static_cast<int>((3 * odd + even) % 10);
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

std::string CheckSumModulo10(const std::string& data) { return data + CheckDigitModulo10(data); }

} // namespace barcode
