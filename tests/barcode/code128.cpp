// Code 128 and EAN-128 patterns, checked character by character.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;

namespace {

// Lets a test call the encoder directly with a Typ that MakeData would never send it.
class DirectBarcode : public TKvBarcode {
public:
    using TKvBarcode::FTyp;
};

} // namespace

TEST(WidthsToBarPattern, BarsOnOddPositionsGapsOnEven) {
    EXPECT_EQ(WidthsToBarPattern("2331112"), "6270506");
    EXPECT_EQ(WidthsToBarPattern("111141"), "505080");
    EXPECT_EQ(WidthsToBarPattern("12341234"), "51735173");
    EXPECT_EQ(WidthsToBarPattern(""), "");
}

struct Code128Case {
    TBarcodeType typ;
    std::string text;
    bool checksum;
    TCheckSumMethod method;
    // Element widths from the ISO/IEC 15417 symbol character table, one group
    // per symbol character: start, [FNC1,] data, check, stop.
    std::string widths;
    std::string textAfter;
};

TEST(Code128, WorkedPatterns) {
    // clang-format off
    const Code128Case cases[] = {
        // value 33, check (104 + 33) mod 103 = 34
        {bcCode128B, "A", false, csmModulo10, "211214" "111323" "131123" "2331112", "A"},
        {bcCode128B, "A", true, csmModulo10, "211214" "111323" "131123" "2331112", "A"},
        {bcCode128B, "", false, csmModulo10, "211214" "222122" "2331112", ""},
        // FNC1 takes weight 1: (104 + 102) mod 103 = 0
        {bcCodeEAN128B, "", false, csmModulo10, "211214" "411131" "212222" "2331112", ""},
        // values 17, 18 at weights 2, 3; check 88
        {bcCodeEAN128B, "12", false, csmModulo10, "211214" "411131" "123221" "223211" "421211" "2331112", "12"},
        {bcCodeEAN128B, "12", true, csmNone, "211214" "411131" "123221" "223211" "421211" "2331112", "12"},
        // values 33, 34, 17, 18; check 19
        {bcCode128B, "AB12", false, csmModulo10, "211214" "111323" "131123" "123221" "223211" "221132" "2331112",
         "AB12"},
        // values 33, 12, 34; check 57
        {bcCode128B, "A,B", false, csmModulo10, "211214" "111323" "112232" "131123" "312113" "2331112", "A,B"},
        // 'a' is outside code set A: a space, check 0
        {bcCode128A, "a", false, csmModulo10, "211412" "212222" "212222" "2331112", "a"},
        // value 65, check 66
        {bcCode128B, "a", false, csmModulo10, "211214" "121124" "121421" "2331112", "a"},
        // both letters spaces; (103 + 102) mod 103 = 102
        {bcCodeEAN128A, "ab", false, csmModulo10, "211412" "411131" "212222" "212222" "411131" "2331112", "ab"},
        // a byte above 127 and a control character are spaces in code set B; check 1
        {bcCode128B, "\x80\x07", false, csmModulo10, "211214" "212222" "212222" "222122" "2331112", "\x80\x07"},
        // code 127 and '~' (value 94) at the top of code set B: check (104 + 0 + 188) mod 103 = 86
        {bcCode128B, "\x7f~", false, csmModulo10, "211214" "212222" "131141" "411212" "2331112", "\x7f~"},
        // '_' (value 63) is the last character of code set A: check (103 + 63) mod 103 = 63
        {bcCode128A, "_", false, csmModulo10, "211412" "111224" "111224" "2331112", "_"},
        // check 105 mod 103 = 2
        {bcCode128C, "", false, csmModulo10, "211232" "222221" "2331112", ""},
        // leading zero stored: values 1, 23; check 49
        {bcCode128C, "123", false, csmModulo10, "211232" "222122" "312131" "211331" "2331112", "0123"},
        // working text 123 then 0123; values 1, 23 at weights 2, 3; check 72; Text untouched
        {bcCodeEAN128C, "12", true, csmModulo10, "211232" "411131" "222122" "312131" "122411" "2331112", "12"},
        // working text 1236, even: values 12, 36; check 30
        {bcCodeEAN128C, "123", true, csmModulo10, "211232" "411131" "112232" "112313" "212123" "2331112", "123"},
        // no check digit appended, so the leading zero is stored
        {bcCodeEAN128C, "123", true, csmNone, "211232" "411131" "222122" "312131" "122411" "2331112", "0123"},
        {bcCodeEAN128C, "123", false, csmModulo10, "211232" "411131" "222122" "312131" "122411" "2331112", "0123"},
    };
    // clang-format on
    for (const Code128Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Typ " << int(c.typ) << " text '" << c.text << "'");
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetText(c.text);
        bc.SetCheckSum(c.checksum);
        bc.SetCheckSumMethod(c.method);
        int changes = 0;
        bc.SetOnChange([&](TObject*) { ++changes; });

        const std::string first = bc.MakeData();
        EXPECT_EQ(first, WidthsToBarPattern(c.widths));
        EXPECT_EQ(first.size() % 6, 1u); // 6 per symbol character, 7 for the stop
        EXPECT_EQ(bc.Text(), c.textAfter);
        // A second run on the stored text adds nothing.
        EXPECT_EQ(bc.MakeData(), first);
        EXPECT_EQ(bc.Text(), c.textAfter);
        EXPECT_EQ(changes, 0) << "the leading zero is stored without a notification";
    }
}

TEST(Code128, MeasuresElevenModulesPerCharacter) {
    TKvBarcode bc;
    bc.SetTyp(bcCode128B);
    bc.SetText("A");
    EXPECT_EQ(bc.MakeData(), "6051535052625250626270506");
    EXPECT_EQ(bc.GetWidth(), 46);
    bc.SetText("KORVA-0010"); // start + 10 + check = 12 characters
    EXPECT_EQ(bc.GetWidth(), 11 * 12 + 13);
    bc.SetModul(2);
    EXPECT_EQ(bc.GetWidth(), 2 * (11 * 12 + 13));
}

// Its widths are whole modules: a ratio other than 2 would make other
// characters of them.
TEST(Code128, RatioHasNoSay) {
    TKvBarcode bc;
    bc.SetTyp(bcCode128B);
    bc.SetRatio(1.0);
    bc.SetText("A");
    EXPECT_EQ(bc.MakeData(), "6051535052625250626270506");
    EXPECT_EQ(bc.Ratio(), 1.0);
    // start, 'A' and check character of 11 modules, stop 13
    EXPECT_EQ(bc.GetWidth(), 46);
}

TEST(Code128, Ean128CheckDigitOverLettersFailsWithConversionError) {
    for (TBarcodeType typ : {bcCodeEAN128A, bcCodeEAN128B}) {
        TKvBarcode bc;
        bc.SetTyp(typ);
        bc.SetText("1A2");
        bc.SetCheckSum(true);
        try {
            bc.MakeData();
            ADD_FAILURE() << "no conversion error for Typ " << int(typ);
        } catch (const vcl::EConvertError& e) {
            EXPECT_STREQ(e.what(), "'A' is not a valid integer value");
        }
        EXPECT_EQ(bc.Text(), "1A2");
        // Without a check digit the letters are plain data.
        bc.SetCheckSumMethod(csmNone);
        EXPECT_NO_THROW(bc.MakeData());
    }
}

TEST(Code128, OtherTypRefused) {
    DirectBarcode bc;
    for (TBarcodeType typ :
         {bcCode39, bcCode93, bcCodeEAN13, static_cast<TBarcodeType>(23), static_cast<TBarcodeType>(255)}) {
        bc.FTyp = typ;
        try {
            bc.Code_128();
            ADD_FAILURE() << "no exception for Typ " << int(typ);
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), "TKvBarcode: wrong BarcodeType in Code_128");
        }
    }
}

TEST(Code128, LongestTextCheckValue) {
    // MaxTextLength tildes (value 94) at weights 1 to 4096: the weighted sum
    // is a plain int, reduced once.
    TKvBarcode bc;
    bc.SetTyp(bcCode128B);
    bc.SetText(std::string(MaxTextLength, '~'));
    const std::string p = bc.MakeData();
    ASSERT_EQ(p.size(), 6u * (MaxTextLength + 2) + 7);
    // (104 + 94 * 4096 * 4097 / 2) mod 103 = 92, the widths "111143" of value 92
    EXPECT_EQ(p.substr(p.size() - 13, 6), WidthsToBarPattern("111143"));
}
