#include "Bcchksum.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string CheckSumModulo10(const std::string& data) {
    const std::size_t n = data.size();
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        // Anything but a digit goes alone through the integer conversion,
        // which raises its message.
        const int d = c >= '0' && c <= '9' ? c - '0' : vcl::StrToInt(std::string(1, c));
        const bool oddFromRight = (n - i) % 2 == 1;
        sum += d * (oddFromRight ? 3 : 1);
        if (sum >= 1 << 30) sum %= 10;
    }
    const int r = sum % 10;
    return data + static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

} // namespace barcode
