// A small GS1 DataBar Limited reader: neither zbar nor the zxing-cpp of
// Debian 12 knows the symbology. Written from the published symbology, it
// looks only at the element widths a scanner would see.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct DataBarReading {
    std::string data;  // "01" and the GTIN-14 with its check digit, as a GS1 element string
    std::string error; // why the elements are no symbol; empty when they are
    bool ok() const { return error.empty(); }
};

// widths: the element widths in modules from the first bar to the last
// (left guard bar, 3 x 14 character elements, right guard space and bar).
// Reads both data characters (their groups, widest elements and the
// narrow-element rule must hold) and joins their values into the GTIN.
DataBarReading ReadDataBarLimited(const std::vector<int>& widths);

// The element widths in modules along row y of a grey image whose modules are
// module pixels wide, from the first dark pixel to the last; empty when a run
// is not a whole number of modules.
std::vector<int> ElementWidths(const std::vector<unsigned char>& row, int module);

} // namespace testsupport
