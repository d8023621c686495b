// Readers for the symbologies that zbar does not know: industrial and matrix
// 2 of 5, MSI Plessey and POSTNET. Written from the published symbologies,
// they look only at the elements a scanner would see (bar or space, its width
// in modules at Ratio 2, full or half height), never at the engine's tables.
#pragma once

#include <string>

namespace testsupport {

struct ReadResult {
    std::string digits; // the data read, without any check digit
    std::string error;  // why the pattern is not a valid symbol; empty when it is
    bool ok() const { return error.empty(); }
};

// Industrial (standard) 2 of 5: five bars per digit, two of them wide,
// weights 1-2-4-7-parity; every space narrow.
ReadResult ReadIndustrial2of5(const std::string& pattern);

// Matrix 2 of 5: bar, space, bar, space, bar per digit, two of the five
// wide, weights 1-2-4-7-parity, then a narrow space.
ReadResult ReadMatrix2of5(const std::string& pattern);

// MSI Plessey: four bits per digit, most significant first (0 = narrow bar
// and wide space, 1 = wide bar and narrow space), then a modulo 10 check
// digit that must verify.
ReadResult ReadMsi(const std::string& pattern);

// POSTNET: five bars per digit, two of them full height, weights 7-4-2-1-0,
// between two full frame bars.
ReadResult ReadPostNet(const std::string& pattern);

} // namespace testsupport
