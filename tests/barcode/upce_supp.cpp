// UPC-E and the 2- and 5-digit add-ons: patterns, written-back texts, check digits.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "tests/barcode/PatternCases.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;
using barcode_test::Cat;

// Worked patterns; text and pattern must be the same after a second run.
TEST(UpcESupp, PatternsAndStoredText) {
    const barcode_test::StoredCase cases[] = {
        // Check digit 5: parity row 5 (EooEEo).
        {bcCodeUPC_E0, true, "1234565", Cat({"505", "0616", "1516", "0805", "1705", "0715", "0508", "050505"}),
         "1234565", 51},
        // Off: the text keeps its own seventh digit, the parity follows the computed one.
        {bcCodeUPC_E0, false, "1234560", Cat({"505", "0616", "1516", "0805", "1705", "0715", "0508", "050505"}),
         "1234560", 51},
        // With Checksum on, six digits are the data digits: the check digit of
        // UPC-A 0 12345 00006 is 5, as for 1234565.
        {bcCodeUPC_E0, true, "123456", Cat({"505", "0616", "1516", "0805", "1705", "0715", "0508", "050505"}),
         "1234565", 51},
        // Fewer are filled to six: 012345 with check digit 7, row 7 (EoEoEo).
        {bcCodeUPC_E0, true, "12345", Cat({"505", "0517", "1615", "1606", "0805", "1705", "0625", "050505"}), "0123457",
         51},
        // Eight digits: number system, six digits, check digit (a placeholder with Checksum on).
        {bcCodeUPC_E0, true, "01234560", Cat({"505", "0616", "1516", "0805", "1705", "0715", "0508", "050505"}),
         "01234565", 51},
        {bcCodeUPC_E0, false, "01234565", Cat({"505", "0616", "1516", "0805", "1705", "0715", "0508", "050505"}),
         "01234565", 51},
        {bcCodeUPC_E0, true, "", Cat({"505", "0517", "0517", "0517", "2605", "2605", "2605", "050505"}), "0000000", 51},
        // Number system 1: UPC-A 1 12345 00006 has check digit 2, row 2 (EEooEo) read inverted.
        {bcCodeUPC_E1, true, "1234565", Cat({"505", "1615", "1516", "0535", "1705", "0625", "3505", "050505"}),
         "1234562", 51},
        // Check digit 1: parity (E)oEoo for the five digits.
        {bcCodeUPC_Supp5, true, "12345", Cat({"506", "0616", "05", "1516", "05", "0535", "05", "0526", "05", "0625"}),
         "123451", 47},
        {bcCodeUPC_Supp5, false, "12345", Cat({"506", "0616", "05", "1516", "05", "0535", "05", "0526", "05", "0625"}),
         "12345", 47},
        {bcCodeUPC_Supp5, true, "52495", Cat({"506", "0715", "05", "1516", "05", "1705", "05", "2506", "05", "0625"}),
         "524951", 47},
        {bcCodeUPC_Supp5, true, "", Cat({"506", "0517", "05", "0517", "05", "2605", "05", "2605", "05", "2605"}),
         "000000", 47},
        {bcCodeUPC_Supp2, true, "12", Cat({"506", "1615", "05", "1516"}), "125", 20},
        {bcCodeUPC_Supp2, false, "21", Cat({"506", "1516", "05", "0616"}), "21", 20},
        {bcCodeUPC_Supp2, true, "21", Cat({"506", "1516", "05", "0616"}), "211", 20},
        {bcCodeUPC_Supp2, true, "7", Cat({"506", "0517", "05", "1525"}), "071", 20},
        // Longer texts are not refused: only the leading digits are encoded.
        {bcCodeUPC_Supp2, false, "12999", Cat({"506", "1615", "05", "1516"}), "12999", 20},
    };
    barcode_test::ExpectPatternsAndStoredText(cases);
}

// The check digit is that of the UPC-A expansion, for every zero-suppression
// rule (last digit 0-2, 3, 4, 5-9) and both number systems; the digit taken
// over the six digits as they stand would be wrong for most of these.
TEST(UpcESupp, CheckDigitOfUpcAExpansion) {
    struct Case {
        const char* text;
        char e0;
        char e1;
    };
    const Case cases[] = {
        {"1234500", '5', '2'}, // 0 12000 00345
        {"1234510", '4', '1'}, // 0 12100 00345
        {"1234520", '3', '0'}, // 0 12200 00345
        {"1234530", '1', '8'}, // 0 12300 00045
        {"1234540", '3', '0'}, // 0 12340 00005
        {"1234550", '8', '5'}, // 0 12345 00005
        {"1234560", '5', '2'}, {"1234570", '2', '9'}, {"1234580", '9', '6'}, {"1234590", '6', '3'},
    };
    for (const Case& c : cases) {
        for (TBarcodeType typ : {bcCodeUPC_E0, bcCodeUPC_E1}) {
            TKvBarcode bc;
            bc.SetTyp(typ);
            bc.SetCheckSum(true);
            bc.SetText(c.text);
            const std::string on = bc.MakeData();
            std::string expected = std::string(c.text).substr(0, 6) + (typ == bcCodeUPC_E0 ? c.e0 : c.e1);
            EXPECT_EQ(bc.Text(), expected) << bc.GetTypText() << " " << c.text;
            // The parity follows the same digit with Checksum off.
            TKvBarcode off;
            off.SetTyp(typ);
            off.SetText(c.text);
            EXPECT_EQ(off.MakeData(), on) << bc.GetTypText() << " " << c.text;
            EXPECT_EQ(off.Text(), c.text);
        }
    }
}

// Without a check digit there is no parity row: fail like the EAN encoders.
TEST(UpcESupp, NoCheckDigitFails) {
    for (TBarcodeType typ : {bcCodeUPC_E0, bcCodeUPC_E1}) {
        for (bool check : {true, false}) {
            TKvBarcode bc;
            bc.SetTyp(typ);
            bc.SetCheckSum(check);
            bc.SetCheckSumMethod(csmNone);
            bc.SetText("12345");
            const std::string prefix =
                std::string("Invalid Text len (") + (typ == bcCodeUPC_E0 ? "UPC_E0" : "UPC_E1") + ") (Barcode, line ";
            try {
                bc.MakeData();
                ADD_FAILURE() << bc.GetTypText() << " encoded without a check digit";
            } catch (const vcl::EAssertionFailed& e) {
                EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
            }
            EXPECT_EQ(bc.Text(), "12345");
        }
    }
}

// Eight digits carry their number system, which must be the symbology's.
TEST(UpcESupp, EightDigitsOfAnotherNumberSystemRefused) {
    const struct {
        TBarcodeType typ;
        const char* text;
        const char* message;
    } cases[] = {
        {bcCodeUPC_E0, "11234562", "TKvBarcode: UPC_E0 is number system 0, not 1"},
        {bcCodeUPC_E1, "01234565", "TKvBarcode: UPC_E1 is number system 1, not 0"},
    };
    for (const auto& c : cases) {
        for (bool check : {false, true}) {
            TKvBarcode bc;
            bc.SetTyp(c.typ);
            bc.SetCheckSum(check);
            bc.SetText(c.text);
            try {
                bc.MakeData();
                ADD_FAILURE() << c.text << " encoded";
            } catch (const vcl::Exception& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            EXPECT_EQ(bc.Text(), c.text);
        }
    }
}

TEST(UpcESupp, CheckSumSupp) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Weights 3 and 9 from the right; the last character is replaced.
    const Case cases[] = {{"120", "125"}, {"123450", "123451"}, {"524959", "524951"},
                          {"70", "71"},   {"0", "0"},           {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(CheckSumSupp(c.in), c.out) << c.in;
}
