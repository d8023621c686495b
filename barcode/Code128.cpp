// Placeholder until this family is built: the symbologies report themselves unknown.
#include "Barcode.h"

#include "platform/SysUtils.h"

namespace barcode {

std::string TKvBarcode::Code_128() { throw vcl::Exception(vcl::Format("%s: wrong BarcodeType", ClassName())); }

} // namespace barcode
