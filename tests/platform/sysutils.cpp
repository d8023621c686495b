// Text conversions, messages, upper-casing and rounding of the platform layer.
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace vcl;

namespace {

// Checks the platform layer's conversions, messages, upper-casing, rounding and 32-bit wrapping,
// mostly by looping over tables of inputs and expected results. MessageOf runs a callable and
// returns the text of the EConvertError it raises, or a marker that matches no expected message,
// so a conversion that wrongly succeeds shows up in the comparison; other exceptions pass through
// to the test framework. The tests that change the rounding mode or install a translator put the
// earlier state back, since later tests in the same process would otherwise see it.
template <class F> std::string MessageOf(F f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "<no EConvertError>";
}

} // namespace

TEST(StrToInt, ConvertsDecimalTexts) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {" 12\t", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesWithTheQuotedText) {
    // 2147483648 and -2147483649 lie one past either end of the 32-bit range. The message quotes
    // the text as given, blanks included.
    for (const char* text :
         {"", " ", "abc", "12a", "1.5", "2147483648", "-2147483649", "+-5", "--5", "+", "0x10", "1 2"}) {
        EXPECT_EQ(MessageOf([&] { StrToInt(text); }), std::string("'") + text + "' is not a valid integer value");
        // 99 marks the variable, so any write by a failed conversion would show.
        std::int32_t v = 99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 99) << "a failed conversion stores nothing";
    }
}

TEST(StrToFloat, ConvertsWithEitherSeparator) {
    // With ',' as separator a '.' is still taken as the decimal point, but with '.' a ',' is
    // refused, as the next test's "1,5" shows.
    const struct {
        const char* text;
        char sep;
        double value;
    } cases[] = {
        {"15.15", '.', 15.15}, {"-2.5", '.', -2.5},   {" 297 ", '.', 297}, {"1e3", '.', 1000},
        {"+0.25", '.', 0.25},  {"215,9", ',', 215.9}, {".5", '.', 0.5},    {"1.5", ',', 1.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text, c.sep), c.value) << c.text;
}

TEST(StrToFloat, RefusesWithTheQuotedText) {
    // "nan" and "inf", which strtod would accept, are refused, and so is 1e999, which is too large
    // for a double.
    const struct {
        const char* text;
        char sep;
    } cases[] = {{"", '.'},    {"abc", '.'},   {"nan", '.'}, {"inf", '.'},   {"1.2.3", '.'}, {"1e999", '.'},
                 {"1,5", '.'}, {"1.5,2", ','}, {"+-1", '.'}, {"12 mm", '.'}, {"1e", '.'}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { StrToFloat(c.text, c.sep); }),
                  std::string("'") + c.text + "' is not a valid floating point value");
}

TEST(FloatToStr, GeneralFormat) {
    // At most 15 significant digits are written, as 1/3 shows. Exponents start at 1E15 and 1E-5,
    // without a plus sign or padding; 1e14 and 0.0001 stay plain.
    const struct {
        double value;
        char sep;
        const char* text;
    } cases[] = {
        {297, '.', "297"},     {15.15, '.', "15.15"},
        {215.9, '.', "215.9"}, {-2.5, '.', "-2.5"},
        {0.1, '.', "0.1"},     {1.0 / 3, '.', "0.333333333333333"},
        {1e15, '.', "1E15"},   {1e14, '.', "100000000000000"},
        {1e-5, '.', "1E-5"},   {0.0001, '.', "0.0001"},
        {215.9, ',', "215,9"}, {0, '.', "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, c.sep), c.text) << c.value;
}

TEST(FloatToStr, RoundTripsThroughStrToFloat) {
    // These values need far fewer than 15 digits and so survive the trip; 1/3 would come back
    // about 3e-16 too small.
    for (double v : {297.0, 210.0, 15.15, 215.9, 0.5, 12.7}) EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v);
}

TEST(Messages, AssertionAndFormat) {
    const EAssertionFailed e("Wrong length", "Barcode", 412);
    EXPECT_EQ(e.Message(), "Wrong length (Barcode, line 412)");
    EXPECT_STREQ(e.what(), "Wrong length (Barcode, line 412)");
    const Exception& base = e; // one base class carries every message
    EXPECT_EQ(base.Message(), e.Message());

    EXPECT_EQ(Format("%s: wrong BarcodeType", "TKvBarcode"), "TKvBarcode: wrong BarcodeType");
    // Long enough to show that the result is not cut to a small fixed buffer.
    const std::string longText(5000, 'x');
    EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(AnsiUpperCase, LatinOneOneBytePerChar) {
    // Letters from 0xE0 to 0xFE move down by 0x20. 0xF7 lies in that range but is no letter and
    // would turn into the multiplication sign. The capital of 0xFF is outside Latin-1. The "a\0b"
    // case shows that the length counts, not the first zero byte.
    const struct {
        std::string in, out;
    } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"KORVA-0010", "KORVA-0010"},
        {"\xE0\xE9\xF6\xFE", "\xC0\xC9\xD6\xDE"},         // a-grave, e-acute, o-umlaut, thorn
        {"\xF7\xFF\xDF\xB5\xAA", "\xF7\xFF\xDF\xB5\xAA"}, // division sign, y-umlaut, sharp s, micro: no capital
        {"`{@[", "`{@["},
        {std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const auto& c : cases) {
        const std::string got = AnsiUpperCase(c.in);
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(got.size(), c.in.size());
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    // Only exact halves go to the even side: 2.5 gives 2 and 3.5 gives 4, while 2.5001 gives 3.
    const struct {
        double value;
        std::int64_t rounded;
    } cases[] = {
        {0.5, 0},   {1.5, 2},     {2.5, 2},    {3.5, 4},    {7.5, 8},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {-27.5, -28}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {4.0, 4},  {0.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// Drawing rounds long double products: a value just off a half, which a
// double cannot hold, must round by its own side of the half.
TEST(RoundHalfEven, LongDoubleJustOffAHalf) {
    // Where long double is wider than double, narrowing this value would make it exactly 2.5 and
    // the result 2, so the argument must stay a long double throughout.
    EXPECT_EQ(RoundHalfEven(std::nextafter(2.5L, 3.0L)), 3);
    EXPECT_EQ(RoundHalfEven(std::nextafter(3.5L, 3.0L)), 3);
    EXPECT_EQ(RoundHalfEven(std::nextafter(-0.5L, -1.0L)), -1);
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
}

TEST(RoundHalfEven, IgnoresAndKeepsTheCallersRoundingMode) {
    const int saved = std::fegetround();
    // Rounding by the current mode would now turn both 2.5 and 2.2 into 3.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(2.2), 2);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Reached even after a failed check, because EXPECT macros do not leave the test; an ASSERT
    // above would skip it.
    std::fesetround(saved);
}

TEST(RoundHalfEven, OutOfRangeValuesDoNotOverflow) {
    // Converting NaN or an out-of-range value straight to an integer is undefined in C++. NaN has
    // to give 0; the other two need only land beyond 9e18 on their own side.
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_GT(RoundHalfEven(1e300), 9'000'000'000'000'000'000);
    EXPECT_LT(RoundHalfEven(-std::numeric_limits<double>::infinity()), -9'000'000'000'000'000'000);
}

TEST(Wrap32, TwosComplement) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(WrapAdd32(max, 1), min);
    EXPECT_EQ(WrapAdd32(-5, 3), -2);
    EXPECT_EQ(WrapMul32(65536, 65536), 0);
    // 49 * (2^31 - 1) is 49 * 2^31 - 49; as 49 is odd, 2^31 - 49 = 2147483599 remains, which still
    // fits a positive int32.
    EXPECT_EQ(WrapMul32(49, max), static_cast<std::int32_t>(2147483599u)); // 49 * max mod 2^32
    EXPECT_EQ(WrapMul32(-3, 7), -21);
}

namespace {

TEST(Fill, ReplacesEachPlaceholderOnceAndLeavesTheRest) {
    // A placeholder is % and one digit, counted from 1, so %0 never names a part.
    const struct {
        const char* text;
        std::initializer_list<std::string_view> parts;
        const char* filled;
    } cases[] = {
        {"Cannot write %1 \"%2\": %3",
         {"the file", "/tmp/a", "No space"},
         "Cannot write the file \"/tmp/a\": No space"},
        // Out of order, as a translation may put them.
        {"%2 vor %1", {"a", "b"}, "b vor a"},
        // One pass: a part's own placeholders stay as they are.
        {"%1 and %2", {"%2", "50%1"}, "%2 and 50%1"},
        // Without its part, or no placeholder at all, a % stays.
        {"%1, %3, %0, 100%, %", {"x"}, "x, %3, %0, 100%, %"},
        // %10 is %1 followed by 0.
        {"%10", {"a"}, "a0"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.text, c.parts), c.filled) << c.text;
}

// Puts both arguments into the result, so the test sees that context and source arrive, with %1
// not yet filled in.
std::string Tagged(const char* context, const char* source) { return std::string("tr:") + context + ":" + source; }

TEST(MessageTranslator, IsTheEnglishSourceUntilOneIsInstalled) {
    EXPECT_EQ(Tr("ctx", "Cannot read %1"), "Cannot read %1");
    SetMessageTranslator(Tagged);
    EXPECT_EQ(Tr("ctx", "Cannot read %1"), "tr:ctx:Cannot read %1");
    // A null pointer removes the translator, and Tr returns the source text again.
    SetMessageTranslator(nullptr);
    EXPECT_EQ(Tr("ctx", "The initial string"), "The initial string");
}

} // namespace
