// Interleaved 2 of 5 and Codabar read back by zbar; industrial and matrix
// 2 of 5, MSI and PostNet read back by the pattern readers of the tests.
#include "tests/barcode/PatternCases.h"
#include "tests/support/PatternReaders.h"
#include "tests/support/SymbolDecode.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

using namespace barcode;
using testsupport::ReadResult;

namespace {

const std::vector<testsupport::ZbarSetting> ShortI25 = {{zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2}};
const std::vector<testsupport::ZbarSetting> ShortCodabar = {{zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_ENABLE, 1},
                                                            {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_MIN_LEN, 1}};

} // namespace

TEST(TwoOfFiveCodabarRoundTrip, InterleavedByZbar) {
    const char* texts[] = {"12", "00", "0123456789", "9876543210", "31415926535897932384"};
    for (double ratio : {2.0, 2.5, 3.0}) {
        for (int modul : {1, 2, 3}) {
            for (const char* text : texts) {
                TKvBarcode bc;
                bc.SetTyp(bcCode_2_5_interleaved);
                bc.SetModul(modul);
                bc.SetRatio(ratio);
                bc.SetText(text);
                EXPECT_EQ(testsupport::RoundTrip(bc, ShortI25), text) << "Modul " << modul << " Ratio " << ratio;
            }
        }
    }
}

TEST(TwoOfFiveCodabarRoundTrip, CodabarByZbarWithStartAndStop) {
    const char* texts[] = {"1", "123", "0123456789", "-$:/.+", "40-12/7.5", "$12.50+", "A12345B", "C40-12D", "D$B"};
    // zbar's Codabar decoder does not resolve one-pixel modules at a wide
    // width of two pixels, though the bitmap is exact there.
    for (double ratio : {2.0, 2.5, 3.0}) {
        for (int modul : {2, 3}) {
            for (const char* text : texts) {
                TKvBarcode bc;
                bc.SetTyp(bcCodeCodabar);
                bc.SetModul(modul);
                bc.SetRatio(ratio);
                bc.SetText(text);
                // zbar reports the start and the stop with the data: A and B
                // unless the text brings its own.
                const std::string t = text;
                const bool own =
                    t.size() >= 2 && t.front() >= 'A' && t.front() <= 'D' && t.back() >= 'A' && t.back() <= 'D';
                EXPECT_EQ(testsupport::RoundTrip(bc, ShortCodabar), own ? t : "A" + t + "B")
                    << "Modul " << modul << " Ratio " << ratio;
            }
        }
    }
}

TEST(TwoOfFiveCodabarRoundTrip, ReadersReadEverySymbolBack) {
    struct Reader {
        TBarcodeType typ;
        ReadResult (*read)(const std::string&);
    };
    const Reader readers[] = {
        {bcCode_2_5_industrial, testsupport::ReadIndustrial2of5},
        {bcCode_2_5_matrix, testsupport::ReadMatrix2of5},
        {bcCodeMSI, testsupport::ReadMsi},
        {bcCodePostNet, testsupport::ReadPostNet},
    };
    // Odd and even lengths: the MSI check digit must verify for both.
    const std::string texts[] = {
        "",           "0",          "7",       "42",    "123",
        "0123456789", "9876543210", "1234567", "55555", "31415926535897932384626433832795028841971"};
    for (const Reader& r : readers) {
        for (const std::string& text : texts) {
            const ReadResult got = r.read(barcode_test::PatternOf(r.typ, text));
            EXPECT_TRUE(got.ok()) << BCdata[r.typ].Name << " '" << text << "': " << got.error;
            EXPECT_EQ(got.digits, text) << BCdata[r.typ].Name;
        }
    }
}

// The readers refuse what is not a valid symbol, so the test above cannot
// pass on a broken pattern.
TEST(TwoOfFiveCodabarRoundTrip, ReadersRefuseDamagedPatterns) {
    struct Damage {
        ReadResult (*read)(const std::string&);
        TBarcodeType typ;
        const char* text;
        std::size_t at; // where the replacement overwrites the pattern
        const char* replacement;
        const char* why; // part of the reader's error
    };
    const Damage damages[] = {
        // A wide bar made narrow leaves one wide bar in the digit.
        {testsupport::ReadIndustrial2of5, bcCode_2_5_industrial, "1", 6, "5", "no digit"},
        // A wide space, which industrial 2 of 5 never has.
        {testsupport::ReadIndustrial2of5, bcCode_2_5_industrial, "1", 7, "1", "space not narrow"},
        {testsupport::ReadIndustrial2of5, bcCode_2_5_industrial, "1", 0, "5", "no start"},
        {testsupport::ReadMatrix2of5, bcCode_2_5_matrix, "1", 6, "5", "no digit"},
        // The start bar no wider than a wide bar.
        {testsupport::ReadMatrix2of5, bcCode_2_5_matrix, "1", 0, "6", "no start"},
        // MSI 1234 with its first digit turned into 9 (bits 1001).
        {testsupport::ReadMsi, bcCodeMSI, "1234", 2, "60", "does not verify"},
        // A bit of wide bar and wide space.
        {testsupport::ReadMsi, bcCodeMSI, "1234", 2, "6", "no bit"},
        // PostNet 1 with a third full bar.
        {testsupport::ReadPostNet, bcCodePostNet, "1", 2, "5", "not two full bars"},
        {testsupport::ReadPostNet, bcCodePostNet, "1", 2, "4", "no element"},
        // PostNet 1 with the check digit 8 in place of 9.
        {testsupport::ReadPostNet, bcCodePostNet, "1", 12, "51A1A151A1", "no multiple of ten"},
    };
    for (const Damage& d : damages) {
        std::string p = barcode_test::PatternOf(d.typ, d.text);
        ASSERT_TRUE(d.read(p).ok()) << p;
        ASSERT_LE(d.at + std::string(d.replacement).size(), p.size());
        p.replace(d.at, std::string(d.replacement).size(), d.replacement);
        const ReadResult got = d.read(p);
        EXPECT_NE(got.error.find(d.why), std::string::npos)
            << BCdata[d.typ].Name << " " << p << " read as '" << got.digits << "', error '" << got.error << "'";
    }
}
