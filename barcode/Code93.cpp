// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_93() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_93Extended() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }

} // namespace barcode
