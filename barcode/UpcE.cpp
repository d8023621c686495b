// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_UPC_E0() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_UPC_E1() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_Supp5() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_Supp2() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string CheckSumSupp(const std::string& s) { return s; }

} // namespace barcode
