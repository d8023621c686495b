// Print runs whose texts come from a list: as many sheets as the rows fill,
// the series untouched, and a row the symbology cannot carry refused by its
// line before anything prints.
#include "tests/app/runs/LabelRunFixture.h"

#include "platform/SysUtils.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace app;
using namespace labelrun_test;

namespace {

// Reads the text as if it were a file called items.csv, the name that error messages quote, and
// takes the labels from the sku column. QBuffer works on the byte array it is given without
// copying it, so bytes must outlive buffer.
std::vector<TListRow> Rows(const char* csv) {
    QByteArray bytes(csv);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TListOptions options;
    options.Column = "sku";
    return ReadLabelList(buffer, "items.csv", options);
}

} // namespace

// With a list set, the sheet count follows from the rows: three labels at two a sheet round up to
// 2 sheets, and pageNo is ignored.
TEST_F(LabelRunTest, ARunOfListRowsFillsTheSheetsItNeedsAndLeavesTheSeries) {
    // A header, quoted fields with a comma and a doubled quote, an empty line.
    const char* csv = "name,sku\n"
                      "\"Bolt, M4\",BOLT-M4\n"
                      "\n"
                      "\"Nut \"\"square\"\"\",NUT-SQ\n"
                      "Washer,WASH-8\n";
    std::vector<TListRow> rows = Rows(csv);
    ASSERT_EQ(rows.size(), 3u);
    sheet.row = 1;
    sheet.col = 2;    // two labels a sheet: three rows take two sheets
    sheet.pageNo = 7; // the list decides how many
    run.SetList(rows, "items.csv");
    run.SetDotsPerInch(300);
    run.SetCentred(true);
    run.PrepareRun(sheet);
    EXPECT_EQ(run.SheetCount(), 2);
    EXPECT_EQ(run.LabelCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    document.SetPaperSize(TZrPaperSize::A4);
    {
        // The job is finished and destroyed in its own scope before the PDF is opened for reading.
        TZrPrintJob job({TZrPrintTarget::PdfFile, pdf.toStdString()}, document, 300);
        ASSERT_TRUE(run.PrintRun(document, job, font));
        job.Finish();
    }
    EXPECT_EQ(run.WorkPrefix(), "KORVA-");
    EXPECT_EQ(run.RunningNumber(), 10) << "a list does not move the series";
    EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 2);
    const std::vector<QImage> pages = testsupport::RasterisePdf(pdf, 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> read;
    for (const QImage& page : pages)
        for (const testsupport::Decoded& d : testsupport::DecodeImage(page)) read.push_back(d.data);
    // The decoder's order within a page is not relied on, so the texts are sorted and compared
    // with an alphabetical list.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{"BOLT-M4", "NUT-SQ", "WASH-8"}));
}

TEST_F(LabelRunTest, ARowTheSymbologyCannotCarryIsRefusedByItsLine) {
    const std::optional<int> ean13 = FormatOfName("EAN-13");
    ASSERT_TRUE(ean13);
    sheet.codeFormat = static_cast<std::int16_t>(*ean13);
    const std::vector<TListRow> rows = Rows("sku\n4006381333931\n\n12345678901234\n");
    run.SetList(rows, "items.csv");
    run.SetDotsPerInch(300);
    run.PrepareRun(sheet);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    try {
        TZrPrintJob job({TZrPrintTarget::PdfFile, pdf.toStdString()}, document, 300);
        // The throw skips Finish and destroys the job on the way to the handler. No PDF may exist
        // afterwards, although the first row is a valid code.
        run.PrintRun(document, job, font);
        job.Finish();
        ADD_FAILURE() << "printed";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Line 4 of items.csv: Invalid Text len (EAN13) (Barcode, line 83)");
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));

    run.SetList(std::vector<TListRow>{}, "empty.csv");
    // Preparing an empty list is accepted; the refusal comes from CheckRun, and it names the list.
    run.PrepareRun(sheet);
    TRunReport report;
    try {
        run.CheckRun(font, report);
        ADD_FAILURE() << "an empty list was accepted";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "The list empty.csv has no labels to print: nothing is printed");
    }
}
