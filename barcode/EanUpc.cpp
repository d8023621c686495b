// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_EAN13() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_EAN8() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_UPC_A() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::SetLen(std::uint8_t n) const { return FText.size() >= n ? FText : std::string(n - FText.size(), '0') + FText; }

} // namespace barcode
