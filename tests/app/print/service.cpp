// The print service's destinations through a private CUPS scheduler: the
// queue by the spooler's name, the resolution, and whose correction a
// print takes.
#include "app/print/PrintService.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace app;

namespace {

// Checks how a print's target and options become a destination, which paper a queue offers for a
// sheet, and how an outcome is worded for the user. ResolveDestination comes first in the
// scheduler tests, since QueuePaper takes the destination it returns. Those tests share the queue
// named here and add a second one from a PPD where a resolution and a paper are needed. The
// sentence test uses no scheduler: it fills outcomes and destinations by hand.
constexpr const char* Queue = "vantrel-service";

class PrintService : public testsupport::PrivateQueueTest<> {
protected:
    PrintService() : PrivateQueueTest(Queue) {}
};

TEST_F(PrintService, TheDestinationTakesItsResolutionAndItsOwnCorrection) {
    ASSERT_TRUE(cups->AddQueueWithPpd("vantrel-label", testsupport::LabelPrinterPpd)) << cups->Reason();
    TPrintOptions kept;
    // Two of the expected resolutions rest on this value: that of a PDF file and that of a queue
    // which names none. The label printer's 203 comes from its queue instead, and an explicit dpi
    // of 300 goes before that.
    kept.pdfDpi = 450;
    // The two queues get different numbers, so the calibration that comes back shows whose entry
    // was looked up.
    kept.calibrations[Queue] = {1, 2, 100};
    kept.calibrations["vantrel-label"] = {-1, 0, 101};
    TPrintOptions given = kept;
    // A given offset replaces only the first two numbers of the queue's entry: {1, 2, 100} becomes
    // {3, 4, 100}.
    given.offset = {3, 4};
    TPrintOptions asked = kept;
    asked.dpi = 300;
    TPrintOptions pdfToo = given;
    pdfToo.calibratePdf = true;
    // A PDF destination is journalled under its absolute path, so the expected name is built from
    // the current directory, while the target says just "out.pdf".
    const std::string file = QDir::current().absoluteFilePath("out.pdf").toStdString();
    const struct {
        const char* what;
        TZrPrintTarget target;
        const TPrintOptions& options;
        std::string name;
        double dpi;
        TCalibration calibration;
    } cases[] = {
        {"the default queue, which says no resolution", {}, kept, Queue, 450, {1, 2, 100}},
        {"a correction given over the queue's", {TZrPrintTarget::Queue, Queue}, given, Queue, 450, {3, 4, 100}},
        {"a label printer", {TZrPrintTarget::Queue, "vantrel-label"}, kept, "vantrel-label", 203, {-1, 0, 101}},
        {"a resolution asked for", {TZrPrintTarget::Queue, "vantrel-label"}, asked, "vantrel-label", 300, {-1, 0, 101}},
        {"a PDF file, which no queue's correction reaches", {TZrPrintTarget::PdfFile, "out.pdf"}, given, file, 450, {}},
        {"a PDF file calibrated as asked", {TZrPrintTarget::PdfFile, "out.pdf"}, pdfToo, file, 450, {3, 4, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TPrintDestination to = ResolveDestination(c.target, c.options);
        EXPECT_EQ(to.journalName, c.name);
        EXPECT_EQ(to.dotsPerInch, c.dpi);
        EXPECT_EQ(to.calibration, c.calibration);
        EXPECT_EQ(to.kind, c.target.kind == TZrPrintTarget::PdfFile ? TTargetKind::File : TTargetKind::Queue);
        // In the first row the target is empty, so this also checks that the default queue's name
        // was filled in.
        if (to.kind == TTargetKind::Queue) {
            EXPECT_EQ(to.target.name, c.name);
        }
    }
    // An unknown queue is an error; the print does not fall back to the default one.
    EXPECT_THROW(ResolveDestination({TZrPrintTarget::Queue, "no-such-queue"}, kept), vcl::EPrinter);
    EXPECT_TRUE(cups->RemoveQueue("vantrel-label"));
}

TEST_F(PrintService, AJobTakesTheQueuesOwnPaperOrNone) {
    ASSERT_TRUE(cups->AddQueueWithPpd("vantrel-label", testsupport::LabelPrinterPpd)) << cups->Reason();
    const TPrintDestination label = ResolveDestination({TZrPrintTarget::Queue, "vantrel-label"}, {});
    // A4 as the PPD has it, 595 x 842 points, not 210 x 297 mm in points.
    const std::optional<TQueueMedia> a4 = QueuePaper(label, 210, 297);
    // 210 mm is 595.28 points and 297 mm is 841.89, so the match has to allow for the PPD's
    // rounding to 595 x 842.
    ASSERT_TRUE(a4.has_value());
    EXPECT_EQ(a4->name, "A4");
    EXPECT_EQ(a4->widthPt, 595);
    EXPECT_EQ(a4->heightPt, 842);
    try {
        QueuePaper(label, 215.9, 279.4);
        ADD_FAILURE() << "Letter on an A4 queue";
    } catch (const vcl::EPrinter& e) {
        EXPECT_EQ(e.Message(), "The queue \"vantrel-label\" offers no paper of 215.9 x 279.4 mm (it offers A4)");
    }
    // A raw queue and a PDF file say nothing: the page stays the sheet's.
    EXPECT_FALSE(QueuePaper(ResolveDestination({TZrPrintTarget::Queue, Queue}, {}), 215.9, 279.4).has_value());
    EXPECT_FALSE(QueuePaper(ResolveDestination({TZrPrintTarget::PdfFile, "out.pdf"}, {}), 100, 100).has_value());
    EXPECT_TRUE(cups->RemoveQueue("vantrel-label"));
}

// The window's sentence names the PDF file as the user gave it, the queue
// by the spooler's name, and says nothing printed of a cancelled run.
TEST(PrintSentence, SaysWhatWentWhereAndWhereTheSeriesGoesOn) {
    TPrintOutcome printed;
    printed.plan.labels = 3;
    // The prefix keeps its zero and the number follows unpadded: "K-0" and 4 read as K-04.
    printed.plan.next = {"K-0", 4};
    printed.summary = "3 labels, K-01 to K-03, on 1 sheet";
    TPrintOutcome unreported = printed;
    unreported.end.warning = "The report was not stored";
    TPrintOutcome cancelled = printed;
    cancelled.end.cancelled = true;
    TPrintDestination queue;
    queue.journalName = "Capture";
    TPrintDestination file;
    file.kind = TTargetKind::File;
    file.target = {TZrPrintTarget::PdfFile, "labels.pdf"};
    // Differs from the target's name on purpose: only the latter may appear in the sentence.
    file.journalName = "/somewhere/labels.pdf";
    const std::optional<TNumbering> none, elsewhere = TNumbering{"K-0", 1};
    const std::string left = "Another program printed from the series: this print went on from K-01, where it left it.";
    const struct {
        const TPrintOutcome& out;
        const TPrintDestination& to;
        const std::optional<TNumbering>& elsewhere;
        std::string said;
    } cases[] = {
        {printed, queue, none,
         "Printed 3 labels, K-01 to K-03, on 1 sheet to queue Capture; the series goes on at K-04."},
        {printed, file, none,
         "Printed 3 labels, K-01 to K-03, on 1 sheet to the PDF file labels.pdf; the series goes on at K-04."},
        {printed, queue, elsewhere,
         left + " Printed 3 labels, K-01 to K-03, on 1 sheet to queue Capture; the series goes on at K-04."},
        {unreported, queue, none,
         "Printed 3 labels, K-01 to K-03, on 1 sheet to queue Capture; the series goes on at K-04. The report was not "
         "stored"},
        {cancelled, queue, elsewhere, left},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintedSentence(c.out, c.to, c.elsewhere), c.said);
}

} // namespace
