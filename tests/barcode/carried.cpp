// What the bars carry: the data a reader gets, the characters lost, the
// refusals and their messages, and that asking changes nothing.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;

namespace {

struct Case {
    TBarcodeType typ;
    bool checksum;
    std::string text;
    std::string data;    // what a reader decodes (or, when refused, what the bars hold)
    std::string caption; // Text after the pattern run
    std::string message; // empty: carried
};

TCarried Ask(const Case& c) {
    TKvBarcode bc;
    bc.SetTyp(c.typ);
    bc.SetCheckSum(c.checksum);
    bc.SetText(c.text);
    return bc.WhatBarsCarry();
}

void ExpectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BCdata[c.typ].Title << " checksum " << c.checksum << " '" << c.text << "'");
        const TCarried r = Ask(c);
        EXPECT_EQ(r.Carried, c.message.empty());
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Data, c.data);
        EXPECT_EQ(r.Caption, c.caption);
        EXPECT_EQ(r.CaptionMatches, c.data == c.caption);
        EXPECT_EQ(r.Carried, r.Lost.empty() && r.Reason.empty());
        // The same from the pattern a run has made and draws, where it makes one.
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.checksum);
        bc.SetText(c.text);
        try {
            bc.MakeData();
        } catch (const vcl::Exception&) {
            continue;
        }
        const TCarried made = bc.WhatMadeBarsCarry(c.text);
        EXPECT_EQ(made.Carried, r.Carried);
        EXPECT_EQ(made.Message, r.Message);
        EXPECT_EQ(made.Data, r.Data);
        EXPECT_EQ(made.Caption, r.Caption);
    }
}

} // namespace

// The inputs that used to change their data without a word: each now gives
// the sound symbol or is refused with a message that names what is lost.
TEST(WhatBarsCarry, InputsThatUsedToChangeSilently) {
    ExpectCases({
        {bcCodeUPC_A, true, "04210000526", "042100005264", "042100005264", ""},
        {bcCodeUPC_E0, true, "425000", "04250005", "04250005", ""},
        {bcCode_2_5_interleaved, false, "12345", "012345", "012345", ""},
        {bcCodePostNet, false, "12345", "12345", "12345", ""},
        {bcCodeCodabar, false, "A12345B", "A12345B", "A12345B", ""},
        {bcCode39, false, "AbC", "AC", "AbC", "Code 39 cannot carry 'b' of \"AbC\""},
        // A prefix Z- that overflowed into '['.
        {bcCode39, false, "[-0001", "-0001", "[-0001", "Code 39 cannot carry '[' of \"[-0001\""},
        {bcCode128A, false, "abc", "   ", "abc", "Code 128 A cannot carry 'a', 'b', 'c' of \"abc\""},
        // ISO 8859-1 letters: Code 128 without FNC4 has no place for them.
        {bcCode128B, false,
         "Gr\xF6\xDF"
         "e-0010",
         "Gr  e-0010",
         "Gr\xF6\xDF"
         "e-0010",
         // The message is UTF-8, the label text in it converted.
         "Code 128 B cannot carry '\xC3\xB6', '\xC3\x9F' of \"Gr\xC3\xB6\xC3\x9F"
         "e-0010\""},
        {bcCodeEAN13, false, "4006381333932", "4006381333932", "4006381333932",
         "EAN-13 cannot carry \"4006381333932\": its check digit is 1, not 2"},
        // A prefix that overflowed past '~'.
        {bcCode128B, false, "}~\x7F", "}~ ", "}~\x7F", "Code 128 B cannot carry '\\x7F' of \"}~\\x7F\""},
        {bcCode39, false, "A*B", "AB", "A*B", "Code 39 cannot carry '*' of \"A*B\""},
    });
}

TEST(WhatBarsCarry, CharacterSets) {
    ExpectCases({
        {bcCode39, true, "CODE39", "CODE39", "CODE39", ""}, // the check character is no data
        {bcCode39, false, "-. $/+%", "-. $/+%", "-. $/+%", ""},
        {bcCode39Extended, false, "Ab-1\x01", "Ab-1\x01", "Ab-1\x01", ""},
        {bcCode39Extended, true, "a\x80z", "az", "a\x80z", "Code 39 Extended cannot carry '\\x80' of \"a\\x80z\""},
        {bcCode128A, false, "KORVA-0010_", "KORVA-0010_", "KORVA-0010_", ""},
        {bcCode128B, false, "Hello\t", "Hello ", "Hello\t", "Code 128 B cannot carry '\\x09' of \"Hello\\x09\""},
        {bcCode93, false, "TEST93", "TEST93", "TEST93", ""},
        {bcCode93, false, "a1", "1", "a1", "Code 93 cannot carry 'a' of \"a1\""},
        // A shift character makes another character of the one after it.
        {bcCode93, false, "}A", "A", "}A", "Code 93 cannot carry '}' of \"}A\""},
        {bcCode93Extended, false, "}a\x7F", "}a\x7F", "}a\x7F", ""},
        {bcCode93Extended, false, "Ab\xE9", "Ab", "Ab\xE9",
         "Code 93 Extended cannot carry '\xC3\xA9' of \"Ab\xC3\xA9\""},
        {bcCodeCodabar, false, "40-12/7.5", "A40-12/7.5B", "A40-12/7.5B", ""},
        {bcCodeCodabar, false, "D$B", "D$B", "D$B", ""},
        // Framed A ... B: a letter A to D inside ends the symbol for a reader.
        {bcCodeCodabar, false, "A123", "AA123B", "A123", "Codabar cannot carry 'A' of \"A123\""},
        {bcCodeCodabar, false, "12a", "A12aB", "12a", "Codabar cannot carry 'a' of \"12a\""},
        {bcCodeEAN13, false, "12x", "", "12x", "EAN-13 cannot carry 'x' of \"12x\""},
    });
}

TEST(WhatBarsCarry, CheckDigitsAndLengths) {
    ExpectCases({
        {bcCodeEAN13, true, "400638133393", "4006381333931", "4006381333931", ""},
        {bcCodeEAN13, false, "4006381333931", "4006381333931", "4006381333931", ""},
        {bcCodeEAN13, true, "4006381333931", "", "4006381333931",
         "EAN-13 cannot carry \"4006381333931\": at most 12 digits with Checksum on, not 13"},
        {bcCodeEAN8, false, "55123457", "55123457", "55123457", ""},
        {bcCodeEAN8, false, "55123458", "55123458", "55123458",
         "EAN-8 cannot carry \"55123458\": its check digit is 7, not 8"},
        // The worked example that cuts a longer text from the left.
        {bcCodeEAN8, true, "12345670", "", "12345670",
         "EAN-8 cannot carry \"12345670\": at most 7 digits with Checksum on, not 8"},
        {bcCodeUPC_A, false, "042100005264", "042100005264", "042100005264", ""},
        {bcCodeUPC_A, false, "042100005265", "042100005265", "042100005265",
         "UPC-A cannot carry \"042100005265\": its check digit is 4, not 5"},
        {bcCodeUPC_A, true, "036000291450", "036000291452", "036000291452", ""}, // the twelfth is its place
        {bcCodeUPC_A, true, "0360002914521", "", "036000291452",
         "UPC-A cannot carry \"0360002914521\": at most 12 digits with Checksum on, not 13"},
        {bcCodeUPC_E0, false, "4250005", "04250005", "04250005", ""},
        {bcCodeUPC_E0, false, "4250008", "04250005", "4250008",
         "UPC-E0 cannot carry \"4250008\": its check digit is 5, not 8"},
        {bcCodeUPC_E0, false, "04250005", "04250005", "04250005", ""},
        {bcCodeUPC_E0, true, "11234562", "", "11234562",
         "UPC-E0 cannot carry \"11234562\": it begins with number system 1, not 0"},
        {bcCodeUPC_E1, true, "1234565", "11234562", "11234562", ""},
        {bcCodeUPC_Supp5, true, "12345", "12345", "12345", ""},
        {bcCodeUPC_Supp5, false, "123451", "12345", "12345", ""},
        {bcCodeUPC_Supp5, false, "123452", "12345", "123452",
         "UPC Supp5 cannot carry \"123452\": its check digit is 1, not 2"},
        {bcCodeUPC_Supp2, true, "12", "12", "12", ""},
        {bcCodeUPC_Supp2, false, "12999", "", "12999",
         "UPC Supp2 cannot carry \"12999\": at most 2 digits and a check digit, not 5"},
        {bcCodeEAN128B, true, "12", "123", "123", ""},
        {bcCodeEAN128C, true, "12", "0123", "0123", ""},
        {bcCode128C, false, "123", "0123", "0123", ""},
        {bcCodeEAN128B, true, "1A2", "", "1A2", "EAN-128 B cannot carry \"1A2\": 'A' is not a valid integer value"},
        {bcCodeMSI, false, " 123\t", "123", "123", ""}, // trimmed as the run trims it
    });
}

TEST(WhatBarsCarry, NothingOrTooMuchToCarry) {
    ExpectCases({
        {bcCode39, false, "", "", "", "Code 39 cannot carry \"\": there is nothing to carry"},
        {bcCode128C, false, "", "", "", "Code 128 C cannot carry \"\": there is nothing to carry"},
        {bcCodeCodabar, false, "", "AB", "", "Codabar cannot carry \"\": there is nothing to carry"},
        {bcCodeEAN13, true, "", "0000000000000", "0000000000000", ""}, // zero-filled: a number all the same
        {bcCode39, false, std::string(MaxTextLength + 1, 'A'), "", std::string(MaxTextLength + 1, 'A'),
         "Code 39 cannot carry a text of 4097 characters (at most 4096)"},
    });
    TKvBarcode bc;
    bc.SetTyp(static_cast<TBarcodeType>(23));
    bc.SetText("1");
    EXPECT_EQ(bc.WhatBarsCarry().Message, "TKvBarcode: wrong BarcodeType");
}

// A method that appends no check digit leaves the retail symbols without
// one: the failed run says why, whichever form the text has.
TEST(WhatBarsCarry, NoCheckDigitMethod) {
    const struct {
        TBarcodeType typ;
        bool checksum;
        const char* text;
        const char* start;
    } cases[] = {
        {bcCodeUPC_E0, false, "", "UPC-E0 cannot carry \"\": Invalid Text len (UPC_E0)"},
        {bcCodeUPC_E1, true, "1234565", "UPC-E1 cannot carry \"1234565\": Invalid Text len (UPC_E1)"},
        {bcCodeUPC_A, true, "03600029145", "UPC-A cannot carry \"03600029145\": Invalid Text len (UPC_A)"},
        {bcCodeEAN13, true, "400638133393", "EAN-13 cannot carry \"400638133393\": Invalid Text len (EAN13)"},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.checksum);
        bc.SetCheckSumMethod(csmNone);
        bc.SetText(c.text);
        const TCarried r = bc.WhatBarsCarry();
        EXPECT_FALSE(r.Carried) << c.text;
        EXPECT_EQ(r.Message.rfind(c.start, 0), 0u) << r.Message;
    }
}

// Asking changes nothing: not the text, not the ratio, no notification, and
// the pattern made afterwards is the one made before.
TEST(WhatBarsCarry, LeavesTheComponentAlone) {
    const struct {
        TBarcodeType typ;
        const char* text;
    } cases[] = {
        {bcCode128C, "123"}, {bcCodeUPC_A, "4210000526"}, {bcCode_2_5_interleaved, " 123 "}, {bcCode39, "AbC"}};
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(true);
        bc.SetRatio(1.5); // outside the range of most of them
        bc.SetText(c.text);
        int changes = 0;
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        const TCarried r = bc.WhatBarsCarry();
        EXPECT_EQ(bc.Text(), c.text);
        EXPECT_EQ(bc.Ratio(), 1.5);
        EXPECT_EQ(changes, 0);
        TKvBarcode fresh;
        fresh.SetTyp(c.typ);
        fresh.SetCheckSum(true);
        fresh.SetRatio(1.5);
        fresh.SetText(c.text);
        EXPECT_EQ(bc.MakeData(), fresh.MakeData()) << c.text;
        EXPECT_EQ(r.Caption, bc.Text()) << "the caption is the Text the run leaves";
    }
}
