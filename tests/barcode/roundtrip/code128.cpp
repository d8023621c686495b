// Code 128 and EAN-128 symbols read back by zbar.
#include "tests/support/SymbolDecode.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

using namespace barcode;

namespace {

std::vector<std::string> LabelTexts() {
    std::vector<std::string> texts;
    for (int n = 10; n <= 81; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "KORVA-%04d", n);
        texts.emplace_back(buf);
    }
    return texts;
}

// Printable ASCII from first to last, cut into pieces of a practical length.
std::vector<std::string> Pieces(int first, int last, std::size_t length) {
    std::vector<std::string> pieces(1);
    for (int code = first; code <= last; ++code) {
        if (pieces.back().size() == length) pieces.emplace_back();
        pieces.back() += static_cast<char>(code);
    }
    return pieces;
}

struct Case {
    TBarcodeType typ;
    std::string text;
    bool checksum;
    std::string expected; // what zbar reports
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::string& t : LabelTexts()) cases.push_back({bcCode128B, t, false, t});
    for (const std::string& t : Pieces(32, 126, 16)) cases.push_back({bcCode128B, t, false, t});
    cases.push_back({bcCode128B, "a", true, "a"}); // Checksum does not act on Code 128 B
    // Code set A: codes 32..95 only.
    for (const std::string& t : Pieces(32, 95, 16)) cases.push_back({bcCode128A, t, false, t});
    cases.push_back({bcCode128A, "KORVA-0010", false, "KORVA-0010"});
    // Code set C: an odd length gets a leading zero, which zbar reads back.
    // 95..99 are the values only code set C reaches.
    for (const char* t : {"00", "12", "1234567890", "99887766554433221100", "9596979899", "5", "123", "012345678"}) {
        const std::string s = t;
        cases.push_back({bcCode128C, s, false, s.size() % 2 ? "0" + s : s});
    }
    // EAN-128: zbar reads the FNC1 right after the start as the GS1 marker
    // (a symbology modifier) and reports only the data after it; the check
    // digit of Checksum is plain data to it.
    for (const char* t : {"12", "0012345678901231", "KORVA-0010", "(01)123"})
        cases.push_back({bcCodeEAN128B, t, false, t});
    cases.push_back({bcCodeEAN128B, "12", true, "123"});
    cases.push_back({bcCodeEAN128B, "400638133393", true, "4006381333931"});
    cases.push_back({bcCodeEAN128A, "KORVA-0010", false, "KORVA-0010"});
    cases.push_back({bcCodeEAN128C, "0012345678901231", false, "0012345678901231"});
    cases.push_back({bcCodeEAN128C, "123", false, "0123"});
    cases.push_back({bcCodeEAN128C, "12", true, "0123"});
    cases.push_back({bcCodeEAN128C, "123", true, "1236"});
    return cases;
}

} // namespace

TEST(Code128RoundTrip, ZbarReadsEverySymbol) {
    for (const Case& c : Cases()) {
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.checksum);
        bc.SetText(c.text);
        testsupport::ExpectRead(bc, "CODE-128", c.expected);
    }
}

TEST(Code128RoundTrip, Ean128CarriesTheGs1Marker) {
    // Told apart from plain Code 128 only by zbar's GS1 modifier.
    for (TBarcodeType typ : {bcCode128B, bcCodeEAN128B}) {
        TKvBarcode bc;
        bc.SetTyp(typ);
        bc.SetModul(2);
        bc.SetText("0012345678901231");
        const QImage image = testsupport::RenderSymbol(bc).convertToFormat(QImage::Format_Grayscale8);
        std::vector<unsigned char> pixels;
        for (int y = 0; y < image.height(); ++y)
            pixels.insert(pixels.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
        zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
        zbar::zbar_image_t* zimage = zbar::zbar_image_create();
        zbar::zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(zimage, static_cast<unsigned>(image.width()), static_cast<unsigned>(image.height()));
        zbar::zbar_image_set_data(zimage, pixels.data(), pixels.size(), nullptr);
        EXPECT_EQ(zbar::zbar_scan_image(scanner, zimage), 1);
        if (const zbar::zbar_symbol_t* sym = zbar::zbar_image_first_symbol(zimage)) {
            EXPECT_STREQ(zbar::zbar_symbol_get_data(sym), "0012345678901231");
            const bool gs1 = (zbar::zbar_symbol_get_modifiers(sym) >> zbar::ZBAR_MOD_GS1) & 1;
            EXPECT_EQ(gs1, typ == bcCodeEAN128B) << "Typ " << int(typ);
        }
        zbar::zbar_image_destroy(zimage);
        zbar::zbar_image_scanner_destroy(scanner);
    }
}

// On the raster canvas a reduction of one pixel makes every bar one pixel
// narrower at its right edge, and the symbol still reads.
TEST(Code128RoundTrip, BarWidthReductionOfOnePixel) {
    struct Run {
        int start, length;
        bool operator==(const Run&) const = default;
    };
    auto darkRuns = [](const QImage& image, int y) {
        std::vector<Run> runs;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128) continue;
            if (!runs.empty() && runs.back().start + runs.back().length == x)
                ++runs.back().length;
            else
                runs.push_back({x, 1});
        }
        return runs;
    };
    for (int modul : {2, 3}) {
        TKvBarcode plain, thinned;
        for (TKvBarcode* bc : {&plain, &thinned}) {
            bc->SetTyp(bcCode128B);
            bc->SetModul(modul);
            bc->SetText("KORVA-0010");
        }
        thinned.SetBarWidthReduction(1);
        const QImage a = testsupport::RenderSymbol(plain), b = testsupport::RenderSymbol(thinned);
        const int y = 10 * modul + 25; // across the bars
        std::vector<Run> expected = darkRuns(a, y);
        ASSERT_EQ(expected.size(), 3u * 12 + 4) << "three bars a character, four in the stop";
        for (Run& r : expected) --r.length;
        EXPECT_EQ(darkRuns(b, y), expected) << "Modul " << modul;
        const std::vector<testsupport::Decoded> found = testsupport::DecodeImage(b);
        ASSERT_EQ(found.size(), 1u) << "Modul " << modul;
        EXPECT_EQ(found[0].data, "KORVA-0010");
    }
}
