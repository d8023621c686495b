// Print jobs through a private CUPS scheduler: the stored jobs are
// rasterised and their symbols decoded where they were placed.
#include "app/preview/ZrPreview.h"
#include "app/sheet/CupsLookup.h"
#include "app/sheet/PrintJob.h"
#include "platform/SysUtils.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/SymbolDecode.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace app;
using testsupport::PrivateCups;

namespace {

constexpr const char* Queue = "vantrel-test";

// A Code 39 label as the label runs make it: a recording of the symbol,
// bars starting at the graphic's corner.
std::shared_ptr<TZrRecordedGraphic> Code39Label(const std::string& text) {
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode39);
    bc.SetModul(2);
    bc.SetHeight(60);
    bc.SetText(text);
    vcl::RecordingCanvas rec;
    bc.DrawBarcode(rec);
    return std::make_shared<TZrRecordedGraphic>(std::move(rec), bc.GetWidth(), bc.Height() + 1);
}

// Bounding box of the dark pixels, in millimetres at dpi.
QRectF DarkBoxMm(const QImage& image, double dpi) {
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    int minX = g.width(), minY = g.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (line[x] < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0) return {};
    const double mm = 25.4 / dpi;
    return QRectF(QPointF(minX * mm, minY * mm), QPointF((maxX + 1) * mm, (maxY + 1) * mm));
}

class PrintJobTest : public testsupport::PrivateQueueTest<::testing::Test> {
protected:
    PrintJobTest() : PrivateQueueTest(Queue) {}
    void SetUp() override {
        PrivateQueueTest::SetUp();
        if (!Ready()) return;
        submittedBefore = cups->SubmittedJobCount();
    }
    // No job beyond those counted: the scheduler's own control files show
    // any job that reached it, stored or not.
    void ExpectNoNewJob() {
        EXPECT_FALSE(cups->WaitForStoredJobs(1, std::chrono::milliseconds(1500)));
        EXPECT_EQ(cups->SubmittedJobCount(), submittedBefore);
    }

    int submittedBefore = 0;
};

TEST_F(PrintJobTest, TwoPagesPrintAsOneNamedA4JobWithSymbolsWherePlaced) {
    struct Placement {
        const char* text;
        double x, y; // mm
    };
    const Placement placed[] = {{"PAGE-ONE", 30.0, 40.0}, {"P2-77", 120.5, 210.25}};

    TZrPreview preview;
    preview.SetTitle("<document>");
    preview.SetPaperSize(TZrPaperSize::A4);
    std::vector<QSizeF> sizesMm;
    for (int i = 0; i < 2; ++i) {
        if (i > 0) preview.NewPage();
        auto label = Code39Label(placed[i].text);
        sizesMm.emplace_back(label->PixelWidth() * 25.4 / TZrDocument::ScreenPpi(),
                             label->PixelHeight() * 25.4 / TZrDocument::ScreenPpi());
        preview.Canvas().Draw(placed[i].x, placed[i].y, label, 1.0, TZrMeasurement::ZrMillimeters);
    }
    preview.Print();
    EXPECT_EQ(preview.PageCount(), 2); // the preview keeps what it printed

    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a second job would show now
    const auto jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(cups->SubmittedJobCount(), submittedBefore + 1);
    EXPECT_EQ(jobs[0].title, "<document>");
    ASSERT_EQ(jobs[0].data.rfind("%PDF", 0), 0u) << "the queue did not receive a PDF";

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("job.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jobs[0].data.data(), static_cast<qint64>(jobs[0].data.size()));
    }
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdf);
    ASSERT_EQ(info.pages, 2);
    ASSERT_EQ(info.sizes.size(), 2u);
    for (const QSizeF& s : info.sizes) {
        EXPECT_NEAR(s.width(), 595.28, 0.5);
        EXPECT_NEAR(s.height(), 841.89, 0.5);
    }

    const testsupport::ToolRun r = testsupport::RunTool("pdftoppm", {"-r", "300", "-png", pdf, tmp.filePath("page")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(placed[i].text);
        const QImage page(tmp.filePath(QString("page-%1.png").arg(i + 1)));
        ASSERT_FALSE(page.isNull());
        const auto found = testsupport::DecodeImage(page);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type, "CODE-39");
        EXPECT_EQ(found[0].data, placed[i].text);
        // Bars from the placed corner to the graphic's far edge.
        const QRectF box = DarkBoxMm(page, 300);
        EXPECT_NEAR(box.left(), placed[i].x, 0.5);
        EXPECT_NEAR(box.top(), placed[i].y, 0.5);
        EXPECT_NEAR(box.right(), placed[i].x + sizesMm[i].width(), 0.5);
        EXPECT_NEAR(box.bottom(), placed[i].y + sizesMm[i].height(), 0.5);
    }
}

TEST_F(PrintJobTest, AJobNotFinishedPrintsNothing) {
    TZrDocument document;
    document.SetPaperSize(TZrPaperSize::A4);
    TZrPrintJob job({}, document);
    for (int i = 0; i < 5; ++i) {
        document.Clear();
        document.Canvas().Draw(10, 10 + i, Code39Label("ABORT"), 1.0, TZrMeasurement::ZrMillimeters);
        job.AddPage(document.Page(0));
    }
    // Destroyed without Finish: discarded.
    {
        TZrPrintJob gone({TZrPrintTarget::Queue, Queue}, document);
        gone.AddPage(document.Page(0));
    }
    ExpectNoNewJob();
}

TEST_F(PrintJobTest, PagesAddedOneByOneArriveInOneJob) {
    TZrDocument document;
    document.SetTitle("stream");
    document.SetPaperSize(TZrPaperSize::A5);
    TZrPrintJob job({TZrPrintTarget::Queue, Queue}, document);
    for (int i = 0; i < 3; ++i) {
        document.Clear();
        document.Canvas().Draw(20, 20, Code39Label("S" + std::to_string(i)), 1.0, TZrMeasurement::ZrMillimeters);
        job.AddPage(document.Page(0));
    }
    job.Finish();
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const auto jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "stream");
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("job.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jobs[0].data.data(), static_cast<qint64>(jobs[0].data.size()));
    f.close();
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 3);
    ASSERT_FALSE(info.sizes.empty());
    EXPECT_NEAR(info.sizes[0].width(), 148 * 72 / 25.4, 0.5);
    EXPECT_NEAR(info.sizes[0].height(), 210 * 72 / 25.4, 0.5);
}

TEST_F(PrintJobTest, AQueueTellsItsDefaultResolution) {
    // A label printer's PPD: 203 dots per inch unless the job asks otherwise.
    ASSERT_TRUE(cups->AddQueueWithPpd("vantrel-label", testsupport::LabelPrinterPpd)) << cups->Reason();
    EXPECT_EQ(DefaultDotsPerInch({TZrPrintTarget::Queue, "vantrel-label"}), 203.0);
    // A raw queue says nothing; nor does a file.
    ASSERT_TRUE(cups->AddRawQueue("vantrel-raw")) << cups->Reason();
    EXPECT_EQ(DefaultDotsPerInch({TZrPrintTarget::Queue, "vantrel-raw"}), std::nullopt);
    const TPrinterQueue raw = LookUpQueue({TZrPrintTarget::Queue, "vantrel-raw"});
    EXPECT_TRUE(raw.raw);
    EXPECT_EQ(raw.dotsPerInch, std::nullopt);
    EXPECT_TRUE(raw.papers.empty());
    EXPECT_TRUE(cups->RemoveQueue("vantrel-raw"));
    EXPECT_EQ(DefaultDotsPerInch({TZrPrintTarget::PdfFile, "x.pdf"}), std::nullopt);
    // The queue by the spooler's name and its resolution, in one lookup.
    const TPrinterQueue label = LookUpQueue({TZrPrintTarget::Queue, "vantrel-label"});
    EXPECT_EQ(label.name, "vantrel-label");
    EXPECT_EQ(label.dotsPerInch, 203.0);
    const TPrinterQueue byDefault = LookUpQueue({});
    EXPECT_EQ(byDefault.name, Queue);
    EXPECT_EQ(byDefault.dotsPerInch, 600.0);
    EXPECT_FALSE(byDefault.raw);
    EXPECT_FALSE(label.raw);
    EXPECT_THROW(LookUpQueue({TZrPrintTarget::Queue, "no-such-queue"}), vcl::EPrinter);
    EXPECT_TRUE(cups->RemoveQueue("vantrel-label"));
}

TEST_F(PrintJobTest, MissingPrintersRaiseBeforeAnyJob) {
    TZrPreview preview;
    preview.Canvas().Draw(10, 10, Code39Label("NONE"), 1.0, TZrMeasurement::ZrMillimeters);
    try {
        TZrPrintJob job({TZrPrintTarget::Queue, "no-such-queue"}, preview.Document());
        ADD_FAILURE() << "an unknown queue was accepted";
    } catch (const vcl::EPrinter& e) {
        EXPECT_NE(e.Message().find("no-such-queue"), std::string::npos) << e.Message();
    }

    ASSERT_TRUE(cups->RemoveQueue(Queue)) << cups->Reason();
    try {
        preview.Print();
        ADD_FAILURE() << "printed without a default printer";
    } catch (const vcl::EPrinter& e) {
        EXPECT_EQ(e.Message(), "There is no default printer currently selected");
    }
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.Page(0).objects.size(), 1u); // the pages stay
    ExpectNoNewJob();
}

TEST_F(PrintJobTest, PdfFileAppearsOnlyOnFinish) {
    QTemporaryDir dir;
    const QString target = dir.filePath("sheets.pdf");
    TZrDocument document;
    document.SetPaperSize(TZrPaperSize::Letter);
    {
        TZrPrintJob job({TZrPrintTarget::PdfFile, target.toStdString()}, document);
        document.Canvas().Draw(1, 1, Code39Label("PDF"), 1.0, TZrMeasurement::ZrInches);
        job.AddPage(document.Page(0));
        document.Clear();
        document.Canvas().Draw(2, 2, Code39Label("PDF2"), 1.0, TZrMeasurement::ZrInches);
        job.AddPage(document.Page(0));
        EXPECT_FALSE(QFile::exists(target));
        const mode_t oldMask = ::umask(022);
        job.Finish();
        ::umask(oldMask);
    }
    ASSERT_TRUE(QFile::exists(target));
    // A finished file is the user's document, not a private temporary.
    struct stat st {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Nothing else is left beside it, and no job went to the printer.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(target);
    EXPECT_EQ(info.pages, 2);
    ASSERT_FALSE(info.sizes.empty());
    EXPECT_NEAR(info.sizes[0].width(), 612, 0.5);
    EXPECT_NEAR(info.sizes[0].height(), 792, 0.5);
    ExpectNoNewJob();

    // An abandoned PDF leaves neither the file nor its temporary.
    const QString aborted = dir.filePath("aborted.pdf");
    {
        TZrPrintJob job({TZrPrintTarget::PdfFile, aborted.toStdString()}, document);
        job.AddPage(document.Page(0));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheets.pdf"});
}

TEST(PrintJob, PdfOfFullSheetsStaysWithinItsSizeBudget) {
    // 72 captioned Code 128 labels a sheet; a thousand-sheet run must stay
    // below 11 MB, so a sheet may take 11 KB.
    QTemporaryDir dir;
    const QString target = dir.filePath("sheets.pdf");
    TZrDocument document;
    document.SetPaperSize(TZrPaperSize::A4);
    TZrPrintJob job({TZrPrintTarget::PdfFile, target.toStdString()}, document);
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode128B);
    bc.SetHeight(37);
    bc.SetShowText(barcode::bcoCode);
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    const int sheets = 10;
    int number = 10;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        document.Clear();
        for (int row = 0; row < 18; ++row)
            for (int col = 0; col < 4; ++col) {
                bc.SetText(vcl::Format("KORVA-%04d", number++));
                vcl::RecordingCanvas rec;
                bc.DrawBarcode(rec);
                document.Canvas().Draw(10 + col * 50, 15.15 + row * 15,
                                       std::make_shared<TZrRecordedGraphic>(std::move(rec), 189, 56), 1.0,
                                       TZrMeasurement::ZrMillimeters);
            }
        job.AddPage(document.Page(0));
    }
    job.Finish();
    const qint64 bytes = QFile(target).size();
    ASSERT_GT(bytes, 0);
    EXPECT_LT(bytes / sheets, 11000) << bytes << " bytes for " << sheets << " sheets";
}

} // namespace
