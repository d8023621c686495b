// What the encoders share. Private to barcode/: not part of the component's
// interface.
#pragma once

#include "Barcode.h"

#include "platform/SysUtils.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace barcode {

// The value of a text digit. Encoders are public and may be called without
// MakeData's numeric test, so a non-digit must not become a table index.
inline int DigitValue(char c) {
    if (c < '0' || c > '9') throw vcl::Exception("Barcode must be numeric");
    return c - '0';
}

// A row of a width table: the given number of element widths, each 1 to 4
// modules, over the given number of modules.
constexpr bool WellFormedWidths(std::string_view widths, std::size_t elements, int modules) {
    if (widths.size() != elements) return false;
    int sum = 0;
    for (char c : widths) {
        if (c < '1' || c > '4') return false;
        sum += c - '0';
    }
    return sum == modules;
}

// The full-ASCII rewriting of a text: each code 0 to 127 as its one or two
// characters, with the shift characters of Code 39 ('$', '%', '/', '+') or
// those of Code 93, which its table writes '[', ']', '{', '}'. Codes from 128
// up have no rewriting and are dropped.
std::string FullAscii(std::string_view text, bool code93);

// The text of a numeric-only symbology without the characters up to code 32
// (space and control characters) at either end; bytes from 128 up stay.
std::string TrimmedNumeric(const std::string& text);

// Notes a character the bars lose or change, once.
void Lose(TCarried& out, char c);

// Carriers of the symbology table, each beside its encoder. A carrier may
// raise (a check digit over letters, say): the failure of the pattern run
// then says why the text is not carried.
void CarriedAsText(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByCode39(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByCode128(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByCode93(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByCodabar(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByEan13(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByEan8(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByUpcA(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedByUpcE(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedBySupp5(const TKvBarcode& made, const std::string& given, TCarried& out);
void CarriedBySupp2(const TKvBarcode& made, const std::string& given, TCarried& out);

} // namespace barcode
