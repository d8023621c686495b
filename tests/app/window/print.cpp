// The window's print run through a private CUPS scheduler: one job holding
// every sheet, read back label by label, and the numbering written back.
#include "tests/app/window/FormFixture.h"
#include "tests/app/window/WindowChecks.h"
#include "tests/support/DriverRaster.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/ZplReader.h"

#include "app/settings/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

class WindowPrint : public testsupport::PrivateQueueTest<FormTest> {
protected:
    WindowPrint() : PrivateQueueTest(Queue) {}
    void SetUp() override {
        PrivateQueueTest::SetUp();
        if (!Ready()) return;
        submittedBefore = cups->SubmittedJobCount();
    }

    int submittedBefore = 0;
};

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

// A raw queue (a label printer without a driver) is sent ZPL by the
// window too, drawn at ZPL's 203 dpi: a PDF would print nothing there.
TEST_F(WindowPrint, ARawQueueIsSentZpl) {
    ASSERT_TRUE(cups->AddRawQueue("vantrel-window-raw", true)) << cups->Reason();
    auto form = NewForm();
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const auto jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].data.rfind("^XA", 0), 0u) << "the raw queue did not receive ZPL";
    const std::vector<testsupport::ZplFormat> formats = testsupport::ReadZpl(jobs[0].data);
    ASSERT_EQ(formats.size(), 1u);
    ASSERT_TRUE(formats[0].error.empty()) << formats[0].error;
    testsupport::ExpectLabelsAtCells(formats[0].dots, 203, {}, Series(10, 72));
    EXPECT_EQ(Text(*form, "value"), "82");
    EXPECT_TRUE(cups->RemoveQueue("vantrel-window-raw"));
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

// A queue whose printer cannot print within 6.35 mm of A4's sides: the
// print refuses the first column's labels by name, and at once and from
// then on the preview shows what it cannot print and marks those labels,
// saying why. The preview asks no scheduler before that.
TEST_F(WindowPrint, ThePreviewShowsWhatTheQueueCannotPrintOnceAPrintFoundIt) {
    std::string ppd = testsupport::LabelPrinterPpd;
    const std::string whole = "*ImageableArea A4/A4: \"0 0 595 842\"";
    ppd.replace(ppd.find(whole), whole.size(), "*ImageableArea A4/A4: \"18 0 577 842\"");
    ASSERT_TRUE(cups->AddQueueWithPpd("vantrel-margins", ppd)) << cups->Reason();
    auto form = NewForm();
    windowtest::ShowActive(*form);
    form->PrintTarget = {app::TZrPrintTarget::Queue, "vantrel-margins"};
    SetText(*form, "leftMargin", "2");
    auto* legend = Child<QLabel>(*form, "markLegend");
    auto* preview = Child<app::TZrPreview>(*form, "ZrPreview1");
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto printable = [&] {
        const std::vector<app::TZrGuide>& guides = preview->Page(0).guides;
        return std::count_if(guides.begin(), guides.end(),
                             [](const app::TZrGuide& g) { return g.kind == app::TZrGuide::Printable; });
    };
    EXPECT_EQ(printable(), 0) << "no scheduler asked yet";

    Child<QPushButton>(*form, "print")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The label \"KORVA-0010\" (sheet 1, row 1, column 1) reaches "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("outside what the queue \"vantrel-margins\" can print"), std::string::npos) << errors[0];
    EXPECT_EQ(cups->SubmittedJobCount(), submittedBefore);
    EXPECT_EQ(Text(*form, "value"), "10") << "nothing reserved";

    // Beside the message, without a refresh.
    ASSERT_FALSE(legend->isHidden());
    EXPECT_EQ(legend->text().toStdString(), "18 labels refused: hover for why");
    const app::TZrPage& page = preview->Page(0);
    for (const app::TZrMark& m : page.marks) {
        EXPECT_TRUE(m.refused);
        EXPECT_DOUBLE_EQ(m.leftMm, 2) << "the first column";
        EXPECT_NE(m.why.find("outside what the queue \"vantrel-margins\" can print"), std::string::npos) << m.why;
    }
    ASSERT_EQ(printable(), 1);
    const app::TZrGuide& area = page.guides[0];
    ASSERT_EQ(area.kind, app::TZrGuide::Printable) << "under the margins' guides";
    EXPECT_NEAR(area.leftMm, 6.35, 0.01);
    EXPECT_NEAR(area.leftMm + area.widthMm, 210 - 6.35, 0.2);
    EXPECT_NEAR(area.topMm, 0, 0.01);
    // Under the mouse, the paper left of the printable area says what it is.
    QPoint over;
    for (int y = 0; y < preview->height() && over.isNull(); ++y)
        for (int x = 0; x < preview->width() / 2 && over.isNull(); ++x)
            if (preview->GuideAt({x, y}) == &area && !preview->MarkAt({x, y})) over = {x, y};
    ASSERT_FALSE(over.isNull());
    QMouseEvent move(QEvent::MouseMove, QPointF(over), preview->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(preview, &move);
    EXPECT_EQ(preview->toolTip().toStdString(), area.why);
    EXPECT_NE(area.why.find("vantrel-margins"), std::string::npos) << area.why;

    // Another target's area is not this one's.
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/out.pdf").toStdString()};
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_EQ(printable(), 0);
    EXPECT_EQ(legend->text().toStdString().find("refused"), std::string::npos) << legend->text().toStdString();
    EXPECT_TRUE(cups->RemoveQueue("vantrel-margins"));
}

// A Dymo roll's label is turned a quarter onto its paper: the preview shows
// what the queue cannot print on the paper as fed, turned with the page
// (its 2 points of each side at the page's top and bottom, its 15 points
// at each end at the page's left and right), and the label centred there
// prints without a mark.
TEST_F(WindowPrint, ARollsPreviewShowsThePrintableAreaOfItsPaperAsFed) {
    ASSERT_TRUE(cups->AddQueueWithPpd("vantrel-dymo", testsupport::StoringPpd(testsupport::SamplePpd("dymo"), 300)))
        << cups->Reason();
    auto form = NewForm();
    windowtest::ShowActive(*form);
    auto* picker = form->findChild<QComboBox*>("templateBox");
    picker->lineEdit()->clear();
    QTest::keyClicks(picker->lineEdit(), "Dymo 99012"); // 36 x 89 mm, fed short edge first
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(form->Template(), nullptr);
    EXPECT_EQ(Child<QComboBox>(*form, "turn")->currentData().toInt(), 90);
    Child<QSpinBox>(*form, "labelCount")->setValue(1);
    form->PrintTarget = {app::TZrPrintTarget::Queue, "vantrel-dymo"};
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));

    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const app::TZrPage& page = form->Preview().Page(0);
    EXPECT_TRUE(page.marks.empty()) << page.marks.front().why;
    const auto area = std::find_if(page.guides.begin(), page.guides.end(),
                                   [](const app::TZrGuide& g) { return g.kind == app::TZrGuide::Printable; });
    ASSERT_NE(area, page.guides.end()) << "the paper's area, not turned, matched no page";
    constexpr double Pt = 25.4 / 72;
    EXPECT_NEAR(area->leftMm, 14.9 * Pt, 0.01);
    EXPECT_NEAR(area->topMm, 2 * Pt, 0.01);
    EXPECT_NEAR(area->widthMm, (237.1 - 14.9) * Pt, 0.01);
    EXPECT_NEAR(area->heightMm, (99 - 2) * Pt, 0.01);

    // Fit fills what the queue prints of the label, not the whole label:
    // previewed without a mark, and printed.
    Child<QCheckBox>(*form, "fitSymbol")->setChecked(true);
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const app::TZrPage& fitted = form->Preview().Page(0);
    EXPECT_TRUE(fitted.marks.empty()) << fitted.marks.front().why;
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(cups->WaitForStoredJobs(2, std::chrono::seconds(30)));
    EXPECT_TRUE(cups->RemoveQueue("vantrel-dymo"));
}

} // namespace

namespace {

QString WriteJob(const QString& path, const std::string& data) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data.data(), static_cast<qint64>(data.size()));
    return path;
}

} // namespace

// Print... keeps the desktop's dialog, which only chooses: a queue gets one
// job, a PDF file is written and no queue hears of it. The sheets and the
// start label chosen there print, and the dialog says what will.
TEST_F(WindowPrint, ThePrintDialogSendsOneJobToTheQueueOrTheFileChosen) {
    auto form = NewForm();
    printTarget = app::TZrPrintTarget{app::TZrPrintTarget::Queue, Queue};
    printSheets = 2;
    printStartLabel = 5;
    form->findChild<QAction*>("actionPrintDialog")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(printInitial.sheets, 1);
    EXPECT_EQ(printInitial.startLabel, 1);
    EXPECT_FALSE(printSheetsFixed);
    // Two sheets from label 5: 68 and 72 labels.
    EXPECT_EQ(printSummary, "140 labels, KORVA-0010 to KORVA-0149, on 2 sheets; the series goes on at KORVA-0150");

    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const auto jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<QImage> pages = testsupport::RasterisePdf(WriteJob(Dir() + "/job.pdf", jobs[0].data), Dpi);
    ASSERT_EQ(pages.size(), 2u);
    // The first sheet: four blank cells, then the numbers from the first.
    const std::vector<std::string> first = Series(10, 68);
    for (int i = 0; i < 72; ++i) {
        const double left = 10 + 50.0 * (i % 4), top = 15.15 + 15.0 * (i / 4);
        if (i < 4) {
            EXPECT_TRUE(testsupport::InkBox(pages[0], testsupport::DotsOf(left, top, 50, 15, Dpi)).isEmpty())
                << "cell " << i;
            continue;
        }
        // As ExpectLabelsAtCells reads a cell: from 3 mm before it, the next one's bars left out.
        const auto found = testsupport::DecodeArea(pages[0], testsupport::DotsOf(left - 3, top - 1, 50, 15.5, Dpi));
        ASSERT_EQ(found.size(), 1u) << "cell " << i;
        EXPECT_EQ(found[0].data, first[static_cast<std::size_t>(i - 4)]);
    }
    testsupport::ExpectLabelsAtCells(pages[1], Dpi, {}, Series(78, 72));
    EXPECT_EQ(Text(*form, "pageNo"), "2");
    EXPECT_EQ(Child<QSpinBox>(*form, "startLabel")->value(), 5);
    EXPECT_EQ(Text(*form, "value"), "150");

    // The same dialog printing to a file: the file, and no job.
    cups->ClearStoredJobs();
    const int submitted = cups->SubmittedJobCount();
    printTarget = app::TZrPrintTarget{app::TZrPrintTarget::PdfFile, (Dir() + "/chosen.pdf").toStdString()};
    printSheets = 1;
    printStartLabel = 1;
    form->findChild<QAction*>("actionPrintDialog")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(printDialogs, 2);
    const std::vector<QImage> file = testsupport::RasterisePdf(Dir() + "/chosen.pdf", Dpi);
    ASSERT_EQ(file.size(), 1u);
    testsupport::ExpectLabelsAtCells(file[0], Dpi, {}, Series(150, 72));
    EXPECT_FALSE(cups->WaitForStoredJobs(1, std::chrono::milliseconds(1500)));
    EXPECT_EQ(cups->SubmittedJobCount(), submitted);
}

// Printer Calibration... keeps a queue's correction in the user's settings
// and prints its page there; prints to the queue move by it, the preview and
// a PDF file do not.
TEST_F(WindowPrint, AQueuesCalibrationMovesItsPrintsOnly) {
    auto form = NewForm();
    const app::TZrPlaced before = form->Preview().Page(0).objects.at(0);
    pdfName = Dir() + "/plain.pdf";
    form->findChild<QAction*>("actionExportPdf")->trigger();

    calibration = app::TCalibrationChoice{Queue, {1.5, -0.8, 100}, true};
    form->findChild<QAction*>("actionCalibration")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(calibrationInitial.queue, "") << "Print sends to the default queue, which the dialog names";
    EXPECT_EQ(app::CalibrationOfQueue(app::LoadUserSettings(), Queue), (app::TCalibration{1.5, -0.8, 100}));
    // The calibration page went to the queue.
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    ASSERT_EQ(cups->StoredJobs().size(), 1u);
    EXPECT_EQ(cups->StoredJobs()[0].title, "Vantrel calibration page");
    cups->ClearStoredJobs();

    // The preview stays where it was.
    form->refreshClick();
    const app::TZrPlaced& after = form->Preview().Page(0).objects.at(0);
    EXPECT_DOUBLE_EQ(after.leftMm, before.leftMm);
    EXPECT_DOUBLE_EQ(after.topMm, before.topMm);

    SetText(*form, "value", "10");
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const std::vector<QImage> printed =
        testsupport::RasterisePdf(WriteJob(Dir() + "/job.pdf", cups->StoredJobs()[0].data), 600);
    SetText(*form, "value", "10");
    pdfName = Dir() + "/after.pdf";
    form->findChild<QAction*>("actionExportPdf")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<QImage> plain = testsupport::RasterisePdf(Dir() + "/plain.pdf", 600);
    const std::vector<QImage> file = testsupport::RasterisePdf(Dir() + "/after.pdf", 600);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_TRUE(file[0] == plain[0]) << "the queue's calibration reached a PDF file";
    // The first and the last label, by their ink.
    for (const QRect& cell :
         {testsupport::DotsOf(10, 15.15, 50, 15, 600), testsupport::DotsOf(160, 270.15, 50, 15, 600)}) {
        const QRect ink = testsupport::InkBox(plain[0], cell);
        const QRect moved = testsupport::InkBox(printed[0], cell.translated(35, -19).adjusted(-5, -5, 5, 5));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR((moved.left() - ink.left()) * 25.4 / 600, 1.5, 0.1);
        EXPECT_NEAR((moved.top() - ink.top()) * 25.4 / 600, -0.8, 0.1);
    }
}

// A reprint is drawn as the print it repeats: with the panel's resolution,
// bar width reduction and centring (never saved), to a PDF file and to a
// queue with its correction, the job is the same to the byte.
TEST_F(WindowPrint, AReprintIsTheSameBytesAsItsPrint) {
    qputenv("SOURCE_DATE_EPOCH", "1800000000");
    app::TUserSettings user = app::LoadUserSettings();
    user.calibrations[Queue] = {2, 0, 100};
    app::SaveUserSettings(user);
    auto form = NewForm();
    Child<QSpinBox>(*form, "pdfDpi")->setValue(300);
    Child<QSpinBox>(*form, "barWidthReduction")->setValue(2);
    Child<QCheckBox>(*form, "centreSymbol")->setChecked(true);
    auto file = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first run's labels to a PDF file, the second's to the default queue.
    const struct {
        const char* what;
        bool pdf;
        const char* labels;
    } cases[] = {{"a PDF file", true, "KORVA-0010..KORVA-0081"}, {"the queue", false, "KORVA-0082..KORVA-0153"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cups->ClearStoredJobs();
        form->PrintTarget =
            c.pdf ? app::TZrPrintTarget{app::TZrPrintTarget::PdfFile, (Dir() + "/print.pdf").toStdString()}
                  : app::TZrPrintTarget{};
        Child<QPushButton>(*form, "print")->click();
        ASSERT_TRUE(errors.empty()) << errors.front();
        if (!c.pdf) {
            ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
        }
        const QByteArray printed =
            c.pdf ? file(Dir() + "/print.pdf") : QByteArray::fromStdString(cups->StoredJobs().at(0).data);

        cups->ClearStoredJobs();
        reprintChoice = app::TReprintChoice{c.labels, false, 1};
        if (c.pdf) form->PrintTarget.name = (Dir() + "/reprint.pdf").toStdString();
        Child<QAction>(*form, "actionReprint")->trigger();
        ASSERT_TRUE(errors.empty()) << errors.front();
        if (!c.pdf) {
            ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
        }
        const QByteArray again =
            c.pdf ? file(Dir() + "/reprint.pdf") : QByteArray::fromStdString(cups->StoredJobs().at(0).data);
        EXPECT_GT(printed.size(), 1000);
        EXPECT_TRUE(printed == again) << printed.size() << " and " << again.size() << " bytes";
    }
    qunsetenv("SOURCE_DATE_EPOCH");
}

// The desktop's own print dialog: its tab of the labels holds the sheets
// and the start label, says what they print, and the choice comes back
// with the queue the dialog chose.
TEST_F(WindowPrint, TheDesktopsPrintDialogGainsTheLabelsTab) {
    const app::TFormHooks real = app::WithRealDialogs({});
    bool sawTab = false, hung = false;
    std::string shown;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* sheets = dialog->findChild<QSpinBox*>("printSheets");
        auto* start = dialog->findChild<QSpinBox*>("printStartLabel");
        auto* summary = dialog->findChild<QLabel*>("printSummary");
        sawTab = sheets && start && summary && dialog->findChild<QWidget*>("labelsTab");
        if (sawTab) {
            sheets->setValue(3);
            start->setValue(2);
            shown = summary->text().toStdString();
        }
        dialog->accept();
    });
    QTimer::singleShot(5000, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            hung = true;
            dialog->reject();
        }
    });
    const std::optional<app::TPrintChoice> chosen =
        real.askPrint(nullptr, {{}, 1, 1}, false, [](int sheets, int startLabel) {
            return std::to_string(sheets) + " sheets from label " + std::to_string(startLabel);
        });
    EXPECT_FALSE(hung);
    ASSERT_TRUE(sawTab);
    EXPECT_EQ(shown, "3 sheets from label 2.");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->sheets, 3);
    EXPECT_EQ(chosen->startLabel, 2);
    EXPECT_EQ(chosen->target.kind, app::TZrPrintTarget::Queue);
    EXPECT_EQ(chosen->target.name, Queue);
}

// Copies in the desktop's dialog would print every serial again: the
// window says so and prints nothing.
TEST_F(WindowPrint, CopiesInThePrintDialogPrintNothing) {
    const app::TFormHooks real = app::WithRealDialogs({});
    bool sawCopies = false;
    std::string said;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* copies = dialog->findChild<QSpinBox*>("copies")) {
            sawCopies = true;
            copies->setValue(2);
        }
        QTimer::singleShot(300, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text().toStdString();
                box->accept();
            }
        });
        dialog->accept();
    });
    QTimer::singleShot(5000, [&] {
        while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
    });
    const std::optional<app::TPrintChoice> chosen =
        real.askPrint(nullptr, {{}, 1, 1}, false, [](int, int) { return std::string("72 labels."); });
    ASSERT_TRUE(sawCopies) << "no copies box in the desktop's dialog";
    EXPECT_FALSE(chosen);
    EXPECT_EQ(said, "2 copies would print every serial 2 times: print more sheets instead. Nothing is printed.");
}

// The real calibration dialog: the scheduler's queues, the default one
// first with what is kept for it, and the page asked for.
TEST_F(WindowPrint, TheCalibrationDialogOffersTheQueuesAndTheirCorrections) {
    const app::TFormHooks real = app::WithRealDialogs({});
    bool hung = false;
    QStringList offered;
    double shownX = 0;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* queue = dialog->findChild<QComboBox*>("calibrationQueue");
        for (int i = 0; queue && i < queue->count(); ++i) offered << queue->itemText(i);
        shownX = dialog->findChild<QDoubleSpinBox*>("offsetX")->value();
        dialog->findChild<QDoubleSpinBox*>("offsetY")->setValue(-0.8);
        dialog->findChild<QDoubleSpinBox*>("scale")->setValue(100.5);
        dialog->findChild<QPushButton*>("printCalibrationPage")->click();
    });
    QTimer::singleShot(5000, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            hung = true;
            dialog->reject();
        }
    });
    std::vector<std::string> asked;
    const std::optional<app::TCalibrationChoice> chosen =
        real.askCalibration(nullptr, {}, [&](const std::string& queue) {
            asked.push_back(queue);
            return app::TCalibration{1.25, 0, 100};
        });
    EXPECT_FALSE(hung);
    EXPECT_TRUE(offered.contains(Queue));
    EXPECT_EQ(asked.front(), Queue) << "the default queue first";
    EXPECT_DOUBLE_EQ(shownX, 1.25);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->queue, Queue);
    EXPECT_EQ(chosen->calibration, (app::TCalibration{1.25, -0.8, 100.5}));
    EXPECT_TRUE(chosen->printPage);
}

namespace {

// A scheduler that takes the connection and never answers.
class SilentScheduler {
public:
    explicit SilentScheduler(const QString& path) : FPath(path.toStdString()) {
        FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, FPath.c_str(), sizeof addr.sun_path - 1);
        FListening = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(FFd, 8) == 0;
    }
    ~SilentScheduler() {
        if (FFd >= 0) close(FFd);
    }
    bool Listening() const { return FListening; }

private:
    std::string FPath;
    int FFd = -1;
    bool FListening = false;
};

} // namespace

// The window asks for the queue and its resolution on one connection: a
// scheduler that never answers costs a print and a reprint one timeout
// each, and nothing is printed or journalled.
TEST_F(FormTest, ASilentSchedulerCostsTheWindowOneTimeout) {
    const QString socket = Dir() + "/silent.sock";
    const SilentScheduler silent(socket);
    ASSERT_TRUE(silent.Listening());
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    qputenv("VANTREL_CUPS_TIMEOUT", "2");
    auto form = NewForm();
    const std::string expected = "The print scheduler at " + socket.toStdString() + " did not answer within 2 s";
    for (const char* command : {"print", "reprint"}) {
        SCOPED_TRACE(command);
        errors.clear();
        QElapsedTimer clock;
        clock.start();
        if (std::string(command) == "print") {
            Child<QPushButton>(*form, "print")->click();
        } else {
            // A run of the journal to reprint: one printed to a file.
            form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/first.pdf").toStdString()};
            Child<QPushButton>(*form, "print")->click();
            ASSERT_TRUE(errors.empty()) << errors.front();
            form->PrintTarget = {};
            reprintChoice = app::TReprintChoice{"KORVA-0010..KORVA-0013", false, 1};
            clock.restart();
            Child<QAction>(*form, "actionReprint")->trigger();
        }
        const qint64 elapsed = clock.elapsed();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
        EXPECT_GE(elapsed, 1900);
        EXPECT_LT(elapsed, 3500) << "waited for more than one timeout";
    }
    EXPECT_EQ(form->OpenStore()->LastRuns(10).size(), 1u) << "only the print to the file";
    qunsetenv("VANTREL_CUPS_TIMEOUT");
    if (oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", oldServer);
}
