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
// between two full frame bars; the last digit is the check digit, which
// brings the digit sum to a multiple of ten and must verify.
ReadResult ReadPostNet(const std::string& pattern);

// The modules of a pattern made at Ratio 2, left to right: '1' for a bar
// (full or shortened), '0' for a space; "" for a character that is no element.
std::string ModulesOf(const std::string& pattern);

// The bars of a pattern by height, left to right: '1' full, '0' shortened.
std::string BarHeightsOf(const std::string& pattern);

// Code 39 full ASCII: the characters that the pairs a Code 39 reader reports
// ("$A", "+B", "%U", ...) stand for; every other character stands for itself.
std::string Code39FullAscii(const std::string& read);

} // namespace testsupport
