// What the engine says the bars carry, held against readers that did not
// make them: zbar where it reads the symbology, the tests' own readers
// otherwise.
#include "platform/RecordingCanvas.h"
#include "tests/support/PatternReaders.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/UpcReader.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <random>
#include <string>
#include <vector>

using namespace barcode;
using testsupport::ZbarSetting;

namespace {

const std::vector<ZbarSetting> Readable = {
    {zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1},    {zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1},
    {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_ENABLE, 1}, {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_MIN_LEN, 1},
    {zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2},    {zbar::ZBAR_CODE39, zbar::ZBAR_CFG_MIN_LEN, 1},
    {zbar::ZBAR_CODE93, zbar::ZBAR_CFG_MIN_LEN, 1}, {zbar::ZBAR_CODE128, zbar::ZBAR_CFG_MIN_LEN, 1},
};

// What a reader gets from bc's symbol, in the form TCarried::Data gives it,
// or "<unread: ...>".
std::string Read(TKvBarcode& bc) {
    const std::string pattern = bc.MakeData();
    testsupport::ReadResult own;
    switch (bc.Typ()) {
    case bcCode_2_5_industrial: own = testsupport::ReadIndustrial2of5(pattern); break;
    case bcCode_2_5_matrix: own = testsupport::ReadMatrix2of5(pattern); break;
    case bcCodeMSI: own = testsupport::ReadMsi(pattern); break;
    case bcCodePostNet: own = testsupport::ReadPostNet(pattern); break;
    case bcCodeUPC_E1: {
        // zbar reads number system 0 only.
        const testsupport::UpcEReading r = testsupport::ReadUpcE(pattern);
        return r.ok ? std::to_string(r.numberSystem) + r.digits + r.check : "<unread: " + r.error + ">";
    }
    default: {
        const std::vector<testsupport::Decoded> found =
            testsupport::DecodeImage(testsupport::RenderSymbol(bc), Readable);
        if (found.size() != 1) return "<unread: zbar found " + std::to_string(found.size()) + " symbols>";
        std::string data = found[0].data;
        // A leading 0 makes an EAN-13 a UPC-A to zbar.
        if (bc.Typ() == bcCodeEAN13 && found[0].type == "UPC-A") data = "0" + data;
        // zbar keeps a Code 39 check character as data and reads the
        // full-ASCII pairs as they stand.
        if ((bc.Typ() == bcCode39 || bc.Typ() == bcCode39Extended) && bc.Checksum() && !data.empty()) data.pop_back();
        if (bc.Typ() == bcCode39Extended) data = testsupport::Code39FullAscii(data);
        return data;
    }
    }
    return own.ok() ? own.digits : "<unread: " + own.error + ">";
}

} // namespace

// The inputs that used to change their data without a word, as sound
// symbols: read back, and their modules as written out by hand from the
// symbologies' tables.
TEST(CarriedRoundTrip, MendedInputsReadBackWithTheirStandardModules) {
    const struct {
        TBarcodeType typ;
        bool checksum;
        const char* text;
        const char* read;
        const char* caption;
        std::string modules; // PostNet: its bars by height
    } cases[] = {
        // 0 42100 00526 4: guard, number set A of 042100, centre, set C of 005264, guard.
        {bcCodeUPC_A, true, "04210000526", "042100005264", "042100005264",
         std::string("101") + "0001101" + "0100011" + "0010011" + "0011001" + "0001101" + "0001101" + "01010" +
             "1110010" + "1110010" + "1001110" + "1101100" + "1010000" + "1011100" + "101"},
        // UPC-E 0 425000, check digit 5 of UPC-A 0 42000 00500: parity EOOEEO.
        {bcCodeUPC_E0, true, "425000", "04250005", "4250005",
         std::string("101") + "0011101" + "0010011" + "0110001" + "0100111" + "0100111" + "0001101" + "010101"},
        // Interleaved 2 of 5, 012345: start, pairs 01 23 45 (bars, spaces), stop.
        {bcCode_2_5_interleaved, false, "12345", "012345", "012345",
         std::string("1010") + "10010110110100" + "10011001010110" + "10010110010110" + "1101"},
        // POSTNET 12345 and its check digit 5 (digit sum 20), between frame bars.
        {bcCodePostNet, false, "12345", "12345", "12345",
         std::string("1") + "00011" + "00101" + "00110" + "01001" + "01010" + "01010" + "1"},
        // Codabar with its own start A and stop B, narrow gaps between characters.
        {bcCodeCodabar, false, "A12345B", "A12345B", "A12345B",
         std::string("1011001001") + "0" + "101011001" + "0" + "101001011" + "0" + "110010101" + "0" + "101101001" +
             "0" + "110101001" + "0" + "1001001011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << BCdata[c.typ].Title << " '" << c.text << "'");
        TKvBarcode bc;
        bc.SetTyp(c.typ);
        bc.SetCheckSum(c.checksum);
        bc.SetText(c.text);
        const TCarried carried = bc.WhatBarsCarry();
        EXPECT_TRUE(carried.Carried) << carried.Message;
        const std::string pattern = bc.MakeData();
        EXPECT_EQ(bc.Text(), c.caption);
        const std::string modules =
            c.typ == bcCodePostNet ? testsupport::BarHeightsOf(pattern) : testsupport::ModulesOf(pattern);
        EXPECT_EQ(modules, c.modules);
        EXPECT_EQ(carried.Data, c.read);
        bc.SetModul(2);
        EXPECT_EQ(Read(bc), c.read);
    }
}

// Over every symbology and random texts: whenever the engine says a text is
// carried, a reader gets exactly its Data; when it says not, it says why.
TEST(CarriedRoundTrip, WhatIsCarriedIsWhatAReaderGets) {
    std::mt19937 random(20240612);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string digits = "0123456789";
    const std::string code39 = digits + "ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    const std::string codabar = digits + "-$:/.+";
    std::string printable, setA; // codes 32 to 126, and to 95 for code set A
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    setA = printable.substr(0, 64);

    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        const bool numeric = BCdata[typ].Number;
        int carried = 0;
        for (int i = 0; i < 40; ++i) {
            // Mostly characters the symbology takes, now and then any byte.
            const std::string& alphabet = numeric                                        ? digits
                                          : typ == bcCode39 || typ == bcCode93           ? code39
                                          : typ == bcCodeCodabar                         ? codabar
                                          : typ == bcCode128A                            ? setA
                                          : typ == bcCodeEAN128A || typ == bcCodeEAN128B ? (i % 2 ? digits : printable)
                                                                                         : printable;
            std::string text;
            // Retail texts around their own lengths, one digit longer at most.
            const int longest = typ == bcCodeEAN8                            ? 9
                                : typ == bcCodeUPC_E0 || typ == bcCodeUPC_E1 ? 9
                                : typ == bcCodeUPC_Supp5                     ? 7
                                : typ == bcCodeUPC_Supp2                     ? 4
                                                                             : 14;
            const int length = pick(longest + 1);
            for (int k = 0; k < length; ++k)
                text += pick(12) == 0 ? static_cast<char>(1 + pick(255)) : alphabet[pick(alphabet.size())];
            if (typ == bcCodeCodabar && pick(3) == 0) text = std::string(1, "ABCD"[pick(4)]) + text + "ABCD"[pick(4)];
            TKvBarcode bc;
            bc.SetTyp(typ);
            bc.SetCheckSum(pick(2) == 1);
            bc.SetModul(2);
            bc.SetText(text);
            const TCarried what = bc.WhatBarsCarry();
            SCOPED_TRACE(testing::Message()
                         << BCdata[typ].Title << " checksum " << bc.Checksum() << " '" << text << "'");
            if (!what.Carried) {
                EXPECT_NE(what.Message.find(BCdata[typ].Title), std::string::npos) << what.Message;
                continue;
            }
            ++carried;
            EXPECT_EQ(Read(bc), what.Data);
        }
        EXPECT_GE(carried, 5) << BCdata[typ].Title << ": too few carried texts to say anything";
    }
}

// The caption says what the bars say: every check digit, number system and
// leading zero a reader gets, and no digit it does not get, whether the
// engine adds the check digit or the text brings it.
TEST(CarriedRoundTrip, CaptionIsWhatAReaderGets) {
    const struct {
        TBarcodeType typ;
        const char* off;               // a text with Checksum off
        const char* on;                // and with Checksum on
        const char* caption = nullptr; // the caption with Checksum on, where it is known
    } cases[] = {
        {bcCode_2_5_interleaved, "1234", "123"},
        {bcCode_2_5_industrial, "1234", "1234"},
        {bcCode_2_5_matrix, "1234", "1234"},
        {bcCode39, "CODE39", "CODE39"},
        {bcCode39Extended, "Ab-1", "Ab-1"},
        {bcCode128A, "KORVA-10", "KORVA-10"},
        {bcCode128B, "Hello-1", "Hello-1"},
        {bcCode128C, "12345", "12345", "012345"},
        {bcCode93, "TEST93", "TEST93"},
        {bcCode93Extended, "Ab1", "Ab1"},
        {bcCodeMSI, "1234", "1234"},
        {bcCodePostNet, "12345", "12345"},
        {bcCodeCodabar, "40-12", "40-12", "A40-12B"},
        {bcCodeEAN8, "55123457", "5512345", "55123457"},
        {bcCodeEAN13, "4006381333931", "400638133393", "4006381333931"},
        {bcCodeUPC_A, "042100005264", "04210000526", "042100005264"},
        {bcCodeUPC_E0, "4250005", "425000", "04250005"},
        {bcCodeUPC_E1, "1234562", "123456", "11234562"},
        {bcCodeUPC_Supp2, "12", "12", "12"},
        {bcCodeUPC_Supp5, "123451", "12345", "12345"},
        {bcCodeEAN128A, "1234", "1234", "12348"},
        {bcCodeEAN128B, "1234", "1234", "12348"},
        {bcCodeEAN128C, "1234", "1234", "012348"},
    };
    static_assert(std::size(cases) == BarcodeTypeCount);
    for (const auto& c : cases) {
        for (const bool checksum : {false, true}) {
            TKvBarcode bc;
            bc.SetTyp(c.typ);
            bc.SetCheckSum(checksum);
            bc.SetModul(2);
            bc.SetText(checksum ? c.on : c.off);
            SCOPED_TRACE(testing::Message()
                         << BCdata[c.typ].Title << " checksum " << checksum << " '" << bc.Text() << "'");
            ASSERT_TRUE(bc.WhatBarsCarry().Carried) << bc.WhatBarsCarry().Message;
            const std::string read = Read(bc);
            bc.MakeData();
            EXPECT_EQ(bc.CaptionText(), read);
            if (checksum && c.caption) {
                EXPECT_EQ(read, c.caption);
            }
            // The caption drawn is that one.
            bc.SetShowText(bcoCode);
            vcl::RecordingCanvas canvas;
            bc.DrawBarcode(canvas);
            std::vector<std::string> texts;
            for (const vcl::CanvasCall& call : canvas.Calls())
                if (const auto* text = std::get_if<vcl::TextCall>(&call)) texts.push_back(text->text);
            EXPECT_EQ(texts, std::vector<std::string>{read});
        }
    }
}
