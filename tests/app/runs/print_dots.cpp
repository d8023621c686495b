// Print runs drawn for a printer's resolution: rasterised as a raster
// printer gets them (Ghostscript without anti-aliasing) and as a viewer
// shows them (poppler with it), every label reads back, and every bar and
// space is a whole number of modules of one width in dots.
#include "tests/app/runs/LabelRunFixture.h"

#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"

#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

#include <cmath>

using namespace app;
using namespace labelrun_test;

namespace {

// The item is an index into FormatItems, and zbarType is the name the decoder reports for that
// symbology. Googletest finds the PrintTo friend by argument-dependent lookup and shows the
// format's text in its messages.
struct Format {
    int item;
    const char* zbarType;
    friend void PrintTo(const Format& f, std::ostream* os) { *os << FormatItems[f.item]; }
};
// Items 0 and 1 share a decoder type, so the type check alone cannot tell them apart.
constexpr Format Formats[] = {{0, "CODE-128"}, {1, "CODE-128"}, {2, "CODE-39"}, {3, "CODE-93"}};

// Builds names such as Code39At300dpi. Googletest needs them to be unique and made of letters,
// digits and underscores. The array is indexed by item, so a format with an item above 3 needs a
// name added here.
std::string Name(const testing::TestParamInfo<std::tuple<Format, int>>& info) {
    const char* names[] = {"Code128", "EAN128", "Code39", "Code93"};
    return std::string(names[std::get<0>(info.param).item]) + "At" + std::to_string(std::get<1>(info.param)) + "dpi";
}

} // namespace

// Taking the parameter through WithParamInterface lets the fixture serve TEST_P and plain TEST_F
// cases alike, but a TEST_F case must not call GetParam.
struct DotsTest : LabelRunTest, testing::WithParamInterface<std::tuple<Format, int>> {
    QTemporaryDir dir;

    // Prints the sheet as the test has set it up, so changes to sheet and run settings must come
    // before the call. The file is named after the resolution: a second call at the same dpi
    // writes to the same path, and the first result must be rasterised by then.
    QString PrintAt(int dpi) {
        const QString pdf = dir.filePath(QString("dots-%1.pdf").arg(dpi));
        document.SetPaperSize(TZrPaperSize::A4);
        run.SetDotsPerInch(dpi);
        run.SetCentred(true);
        run.PrepareRun(sheet);
        TZrPrintJob job({TZrPrintTarget::PdfFile, pdf.toStdString()}, document, dpi);
        // An ASSERT macro returns without a value, which a function returning QString cannot do,
        // hence EXPECT.
        EXPECT_TRUE(run.PrintRun(document, job, font));
        job.Finish();
        return pdf;
    }
};

TEST_P(DotsTest, TwoSheetsPrintOnWholeDotsAndReadBackUnderBothRasterisers) {
    sheet.pageNo = 2;
    {
        const auto [format, dpi] = GetParam();
        sheet.codeFormat = static_cast<std::int16_t>(format.item);
        {
            const QString pdf = PrintAt(dpi);
            // The narrow module: the nearest whole number of dots to 1/96 inch.
            const int module = static_cast<int>(std::lround(dpi / 96.0));
            // 203, 300 and 600 dpi give 2.11, 3.125 and 6.25 dots, rounded to modules of 2, 3 and
            // 6.
            ASSERT_LE(std::abs(module - dpi / 96.0), 1.0);
            const double dotsPerMm = dpi / 25.4;
            for (const bool ghostscript : {true, false}) {
                const std::vector<QImage> pages = ghostscript ? testsupport::RasterisePdfWithGhostscript(pdf, dpi)
                                                              : testsupport::RasterisePdf(pdf, dpi);
                ASSERT_EQ(pages.size(), 2u);
                for (int p = 0; p < 2; ++p) {
                    const QImage page = pages[p].convertToFormat(QImage::Format_Grayscale8);
                    // A sheet holds 18 rows of 4 labels, so the second one starts at 10 + 72 = 82.
                    const std::vector<std::string> texts = Series("KORVA-", 10 + 72 * p, 72);
                    for (std::size_t i = 0; i < texts.size(); ++i) {
                        const int r = int(i) / 4, c = int(i) % 4;
                        const QRect cell(int((10 + 50 * c) * dotsPerMm), int((15.15 + 15 * r) * dotsPerMm),
                                         int(50 * dotsPerMm), int(5 * dotsPerMm)); // through the bars
                        const std::vector<int> widths = testsupport::ElementWidths(page, cell);
                        // Stopping here on a strip without a symbol also keeps min_element below
                        // from being dereferenced on an empty list.
                        ASSERT_GT(widths.size(), 20u) << texts[i];
                        if (!ghostscript) continue; // anti-aliased edges are grey: widths are a rasteriser's guess
                        for (std::size_t e = 0; e < widths.size(); ++e) {
                            // At 300 dpi the widths may be 3, 6, 9 or 12 dots; a 7 would mean that
                            // an edge missed the module grid.
                            EXPECT_EQ(widths[e] % module, 0) << texts[i] << " element " << e << ": " << widths[e];
                            EXPECT_LE(widths[e] / module, 4) << texts[i] << " element " << e;
                        }
                        // Whole multiples alone would also pass for a symbol drawn at twice the
                        // size, so the narrowest element must be exactly one module.
                        EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), module) << texts[i];
                    }
                    std::vector<std::string> read;
                    for (int i = 0; i < 72; ++i) {
                        const int r = i / 4, c = i % 4;
                        // Unlike the strip above, this takes the whole 15 mm cell, caption
                        // included.
                        const QRect area(int((10 + 50 * c) * dotsPerMm), int((15.15 + 15 * r) * dotsPerMm),
                                         int(50 * dotsPerMm), int(15 * dotsPerMm));
                        QImage crop(area.width() + 100, area.height() + 100, QImage::Format_Grayscale8);
                        crop.fill(Qt::white);
                        QPainter(&crop).drawImage(50, 50, page.copy(area));
                        const auto found = testsupport::DecodeImage(crop);
                        ASSERT_EQ(found.size(), 1u) << texts[i] << (ghostscript ? " (gs)" : " (poppler)");
                        EXPECT_EQ(found[0].type, format.zbarType);
                        read.push_back(found[0].data);
                    }
                    // The texts were collected in cell order, so this checks each label's place as
                    // well as its content.
                    EXPECT_EQ(read, texts);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DotsTest,
                         testing::Combine(testing::ValuesIn(Formats), testing::Values(203, 300, 600)), Name);

TEST_F(DotsTest, ABarWidthReductionOfOneDotThinsEveryBarByOneDot) {
    const int dpi = 300;
    sheet.row = 2;
    // Indexed by reduction, then label, then element.
    std::vector<std::vector<int>> widths[2];
    for (const int reduction : {0, 1}) {
        run.SetBarWidthReduction(reduction);
        const std::vector<QImage> pages = testsupport::RasterisePdfWithGhostscript(PrintAt(dpi), dpi);
        ASSERT_EQ(pages.size(), 1u);
        const QImage page = pages[0].convertToFormat(QImage::Format_Grayscale8);
        const double dotsPerMm = dpi / 25.4;
        for (int i = 0; i < 8; ++i)
            widths[reduction].push_back(testsupport::ElementWidths(
                page, QRect(int((10 + 50 * (i % 4)) * dotsPerMm), int((15.15 + 15 * (i / 4)) * dotsPerMm),
                            int(50 * dotsPerMm), int(5 * dotsPerMm))));
    }
    for (int i = 0; i < 8; ++i) {
        const std::vector<int>&plain = widths[0][i], &thinned = widths[1][i];
        // The loop below indexes both lists by the same element. With a module of 3 dots, a narrow
        // bar goes from 3 to 2 and a narrow space from 3 to 4, so their sum stays 6.
        ASSERT_EQ(plain.size(), thinned.size()) << i;
        // Bars on the even places, each a dot thinner; the space after it a dot wider.
        for (std::size_t e = 0; e < plain.size(); ++e)
            EXPECT_EQ(thinned[e], plain[e] + (e % 2 == 0 ? -1 : 1)) << "label " << i << " element " << e;
    }
}
