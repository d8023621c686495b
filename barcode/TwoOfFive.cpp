// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_2_5_interleaved() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_2_5_industrial() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }
std::string TKvBarcode::Code_2_5_matrix() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }

} // namespace barcode
