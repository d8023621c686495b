// ZPL label formats read back as a printer would burn them: the ^GF graphic
// parsed into dots by a reader of our own, every label decoded by two
// decoders to its caption, and the compression's edge cases dot for dot.
#include "app/sheet/Zpl.h"
#include "platform/Units.h"
#include "tests/app/runs/LabelRunFixture.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZplReader.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>

#include <random>

using namespace app;
using namespace labelrun_test;
using namespace testsupport;

namespace {

// Rows that end in zeros, in ones, repeat, fill exactly, and runs longer
// than one count letter can say: the dots come back as they were.
TEST(Zpl, TheGraphicCarriesEveryDotThroughItsCompression) {
    std::mt19937 random(9100);
    for (const QSize size : {QSize(1, 1), QSize(8, 3), QSize(203, 17), QSize(3300, 40)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < size.height(); ++y) {
            const int kind = y % 5;
            for (int x = 0; x < size.width(); ++x) {
                const bool dark = kind == 0   ? false                 // blank row
                                  : kind == 1 ? x > size.width() / 3  // ends in ones
                                  : kind == 2 ? (x / 7) % 2 == 0      // bars
                                  : kind == 3 ? random() % 3 == 0     // noise
                                              : x < size.width() - 1; // all but the last
                if (dark) image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
        const std::vector<ZplFormat> labels = ReadZpl(ZplLabel(image));
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_TRUE(labels[0].error.empty()) << labels[0].error;
        EXPECT_EQ(labels[0].width, size.width());
        EXPECT_EQ(labels[0].length, size.height());
        EXPECT_TRUE(labels[0].dots == image) << "the dots differ";
    }
}

// A sheet of labels drawn at a label printer's 203 dpi, one format per
// page: each label reads to its caption with zbar and with zxing.
TEST(Zpl, EveryLabelOfTheFormatDecodesToItsCaptionWithTwoDecoders) {
    struct TRun : LabelRunTest {
        using LabelRunTest::LabelRunTest;
        void TestBody() override {}
    } t;
    t.sheet.pageSize = 3; // A6, about a 4x6 in roll label
    t.sheet.row = 3;
    t.sheet.col = 1;
    t.sheet.topMargin = 5;
    t.sheet.leftMargin = 8;
    t.sheet.cellHeight = 45;
    t.sheet.cellWidth = 89;
    t.document.SetPaperSize(TZrPaperSize::A6);
    t.run.SetDotsPerInch(203);
    t.run.SetCentred(true);
    t.Preview();
    const std::vector<std::string> captions = LabelTexts(t.document.Page(0));
    ASSERT_EQ(captions.size(), 3u);
    const QImage dots = PageDots(t.document.Page(0), 105, 148, 203);
    const std::vector<ZplFormat> labels = ReadZpl(ZplLabel(dots));
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_TRUE(labels[0].error.empty()) << labels[0].error;
    EXPECT_EQ(labels[0].width, 839); // 105 mm at 203 dpi
    EXPECT_EQ(labels[0].length, 1183);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(captions[i]);
        const QRect cell = DotsOf(8, 5 + 45.0 * static_cast<double>(i), 89, 45, 203);
        const std::vector<Decoded> zbar = DecodeArea(labels[0].dots, cell);
        ASSERT_EQ(zbar.size(), 1u);
        EXPECT_EQ(zbar[0].data, captions[i]);
        QImage alone(cell.size() + QSize(80, 80), QImage::Format_RGB32);
        alone.fill(Qt::white);
        QPainter(&alone).drawImage(40, 40, labels[0].dots.copy(cell));
        const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(alone);
        ASSERT_EQ(zxing.size(), 1u);
        EXPECT_EQ(zxing[0].text, captions[i]);
    }
}

// A page whose sides fall on half a dot (39.37 and 41.91 mm at 150 dpi)
// is as many dots as the run that drew it counts (vcl::MmToDots): the
// product with dots per mm rounds those halves the other way.
TEST(Zpl, ThePageHasTheDotsTheRunCounts) {
    const QImage dots = PageDots(TZrPage{}, 39.37, 41.91, 150);
    EXPECT_EQ(dots.width(), vcl::MmToDots(39.37, 150));
    EXPECT_EQ(dots.height(), vcl::MmToDots(41.91, 150));
}

} // namespace
