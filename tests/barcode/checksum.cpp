// The modulo-10 check digit and the component's check-digit method.
#include "barcode/Barcode.h"
#include "barcode/Bcchksum.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace barcode;

TEST(CheckSumModulo10, AppendsTheDigitWeightingTheRightmostThree) {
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
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const vcl::EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + c.named + "' is not a valid integer value");
        }
    }
}

// The digits are summed eight at a time from the right end: texts of every
// length up to 40 must give the digit of the weighted sum taken one digit at
// a time, and a non-digit anywhere, even one that looks like a digit in half
// of its bits, must be named as the first from the left.
TEST(CheckSumModulo10, AgreesWithTheDigitByDigitSum) {
    const std::string nonDigits = {':', '/', '?', ' ', '\x01', 'A', 'E', '\xB5', '\xF9', 'y'};
    std::mt19937 random(20240607);
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string digits(n, '0');
        for (char& c : digits) c = static_cast<char>('0' + random() % 10);
        int sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += (digits[i] - '0') * ((n - i) % 2 == 1 ? 3 : 1);
        EXPECT_EQ(CheckSumModulo10(digits), digits + static_cast<char>('0' + (10 - sum % 10) % 10)) << digits;
        for (std::size_t at = 0; at < n; ++at) {
            std::string text = digits;
            text[at] = nonDigits[at % nonDigits.size()];
            if (at + 1 < n) text[n - 1] = 'Z';
            try {
                CheckSumModulo10(text);
                ADD_FAILURE() << "no error for a non-digit at " << at << " of " << n;
            } catch (const vcl::EConvertError& e) {
                EXPECT_EQ(e.Message(), "'" + std::string(1, text[at]) + "' is not a valid integer value")
                    << at << " of " << n;
            }
        }
    }
}

TEST(DoCheckSumming, FollowsCheckSumMethod) {
    TKvBarcode bc;
    EXPECT_EQ(bc.DoCheckSumming("400638133393"), "4006381333931"); // csmModulo10 from construction
    EXPECT_THROW(bc.DoCheckSumming("12AB"), vcl::EConvertError);
    bc.SetCheckSumMethod(csmNone);
    for (const char* s : {"400638133393", "12AB", "", "a b\tc"}) EXPECT_EQ(bc.DoCheckSumming(s), s);
}
