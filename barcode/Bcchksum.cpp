#include "Bcchksum.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string CheckSumModulo10(const std::string& data) {
    const std::size_t n = data.size();
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each character alone through the integer conversion, for its message.
        const int d = vcl::StrToInt(std::string(1, data[i]));
        const bool oddFromRight = (n - i) % 2 == 1;
        sum = (sum + d * (oddFromRight ? 3 : 1)) % 10;
    }
    return data + static_cast<char>('0' + (sum == 0 ? 0 : 10 - sum));
}

} // namespace barcode
