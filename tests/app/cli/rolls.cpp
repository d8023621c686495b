// vantrel print on rolls of single labels: a template whose paper is one
// label prints a page a label at the label's size, and the driver of a
// thermal printer (the CUPS sample Dymo and Zebra drivers, through their
// real filter chain) receives each label unscaled, decoding to its caption.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/DriverRaster.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>

#include <cmath>

using clitest::RunVantrel;
using namespace testsupport;

namespace {

std::string Serial(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "KORVA-%04d", n);
    return text;
}

// One line across the bars with quiet room each side, as a scanner reads
// it: zxing reads each symbol once, however tall its bars.
QImage ScanLine(const QImage& label) {
    const QImage grey = label.convertToFormat(QImage::Format_Grayscale8);
    auto dark = [&](int y) {
        for (int x = 0; x < grey.width(); ++x)
            if (grey.pixelColor(x, y).value() <= 127) return true;
        return false;
    };
    int top = 0;
    while (top < grey.height() && !dark(top)) ++top;
    const QImage line = grey.copy(0, std::min(top + 4, grey.height() - 1), grey.width(), 1);
    QImage image(grey.width() + 80, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); ++y) painter.drawImage(40, y, line);
    return image;
}

struct RollCase {
    const char* ppd;
    const char* templateName;
    double widthMm, heightMm;
    int dpi;
    const char* media; // as the queue names the label's size; none: the job's own
};

TEST(PrintRolls, EachLabelIsAPageOfItsSizeThatTheThermalDriverGetsUnscaled) {
    const RollCase cases[] = {{"zebra", "Roll 4x6in", 101.6, 152.4, 203, nullptr},
                              {"zebra", "Roll 57x32mm", 57, 32, 300, nullptr},
                              {"dymo", "Roll 2.25x4in", 57.15, 101.6, 300, "w162h288"}};
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.templateName);
        QTemporaryDir dir;
        clitest::Outcome o = RunVantrel({"print", "--template", c.templateName, "--labels", "3", "--dpi",
                                         QString::number(c.dpi), "--centre", "--pdf", "roll.pdf"},
                                        dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find("3 labels, KORVA-0010 to KORVA-0012, on 3 sheets"), std::string::npos) << o.err;
        // What the job asks the spooler for: the label's size.
        const QString media =
            c.media ? QString("media=") + c.media
                    : QString("media=Custom.%1x%2mm").arg(c.widthMm, 0, 'f', 2).arg(c.heightMm, 0, 'f', 2);
        QString error;
        const std::vector<DriverPage> pages = DriverPages(SamplePpd(c.ppd), dir.filePath("roll.pdf"),
                                                          {media, QString("Resolution=%1dpi").arg(c.dpi)}, &error);
        ASSERT_EQ(pages.size(), 3u) << error.toStdString();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const DriverPage& page = pages[i];
            SCOPED_TRACE(i);
            // The label's size to the point, so nothing was scaled.
            EXPECT_NEAR(page.pageWidthPt, c.widthMm / 25.4 * 72, 1.0);
            EXPECT_NEAR(page.pageHeightPt, c.heightMm / 25.4 * 72, 1.0);
            EXPECT_EQ(page.dpiX, c.dpi);
            const QImage& inked = page.image;
            const std::vector<Decoded> zbar = DecodeImage(inked);
            ASSERT_EQ(zbar.size(), 1u);
            EXPECT_EQ(zbar[0].data, Serial(10 + static_cast<int>(i)));
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(inked));
            ASSERT_EQ(zxing.size(), 1u);
            EXPECT_EQ(zxing[0].text, Serial(10 + static_cast<int>(i)));
        }
    }
}

} // namespace
