// 2 of 5 interleaved, industrial and matrix: exact patterns from worked examples.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "tests/barcode/PatternCases.h"

#include <gtest/gtest.h>

using namespace barcode;

namespace {

// One case a line, the pattern split into its elements.
// clang-format off
const barcode_test::PatternCase Cases[] = {
    // Empty text: start directly followed by stop.
    {bcCode_2_5_interleaved, "", "5050" "605"},
    {bcCode_2_5_industrial, "", "606050" "605060"},
    {bcCode_2_5_matrix, "", "705050" "70505"},
    // Interleaved: first digit of a pair on the bars, second on the spaces.
    {bcCode_2_5_interleaved, "12", "5050" "60" "51" "50" "50" "61" "605"},
    // 3 = 11000 on the bars, 4 = 00101 on the spaces.
    {bcCode_2_5_interleaved, "1234",
     "5050" "60" "51" "50" "50" "61" "60" "60" "51" "50" "51" "605"},
    {bcCode_2_5_industrial, "1", "606050" "60" "50" "50" "50" "60" "605060"},
    // 0 = 00110, 7 = 00011.
    {bcCode_2_5_industrial, "07",
     "606050" "50" "50" "60" "60" "50" "50" "50" "50" "60" "60" "605060"},
    {bcCode_2_5_matrix, "1", "705050" "6" "0" "5" "0" "6" "0" "70505"},
    {bcCode_2_5_matrix, "12", "705050" "6" "0" "5" "0" "6" "0" "5" "1" "5" "0" "6" "0" "70505"},
};
// clang-format on

} // namespace

TEST(TwoOfFive, PatternsTextAndChecksumIgnored) { barcode_test::ExpectPatternsIgnoringChecksum(Cases); }

// Interleaved digits go in pairs: an odd count gets a '0' in front, stored
// into Text without a notification, so the caption shows what the bars carry.
TEST(TwoOfFive, InterleavedOddCountGetsALeadingZero) {
    // clang-format off
    const struct {
        const char* text;
        const char* stored;
        const char* pattern;
    } cases[] = {
        {"1", "01", "5050" "51" "50" "60" "60" "51" "605"},
        // 0 = 00110 on the bars, 1 = 10001 on the spaces; then 2 and 3.
        {"123", "0123", "5050" "51" "50" "60" "60" "51" "51" "61" "50" "50" "60" "605"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(bcCode_2_5_interleaved);
        bc.SetText(c.text);
        int changes = 0;
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        for (int run = 1; run <= 2; ++run) {
            EXPECT_EQ(bc.MakeData(), c.pattern) << c.text << " run " << run;
            EXPECT_EQ(bc.Text(), c.stored) << c.text << " run " << run;
        }
        EXPECT_EQ(changes, 0);
    }
}
