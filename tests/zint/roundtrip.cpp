// Every libzint symbology drawn through a recording and read back by a
// decoder that did not make it: zbar, zxing-cpp, or the DataBar Limited
// reader of the tests for the one neither knows.
#include "tests/support/DataBarLimitedReader.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZxingDecode.h"
#include "zint/ZintSymbol.h"

#include <gtest/gtest.h>

#include <QString>

using namespace zint;

namespace {

// Which decoder reads a case back. Limited stands for the tests' own DataBar Limited reader, which
// gets a single row of pixels instead of the image.
enum class Reader { Zbar, Zxing, Limited };

// Each Latin-1 byte is the code point of the same number, so FC becomes the two bytes C3 BC. The
// length is passed along, so a NUL in the text would not cut it short.
std::string Utf8(const std::string& latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toUtf8().toStdString();
}

// The separator expected after a variable-length GS1 field that another field follows.
constexpr char GS = '\x1d';

struct Case {
    const char* symbology;
    std::string text; // ISO 8859-1
    Reader reader;
    std::string data; // what the decoder reports, UTF-8
    bool gs1;         // the decoder says GS1
};

// The literals are split after \xdf because a hex escape takes in every hex digit that follows,
// and the next letter is an e. In the GS1 rows the parentheses mark the AIs in the text and are
// absent from the data. Where a text has 13 digits the symbol adds the check digit: 0950110153000
// reads back with a 3 at its end, and the DataBar rows also gain the AI 01 in front.
const Case Cases[] = {
    {"QR Code", "https://example.com/asset/000123", Reader::Zbar, "https://example.com/asset/000123", false},
    {"QR Code",
     "Gr\xfc\xdf"
     "e 0042",
     Reader::Zbar,
     Utf8("Gr\xfc\xdf"
          "e 0042"),
     false},
    {"Micro QR", "12345", Reader::Zxing, "12345", false},
    {"Micro QR", "KORVA-1", Reader::Zxing, "KORVA-1", false},
    {"Data Matrix", "KORVA-0010", Reader::Zxing, "KORVA-0010", false},
    {"Data Matrix",
     "Gr\xfc\xdf"
     "e",
     Reader::Zxing,
     Utf8("Gr\xfc\xdf"
          "e"),
     false},
    {"GS1 DataMatrix", "(01)09501101530003(10)ABC123", Reader::Zxing, "010950110153000310ABC123", true},
    {"PDF417", "KORVA-0010", Reader::Zxing, "KORVA-0010", false},
    {"PDF417",
     "Gr\xfc\xdf"
     "e 0042",
     Reader::Zxing,
     Utf8("Gr\xfc\xdf"
          "e 0042"),
     false},
    {"Aztec", "KORVA-0010", Reader::Zxing, "KORVA-0010", false},
    {"Aztec",
     "Gr\xfc\xdf"
     "e",
     Reader::Zxing,
     Utf8("Gr\xfc\xdf"
          "e"),
     false},
    {"GS1-128", "(01)09501101530003(10)ABC123", Reader::Zbar, "010950110153000310ABC123", true},
    // Fixed-length AIs run on; a variable one ends with a separator unless it is last.
    {"GS1-128", "(01)09501101530003(17)261231(21)S-42(10)ABC123", Reader::Zbar,
     std::string("010950110153000317261231") + "21S-42" + GS + "10ABC123", true},
    {"GS1 DataBar Omnidirectional", "0950110153000", Reader::Zbar, "0109501101530003", true},
    {"GS1 DataBar Omnidirectional", "09501101530003", Reader::Zbar, "0109501101530003", true},
    {"GS1 DataBar Limited", "0950110153000", Reader::Limited, "0109501101530003", true},
    {"GS1 DataBar Limited", "1501234567890", Reader::Limited, "0115012345678907", true},
    {"GS1 DataBar Expanded", "(01)09501101530003(10)ABC123", Reader::Zbar, "010950110153000310ABC123", true},
    {"ITF-14", "0950110153000", Reader::Zbar, "09501101530003", false},
};

// The symbol at module units per module, its quiet zones and four modules
// more on every side, drawn through a recording and painted by hand.
QImage Render(const TZintSymbol& symbol, int module) {
    // Draw takes the corner of the ink, not of the quiet zone, so the quiet zone is added to the
    // margin. A symbol 21 modules wide with 4 quiet modules a side is 58 units wide at module 2;
    // the margin of 8 makes the image 74 wide, with the ink starting at 16. The margin also leaves
    // white around symbols that ask for no quiet zone.
    const TZintQuietZones& q = symbol.QuietZones();
    const TZintSize outer = symbol.SizeWithQuietZones(module);
    const int margin = 4 * module;
    vcl::RecordingCanvas recording;
    symbol.Draw(recording, margin + q.Left * module, margin + q.Top * module, module);
    return testsupport::PaintRectangles(recording, outer.Width + 2 * margin, outer.Height + 2 * margin);
}

} // namespace

TEST(ZintRoundTrip, EverySymbologyReadsBackAtTwoModuleSizes) {
    for (const Case& c : Cases) {
        const TZintSymbology* sym = FindZintSymbology(c.symbology);
        ASSERT_NE(sym, nullptr) << c.symbology;
        // Encoded once and drawn at both sizes, so a difference between the two comes from drawing
        // or reading.
        const TZintSymbol symbol = EncodeZint(c.text, *sym);
        EXPECT_EQ(symbol.Warning(), "") << c.symbology;
        for (const int module : {2, 3}) {
            SCOPED_TRACE(std::string(c.symbology) + " '" + c.text + "' module " + std::to_string(module));
            const QImage image = Render(symbol, module);
            std::string data;
            bool gs1 = false;
            int found = 0;
            if (c.reader == Reader::Zbar) {
                const auto decoded = testsupport::DecodeImage(image);
                found = static_cast<int>(decoded.size());
                // The reading is taken over only when it is the single one. Otherwise data stays
                // empty, and the count expectation below fails along with the comparison.
                if (found == 1) data = decoded[0].data, gs1 = decoded[0].gs1;
            } else if (c.reader == Reader::Zxing) {
                const auto decoded = testsupport::ZxingDecodeImage(image);
                found = static_cast<int>(decoded.size());
                if (found == 1) data = decoded[0].text, gs1 = decoded[0].gs1;
            } else {
                // The bars of this linear symbol run from top to bottom, so the middle row crosses
                // all of them. ElementWidths gets the module size to turn the pixels into widths
                // in modules. gs1 is set by hand here, not taken from the reading.
                const int y = image.height() / 2;
                const uchar* line = image.constScanLine(y);
                const std::vector<unsigned char> row(line, line + image.width());
                const auto reading = testsupport::ReadDataBarLimited(testsupport::ElementWidths(row, module));
                EXPECT_TRUE(reading.ok()) << reading.error;
                found = reading.ok() ? 1 : 0;
                data = reading.data, gs1 = true;
            }
            EXPECT_EQ(found, 1);
            EXPECT_EQ(data, c.data);
            EXPECT_EQ(gs1, c.gs1);
        }
    }
}
