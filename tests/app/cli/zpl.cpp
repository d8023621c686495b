// vantrel print to label printers without a driver: ZPL read back into the
// dots a printer burns by a reader of our own, every label decoded by two
// decoders to its caption; the series moves only once the bytes are whole.
#include "tests/app/cli/CliFixture.h"

#include "app/settings/SettingsFile.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZplReader.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>

using clitest::RunVantrel;
using namespace testsupport;

namespace {

constexpr int Rows = 12;

// A 105 x 148 mm roll label of three labels one above the other.
const QStringList Grid = {"--paper",      "A6", "--rows",        "3",  "--cols",  "1", "--margins", "5,8",
                          "--cell-width", "89", "--cell-height", "45", "--centre"};

std::string Serial(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "KORVA-%04d", n);
    return text;
}

// One line across the bars of the label's image (a few dots into them)
// with quiet room each side, as a scanner reads it: zxing then reads each
// symbol once, however tall its bars.
QImage ScanLine(const QImage& label) {
    int top = 0;
    auto dark = [&](int y) {
        for (int x = 0; x < label.width(); ++x)
            if (label.pixelColor(x, y).value() <= 127) return true;
        return false;
    };
    while (top < label.height() && !dark(top)) ++top;
    const QImage line = label.copy(0, std::min(top + 4, label.height() - 1), label.width(), 1);
    QImage image(label.width() + 80, Rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < Rows; ++y) painter.drawImage(40, y, line);
    return image;
}

// Each format's labels, cell by cell, read by zbar and by zxing; both must
// read the same text or the cell reads as "?". Blank cells are left out.
std::vector<std::string> ReadLabels(const std::vector<ZplFormat>& formats, int dpi) {
    std::vector<std::string> texts;
    for (const ZplFormat& f : formats) {
        EXPECT_TRUE(f.error.empty()) << f.error;
        EXPECT_EQ(f.width, std::lround(105 / 25.4 * dpi));
        EXPECT_EQ(f.length, std::lround(148 / 25.4 * dpi));
        for (int i = 0; i < 3; ++i) {
            const QRect cell = DotsOf(8, 5 + 45.0 * i, 89, 45, dpi);
            const QImage part = f.dots.copy(cell).convertToFormat(QImage::Format_Grayscale8);
            bool blank = true;
            for (int y = 0; y < part.height() && blank; ++y)
                for (int x = 0; x < part.width() && blank; ++x) blank = part.pixelColor(x, y).value() > 127;
            if (blank) continue; // past the last label
            const std::vector<Decoded> zbar = DecodeArea(f.dots, cell);
            const QImage alone = ScanLine(part);
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(alone);
            const bool same = zbar.size() == 1 && zxing.size() == 1 && zbar[0].data == zxing[0].text;
            texts.push_back(same ? zbar[0].data
                                 : "? zbar " + std::to_string(zbar.size()) + " zxing " + std::to_string(zxing.size()));
        }
    }
    return texts;
}

std::int32_t SeriesValue(const QString& dir) {
    const app::TSettingsRead read = app::ReadSettings((dir + "/Vantrel.cfg").toStdString());
    EXPECT_EQ(read.state, app::TSettingsState::Read) << read.message;
    return read.stored.record.value;
}

TEST(PrintZpl, AFileAndStandardOutputHoldOneFormatAPageEveryLabelScanning) {
    QTemporaryDir dir;
    clitest::Outcome o = RunVantrel(QStringList{"print", "--labels", "5", "--zpl", "labels.zpl"} + Grid, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("5 labels, KORVA-0010 to KORVA-0014, on 2 sheets to labels.zpl\n"), std::string::npos)
        << o.err;
    const std::vector<ZplFormat> formats = ReadZpl(clitest::ReadAll(dir.filePath("labels.zpl")).toStdString());
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(ReadLabels(formats, 203),
              (std::vector<std::string>{Serial(10), Serial(11), Serial(12), Serial(13), Serial(14)}));
    EXPECT_EQ(SeriesValue(dir.path()), 15);
    o = RunVantrel({"journal", "--json"}, dir.path());
    EXPECT_NE(o.out.find("\"labels\":5"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(QDir(dir.path()).filePath("labels.zpl").toStdString()), std::string::npos) << o.out;

    // At the printer's 300 dpi, to standard output.
    o = RunVantrel(QStringList{"print", "--labels", "3", "--dpi", "300", "--zpl", "-"} + Grid, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<ZplFormat> out = ReadZpl(o.out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(ReadLabels(out, 300), (std::vector<std::string>{Serial(15), Serial(16), Serial(17)}));
    EXPECT_EQ(SeriesValue(dir.path()), 18);
}

// A ZPL file that would replace an input, or that cannot be written, costs
// no serial.
TEST(PrintZpl, AFileThatCannotBeWrittenWholeLeavesTheSeries) {
    QTemporaryDir dir;
    ASSERT_EQ(RunVantrel({"print", "--pdf", "first.pdf", "-q"}, dir.path()).exitCode, 0);
    const QByteArray settings = clitest::ReadAll(dir.filePath("Vantrel.cfg"));
    clitest::Outcome o = RunVantrel({"print", "--zpl", "Vantrel.cfg"}, dir.path());
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("(give --zpl another file name)"), std::string::npos) << o.err;
    o = RunVantrel({"print", "--zpl", "no-such-folder/labels.zpl"}, dir.path());
    EXPECT_NE(o.exitCode, 0);
    o = RunVantrel({"print", "--zpl", "/dev/full"}, dir.path());
    EXPECT_NE(o.exitCode, 0) << o.err;
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), settings);
    for (const QStringList& refused : {QStringList{"--zpl", "a.zpl", "--pdf", "a.pdf"},
                                       QStringList{"--zpl", "a.zpl", "--printer", "q"}, QStringList{"--zpl", ""}}) {
        o = RunVantrel(QStringList{"print"} + refused, dir.path());
        EXPECT_EQ(o.exitCode, 2) << refused.join(' ').toStdString() << ": " << o.err;
    }
}

} // namespace
