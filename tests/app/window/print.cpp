// The window's print run through a private CUPS scheduler: one job holding
// every sheet, read back label by label, and the numbering written back.
#include "tests/app/window/FormFixture.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"

#include <QFile>
#include <QPushButton>

using testsupport::PrivateCups;

namespace {

constexpr const char* Queue = "vantrel-window";
constexpr int Dpi = 300;

std::vector<std::string> Series(int first, int count) {
    std::vector<std::string> texts;
    char buf[16];
    for (int n = first; n < first + count; ++n) {
        std::snprintf(buf, sizeof buf, "KORVA-%04d", n);
        texts.emplace_back(buf);
    }
    return texts;
}

class WindowPrint : public FormTest {
protected:
    static void SetUpTestSuite() { cups = new PrivateCups; }
    static void TearDownTestSuite() {
        delete cups;
        cups = nullptr;
    }
    void SetUp() override {
        FormTest::SetUp();
        VANTREL_REQUIRE_CUPS(*cups);
        ASSERT_TRUE(cups->AddQueue(Queue, true)) << cups->Reason();
        cups->ClearStoredJobs();
        submittedBefore = cups->SubmittedJobCount();
    }

    static PrivateCups* cups;
    int submittedBefore = 0;
};

PrivateCups* WindowPrint::cups = nullptr;

TEST_F(WindowPrint, TwoSheetsGoToTheDefaultQueueAsOneJobAndTheNumberingContinues) {
    auto form = NewForm();
    SetText(*form, "pageNo", "2");
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();

    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const auto jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "<document>");
    ASSERT_EQ(jobs[0].data.rfind("%PDF", 0), 0u) << "the queue did not receive a PDF";

    const QString pdf = Dir() + "/job.pdf";
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jobs[0].data.data(), static_cast<qint64>(jobs[0].data.size()));
    }
    const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdf);
    ASSERT_EQ(info.pages, 2);
    for (const QSizeF& size : info.sizes) { // A4 in points
        EXPECT_NEAR(size.width(), 595.3, 0.5);
        EXPECT_NEAR(size.height(), 841.9, 0.5);
    }
    const std::vector<QImage> pages = testsupport::RasterisePdf(pdf, Dpi);
    ASSERT_EQ(pages.size(), 2u);
    testsupport::ExpectLabelsAtCells(pages[0], Dpi, {}, Series(10, 72));
    testsupport::ExpectLabelsAtCells(pages[1], Dpi, {}, Series(82, 72));

    // The next print starts where this one stopped.
    EXPECT_EQ(Text(*form, "value"), "154");
    EXPECT_EQ(Text(*form, "barcodeText"), "KORVA-");
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0225"); // last cell of the new preview
}

TEST_F(WindowPrint, WithoutADefaultQueueNothingIsPrintedAndTheBoxesStay) {
    ASSERT_TRUE(cups->RemoveQueue(Queue)) << cups->Reason();
    auto form = NewForm();
    SetText(*form, "pageNo", "2");
    Child<QPushButton>(*form, "print")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "There is no default printer currently selected.");
    EXPECT_FALSE(cups->WaitForStoredJobs(1, std::chrono::milliseconds(1500)));
    EXPECT_EQ(cups->SubmittedJobCount(), submittedBefore);
    EXPECT_EQ(Text(*form, "value"), "10");
    EXPECT_EQ(Text(*form, "barcodeText"), "KORVA-");
}

} // namespace
