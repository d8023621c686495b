// Print runs into PDF files: every cell of every sheet, one job, nothing
// printed on an error or a cancel. Printed sheets are rasterised and read
// back with zbar.
#include "tests/app/label_run_fixture.h"

#include "platform/SysUtils.h"
#include "tests/support/SymbolDecode.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace app;
using namespace labelrun_test;

namespace {

// The crops and corner checks below use PxPerMm, about 11.8 pixels, on pages rendered at the
// default Dpi, so the two have to stay tied.
constexpr int Dpi = 300;
constexpr double PxPerMm = Dpi / 25.4;

// Every page of the PDF as a grey image.
std::vector<QImage> Rasterise(const QString& pdf, int dpi = Dpi) {
    // pdftoppm writes one PNG per page into a folder that lives only for this call, so the images
    // are loaded before it goes. A failed or overlong conversion records a test failure and
    // returns an empty list; callers therefore check the page count before they index.
    QTemporaryDir out;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", pdf, out.filePath("page")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QImage> pages;
    // pdftoppm pads the page numbers to one width, so sorting by name gives page order.
    for (const QFileInfo& f : QDir(out.path()).entryInfoList({"page*.png"}, QDir::Files, QDir::Name))
        pages.emplace_back(f.filePath());
    return pages;
}

bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return false;
    return true;
}

struct Placement {
    std::string text;
    double leftMm, topMm;
};

} // namespace

struct LabelPrintTest : LabelRunTest {
    // Members initialise in the order written: pdf needs dir, and target needs pdf. The folder
    // takes the PDF with it when the fixture is destroyed.
    QTemporaryDir dir;
    QString pdf = dir.filePath("run.pdf");
    TZrPrintTarget target{TZrPrintTarget::PdfFile, pdf.toStdString()};
    std::vector<Placement> placed;
    // Notes each label as it is placed: printed pages leave the preview.
    RunProgress collect = [this](int, int, int) {
        const TZrPlaced& last = preview.Page(preview.CurrentPage()).objects.back();
        placed.push_back({LabelText(last), last.leftMm, last.topMm});
        return true;
    };

    LabelPrintTest() { preview.SetPaperSize(TZrPaperSize::A4); }

    // As the window does: a preview run leaves the cell width, then the print.
    bool Print(const RunProgress& progress) {
        // The preview uses up numbers, so the second PrepareRun puts prefix and number back to the
        // sheet's; without it the print would go on where the preview ended.
        run.PrepareRun(sheet);
        run.PreviewRun(preview, font);
        run.PrepareRun(sheet);
        return run.PrintRun(preview, font, target, progress);
    }
};

TEST_F(LabelPrintTest, TwoSheetsPrintEveryLabelReadableAtItsCell) {
    sheet.pageNo = 2;
    int lastSheetsDone = -1, lastTotal = -1, lastLabels = -1;
    ASSERT_TRUE(Print([&](int done, int total, int labels) {
        lastSheetsDone = done, lastTotal = total, lastLabels = labels;
        return collect(done, total, labels);
    }));
    EXPECT_EQ(lastSheetsDone, 2);
    EXPECT_EQ(lastTotal, 2);
    // Two sheets of 18 rows and 4 columns make 144 labels, numbered 10 to 153, which leaves 154 as
    // the next number.
    EXPECT_EQ(lastLabels, 144);
    EXPECT_EQ(run.RunningNumber(), 154);
    EXPECT_EQ(run.WorkPrefix(), "KORVA-");
    EXPECT_FALSE(preview.Printing());

    std::vector<std::string> texts;
    for (const Placement& p : placed) texts.push_back(p.text);
    ASSERT_EQ(texts, Series("KORVA-", 10, 144));

    const std::vector<QImage> pages = Rasterise(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (int i = 0; i < 144; ++i) {
        const QImage& page = pages[i / 72];
        // Labels fill a sheet row by row. For i = 77 the page index is 1, r = 5 / 4 = 1 and c = 1,
        // so the symbol starts at x0 = 60 mm and y0 = 30.15 mm.
        const int r = i % 72 / 4, c = i % 4;
        const double x0 = c * 50 + 10.0, y0 = r * 15 + 15.15;
        // The cell with 3 mm before it (the label to the left ends 11 mm
        // earlier) and 1 mm above it, on a white ground with quiet zones.
        const QRect area(static_cast<int>((x0 - 3) * PxPerMm), static_cast<int>((y0 - 1) * PxPerMm),
                         static_cast<int>(50 * PxPerMm), static_cast<int>(15.5 * PxPerMm));
        // The crop reaches 47 mm to the right of the symbol's start and 14.5 mm below it, so it
        // stops short of the next column and the next row.
        const QImage crop = page.copy(area);
        QImage padded(crop.width() + 200, crop.height() + 200, QImage::Format_Grayscale8);
        padded.fill(Qt::white);
        // The temporary painter ends with this statement, so the image is complete before it is
        // decoded.
        QPainter(&padded).drawImage(100, 100, crop);
        const auto decoded = testsupport::DecodeImage(padded);
        ASSERT_EQ(decoded.size(), 1u) << texts[i];
        EXPECT_EQ(decoded[0].type, "CODE-128");
        EXPECT_EQ(decoded[0].data, texts[i]);

        // The first bar's top-left corner, where the cell starts.
        int firstX = -1, firstY = -1;
        // Columns are searched from the left until one holds a dark pixel, then that column from
        // the top. The decode above has proved that there is ink, so firstX is a valid column by
        // then.
        for (int x = 0; x < crop.width() && firstX < 0; ++x)
            for (int y = 0; y < crop.height(); ++y)
                if (qGray(crop.pixel(x, y)) < 128) {
                    firstX = x;
                    break;
                }
        for (int y = 0; y < crop.height() && firstY < 0; ++y)
            if (qGray(crop.pixel(firstX, y)) < 128) firstY = y;
        EXPECT_NEAR(area.left() + firstX, x0 * PxPerMm, 0.5 * PxPerMm) << texts[i];
        EXPECT_NEAR(area.top() + firstY, y0 * PxPerMm, 0.5 * PxPerMm) << texts[i];
    }
}

TEST_F(LabelPrintTest, PrintPlacesEveryCellAndKeepsThePreviewCellWidth) {
    sheet.col = 5; // the fifth column lies off the A4 paper
    run.PrepareRun(sheet);
    run.PreviewRun(preview, font);
    // The fifth column would start at 4 * 50 + 10 = 210 mm, the full width of A4, so the preview
    // keeps only 18 * 4 labels.
    ASSERT_EQ(preview.Page(0).objects.size(), 72u);

    sheet.cellWidth = 20; // the print keeps the 189 pixels the preview left
    run.PrepareRun(sheet);
    // PrintRun is called directly, because Print would run a preview first and so replace the cell
    // width under test.
    ASSERT_TRUE(run.PrintRun(preview, font, target, collect));
    ASSERT_EQ(placed.size(), 90u);
    for (int i = 0; i < 90; ++i) {
        EXPECT_EQ(placed[i].text, Series("KORVA-", 10 + i, 1)[0]);
        // Label 7 sits in column 2 of row 1: 2 * 20 + 10 = 50 mm from the left and 15 + 15.15 =
        // 30.15 mm from the top.
        EXPECT_DOUBLE_EQ(placed[i].leftMm, i % 5 * 20 + 10.0);
        EXPECT_DOUBLE_EQ(placed[i].topMm, i / 5 * 15 + 15.15);
    }
    EXPECT_EQ(cell.width, 189);
    EXPECT_EQ(cell.bitmap.width(), 189);
    EXPECT_EQ(run.RunningNumber(), 100);
}

TEST_F(LabelPrintTest, OverflowWhilePrintingAdvancesThePrefixForTheNextRun) {
    sheet.value = 9990;
    ASSERT_TRUE(Print(collect));
    ASSERT_EQ(placed.size(), 72u);
    EXPECT_EQ(placed[9].text, "KORVA-9999");
    EXPECT_EQ(placed[10].text, "LORVA-0001");
    EXPECT_EQ(run.WorkPrefix(), "LORVA-");
    // Ten labels use up 9990 to 9999. The number restarts at 1, not 0, so the other 62 take 0001
    // to 0062 and 63 comes next.
    EXPECT_EQ(run.RunningNumber(), 63);
}

TEST_F(LabelPrintTest, SheetsWithoutLabelsPrintBlankPages) {
    // No sheets, no rows or a negative column count place nothing and leave the number at 10. Zero
    // sheets still give one page; the other cases give one blank page per sheet.
    const struct {
        int pageNo, row, col;
        std::size_t pages;
    } cases[] = {{0, 18, 4, 1}, {1, 0, 4, 1}, {2, 18, -1, 2}};
    for (const auto& c : cases) {
        sheet.pageNo = c.pageNo;
        sheet.row = c.row;
        sheet.col = c.col;
        ASSERT_TRUE(Print(collect));
        EXPECT_TRUE(placed.empty());
        EXPECT_EQ(run.RunningNumber(), 10);
        const std::vector<QImage> pages = Rasterise(pdf, 50);
        ASSERT_EQ(pages.size(), c.pages) << c.pageNo << " " << c.row << " " << c.col;
        for (const QImage& page : pages) EXPECT_TRUE(IsBlank(page));
    }
}

TEST_F(LabelPrintTest, EngineErrorEndsTheRunAndPrintsNothing) {
    const struct {
        const char* prefix;
        int value;
        std::size_t placedBefore;
        const char* message;
    } cases[] = {
        {"korva-", 10, 0, "TKvBarcode:Code93 bad Data <korva-0010>"},
        // '9' advances to ':', which Code 93 cannot carry: the third label.
        {"9-", 9998, 2, "TKvBarcode:Code93 bad Data <:-0001>"},
    };
    for (const auto& c : cases) {
        sheet.codeFormat = 3;
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        sheet.pageNo = 2;
        placed.clear();
        // No preview runs here, so the test sets the cell width that a preview would have left.
        cell.width = 189;
        run.PrepareRun(sheet);
        try {
            run.PrintRun(preview, font, target, collect);
            ADD_FAILURE() << "no error for " << c.prefix;
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(placed.size(), c.placedBefore);
        EXPECT_FALSE(preview.Printing());
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.prefix;
    }
    EXPECT_EQ(run.RunningNumber(), 1); // restarted by the overflow, not advanced past the failed label
}

TEST_F(LabelPrintTest, CancelledRunPrintsNothing) {
    // Three sheets would take 216 labels. The callback refuses at label 100, on the second sheet
    // of 72, and must not be called again after that.
    sheet.pageNo = 3;
    int calls = 0;
    EXPECT_FALSE(Print([&](int, int, int labels) {
        ++calls;
        return labels < 100; // stops on the second sheet
    }));
    EXPECT_EQ(calls, 100);
    EXPECT_FALSE(preview.Printing());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The next run opens a job of its own.
    sheet.pageNo = 1;
    EXPECT_TRUE(Print({}));
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(LabelPrintTest, MissingPrinterAndBadCellsStopBeforeAnythingIsPlaced) {
    run.PrepareRun(sheet);
    run.PreviewRun(preview, font);
    ASSERT_EQ(preview.Page(0).objects.size(), 72u);

    run.PrepareRun(sheet);
    EXPECT_THROW(run.PrintRun(preview, font, {TZrPrintTarget::Queue, "vantrel-no-such-queue"}, collect),
                 vcl::EPrinter);
    // The preview's 72 labels are still there, so the missing queue has to be noticed before the
    // old pages are cleared.
    EXPECT_EQ(preview.Page(0).objects.size(), 72u);
    EXPECT_TRUE(placed.empty());

    sheet.cellHeight = 0;
    run.PrepareRun(sheet);
    try {
        run.PrintRun(preview, font, target, collect);
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception& e) {
        // The width of 189 is still the preview's, while the height comes from the sheet.
        EXPECT_STREQ(e.what(), "Cell size 189 x 0 pixels cannot hold a label");
    }
    EXPECT_EQ(preview.Page(0).objects.size(), 72u);
    EXPECT_FALSE(preview.Printing());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(run.RunningNumber(), 10);
}
