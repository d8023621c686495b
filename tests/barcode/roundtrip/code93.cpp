// Code 93 and Code 93 Extended symbols read back by zbar.
#include "tests/support/SymbolDecode.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

using namespace barcode;

namespace {

struct Case {
    TBarcodeType typ;
    std::string text;
    std::string expected; // what zbar reports
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The 43 plain characters of the table.
    for (const char* t : {"0123456789", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "-. $/+%", "TEST93", "KORVA-0010",
                          "KORVA-0081", "A", "01234567890123456789AB"})
        cases.push_back({bcCode93, t, t});
    // zbar applies the full ASCII meaning of the shift characters: '[' '{' '}' ']'
    // stand for ($) (/) (+) (%), so these pairs come back as the character they shift to.
    cases.push_back({bcCode93, "}A}B[A{A]U", std::string("ab\x01!\0", 5)});
    // Full ASCII: every code 0..127, and a byte from 128 up, which the symbol drops.
    std::string control, printable;
    for (int code = 0; code < 32; ++code) control += static_cast<char>(code);
    for (int code = 32; code < 128; ++code) printable += static_cast<char>(code);
    for (std::size_t i = 0; i < printable.size(); i += 16) {
        const std::string piece = printable.substr(i, 16);
        cases.push_back({bcCode93Extended, piece, piece});
    }
    cases.push_back({bcCode93Extended, control.substr(0, 16), control.substr(0, 16)});
    cases.push_back({bcCode93Extended, control.substr(16), control.substr(16)});
    cases.push_back({bcCode93Extended, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"});
    cases.push_back({bcCode93Extended, "korva-0010", "korva-0010"});
    cases.push_back({bcCode93Extended, "Ab\xe9-1", "Ab-1"});
    return cases;
}

} // namespace

TEST(Code93RoundTrip, ZbarReadsEverySymbol) {
    for (const Case& c : Cases()) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetText(c.text);
        testsupport::ExpectRead(bc, "CODE-93", c.expected);
    }
}
