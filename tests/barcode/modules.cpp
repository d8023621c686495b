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
#include <optional>
#include <random>
#include <string>

using namespace barcode;

namespace {

std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return "<nothing raised>";
}

// Lets a test measure a pattern of its own.
class MeasuringBarcode : public TKvBarcode {
public:
    using TKvBarcode::PatternWidth;
};

// The width of a pattern element by element, as drawing takes it; nullopt
// for a pattern with a character outside the alphabet.
std::optional<int> WidthByElements(const TKvBarcode& bc, const std::string& pattern) {
    std::int64_t sum = 0;
    for (char c : pattern) {
        int width = 0;
        TBarLineType kind{};
        try {
            bc.OneBarProps(c, width, kind);
        } catch (const vcl::Exception&) {
            return std::nullopt;
        }
        sum += width;
    }
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Code 39 "A" with its check character: 51 pixels at Modul 1, Ratio 2.
TKvBarcode& Code39A(TKvBarcode& bc) {
    bc.SetTyp(bcCode39);
    bc.SetCheckSum(true);
    bc.SetText("A");
    return bc;
}

} // namespace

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
        {bcCode128B, 2, 2.25, {2, 4, 6, 8}, 2.25},  // 4.5 rounds to 4
        {bcCode128B, 1, 1.0, {1, 1, 1, 2}, 1.0},    // no range: kept
        {bcCode128B, 1, 5.0, {1, 5, 7, 10}, 5.0},
        {bcCode93, 1, 1.5, {1, 2, 3, 4}, 1.5},
        {bcCode39, 1, 1.5, {1, 2, 3, 4}, 2.0},
        {bcCode39Extended, 1, 3.5, {1, 3, 4, 6}, 3.0},
        {bcCode_2_5_matrix, 1, 2.0, {1, 2, 3, 4}, 2.25},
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
        bc.MakeModules();
        EXPECT_EQ(bc.ModuleWidths(), c.widths) << int(c.typ) << " modul " << c.modul << " ratio " << c.ratio;
        EXPECT_EQ(bc.Ratio(), c.ratioAfter) << int(c.typ) << " ratio " << c.ratio;
    }
}

TEST(MakeModules, LargeModulNeverGivesANegativeWidth) {
    TKvBarcode bc;
    Code39A(bc);
    bc.SetRatio(3.0);
    bc.SetModul(49);
    bc.MakeModules();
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
        bc.SetText("12");
        bc.SetRatio(c.ratio);
        int changes = 0;
        bc.SetOnChange([&](vcl::TObject*) { ++changes; });
        bc.MakeData();
        EXPECT_EQ(bc.Ratio(), c.after);
        EXPECT_EQ(changes, 1);
        bc.MakeData();
        EXPECT_EQ(changes, 1) << "a ratio in range is left alone";
    }
}

// The widths are made again only when Modul or Ratio differ from what they
// were made from: one component taken through changes, and back, must always
// match a fresh one.
TEST(MakeModules, FollowsEveryChangeOfModulAndRatio) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        TBarcodeType typ;
        int modul;
        double ratio;
    } steps[] = {
        {bcCode128B, 1, 2.0},   {bcCode128B, 2, 2.0},  {bcCode128B, 2, 2.5},        {bcCode128B, 1, 2.5},
        {bcCode128B, 1, 2.0},   {bcCode128B, 3, nan},  {bcCode128B, 3, nan},        {bcCode128B, 3, 2.0},
        {bcCode128B, 3, 1e300}, {bcCode128B, 3, -2.5}, {bcCode128B, 1, -0.0},       {bcCode128B, 1, 0.0},
        {bcCode39, 1, 1.0},     {bcCode128B, 1, 1.0},  {bcCode_2_5_matrix, 4, 2.0},
    }; // Code 39 brings the ratio of 1 up to 2 itself
    TKvBarcode kept;
    kept.SetText("12");
    for (const auto& step : steps) {
        TKvBarcode fresh;
        for (TKvBarcode* bc : {&kept, &fresh}) {
            bc->SetTyp(step.typ);
            bc->SetModul(step.modul);
            bc->SetRatio(step.ratio);
            bc->MakeModules();
        }
        EXPECT_EQ(kept.ModuleWidths(), fresh.ModuleWidths()) << step.modul << " " << step.ratio;
        fresh.SetText("12");
        EXPECT_EQ(kept.GetWidth(), fresh.GetWidth()) << step.modul << " " << step.ratio;
    }
    // Settings copied in by Assign count as changes too.
    TKvBarcode source;
    source.SetModul(5);
    source.SetRatio(2.5);
    kept.Assign(&source);
    kept.MakeModules();
    EXPECT_EQ(kept.ModuleWidths(), (std::array<int, 4>{5, 12, 18, 24}));
}

TEST(MakeData, NumericOnlyTextIsTrimmedThenTested) {
    // 2 of 5 industrial stands for every numeric-only symbology here.
    const struct {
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
        int width;
    } cases[] = {{1, 2.0, 51}, {2, 2.0, 102}, {1, 3.0, 63}, {3, 2.5, 3 * (6 * 3 + 3 * 8 + 3) + 6 * 3 + 3 * 8}};
    for (const auto& c : cases) {
        TKvBarcode bc;
        Code39A(bc).SetModul(c.modul);
        bc.SetRatio(c.ratio);
        EXPECT_EQ(bc.GetWidth(), c.width) << c.modul << " " << c.ratio;
    }
}

// Measuring counts the characters of each module index many at a time. It
// must agree with the element-by-element sum at every length around the
// block edges, for every byte outside the alphabet wherever it stands, and
// for widths whose sum leaves the int range either way.
TEST(PatternWidth, AgreesWithTheSumOfItsElements) {
    const struct {
        int modul;
        double ratio;
    } settings[] = {
        {1, 2.0}, {3, 2.5}, {49, 1e300}, {49, -1e300}, {2, std::numeric_limits<double>::quiet_NaN()},
    };
    const std::string alphabet = "01235678ABCD";
    std::string outside;
    for (int c = 0; c < 256; ++c)
        if (alphabet.find(static_cast<char>(c)) == std::string::npos) outside += static_cast<char>(c);
    // 16 characters a block; 8-bit lanes are summed up every 255 blocks.
    constexpr std::size_t Run = 255 * 16;
    const std::size_t lengths[] = {0,  1,  2,   15,      16,       17,  31,      32,       33,           59,
                                   79, 85, 119, Run - 1, Run - 17, Run, Run + 1, Run + 17, 2 * Run + 33, 100000};
    std::mt19937 random(20240607);
    for (const auto& setting : settings) {
        MeasuringBarcode bc;
        bc.SetTyp(bcCode128B); // no ratio range
        bc.SetModul(setting.modul);
        bc.SetRatio(setting.ratio);
        bc.MakeModules();
        for (std::size_t length : lengths) {
            // One character throughout fills every lane of its index.
            for (char c : alphabet) {
                const std::string uniform(length, c);
                EXPECT_EQ(bc.PatternWidth(uniform), WidthByElements(bc, uniform))
                    << "'" << c << "' x " << length << " ratio " << setting.ratio;
            }
            std::string pattern(length, '0');
            for (char& c : pattern) c = alphabet[random() % alphabet.size()];
            EXPECT_EQ(bc.PatternWidth(pattern), WidthByElements(bc, pattern))
                << "length " << length << " ratio " << setting.ratio;
            if (length == 0) continue;
            // Every outside byte once, each at another place.
            for (std::size_t k = 0; k < outside.size(); ++k) {
                std::string bad = pattern;
                const std::size_t at = (k * 7919) % length;
                bad[at] = outside[k];
                ASSERT_FALSE(WidthByElements(bc, bad));
                try {
                    bc.PatternWidth(bad);
                    ADD_FAILURE() << "no error for byte " << int(static_cast<unsigned char>(outside[k])) << " at " << at
                                  << " of " << length;
                } catch (const vcl::Exception& e) {
                    EXPECT_EQ(e.Message(), "TKvBarcode: internal Error");
                }
            }
        }
    }
}

// One buffer serves GetWidth call after call: a longer pattern made before,
// of the same symbology or another, must leave nothing in a shorter one's
// width or bars. Encoders called directly replace what their buffer held.
TEST(GetWidth, NothingOfALongerPatternBeforeRemains) {
    const struct {
        TBarcodeType typ;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {bcCode_2_5_interleaved, "12345678901234567890", "12"},
        {bcCode_2_5_industrial, "12345678901234567890", "1"},
        {bcCode_2_5_matrix, "12345678901234567890", "1"},
        {bcCode39, "LONG TEXT 0123456789", "A"},
        {bcCode39Extended, "Long text 0123456789", "a"},
        {bcCode128A, "LONG TEXT 0123456789", "A"},
        {bcCode128B, "Long text 0123456789", "a"},
        {bcCode128C, "12345678901234567890", "1"},
        {bcCode93, "LONG TEXT 0123456789", "A"},
        {bcCode93Extended, "Long text 0123456789", "a"},
        {bcCodeMSI, "12345678901234567890", "1"},
        {bcCodePostNet, "12345678901234567890", "1"},
        {bcCodeCodabar, "0123456789-$:/.+0123", "1"},
        {bcCodeEAN8, "1234567", "1"},
        {bcCodeEAN13, "123456789012", "1"},
        {bcCodeUPC_A, "12345678901", "1"},
        {bcCodeUPC_E0, "123456", "1"},
        {bcCodeUPC_E1, "123456", "1"},
        {bcCodeUPC_Supp2, "12", "1"},
        {bcCodeUPC_Supp5, "12345", "1"},
        // Digits only: with Checksum on, EAN-128 takes a check digit of the text.
        {bcCodeEAN128A, "12345678901234567890", "1"},
        {bcCodeEAN128B, "12345678901234567890", "1"},
        {bcCodeEAN128C, "12345678901234567890", "1"},
    };
    static_assert(std::size(cases) == BarcodeTypeCount);
    const std::string longCode39(200, 'W');
    for (const auto& c : cases) {
        for (bool check : {false, true}) {
            TKvBarcode fresh;
            fresh.SetTyp(c.typ);
            fresh.SetCheckSum(check);
            fresh.SetText(c.shortText);
            const int width = fresh.GetWidth();
            const std::string pattern = fresh.MakeData();
            for (bool sameTyp : {true, false}) {
                TKvBarcode reused;
                reused.SetTyp(sameTyp ? c.typ : bcCode39);
                reused.SetCheckSum(check);
                reused.SetText(sameTyp ? c.longText : longCode39);
                reused.GetWidth();
                reused.SetTyp(c.typ);
                reused.SetText(c.shortText);
                EXPECT_EQ(reused.GetWidth(), width) << fresh.GetTypText() << " check " << check << " after "
                                                    << (sameTyp ? "its long text" : "a long Code 39");
                EXPECT_EQ(reused.MakeData(), pattern) << fresh.GetTypText() << " check " << check;
            }
            std::string out(1000, '8');
            (fresh.*BCdata[c.typ].Encoder)(out);
            EXPECT_EQ(out, pattern) << fresh.GetTypText() << " check " << check << " called directly";
        }
    }
}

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
        int width = -1;
        TBarLineType kind = white;
        bc.OneBarProps(v.code, width, kind);
        EXPECT_EQ(width, v.width) << v.code;
        EXPECT_EQ(kind, v.kind) << v.code;
    }
    for (char bad : {'4', '9', 'E', '@', '/', ':', 'a', ' ', '\0', '\xFF', '\x85'}) {
        int width = 0;
        TBarLineType kind = white;
        EXPECT_EQ(MessageOf([&] { bc.OneBarProps(bad, width, kind); }), "TKvBarcode: internal Error")
            << int(static_cast<unsigned char>(bad));
    }
}

TEST(WrongBarcodeType, EveryValueFrom23RaisesAndDrawsNothing) {
    for (int v = BarcodeTypeCount; v <= 255; ++v) {
        TKvBarcode bc;
        bc.SetTyp(static_cast<TBarcodeType>(v));
        bc.SetText("123");
        bc.SetHeight(10);
        bc.SetShowText(bcoBoth);
        vcl::RecordingCanvas canvas;
        const std::function<void()> calls[] = {[&] { bc.MakeData(); }, [&] { bc.GetWidth(); },
                                               [&] { bc.SetWidth(100); }, [&] { bc.DrawBarcode(canvas); },
                                               [&] { bc.GetCanvasWidth(); }};
        for (const auto& call : calls) EXPECT_EQ(MessageOf(call), "TKvBarcode: wrong BarcodeType") << v;
        EXPECT_TRUE(canvas.Calls().empty()) << v;
        EXPECT_EQ(bc.Modul(), 1);
        EXPECT_EQ(bc.ModuleWidths(), (std::array<int, 4>{1, 2, 3, 4})) << "widths are made before the test";
    }
}

TEST(Code39, ArbitraryBytesNeverFail) {
    std::string all;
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
            EXPECT_EQ(pattern.size() % 10, 9u);
            EXPECT_GT(bc.GetWidth(), 0); // every character of the pattern is in the alphabet
        }
    }
}
