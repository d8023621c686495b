// Exact-pattern tables: for the encoders whose text and pattern the Checksum
// property does not touch, and for those that store a prepared text.
#pragma once

#include "barcode/Barcode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>

namespace barcode_test {

struct PatternCase {
    barcode::TBarcodeType typ;
    const char* text;
    const char* pattern;
};

// Each case gives its pattern with Checksum off and on, and keeps its Text.
inline void ExpectPatternsIgnoringChecksum(std::span<const PatternCase> cases) {
    for (const PatternCase& c : cases) {
        for (bool check : {false, true}) {
            barcode::TKvBarcode bc;
            bc.SetTyp(c.typ);
            bc.SetCheckSum(check);
            bc.SetText(c.text);
            EXPECT_EQ(bc.MakeData(), c.pattern) << bc.GetTypText() << " '" << c.text << "' checksum " << check;
            EXPECT_EQ(bc.Text(), c.text);
        }
    }
}

// Pattern pieces joined, written apart in a table as the elements stand.
inline std::string Cat(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

// The pattern of a text under a symbology with the component's defaults.
inline std::string PatternOf(barcode::TBarcodeType typ, const std::string& text) {
    barcode::TKvBarcode bc;
    bc.SetTyp(typ);
    bc.SetText(text);
    return bc.MakeData();
}

struct StoredCase {
    barcode::TBarcodeType typ;
    bool check;
    const char* text;
    std::string pattern;
    const char* stored; // Text after the run
    int modules;        // the width at Modul 1, Ratio 2
};

// Each case gives its pattern and stored text, the same after a second run
// on the stored text, and its width.
inline void ExpectPatternsAndStoredText(std::span<const StoredCase> cases) {
    for (const StoredCase& c : cases) {
        barcode::TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.check);
        bc.SetText(c.text);
        for (int run = 1; run <= 2; ++run) {
            EXPECT_EQ(bc.MakeData(), c.pattern) << bc.GetTypText() << " '" << c.text << "' run " << run;
            EXPECT_EQ(bc.Text(), c.stored) << bc.GetTypText() << " '" << c.text << "' run " << run;
        }
        EXPECT_EQ(bc.GetWidth(), c.modules) << bc.GetTypText() << " '" << c.text << "'";
    }
}

} // namespace barcode_test
