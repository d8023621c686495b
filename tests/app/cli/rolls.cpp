// vantrel print on rolls of single labels: a template whose paper is one
// label prints a page a label at the label's size, and the driver of a
// thermal printer (the CUPS sample Dymo and Zebra drivers, through their
// real filter chain) receives each label unscaled, decoding to its caption.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/DriverRaster.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>
#include <QTransform>

#include <chrono>
#include <cmath>
#include <regex>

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

// The rows of the image that hold ink, as runs [first, last].
std::vector<std::pair<int, int>> InkBands(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < grey.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < grey.width() && !ink; ++x) ink = grey.pixelColor(x, y).value() <= 127;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

struct RollCase {
    const char* ppd;
    const char* templateName;
    double widthMm, heightMm; // the paper as the printer feeds it
    int dpi;
    const char* media; // as the queue names the label's size; none: the job's own
    const char* turn;  // --turn; none: the template's default
    int turned;        // degrees the label comes out turned clockwise
};

// Each label a page of the label's own size, unscaled through the driver:
// turned back by its turn, its bars read across with two decoders and its
// caption lies under the bars, so that it reads along them.
TEST(PrintRolls, EachLabelIsAPageOfItsSizeThatTheThermalDriverGetsUnscaled) {
    const RollCase cases[] = {
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, nullptr, nullptr, 90},
        {"zebra", "Roll 57x32mm", 57, 32, 300, nullptr, nullptr, 0},
        {"zebra", "Roll 57x32mm", 57, 32, 300, nullptr, "180", 180},
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, nullptr, "0", 0},
        {"dymo", "Roll 2.25x4in", 57.15, 101.6, 300, "w162h288", nullptr, 90},
        {"dymo", "Dymo 99010", 28.58, 88.9, 300, "w81h252", nullptr, 90},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " turned " + std::to_string(c.turned));
        QTemporaryDir dir;
        QStringList args = {"print", "--template",           c.templateName, "--labels", "3",
                            "--dpi", QString::number(c.dpi), "--centre",     "--pdf",    "roll.pdf"};
        if (c.turn) args << "--turn" << c.turn;
        clitest::Outcome o = RunVantrel(args, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        // One label a page: its pages are its labels, not sheets.
        EXPECT_NE(o.err.find("3 labels, KORVA-0010 to KORVA-0012 to roll.pdf"), std::string::npos) << o.err;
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
            const QImage label = page.image.transformed(QTransform().rotate(-c.turned));
            const std::vector<Decoded> zbar = DecodeImage(label);
            ASSERT_EQ(zbar.size(), 1u);
            EXPECT_EQ(zbar[0].data, Serial(10 + static_cast<int>(i)));
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(label));
            ASSERT_EQ(zxing.size(), 1u) << "no symbol across the label turned back";
            EXPECT_EQ(zxing[0].text, Serial(10 + static_cast<int>(i)));
            // Bars, then a gap, then the caption's line below them.
            const std::vector<std::pair<int, int>> bands = InkBands(label);
            ASSERT_EQ(bands.size(), 2u);
            EXPECT_GT(bands[0].second - bands[0].first, 2 * (bands[1].second - bands[1].first)) << "bars over caption";
        }
    }
}

// A turn is a quarter or a half (a sheet's labels turn in their cells:
// tests/app/cli/turned_sheets.cpp).
TEST(PrintRolls, ATurnIsAQuarterOrAHalf) {
    QTemporaryDir dir;
    for (const QStringList& refused :
         {QStringList{"--turn", "45", "--template", "Roll 4x6in"}, QStringList{"--turn", "270"}}) {
        const clitest::Outcome o = RunVantrel(QStringList{"print", "--pdf", "no.pdf"} + refused, dir.path());
        EXPECT_EQ(o.exitCode, 2) << refused.join(' ').toStdString() << ": " << o.err;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
}

// Through a private queue of the CUPS sample Zebra driver, its real filter
// chain and its own ZPL: the stored job has a label a page, each page the
// label's size in the driver's dots.
class RollToZebraQueue : public PrivateQueueTest<::testing::Test> {
protected:
    RollToZebraQueue() : PrivateQueueTest("vantrel-raw") {}
};

TEST_F(RollToZebraQueue, TheDriverGetsALabelAPageAtTheLabelsSize) {
    QFile ppd(SamplePpd("zebra"));
    ASSERT_TRUE(ppd.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cups->AddQueueWithPpd("zebra", ppd.readAll().toStdString())) << cups->Reason();
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--template", "Roll 4x6in", "--labels", "2", "--printer", "zebra"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(120)));
    const std::string data = cups->StoredJobs().at(0).data;
    // The driver stores each page as a graphic: its bytes in all and a row's.
    std::vector<std::pair<int, int>> sizes;
    const std::regex graphic(R"(~DGR:CUPS\.GRF,(\d+),(\d+),)");
    for (auto m = std::sregex_iterator(data.begin(), data.end(), graphic); m != std::sregex_iterator(); ++m) {
        const int rowBytes = std::stoi((*m)[2]);
        sizes.emplace_back(rowBytes, std::stoi((*m)[1]) / std::max(rowBytes, 1));
    }
    ASSERT_EQ(sizes.size(), 2u) << data.substr(0, 400);
    for (const auto& [rowBytes, rows] : sizes) {
        EXPECT_EQ(rowBytes, (4 * 203 + 7) / 8);
        EXPECT_NEAR(rows, 6 * 203, 2);
    }
    EXPECT_TRUE(cups->RemoveQueue("zebra"));
}

} // namespace
