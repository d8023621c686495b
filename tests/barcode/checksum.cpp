// The modulo-10 check digit and the component's check-digit method.
#include "barcode/Barcode.h"
#include "barcode/Bcchksum.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace barcode;

TEST(CheckSumModulo10, AppendsTheDigitWeightingTheRightmostThree) {
    // Weights alternate 3, 1, 3 from the right end, whatever the length: "12" gives 2*3 + 1*1 = 7,
    // so 3 is appended to reach 10. A sum already a multiple of ten, such as 60 for "1234567" or 0
    // for the empty text, appends 0.
    const struct {
        const char* data;
        const char* result;
    } cases[] = {
        {"400638133393", "4006381333931"},
        {"123456789012", "1234567890128"},
        {"03600029145", "036000291452"},
        {"1234567", "12345670"},
        {"9638507", "96385074"},
        {"7", "79"},
        {"0", "00"},
        {"12", "123"},
        {"", "0"},
        {"99999999999999999999", "999999999999999999990"}, // long input: sum 360
    };
    for (const auto& c : cases) EXPECT_EQ(CheckSumModulo10(c.data), c.result) << c.data;
}

TEST(CheckSumModulo10, NonDigitRaisesTheConversionErrorNamingIt) {
    // Signs and blanks are refused like letters, even a leading "+" that a whole-number conversion
    // could accept.
    const struct {
        std::string data;
        std::string named;
    } cases[] = {{"12A4", "A"},
                 {"1 2", " "},
                 {"+1", "+"},
                 {"9-", "-"},
                 {"5\xB9", "\xB9"},
                 {"1A2B", "A"}, // the first from the left
                 {"12345678901234567X9Y", "X"}};
    for (const auto& c : cases) {
        try {
            CheckSumModulo10(c.data);
            // Without this, a call that returns normally would skip the catch and pass unnoticed.
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const vcl::EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + c.named + "' is not a valid integer value");
        }
    }
}

TEST(DoCheckSumming, FollowsCheckSumMethod) {
    TKvBarcode bc;
    EXPECT_EQ(bc.DoCheckSumming("400638133393"), "4006381333931"); // csmModulo10 from construction
    EXPECT_THROW(bc.DoCheckSumming("12AB"), vcl::EConvertError);
    // With csmNone the digits are not even checked: "12AB", which threw above, comes back as it
    // is, and the empty text gains no 0.
    bc.SetCheckSumMethod(csmNone);
    for (const char* s : {"400638133393", "12AB", "", "a b\tc"}) EXPECT_EQ(bc.DoCheckSumming(s), s);
}
