// Exact-pattern tables for the encoders whose text and pattern the Checksum
// property does not touch.
#pragma once

#include "barcode/Barcode.h"

#include <gtest/gtest.h>

#include <span>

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

} // namespace barcode_test
