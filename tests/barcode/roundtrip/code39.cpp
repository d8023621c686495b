// Code 39 symbols read back by zbar.
#include "tests/support/SymbolDecode.h"

#include <gtest/gtest.h>
#include <zbar.h>

using namespace barcode;

TEST(Code39RoundTrip, LabelTextsAndTableCharacters) {
    const char* texts[] = {"KORVA-0010", "KORVA-0081", "A", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-. $/+%"};
    for (bool check : {false, true}) {
        for (int modul : {2, 3}) {
            for (const char* text : texts) {
                TKvBarcode bc;
                bc.SetTyp(bcCode39);
                bc.SetModul(modul);
                bc.SetCheckSum(check);
                bc.SetText(text);
                // zbar keeps the check character as data unless told to check it.
                std::string expected = text;
                const std::string got = testsupport::RoundTrip(bc);
                if (check)
                    EXPECT_EQ(got.substr(0, got.size() - 1), expected) << text;
                else
                    EXPECT_EQ(got, expected) << text;
            }
        }
    }
}
