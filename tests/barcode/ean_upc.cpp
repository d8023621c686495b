// EAN-13, EAN-8 and UPC-A: patterns, stored texts, check digits, length failures.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "tests/barcode/PatternCases.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;
using barcode_test::Cat;

namespace {

std::string Repeat(const char* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += p;
    return s;
}

struct Encoded {
    std::string pattern;
    std::string text;
};

Encoded Make(TBarcodeType typ, bool check, const std::string& text, TCheckSumMethod method = csmModulo10) {
    TKvBarcode bc;
    bc.SetTyp(typ);
    bc.SetCheckSum(check);
    bc.SetCheckSumMethod(method);
    bc.SetText(text);
    Encoded r;
    r.pattern = bc.MakeData();
    r.text = bc.Text();
    return r;
}

} // namespace

// Worked patterns; the stored text is checked after a first and a second run.
TEST(EanUpc, PatternsAndStoredText) {
    const barcode_test::StoredCase cases[] = {
        // 1234567890128, parity row 1 (AABABB).
        {bcCodeEAN13, true, "123456789012",
         Cat({"505", "1516", "0805", "1705", "0625", "3505", "1525", "05050", "5152", "7051", "7150", "6160", "6061",
              "5152", "505"}),
         "123456789012", 95},
        // Thirteen zeros: all set A on the left.
        {bcCodeEAN13, false, "", "505" + Repeat("2605", 6) + "05050" + Repeat("7150", 6) + "505", "", 95},
        // 12345670.
        {bcCodeEAN8, true, "1234567",
         Cat({"505", "1615", "1516", "0805", "0526", "05050", "5170", "5053", "5251", "7150", "505"}), "1234567", 67},
        // UPC-A is an EAN-13 with a leading zero: all set A on the left.
        {bcCodeUPC_A, false, "", "505" + Repeat("2605", 6) + "05050" + Repeat("7150", 6) + "505", "000000000000", 95},
    };
    barcode_test::ExpectPatternsAndStoredText(cases);
}

// With Checksum on, the encoded number is the prepared text plus its check
// digit: the same bars as the full number entered with Checksum off.
TEST(EanUpc, CheckDigitIsEncoded) {
    struct Case {
        TBarcodeType typ;
        const char* text;
        const char* encoded;
        TCheckSumMethod method = csmModulo10;
    };
    const Case cases[] = {
        {bcCodeEAN13, "400638133393", "4006381333931"},
        // A method that appends nothing: thirteen digits are encoded as given.
        {bcCodeEAN13, "4006381333932", "4006381333932", csmNone},
        {bcCodeEAN13, "123456789012", "1234567890128"},
        {bcCodeEAN13, "1", "0000000000017"}, // zero-filled in front before the check digit
        {bcCodeEAN8, "9638507", "96385074"},
        {bcCodeEAN8, "12345670", "23456709"}, // cut from the left to seven digits
        {bcCodeEAN8, "12", "00000123"},
        {bcCodeUPC_A, "036000291452", "036000291452"},
        {bcCodeUPC_A, "036000291450", "036000291452"}, // the twelfth digit is a placeholder
        {bcCodeUPC_A, "03600029145", "036000291452"},  // eleven: the check digit is appended
    };
    for (const Case& c : cases) {
        const Encoded on = Make(c.typ, true, c.text, c.method);
        const Encoded off = Make(c.typ, false, c.encoded);
        EXPECT_EQ(on.pattern, off.pattern) << c.text;
    }
}

TEST(EanUpc, UpcAMatchesEan13WithLeadingZeroAndWritesBack) {
    struct Case {
        bool check;
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {true, "036000291452", "036000291452"},
        {true, "03600029145", "036000291452"}, // eleven digits get their check digit, as EAN-13's twelve
        {true, "4210000526", "042100005264"},  // filled to eleven first
        {false, "03600029145", "003600029145"},
        {false, "0360002914521", "0360002914521"}, // a thirteenth digit is kept, not encoded
    };
    for (const Case& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(bcCodeUPC_A);
        bc.SetCheckSum(c.check);
        bc.SetText(c.text);
        const std::string first = bc.MakeData();
        EXPECT_EQ(bc.Text(), c.stored) << c.text;
        EXPECT_EQ(bc.MakeData(), first) << c.text;
        EXPECT_EQ(bc.Text(), c.stored) << c.text;
        EXPECT_EQ(first, Make(bcCodeEAN13, false, "0" + std::string(c.stored).substr(0, 12)).pattern) << c.text;
    }
}

// Wrong lengths fail an assertion naming the symbology; the text is left alone.
TEST(EanUpc, LengthAssertions) {
    struct Case {
        TBarcodeType typ;
        bool check;
        TCheckSumMethod method;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {bcCodeEAN13, true, csmModulo10, "1234567890128", "Invalid Text len (EAN13)"},
        {bcCodeEAN13, false, csmModulo10, "12345678901281", "Invalid Text len (EAN13)"},
        {bcCodeEAN13, true, csmNone, "123456789012", "Invalid Text len (EAN13)"},
        {bcCodeEAN8, false, csmModulo10, "123456789", "Invalid Text len (EAN8)"},
        {bcCodeEAN8, true, csmNone, "1234567", "Invalid Text len (EAN8)"},
        {bcCodeUPC_A, true, csmNone, "03600029145", "Invalid Text len (UPC_A)"},
    };
    for (const Case& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.check);
        bc.SetCheckSumMethod(c.method);
        bc.SetText(c.text);
        try {
            bc.MakeData();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const vcl::EAssertionFailed& e) {
            EXPECT_EQ(e.Message().rfind(std::string(c.message) + " (Barcode, line ", 0), 0u) << e.Message();
        }
        EXPECT_EQ(bc.Text(), c.text);
    }
}

// A text that did not pass MakeData's numeric test must not index the tables.
// With Checksum on, the check digit is taken first and names the letter,
// even when the length is wrong as well.
TEST(EanUpc, DirectCallWithLetterRaises) {
    const struct {
        TEncoder encoder;
        bool check;
        const char* text;
        const char* message;
    } cases[] = {
        {&TKvBarcode::Code_UPC_A, false, "12345678901X", "Barcode must be numeric"},
        {&TKvBarcode::Code_EAN8, false, "1234567X", "Barcode must be numeric"},
        {&TKvBarcode::Code_EAN13, false, "12345678901X", "Barcode must be numeric"},
        {&TKvBarcode::Code_EAN13, true, "X2345678901", "'X' is not a valid integer value"},
        {&TKvBarcode::Code_EAN13, true, "12345678901234X", "'X' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetCheckSum(c.check);
        bc.SetText(c.text);
        try {
            (bc.*c.encoder)();
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const vcl::Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
    }
}
