// A small UPC-E reader for the tests: turns a bar pattern back into digits,
// for the number system that no decoder here reads.
#pragma once

#include <string>

namespace testsupport {

struct UpcEReading {
    bool ok = false;
    std::string error;     // why the symbol was rejected
    int numberSystem = -1; // 0 or 1, from the parity
    std::string digits;    // the six encoded digits
    char check = '?';      // the check digit carried by the parity
};

// Reads a UPC-E bar pattern made at Ratio 2 ('0'-'3' = 1-4 white modules,
// '5'-'8' = 1-4 black modules). ok only if the guards, every digit and the
// parity are valid and the check digit is that of the UPC-A expansion.
UpcEReading ReadUpcE(const std::string& pattern);

// The 11-digit UPC-A number (no check digit) of six UPC-E digits.
std::string UpcEToUpcA(int numberSystem, const std::string& six);

// The modulo-10 check digit of a UPC-A number of 11 digits.
char UpcACheckDigit(const std::string& eleven);

} // namespace testsupport
