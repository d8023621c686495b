// The modulo-10 check digit with weights 3 and 1 (GS1), rightmost weighted 3.
#pragma once

#include <string>

namespace barcode {

// data followed by its check digit; a non-digit raises EConvertError
// "'%s' is not a valid integer value" naming that character.
std::string CheckSumModulo10(const std::string& data);

} // namespace barcode
