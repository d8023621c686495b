// The modulo-10 check digit with weights 3 and 1 (GS1), rightmost weighted 3.
#pragma once

#include <string>
#include <string_view>

namespace barcode {

// The check digit of data; a non-digit raises EConvertError
// "'%s' is not a valid integer value" naming the first one from the left.
// Leading zeros do not change it.
char CheckDigitModulo10(std::string_view data);

// data followed by its check digit, raising as CheckDigitModulo10.
std::string CheckSumModulo10(const std::string& data);

} // namespace barcode
