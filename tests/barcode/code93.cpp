// Code 93 and Code 93 Extended patterns and check characters.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "tests/barcode/PatternCases.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;

using barcode_test::PatternOf;

TEST(Code93, WorkedPatterns) {
    struct Case {
        std::string text;
        std::string widths; // AIM character table: start, data, C, K, stop with termination bar
    };
    // clang-format off
    const Case cases[] = {
        // C 'A', K 'U'
        {"A", "111141" "211113" "211113" "221121" "1111411"},
        // C and K both '0'
        {"", "111141" "131112" "131112" "1111411"},
        // C '+' (41), K '6'
        {"TEST93", "111141" "211221" "221211" "211122" "211221" "141111" "111411" "113121" "121311" "1111411"},
        // '[' is the shift character ($), value 43; C 43 ('['), K 35 ('Z')
        {"[", "111141" "121221" "121221" "123111" "1111411"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool checksum : {false, true}) { // Checksum has no say over C and K
            TKvBarcode bc;
            bc.SetTyp(bcCode93);
            bc.SetText(c.text);
            bc.SetCheckSum(checksum);
            EXPECT_EQ(bc.MakeData(), WidthsToBarPattern(c.widths));
            EXPECT_EQ(bc.Text(), c.text);
        }
    }
    EXPECT_EQ(PatternOf(bcCode93, "A"), "5050806050526050526150605050805");
}

TEST(Code93, CheckWeightsStartAgain) {
    struct Case {
        std::string text;
        std::string checkWidths; // C then K
    };
    // clang-format off
    const Case cases[] = {
        // K weights run 2..15 then 1, 2: C 'J', K '3'
        {"ABCDEFGHIJKLMNOP", "122112" "111411"},
        // both weights start again: C 'V', K '8'
        {"01234567890123456789AB", "222111" "131211"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string p = PatternOf(bcCode93, c.text);
        ASSERT_EQ(p.size(), 6 * (c.text.size() + 3) + 7);
        EXPECT_EQ(p.substr(p.size() - 19, 12), WidthsToBarPattern(c.checkWidths));
    }
}

TEST(Code93, Width) {
    TKvBarcode bc;
    bc.SetTyp(bcCode93);
    bc.SetText("A");
    EXPECT_EQ(bc.GetWidth(), 46);
    bc.SetText("KORVA-0010");
    EXPECT_EQ(bc.GetWidth(), 9 * 13 + 10);
}

TEST(Code93, CharacterOutsideTableRefusedWithWholeText) {
    const std::string texts[] = {"a", "A*B", "KORVA_1", std::string("A\0B", 3), "\xe9"};
    for (const std::string& text : texts) {
        TKvBarcode bc;
        bc.SetTyp(bcCode93);
        bc.SetText(text);
        try {
            bc.MakeData();
            ADD_FAILURE() << "no exception for " << text;
        } catch (const vcl::Exception& e) {
            // A message is UTF-8: the label text in it converted.
            EXPECT_EQ(e.Message(), "TKvBarcode:Code93 bad Data <" + vcl::Latin1ToUtf8(text) + ">");
        }
        EXPECT_EQ(bc.Text(), text);
    }
}

TEST(Code93Extended, RewritesToShiftPairs) {
    struct Case {
        std::string given;
        std::string rewritten; // what plain Code 93 is given for the same symbol
    };
    const Case cases[] = {
        {"a", "}A"},
        {"Ab-1", "A}B{M1"},
        {"A", "A"},
        {"zKORVA-0010z", "}ZKORVA{M0010}Z"},
        {std::string(1, '\0'), "]U"},
        {"\x1f\x7f", "]E]T"},
        {"@[`{", "]V]K]W]P"},
        {":;?", "{Z]F]J"},
        {"A\xe9"
         "B",
         "AB"}, // codes from 128 up vanish
        {"\xe9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewritten);
        TKvBarcode bc;
        bc.SetTyp(bcCode93Extended);
        bc.SetText(c.given);
        int changes = 0;
        bc.SetOnChange([&](TObject*) { ++changes; });
        EXPECT_EQ(bc.MakeData(), PatternOf(bcCode93, c.rewritten));
        EXPECT_EQ(bc.Text(), c.given);
        EXPECT_EQ(changes, 0);
    }
}

TEST(Code93Extended, EncodesEveryAsciiCharacter) {
    // Every code 0..127 rewrites into table characters only: nothing is refused.
    std::string all;
    for (int code = 0; code < 128; ++code) all += static_cast<char>(code);
    TKvBarcode bc;
    bc.SetTyp(bcCode93Extended);
    bc.SetText(all);
    const std::string p = bc.MakeData();
    // 26 + 10 digits + space are single characters, the other 91 codes pairs.
    EXPECT_EQ(p.size(), 6 * (37 + 2 * 91 + 3) + 7u);
    EXPECT_EQ(bc.Text(), all);
}
