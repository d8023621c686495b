#include "Bcchksum.h"

#include "platform/SysUtils.h"

namespace barcode {

char CheckDigitModulo10(std::string_view data) {
    const std::size_t n = data.size();
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Every single character but a digit fails the integer conversion,
        // which raises the message that names it.
        const char c = data[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : vcl::StrToInt(std::string(1, c));
        // The last digit's place, counted from the right, is odd and weighs 3.
        sum = (sum + d * ((n - i) % 2 == 1 ? 3 : 1)) % 10;
    }
    return static_cast<char>('0' + (10 - sum) % 10);
}

std::string CheckSumModulo10(const std::string& data) { return data + CheckDigitModulo10(data); }

} // namespace barcode
