// Code 39 and Code 39 Extended patterns.
#include "barcode/Barcode.h"

#include <gtest/gtest.h>

using namespace barcode;

namespace {

// Rows of the Code 39 character table used below, each followed by its gap.
const std::string Star = "515060605";
const std::string Start = Star + "0";
std::string Ch(const char* pattern) { return std::string(pattern) + "0"; }

std::string Pattern(TBarcodeType typ, const std::string& text, bool check, double ratio = 2.0) {
    TKvBarcode bc;
    bc.SetTyp(typ);
    bc.SetCheckSum(check);
    bc.SetRatio(ratio);
    bc.SetText(text);
    return bc.MakeData();
}

} // namespace

TEST(Code39, WorkedPatterns) {
    const std::string A = Ch("605051506"), B = Ch("506051506"), One = Ch("605150506");
    const struct {
        std::string text;
        bool check;
        std::string pattern;
    } cases[] = {
        {"A", true, "515060605060505150606050515060515060605"}, // check character 'A' (10)
        {"", false, "5150606050515060605"},
        {"", true, "51506060505051606050515060605"}, // check '0', never '*'
        {"a1", false, Start + One + Star},           // no lower case in the table
        {"A*B", false, Start + A + Ch("515060605") + B + Star},
        {"A*B", true, Start + A + Ch("515060605") + B + Ch("506050516") + Star}, // 10 + 0 + 11 = 21: 'L'
        {"CODE39", true,
         Start + Ch("606051505") + Ch("605060515") + Ch("505061506") + Ch("605061505") + Ch("606150505") +
             Ch("506150605") + Ch("616050505") + Star}, // 75 mod 43 = 32: 'W'
        {"-. $/+%", false,
         Start + Ch("515050606") + Ch("615050605") + Ch("516050605") + Ch("515151505") + Ch("515150515") +
             Ch("515051515") + Ch("505151515") + Star},
        {"%%%", true, Start + Ch("505151515") + Ch("505151515") + Ch("505151515") + Ch("515150515") + Star},
        // 3 x 42 = 126, mod 43 = 40: '/'
    };
    for (const auto& c : cases) EXPECT_EQ(Pattern(bcCode39, c.text, c.check), c.pattern) << c.text;
}

TEST(Code39, WidthsAtRatiosTwoAndThree) {
    const struct {
        const char* text;
        bool check;
        double ratio;
        int width;
    } cases[] = {
        {"A", true, 2.0, 51}, // 13 per character with its gap, 12 for the stop
        {"A", true, 1.5, 51}, // raised to 2.0
        {"A", true, 3.0, 63}, // 16 and 15
        {"A", false, 3.0, 47},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(bcCode39);
        bc.SetCheckSum(c.check);
        bc.SetRatio(c.ratio);
        bc.SetText(c.text);
        EXPECT_EQ(bc.GetWidth(), c.width) << c.text << " " << c.ratio;
    }
}

TEST(Code39Extended, FullAsciiRewriting) {
    const struct {
        std::string text;
        bool check;
        std::string sameAsCode39; // the rewritten text
    } cases[] = {
        {"a", false, "+A"},
        {"a", true, "+A"},
        {"Ab-1", false, "A+B/M1"},
        {"Ab-1", true, "A+B/M1"}, // the check character covers the rewritten text
        {std::string(1, '\0'), false, "%U"},
        {"\x7F\x1B\x1F @`:", false, "%T%A%E %V%W/Z"},
        {"{|}~", false, "%P%Q%R%S"},
        {"x\xE9y", false, "+X+Y"}, // codes from 128 up are dropped
        {"\xFF\x80", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pattern(bcCode39Extended, c.text, c.check), Pattern(bcCode39, c.sameAsCode39, c.check))
            << c.sameAsCode39;
    // Worked: "a" with its check character 41 + 10 = 51 mod 43 = 8.
    EXPECT_EQ(Pattern(bcCode39Extended, "a", true), Start + Ch("515051515") + Ch("605051506") + Ch("605150605") + Star);
}

TEST(Code39Extended, EveryAsciiCodeIsEncodedAndTextIsKept) {
    std::string ascii;
    for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
    TKvBarcode bc;
    bc.SetTyp(bcCode39Extended);
    bc.SetText(ascii + "\xE9");
    int changes = 0;
    bc.SetOnChange([&](vcl::TObject*) { ++changes; });
    const std::string p = bc.MakeData();
    // 37 codes stand for themselves (space, digits, capitals), 91 take two characters.
    EXPECT_EQ(p.size(), 10u * (37 + 2 * 91 + 1) + 9);
    EXPECT_EQ(bc.Text(), ascii + "\xE9");
    EXPECT_EQ(changes, 0);
}
