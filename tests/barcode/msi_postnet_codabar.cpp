// MSI, PostNet and Codabar: exact patterns, MSI check digits and the Codabar refusal.
#include "barcode/Barcode.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "tests/barcode/PatternCases.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;

namespace {

// One case a line, the pattern split into its elements.
// clang-format off
const barcode_test::PatternCase Cases[] = {
    // MSI: start, the digits, the check digit, stop.
    {bcCodeMSI, "", "60" "51515151" "515"},
    // Check digit 4: 1 + 3, and 2 x 24 = 48 gives 12.
    {bcCodeMSI, "1234", "60" "51515160" "51516051" "51516060" "51605151" "51605151" "515"},
    // Odd length: the doubled group counts from the right, so it holds 1 and
    // 3: 2 x 13 = 26 gives 8, plus 2, check digit 0.
    {bcCodeMSI, "123", "60" "51515160" "51516051" "51516060" "51515151" "515"},
    // Odd length again, check digit 4 (2 x 1357 = 2714 gives 14, plus 12).
    {bcCodeMSI, "1234567",
     "60" "51515160" "51516051" "51516060" "51605151" "51605160" "51606051" "51606060" "51605151" "515"},
    {bcCodeMSI, "7", "60" "51606060" "51605160" "515"},
    // 2 x 5 = 10 carries: digit sum 1, check digit 4.
    {bcCodeMSI, "55", "60" "51605160" "51605160" "51605151" "515"},
    {bcCodeMSI, "90", "60" "60515160" "51515151" "51515160" "515"},
    // PostNet: frame bar, the digits, the check digit that brings the digit
    // sum to a multiple of ten, frame bar.
    {bcCodePostNet, "", "51" "5151A1A1A1" "5"},
    {bcCodePostNet, "1", "51" "A1A1A15151" "51A151A1A1" "5"},
    {bcCodePostNet, "90", "51" "51A151A1A1" "5151A1A1A1" "A1A1A15151" "5"},
    {bcCodePostNet, "12345", "51" "A1A1A15151" "A1A151A151" "A1A15151A1" "A151A1A151" "A151A151A1" "A151A151A1" "5"},
    {bcCodeCodabar, "", "5061515" "0" "5151506"},
    {bcCodeCodabar, "123", "5061515" "0" "5050615" "0" "5051506" "0" "6150505" "0" "5151506"},
    // A text that begins and ends with start/stop letters brings its own.
    {bcCodeCodabar, "D-A", "5051615" "0" "5051605" "0" "5061515"},
    {bcCodeCodabar, "A12345B",
     "5061515" "0" "5050615" "0" "5051506" "0" "6150505" "0" "5060515" "0" "6050515" "0" "5151506"},
    // Any other is framed A ... B, with A to D inside it as they stand.
    {bcCodeCodabar, "1A2", "5061515" "0" "5050615" "0" "5061515" "0" "5051506" "0" "5151506"},
    {bcCodeCodabar, "A", "5061515" "0" "5061515" "0" "5151506"},
};
// clang-format on

} // namespace

TEST(MsiPostNetCodabar, PatternsTextAndChecksumIgnored) { barcode_test::ExpectPatternsIgnoringChecksum(Cases); }

// Long texts whose doubled group is far beyond any integer type; expected
// check digits from arbitrary-precision arithmetic.
TEST(MsiPostNetCodabar, MsiCheckDigitOfLongTexts) {
    struct Long {
        std::string text;
        const char* checkPattern;
    };
    const Long longs[] = {
        {"12345678901234567890", "51606051"},      // 6
        {std::string(40, '9'), "51515151"},        // 0
        {std::string(39, '5') + "6", "60515151"},  // 8
        {std::string(200, '7') + "3", "51605151"}, // 4, odd length
    };
    for (const Long& l : longs) {
        TKvBarcode bc;
        bc.SetTyp(bcCodeMSI);
        bc.SetText(l.text);
        const std::string p = bc.MakeData();
        ASSERT_EQ(p.size(), 2 + 8 * (l.text.size() + 1) + 3) << l.text;
        EXPECT_EQ(p.substr(p.size() - 11, 8), l.checkPattern) << l.text;
        EXPECT_EQ(p.substr(p.size() - 3), "515");
    }
}

TEST(MsiPostNetCodabar, CodabarCharacterOutsideTableRefused) {
    // A NUL byte must not cut the message short.
    const std::string texts[] = {"12a4", "E", "1 2", "abc", std::string("1\0002", 3), "\xE9"};
    for (const std::string& text : texts) {
        TKvBarcode bc;
        bc.SetTyp(bcCodeCodabar);
        bc.SetText(text);
        try {
            bc.MakeData();
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const vcl::Exception& e) {
            EXPECT_EQ(e.Message(), "TKvBarcode:Codabar bad Data <" + vcl::Latin1ToUtf8(text) + ">");
        }
        EXPECT_EQ(bc.Text(), text);
    }
}
