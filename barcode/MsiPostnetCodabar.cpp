// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_MSI() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_PostNet() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_Codabar() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }

} // namespace barcode
