// Module widths, the numeric test of MakeData, measuring, and failures of
// pattern making.
#include "barcode/Barcode.h"

#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace barcode;

namespace {

// Runs f and turns its outcome into a string, so that one EXPECT_EQ covers both the fact of
// raising and the message. A silent return gives a marker text that matches no expected message,
// so a missing exception fails the comparison too. Exceptions not derived from vcl::Exception pass
// through to gtest.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return "<nothing raised>";
}

// Code 39 "A" with its check character: 51 pixels at Modul 1, Ratio 2.
TKvBarcode& Code39A(TKvBarcode& bc) {
    // The 51 pixels are four characters (start, A, check character, stop) of 6 narrow and 3 wide
    // elements, 12 pixels each, plus three one-pixel gaps: 3 * 13 + 12. The width and SetWidth
    // tests below build their expected numbers on this.
    bc.SetTyp(bcCode39);
    bc.SetCheckSum(true);
    bc.SetText("A");
    return bc;
}

} // namespace

// Where the ratio counts, the second width is Modul * Ratio rounded, with halves going to the even
// number, and the other two derive from that rounded value: times 3 div 2, and times 2. For Modul
// 3 and Ratio 2.5 that is 7.5, so 8, then 12 and 16. Rounding later, from the raw ratio, would
// give other widths.
TEST(MakeModules, WidthsAndRatioRanges) {
    const struct {
        TBarcodeType typ;
        int modul;
        double ratio;
        std::array<int, 4> widths;
        double ratioAfter;
    } cases[] = {
        {bcCodeEAN13, 1, 2.0, {1, 2, 3, 4}, 2.0},
        {bcCodeEAN13, 2, 2.0, {2, 4, 6, 8}, 2.0},
        {bcCodeEAN13, 1, 3.0, {1, 3, 4, 6}, 3.0},   // width 2 truncates: 3 * 3 div 2
        {bcCodeEAN13, 1, 2.5, {1, 2, 3, 4}, 2.5},   // 2.5 rounds to 2
        {bcCodeEAN13, 3, 2.5, {3, 8, 12, 16}, 2.5}, // 7.5 rounds to 8
        // Whole modules: the ratio is left as set and has no say.
        {bcCode128B, 2, 2.25, {2, 4, 6, 8}, 2.25},
        {bcCode128B, 1, 1.0, {1, 2, 3, 4}, 1.0},
        {bcCode128B, 1, 5.0, {1, 2, 3, 4}, 5.0},
        {bcCodeEAN128C, 3, -3.0, {3, 6, 9, 12}, -3.0},
        {bcCode93, 1, 1.5, {1, 2, 3, 4}, 1.5},
        {bcCode93Extended, 1, 1e-308, {1, 2, 3, 4}, 1e-308},
        {bcCodeMSI, 1, 0.0, {1, 2, 3, 4}, 2.0},
        {bcCodeMSI, 1, std::numeric_limits<double>::quiet_NaN(), {1, 2, 3, 4}, 2.0},
        {bcCodePostNet, 2, 0.5, {2, 2, 3, 4}, 1.0},
        {bcCode39, 1, 1.5, {1, 2, 3, 4}, 2.0},
        {bcCode39Extended, 1, 3.5, {1, 3, 4, 6}, 3.0},
        // 2.25 modules rounded under 2.25: the next whole width up.
        {bcCode_2_5_matrix, 1, 2.0, {1, 3, 4, 6}, 2.25},
        {bcCode_2_5_matrix, 2, 2.25, {2, 5, 7, 10}, 2.25},
        {bcCode_2_5_matrix, 3, 2.25, {3, 7, 10, 14}, 2.25}, // 6.75 rounds to 7
        {bcCode_2_5_matrix, 4, 2.0, {4, 9, 13, 18}, 2.25},
        {bcCodeCodabar, 1, 9.0, {1, 3, 4, 6}, 3.0},
        {bcCodeEAN13, 49, 3.0, {49, 147, 220, 294}, 3.0}, // whole integers: no 8-bit wrap
        {bcCodePostNet, 49, 3.0, {49, 147, 220, 294}, 3.0},
        {static_cast<TBarcodeType>(23), 1, 0.5, {1, 0, 0, 0}, 0.5}, // no range outside the table; 0.5 rounds to 0
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetModul(c.modul);
        bc.SetRatio(c.ratio);
        // The setter stores the ratio as given; bringing it into the symbology's range happens
        // here, which is why Ratio() is read again afterwards.
        bc.MakeModules();
        EXPECT_EQ(bc.ModuleWidths(), c.widths) << int(c.typ) << " modul " << c.modul << " ratio " << c.ratio;
        // Exact comparison of doubles works because a ratio is either left untouched or replaced
        // by a limit such as 2.25 that binary holds exactly. The NaN row also depends on the
        // replacement, as NaN equals nothing.
        EXPECT_EQ(bc.Ratio(), c.ratioAfter) << int(c.typ) << " ratio " << c.ratio;
    }
}

TEST(MakeModules, LargeModulNeverGivesANegativeWidth) {
    TKvBarcode bc;
    Code39A(bc);
    bc.SetRatio(3.0);
    bc.SetModul(49);
    bc.MakeModules();
    // At Modul 49 and Ratio 3 the widths are 49, 147, 220 and 294. In a signed byte 147 would read
    // as -109, and 294 fits in no byte at all.
    for (int w : bc.ModuleWidths()) EXPECT_GT(w, 0);
    // 3 of 9 elements wide in each character: (6 * 49 + 3 * 147) per character plus its gap.
    EXPECT_EQ(bc.GetWidth(), 3 * (6 * 49 + 3 * 147 + 49) + 6 * 49 + 3 * 147);
}

TEST(MakeModules, RatioBroughtIntoRangeNotifiesOnce) {
    const struct {
        TBarcodeType typ;
        double ratio, after;
    } cases[] = {{bcCode39, 1.5, 2.0}, {bcCode39, 3.5, 3.0}, {bcCode_2_5_matrix, 2.0, 2.25}};
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        // Digits suit both symbologies in the table, so the numeric test cannot stop MakeData
        // before the count is read.
        bc.SetText("12");
        bc.SetRatio(c.ratio);
        int changes = 0;
        // Attached after the setters, so that the count covers what MakeData itself triggers.
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        bc.MakeData();
        EXPECT_EQ(bc.Ratio(), c.after);
        EXPECT_EQ(changes, 1);
        bc.MakeData();
        EXPECT_EQ(changes, 1) << "a ratio in range is left alone";
    }
}

TEST(MakeData, NumericOnlyTextIsTrimmedThenTested) {
    // 2 of 5 industrial stands for every numeric-only symbology here.
    const struct {
        // The \xA0 row is written as two adjacent literals because a hex escape takes in as many
        // hex digits as follow it; "\xA012" would be one oversized character.
        std::string text;
        std::string stored; // Text afterwards
        bool numericError;
    } cases[] = {
        {" 0123\t", "0123", false},
        {"\x01\x1F 42  ", "42", false}, // every code up to 32 is trimmed
        {"", "", false},                // empty passes the test
        {"12 34", "12 34", true},       // inner space stays and fails
        {" 12\xB0 ", "12\xB0", true},   // bytes from 128 up are not trimmed
        {"\xA0"
         "12",
         "\xA0"
         "12",
         true},
        {"-5", "-5", true},
        {"1a", "1a", true},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetTyp(bcCode_2_5_industrial);
        bc.SetText(c.text);
        int changes = 0;
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        const std::string msg = MessageOf([&] { bc.MakeData(); });
        if (c.numericError)
            EXPECT_EQ(msg, "Barcode must be numeric") << c.text;
        else
            EXPECT_NE(msg, "Barcode must be numeric") << c.text;
        // Holds for the failing rows as well: " 12\xB0 " is refused, yet its outer spaces are gone
        // afterwards, so the trim is stored before the numeric test raises.
        EXPECT_EQ(bc.Text(), c.stored);
        EXPECT_EQ(changes, 0) << "the trim writes the field, not the property";
    }
}

TEST(MakeData, TextOfOtherSymbologiesIsNotTrimmed) {
    TKvBarcode bc;
    bc.SetTyp(bcCode39);
    bc.SetText(" A ");
    TKvBarcode bare;
    bare.SetTyp(bcCode39);
    bare.SetText("A");
    EXPECT_NE(bc.MakeData(), bare.MakeData()); // the spaces are encoded
    EXPECT_EQ(bc.Text(), " A ");
}

TEST(GetWidth, SumsTheElementWidths) {
    const struct {
        int modul;
        double ratio;
        // With three gaps and four characters, Ratio 3 gives 3 * (6 + 9 + 1) + 15 = 63. In the
        // last row 3 * 2.5 rounds to 8, so the width is 3 * 45 + 42 = 177, not a multiple of the
        // unrounded 7.5.
        int width;
    } cases[] = {{1, 2.0, 51}, {2, 2.0, 102}, {1, 3.0, 63}, {3, 2.5, 3 * (6 * 3 + 3 * 8 + 3) + 6 * 3 + 3 * 8}};
    for (const auto& c : cases) {
        TKvBarcode bc;
        Code39A(bc).SetModul(c.modul);
        bc.SetRatio(c.ratio);
        EXPECT_EQ(bc.GetWidth(), c.width) << c.modul << " " << c.ratio;
        EXPECT_EQ(bc.PatternWidth(bc.MakeData()), c.width) << "the width of the pattern made";
    }
    TKvBarcode bc;
    // Puts the module widths in place without making a pattern, since PatternWidth is called here
    // on hand-written strings.
    bc.MakeModules();
    EXPECT_EQ(bc.PatternWidth(""), 0);
    // The x stands behind valid codes, so the failure comes from the middle of the sum and no
    // partial width is returned.
    EXPECT_EQ(MessageOf([&] { bc.PatternWidth("5065x5"); }), "TKvBarcode: internal Error");
}

// One bound on the text, for every symbology, before anything else is done
// with it. At the bound the longest patterns at the widest modules are
// measured in plain int (the sanitizer build would report an overflow).
TEST(MakeData, TextLengthIsBounded) {
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        TKvBarcode bc;
        bc.SetTyp(static_cast<TBarcodeType>(t));
        bc.SetText(std::string(MaxTextLength + 1, '1'));
        EXPECT_EQ(MessageOf([&] { bc.MakeData(); }), "TKvBarcode: a text of 4097 characters is too long (at most 4096)")
            << bc.GetTypText();
        EXPECT_EQ(bc.Text().size(), 4097u) << "nothing is rewritten";
    }
    const struct {
        TBarcodeType typ;
        char fill;
        double ratio;
    } longest[] = {
        {bcCode39Extended, 'a', 3.0},   // 8,192 characters: each 'a' is "+A"
        {bcCode93Extended, 'a', 1e300}, // the ratio has no say; MSI's, PostNet's come into range
        {bcCode128B, '~', 1e300},       {bcCodeMSI, '9', -1e300}, {bcCodePostNet, '0', 1e300},
    };
    for (const auto& c : longest) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetModul(49);
        bc.SetRatio(c.ratio);
        bc.SetText(std::string(MaxTextLength, c.fill));
        const std::string pattern = bc.MakeData();
        // Summed in 64 bits, so this reference value cannot overflow itself and can expose a
        // wrapped int from GetWidth.
        std::int64_t sum = 0;
        for (char e : pattern) {
            int w = 0;
            TBarLineType kind{};
            bc.OneBarProps(e, w, kind);
            sum += w;
        }
        EXPECT_EQ(bc.GetWidth(), sum) << bc.GetTypText();
        // A magnitude below 2^31 shows that the plain int total in GetWidth had room for the sum.
        EXPECT_LT(sum < 0 ? -sum : sum, std::int64_t{1} << 31) << bc.GetTypText();
    }
    // Code 39 Extended at Ratio 3: start, 8,192 characters, each 16 narrow
    // widths with its gap, stop 15.
    TKvBarcode bc;
    bc.SetTyp(bcCode39Extended);
    bc.SetRatio(3.0);
    bc.SetText(std::string(MaxTextLength, 'a'));
    // Checksum is left at its default, and no check character appears in the count: 16 * 8,193 +
    // 15 = 131,103.
    EXPECT_EQ(bc.GetWidth(), 16 * (1 + 2 * MaxTextLength) + 15);
}

// The encoders are public: called without MakeData's check, a non-digit is
// refused instead of indexing outside a digit table.
TEST(Encoders, DirectCallWithNonDigitRefused) {
    for (TEncoder enc : {&TKvBarcode::Code_2_5_interleaved, &TKvBarcode::Code_2_5_industrial,
                         &TKvBarcode::Code_2_5_matrix, &TKvBarcode::Code_MSI, &TKvBarcode::Code_PostNet}) {
        // The characters / and : sit directly below 0 and above 9 in ASCII, so they catch a digit
        // test that is off by one at either end. The bad character comes first in two texts and
        // last in the other.
        for (const char* text : {"1a", "/0", ":9"}) {
            TKvBarcode bc;
            bc.SetText(text);
            EXPECT_EQ(MessageOf([&] { (bc.*enc)(); }), "Barcode must be numeric") << text;
        }
    }
}

// The new Modul is Modul * value div the current width, stored if it lies in 1 to 49 and dropped
// otherwise. Division truncates, so the result can fall short of the request: 200 from Modul 2
// gives 3, which is 153 pixels. In the last row the 32-bit product wraps to the positive
// 2,147,483,599; divided by 2,499 it is still far above 49 and is refused.
TEST(SetWidth, OneProportionalStepOfModul) {
    const struct {
        int modul, value, modulAfter, notifications;
    } cases[] = {
        {1, 102, 2, 1}, // 1 * 102 div 51
        {1, 60, 1, 1},  // stores 1 again and notifies
        {1, 50, 1, 0},  // 0: nothing changes
        {1, 0, 1, 0},
        {1, -51, 1, 0},
        {2, 51, 1, 1},  // 2 * 51 div 102
        {2, 200, 3, 1}, // 400 div 102
        {1, 51 * 49, 49, 1},
        {1, 51 * 50, 1, 0},      // 50 is refused
        {49, 50'000'000, 49, 0}, // the 32-bit product wraps negative: refused
        {49, std::numeric_limits<int>::max(), 49, 0},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        Code39A(bc).SetModul(c.modul);
        int changes = 0;
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        bc.SetWidth(c.value);
        EXPECT_EQ(bc.Modul(), c.modulAfter) << c.modul << " -> " << c.value;
        EXPECT_EQ(changes, c.notifications) << c.modul << " -> " << c.value;
    }
}

TEST(OneBarProps, AlphabetAndInternalError) {
    TKvBarcode bc;
    bc.SetModul(2);
    bc.SetRatio(2.5);
    // OneBarProps reads the widths made here. 2 * 2.5 is 5, then 15 div 2 is 7 and 2 * 5 is 10.
    bc.MakeModules(); // 2, 5, 7, 10
    const struct {
        char code;
        int width;
        TBarLineType kind;
    } valid[] = {
        {'0', 2, white},      {'1', 5, white},      {'2', 7, white},      {'3', 10, white},
        {'5', 2, black},      {'6', 5, black},      {'7', 7, black},      {'8', 10, black},
        {'A', 2, black_half}, {'B', 5, black_half}, {'C', 7, black_half}, {'D', 10, black_half},
    };
    for (const auto& v : valid) {
        // Starts at a width no code yields, so a call that leaves the output unwritten shows up.
        int width = -1;
        TBarLineType kind = white;
        bc.OneBarProps(v.code, width, kind);
        EXPECT_EQ(width, v.width) << v.code;
        EXPECT_EQ(kind, v.kind) << v.code;
    }
    // Includes the direct neighbours of the three code ranges, and bytes from 128 up, which are
    // negative where char is signed.
    for (char bad : {'4', '9', 'E', '@', '/', ':', 'a', ' ', '\0', '\xFF', '\x85'}) {
        int width = 0;
        TBarLineType kind = white;
        EXPECT_EQ(MessageOf([&] { bc.OneBarProps(bad, width, kind); }), "TKvBarcode: internal Error")
            << int(static_cast<unsigned char>(bad));
    }
}

TEST(WrongBarcodeType, EveryValueFrom23RaisesAndDrawsNothing) {
    // The counter is an int so that the loop can pass 255 and end.
    for (int v = BarcodeTypeCount; v <= 255; ++v) {
        TKvBarcode bc;
        bc.SetTyp(static_cast<TBarcodeType>(v));
        bc.SetText("123");
        bc.SetHeight(10);
        bc.SetShowText(bcoBoth);
        vcl::RecordingCanvas canvas;
        // The calls run in turn on one object, so a failed call must leave it fit for the next
        // one.
        const std::function<void()> calls[] = {[&] { bc.MakeData(); }, [&] { bc.GetWidth(); },
                                               [&] { bc.SetWidth(100); }, [&] { bc.DrawBarcode(canvas); },
                                               [&] { bc.GetCanvasWidth(); }};
        for (const auto& call : calls) EXPECT_EQ(MessageOf(call), "TKvBarcode: wrong BarcodeType") << v;
        EXPECT_TRUE(canvas.Calls().empty()) << v;
        // Still the starting value, so SetWidth raised before it stored anything.
        EXPECT_EQ(bc.Modul(), 1);
        EXPECT_EQ(bc.ModuleWidths(), (std::array<int, 4>{1, 2, 3, 4})) << "widths are made before the test";
    }
}

TEST(Code39, ArbitraryBytesNeverFail) {
    std::string all;
    // Appending single chars keeps the zero byte, which a C string would end at.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    for (TBarcodeType typ : {bcCode39, bcCode39Extended}) {
        for (bool check : {false, true}) {
            TKvBarcode bc;
            bc.SetTyp(typ);
            bc.SetCheckSum(check);
            bc.SetHeight(10);
            bc.SetShowText(bcoBoth);
            bc.SetShowTextPosition(stpBottomCenter);
            for (int c = 0; c < 256; ++c) {
                bc.SetText(std::string(1, static_cast<char>(c)));
                vcl::RecordingCanvas canvas;
                EXPECT_NO_THROW(bc.DrawBarcode(canvas)) << c;
                EXPECT_EQ(bc.Text(), std::string(1, static_cast<char>(c)));
            }
            bc.SetText(all);
            std::string pattern;
            ASSERT_NO_THROW(pattern = bc.MakeData());
            EXPECT_EQ(bc.Text(), all);
            // A character is nine elements, and a gap element follows it except after the stop: n
            // characters give 10 * n - 1 elements. A dropped gap or a partly encoded character
            // breaks the remainder.
            EXPECT_EQ(pattern.size() % 10, 9u);
            EXPECT_GT(bc.GetWidth(), 0); // every character of the pattern is in the alphabet
        }
    }
}
