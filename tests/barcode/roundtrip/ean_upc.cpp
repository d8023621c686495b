// EAN/UPC symbols and add-ons read back by zbar, and UPC-E number system 1
// (which zbar does not read) by the tests' own reader.
#include "tests/support/SymbolDecode.h"
#include "tests/support/UpcReader.h"

#include <QPainter>

#include <gtest/gtest.h>
#include <zbar.h>

#include <string>
#include <vector>

using namespace barcode;
using testsupport::Decoded;
using testsupport::ZbarSetting;

namespace {

const std::vector<ZbarSetting> AddOns = {{zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1},
                                         {zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1}};

struct Case {
    TBarcodeType typ;
    bool check;
    const char* text;
    const char* type; // zbar's name
    const char* data; // what zbar must report
};

void ExpectRead(const Case& c, const std::vector<ZbarSetting>& settings = {}) {
    TKvBarcode bc;
    bc.SetTyp(c.typ);
    bc.SetCheckSum(c.check);
    bc.SetText(c.text);
    testsupport::ExpectRead(bc, c.type, c.data, settings);
}

} // namespace

TEST(EanUpcRoundTrip, MainSymbols) {
    const Case cases[] = {
        {bcCodeEAN13, true, "400638133393", "EAN-13", "4006381333931"},
        {bcCodeEAN13, true, "123456789012", "EAN-13", "1234567890128"},
        {bcCodeEAN13, false, "5901234123457", "EAN-13", "5901234123457"},
        {bcCodeEAN13, true, "", "UPC-A", "000000000000"}, // a leading 0 makes it UPC-A
        {bcCodeEAN8, true, "9638507", "EAN-8", "96385074"},
        {bcCodeEAN8, true, "1234567", "EAN-8", "12345670"},
        {bcCodeEAN8, true, "12345670", "EAN-8", "23456709"},
        {bcCodeEAN8, false, "55123457", "EAN-8", "55123457"},
        {bcCodeUPC_A, true, "036000291452", "UPC-A", "036000291452"},
        {bcCodeUPC_A, true, "03600029145", "UPC-A", "036000291452"}, // eleven digits and their check digit
        {bcCodeUPC_A, false, "042100005264", "UPC-A", "042100005264"},
    };
    for (const Case& c : cases) ExpectRead(c);
}

// zbar reads UPC-E number system 0 as the number system, the six digits and
// the check digit; it verifies that digit against the UPC-A expansion.
TEST(EanUpcRoundTrip, UpcENumberSystem0EveryLastDigit) {
    const Case cases[] = {
        {bcCodeUPC_E0, true, "1234500", "UPC-E", "01234505"},  {bcCodeUPC_E0, true, "1234510", "UPC-E", "01234514"},
        {bcCodeUPC_E0, true, "1234520", "UPC-E", "01234523"},  {bcCodeUPC_E0, true, "1234530", "UPC-E", "01234531"},
        {bcCodeUPC_E0, true, "1234540", "UPC-E", "01234543"},  {bcCodeUPC_E0, true, "1234550", "UPC-E", "01234558"},
        {bcCodeUPC_E0, true, "1234565", "UPC-E", "01234565"},  {bcCodeUPC_E0, true, "6543270", "UPC-E", "06543273"},
        {bcCodeUPC_E0, false, "4250008", "UPC-E", "04250005"}, {bcCodeUPC_E0, true, "9999999", "UPC-E", "09999992"},
        {bcCodeUPC_E0, true, "", "UPC-E", "00000000"},
    };
    for (const Case& c : cases) ExpectRead(c);
}

TEST(EanUpcRoundTrip, AddOnsStandingAlone) {
    const Case cases[] = {
        {bcCodeUPC_Supp5, true, "12345", "EAN-5", "12345"}, {bcCodeUPC_Supp5, false, "52495", "EAN-5", "52495"},
        {bcCodeUPC_Supp5, true, "", "EAN-5", "00000"},      {bcCodeUPC_Supp5, true, "90000", "EAN-5", "90000"},
        {bcCodeUPC_Supp2, true, "12", "EAN-2", "12"},       {bcCodeUPC_Supp2, true, "21", "EAN-2", "21"},
        {bcCodeUPC_Supp2, false, "7", "EAN-2", "07"},       {bcCodeUPC_Supp2, true, "98", "EAN-2", "98"},
    };
    for (const Case& c : cases) ExpectRead(c, AddOns);
}

// An EAN-13 with an add-on to its right at the given gap, in one bitmap.
TEST(EanUpcRoundTrip, AddOnsBesideEan13) {
    const struct {
        TBarcodeType typ;
        const char* text;
    } addOns[] = {
        {bcCodeUPC_Supp2, "12"}, {bcCodeUPC_Supp2, "03"}, {bcCodeUPC_Supp5, "52495"}, {bcCodeUPC_Supp5, "00000"}};
    for (const auto& a : addOns) {
        for (int gap : {7, 9, 12}) {
            const int modul = 2;
            TKvBarcode main;
            main.SetTyp(bcCodeEAN13);
            main.SetCheckSum(true);
            main.SetModul(modul);
            main.SetText("400638133393");
            const QImage mainImage = testsupport::RenderSymbol(main);
            TKvBarcode addOn;
            addOn.SetTyp(a.typ);
            addOn.SetModul(modul);
            addOn.SetText(a.text);
            const QImage addOnImage = testsupport::RenderSymbol(addOn, 0, main.Height());

            const int quiet = 10 * modul;
            const int addOnLeft = quiet + main.GetWidth() + gap * modul;
            QImage both(addOnLeft + addOnImage.width() + quiet, mainImage.height(), QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawImage(0, 0, mainImage);
            painter.drawImage(addOnLeft, quiet, addOnImage);
            painter.end();

            // zbar joins a main symbol and its add-on into one composite reading.
            std::vector<std::string> got;
            for (const Decoded& d : testsupport::DecodeImage(both, AddOns)) got.push_back(d.type + " " + d.data);
            EXPECT_EQ(got, std::vector<std::string>{std::string("COMPOSITE 4006381333931") + a.text})
                << a.text << " gap " << gap;
        }
    }
}

// The reader itself, on symbols made by hand from the module codes: a valid
// number-system-1 symbol, and the same digits with the parity of the check
// digit taken over the six digits alone (5 instead of 2).
TEST(UpcReader, ReadsAndRejectsHandMadeSymbols) {
    const testsupport::UpcEReading good =
        testsupport::ReadUpcE(std::string("505") + "1615" + "1516" + "0535" + "1705" + "0625" + "3505" + "050505");
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.numberSystem, 1);
    EXPECT_EQ(good.digits, "123456");
    EXPECT_EQ(good.check, '2');

    const testsupport::UpcEReading wrong =
        testsupport::ReadUpcE(std::string("505") + "1615" + "1606" + "0535" + "0526" + "0625" + "3505" + "050505");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.numberSystem, 1);
    EXPECT_EQ(wrong.check, '5');

    EXPECT_FALSE(
        testsupport::ReadUpcE(std::string("505") + "1615" + "1516" + "0535" + "1705" + "0625" + "3505" + "0505")
            .ok); // right guard cut short
}

// Every UPC-E symbol of the engine, both number systems and every last digit,
// read back by the reader.
TEST(UpcReader, ReadsEngineUpcE) {
    const char* texts[] = {"1234500", "1234510", "1234520", "1234530", "1234540", "1234550", "1234560",
                           "1234570", "1234580", "1234590", "6543270", "0000000", "9999999", ""};
    for (TBarcodeType typ : {bcCodeUPC_E0, bcCodeUPC_E1}) {
        const int ns = typ == bcCodeUPC_E0 ? 0 : 1;
        for (bool check : {true, false}) {
            for (const char* text : texts) {
                TKvBarcode bc;
                bc.SetTyp(typ);
                bc.SetCheckSum(check);
                bc.SetText(text);
                const testsupport::UpcEReading r = testsupport::ReadUpcE(bc.MakeData());
                const std::string six = std::string(bc.Text()).substr(0, 6);
                EXPECT_TRUE(r.ok) << bc.GetTypText() << " '" << text << "': " << r.error;
                EXPECT_EQ(r.numberSystem, ns) << text;
                EXPECT_EQ(r.digits, six) << text;
                if (check) {
                    EXPECT_EQ(std::string(1, r.check), bc.Text().substr(6)) << text;
                }
            }
        }
    }
}
