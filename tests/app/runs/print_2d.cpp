// Sheets of 2D codes through the private print spooler: a QR Code carries
// the content its template makes of the serial, while the caption shows the
// serial itself.
#include "tests/app/runs/LabelRunFixture.h"

#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SymbolDecode.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

using namespace app;
using namespace labelrun_test;

namespace {

// A name that FormatOfName does not know is recorded as a failure, but value_or lets the test run
// on with item 0 instead of reading an empty optional.
int ItemOf(const char* name) {
    const std::optional<int> item = FormatOfName(name);
    EXPECT_TRUE(item) << name;
    return item.value_or(0);
}

} // namespace

TEST_F(LabelRunTest, QrSheetsThroughTheSpoolerCarryTheirUrlAndShowTheirSerial) {
    testsupport::PrivateCups cups;
    VANTREL_REQUIRE_CUPS(cups);
    ASSERT_TRUE(cups.AddQueue("vantrel-2d", true)) << cups.Reason();

    sheet.codeFormat = static_cast<std::int16_t>(ItemOf("QR Code"));
    // Two sheets of 9 rows by 5 columns make 90 labels, which is why the running number ends at 10
    // + 90. The grid is 5 + 5 x 40 = 205 mm wide and 5 + 9 x 30 = 275 mm high, so it fits on A4's
    // 210 x 297 mm.
    sheet.pageNo = 2;
    sheet.row = 9;
    sheet.col = 5;
    sheet.cellWidth = 40;
    sheet.cellHeight = 30;
    sheet.topMargin = 5;
    sheet.leftMargin = 5;
    TZintDesign design;
    design.content = "https://example.com/asset/{serial}";
    run.SetZintDesign(design);
    run.SetCentred(true);
    const int dpi = 300;
    run.SetDotsPerInch(dpi);
    document.SetPaperSize(TZrPaperSize::A4);
    run.PrepareRun(sheet);
    {
        TZrPrintJob job({TZrPrintTarget::Queue, "vantrel-2d"}, document, dpi);
        ASSERT_TRUE(run.PrintRun(document, job, font));
        job.Finish();
    }
    EXPECT_EQ(run.RunningNumber(), 10 + 90);
    // The spooler works in a process of its own, so the job may arrive some time after Finish
    // returns.
    ASSERT_TRUE(cups.WaitForStoredJobs(1, std::chrono::seconds(30)));
    const std::vector<testsupport::StoredJob> jobs = cups.StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("qr.pdf");
    {
        // The inner block closes the file, which flushes its buffer before the rasteriser opens it
        // by path.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jobs[0].data.data(), static_cast<qint64>(jobs[0].data.size()));
    }
    const std::vector<QImage> pages = testsupport::RasterisePdf(pdf, dpi);
    ASSERT_EQ(pages.size(), 2u);
    const double dotsPerMm = dpi / 25.4;
    for (int p = 0; p < 2; ++p) {
        // The first sheet holds KORVA-0010 to KORVA-0054 and the second starts at 10 + 45 = 55.
        const std::vector<std::string> serials = Series("KORVA-", 10 + 45 * p, 45);
        const QImage page = pages[p].convertToFormat(QImage::Format_Grayscale8);
        for (int i = 0; i < 45; ++i) {
            // Labels run along the rows: i = 7 is column 2, row 1, so its cell starts 85 mm across
            // and 35 mm down, at dot (1003, 413) for 300 dpi.
            const QRect cell(int((5 + 40 * (i % 5)) * dotsPerMm), int((5 + 30 * (i / 5)) * dotsPerMm),
                             int(40 * dotsPerMm), int(30 * dotsPerMm));
            // The 50 white dots on each side give the decoder a quiet zone even where the symbol
            // lies close to the cell's edge.
            QImage crop(cell.width() + 100, cell.height() + 100, QImage::Format_Grayscale8);
            crop.fill(Qt::white);
            // The temporary painter ends with this statement, so nothing is still painting on the
            // crop when it is decoded.
            QPainter(&crop).drawImage(50, 50, page.copy(cell));
            const auto found = testsupport::DecodeImage(crop);
            ASSERT_EQ(found.size(), 1u) << serials[i];
            EXPECT_EQ(found[0].type, "QR-Code");
            EXPECT_EQ(found[0].data, "https://example.com/asset/" + serials[i]);
        }
    }
    // The captions are the serials, as text.
    const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {"-enc", "Latin1", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const std::string& serial : Series("KORVA-", 10, 90))
        EXPECT_NE(text.out.find(serial), std::string::npos) << serial;
    EXPECT_EQ(text.out.find("https://"), std::string::npos) << "the content is the bars', not the caption's";
}

TEST_F(LabelRunTest, LibzintsRefusalsNameTheLabelAndATemplateNeedsItsSerial) {
    sheet.codeFormat = static_cast<std::int16_t>(ItemOf("GS1-128"));
    run.SetDotsPerInch(300);
    TZintDesign design;
    design.content = "(01)09501101530003(21){serial}"; // a GTIN and the serial as its serial number
    run.SetZintDesign(design);
    run.SetCentred(true);
    sheet.cellWidth = 100;
    sheet.col = 2;
    run.PrepareRun(sheet);
    TRunReport report;
    EXPECT_NO_THROW(run.CheckRun(font, report));

    // The thirteen digits before the check digit, weighted 3 and 1 in turn, add up to 47, so only
    // a 3 brings the total to a multiple of ten.
    design.content = "(01)09501101530004(21){serial}"; // a wrong check digit
    run.SetZintDesign(design);
    run.PrepareRun(sheet);
    try {
        run.CheckRun(font, report);
        ADD_FAILURE() << "a wrong GS1 check digit was accepted";
    } catch (const vcl::Exception& e) {
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning of the message and leaves libzint's own wording after it open.
        EXPECT_EQ(std::string(e.what()).rfind("The label \"KORVA-0010\": GS1-128: ", 0), 0u) << e.what();
    }

    // Without {serial} in the template each label would carry the same content, so the check has
    // to throw.
    design.content = "https://example.com/asset";
    run.SetZintDesign(design);
    run.PrepareRun(sheet);
    EXPECT_THROW(run.CheckRun(font, report), vcl::Exception);
}

// A QR Code narrower than its caption, at its cell's left edge: the caption
// starts at the edge and the symbol moves right by what the caption reaches
// past it; no caption is cut. Measured in the raster, where pdftotext would
// still find a cut text whole.
TEST_F(LabelRunTest, CaptionsWiderThanTheirQrCodePrintWhole) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("captions.pdf");
    sheet.codeFormat = static_cast<std::int16_t>(ItemOf("QR Code"));
    sheet.row = 3;
    sheet.col = 4;
    sheet.cellHeight = 20;
    TZintDesign design;
    design.moduleMm = 0.3; // 21 modules: 6.3 mm, under half the caption
    run.SetZintDesign(design);
    const int dpi = 300;
    run.SetDotsPerInch(dpi);
    document.SetPaperSize(TZrPaperSize::A4);
    run.PrepareRun(sheet);
    {
        TZrPrintJob job({TZrPrintTarget::PdfFile, pdf.toStdString()}, document, dpi);
        TRunReport report;
        ASSERT_TRUE(run.PrintRun(document, job, font, {}, &report));
        job.Finish();
        EXPECT_TRUE(report.Empty()) << report.Lines().front();
    }
    const std::vector<QImage> pages = testsupport::RasterisePdf(pdf, dpi);
    ASSERT_EQ(pages.size(), 1u);
    vcl::TFont caption = font;
    caption.Height = static_cast<int>(std::lround(font.Height * dpi / 96.0));
    const std::vector<std::string> texts = Series("KORVA-", 10, 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(texts[i]);
        const int row = i / 4, column = i % 4;
        const QRect cellDots =
            testsupport::DotsOf(sheet.leftMargin + column * sheet.cellWidth, sheet.topMargin + row * sheet.cellHeight,
                                sheet.cellWidth, sheet.cellHeight, dpi);
        // The caption below the symbol: the cell's rows past 7 mm.
        const QRect below = cellDots.adjusted(0, testsupport::DotsOf(0, 0, 0, 7, dpi).height(), 0, 0);
        const QRect ink = testsupport::InkBox(pages[0], below);
        const int advance = vcl::QtTextWidth(caption, texts[i]);
        // Its ink is the advance less the side bearings of two letters.
        EXPECT_GE(ink.width(), advance * 9 / 10) << "ink " << ink.width() << " of " << advance;
        EXPECT_GE(ink.left(), cellDots.left());
        // And the symbol still reads.
        const std::vector<testsupport::Decoded> read = testsupport::DecodeArea(pages[0], cellDots);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].data, texts[i]);
    }
}
