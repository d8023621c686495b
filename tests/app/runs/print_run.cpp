// Print runs into PDF files: every cell of every sheet, one job, nothing
// printed on an error or a cancel. Printed sheets are rasterised and read
// back with zbar.
#include "tests/app/runs/LabelRunFixture.h"

#include "app/templates/TemplateDatabase.h"
#include "platform/SysUtils.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/ZxingDecode.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <cmath>
#include <cstdio>
#include <sched.h>

using namespace app;
using namespace labelrun_test;

namespace {

constexpr int Dpi = 300;

struct Placement {
    std::string text;
    double leftMm, topMm;
};

// zbar and zxing-cpp each read exactly `text` in the page's area (zxing
// given a quiet margin round it); zbar's symbology is checked when given.
void ExpectBothRead(const QImage& page, const QRect& area, const std::string& text, const char* zbarType = nullptr) {
    const std::vector<testsupport::Decoded> zbar = testsupport::DecodeArea(page, area);
    ASSERT_EQ(zbar.size(), 1u);
    if (zbarType) {
        EXPECT_EQ(zbar[0].type, zbarType);
    }
    EXPECT_EQ(zbar[0].data, text);
    QImage framed(area.width() + 80, area.height() + 80, QImage::Format_Grayscale8);
    framed.fill(Qt::white);
    {
        QPainter painter(&framed);
        painter.drawImage(40, 40, page.copy(area));
    }
    const std::vector<testsupport::ZxingDecoded> zxing = testsupport::ZxingDecodeImage(framed);
    ASSERT_EQ(zxing.size(), 1u);
    EXPECT_EQ(zxing[0].text, text);
}

} // namespace

struct LabelPrintTest : LabelRunTest {
    QTemporaryDir dir;
    QString pdf = dir.filePath("run.pdf");
    TZrPrintTarget target{TZrPrintTarget::PdfFile, pdf.toStdString()};
    std::vector<Placement> placed;
    // Notes each label as it is placed: printed pages leave the document.
    RunProgress collect = [this](int, int, int) {
        const TZrPlaced& last = document.Page(document.CurrentPage()).objects.back();
        placed.push_back({LabelText(last), last.leftMm, last.topMm});
        return true;
    };

    LabelPrintTest() { document.SetPaperSize(TZrPaperSize::A4); }

    // The print run into a job to `to`, finished when the run completes.
    bool PrintTo(const TZrPrintTarget& to, const RunProgress& progress) {
        TZrPrintJob job(to, document);
        if (!run.PrintRun(document, job, font, progress)) return false;
        job.Finish();
        return true;
    }

    // As the window does: a preview run leaves the cell width, then the print.
    bool Print(const RunProgress& progress) {
        run.PrepareRun(sheet);
        run.PreviewRun(document, font);
        run.PrepareRun(sheet);
        return PrintTo(target, progress);
    }

    // The run printed at dpi with nothing to report, its pages rasterised.
    std::vector<QImage> PrintedPages(int dpi) {
        QFile::remove(pdf);
        run.PrepareRun(sheet);
        TRunReport report;
        {
            TZrPrintJob job(target, document, dpi);
            EXPECT_TRUE(run.PrintRun(document, job, font, {}, &report));
            job.Finish();
        }
        EXPECT_TRUE(report.Empty()) << report.Lines().front();
        return testsupport::RasterisePdf(pdf, dpi);
    }

    // A job that did not finish leaves no partial file beside its target.
    bool PartialFilesLeft() const {
        return !QDir(dir.path()).entryList({".run.pdf.*"}, QDir::Files | QDir::Hidden).isEmpty();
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
    EXPECT_EQ(lastLabels, 144);
    EXPECT_EQ(run.RunningNumber(), 154);
    EXPECT_EQ(run.WorkPrefix(), "KORVA-");
    EXPECT_FALSE(PartialFilesLeft());

    std::vector<std::string> texts;
    for (const Placement& p : placed) texts.push_back(p.text);
    ASSERT_EQ(texts, Series("KORVA-", 10, 144));

    const std::vector<QImage> pages = testsupport::RasterisePdf(pdf, Dpi);
    ASSERT_EQ(pages.size(), 2u);
    for (int sheetIndex = 0; sheetIndex < 2; ++sheetIndex)
        testsupport::ExpectLabelsAtCells(pages[sheetIndex], Dpi, {}, Series("KORVA-", 10 + 72 * sheetIndex, 72));
}

TEST_F(LabelPrintTest, PrintKeepsThePreviewCellWidth) {
    run.PrepareRun(sheet);
    run.PreviewRun(document, font);
    ASSERT_EQ(cell.width, 189);

    sheet.cellWidth = 45; // the print keeps the 189 pixels the preview left
    run.PrepareRun(sheet);
    ASSERT_TRUE(PrintTo(target, collect));
    ASSERT_EQ(placed.size(), 72u);
    for (int i = 0; i < 72; ++i) EXPECT_DOUBLE_EQ(placed[i].leftMm, i % 4 * 45 + 10.0);
    EXPECT_EQ(cell.width, 189);
    EXPECT_EQ(cell.Bitmap().width(), 189);
}

// Sheets that would waste stock or spoil symbols print nothing, leave the
// numbering as it was and say why.
TEST_F(LabelPrintTest, SheetsThatCannotPrintWellAreRefusedBeforeAnythingIsPlaced) {
    const struct {
        int pageNo, row, col;
        double top, left;
        int barHeight;
        const char* prefix;
        int format;
        const char* message;
    } cases[] = {
        {1, 18, 5, 15.15, 10, 10, "KORVA-", 0, "The cell at sheet 1, row 1, column 5 lies 50.0 mm off the paper"},
        // Two million cells: refused from the grid's size, without a cell made.
        {1, 20000, 100, 15.15, 10, 10, "KORVA-", 0, "The cell at sheet 1, row 1, column 5 lies 50.0 mm off the paper"},
        {1, 18, 4, -1000, -1000, 10, "KORVA-", 0, "The cell at sheet 1, row 1, column 1 lies 1000.0 mm off the paper"},
        {1, 18, 4, 15.15, 10, 100, "KORVA-", 0,
         "The cell at sheet 1, row 1, column 1: its symbol and caption are 103.5 mm high, taller than the label's "
         "15.0 mm, and run 88.5 mm into the row below"},
        {0, 18, 4, 15.15, 10, 10, "KORVA-", 0,
         "The run has no labels to print (0 sheets of 18 x 4 cells): nothing is printed"},
        {1, 0, 4, 15.15, 10, 10, "KORVA-", 0,
         "The run has no labels to print (1 sheets of 0 x 4 cells): nothing is printed"},
        {2, 18, -1, 15.15, 10, 10, "KORVA-", 0,
         "The run has no labels to print (2 sheets of 18 x -1 cells): nothing is printed"},
        // Code 39 of a long prefix is wider than its 50 mm cell.
        {1, 18, 4, 15.15, 10, 10, "KORVA-LONG-", 2,
         "The label \"KORVA-LONG-0010\" (sheet 1, row 1, column 1): its symbol runs 8.2 mm into the next label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        sheet = DefaultSheetSettings();
        sheet.pageNo = c.pageNo;
        sheet.row = c.row;
        sheet.col = c.col;
        sheet.topMargin = c.top;
        sheet.leftMargin = c.left;
        sheet.barHeight = c.barHeight;
        sheet.SetPrefix(c.prefix);
        sheet.codeFormat = static_cast<std::int16_t>(c.format);
        placed.clear();
        try {
            Print(collect);
            ADD_FAILURE() << "printed";
        } catch (const vcl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_LE(placed.size(), 1u) << "at most the label that was refused";
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_FALSE(PartialFilesLeft());
        EXPECT_EQ(run.WorkPrefix(), c.format == 2 ? std::string(c.prefix) : "KORVA-");
    }
}

TEST_F(LabelPrintTest, OverflowWhilePrintingAdvancesThePrefixForTheNextRun) {
    sheet.value = 9990;
    ASSERT_TRUE(Print(collect));
    ASSERT_EQ(placed.size(), 72u);
    EXPECT_EQ(placed[9].text, "KORVA-9999");
    EXPECT_EQ(placed[10].text, "LORVA-0001");
    EXPECT_EQ(run.WorkPrefix(), "LORVA-");
    EXPECT_EQ(run.RunningNumber(), 63);
}

TEST_F(LabelPrintTest, ALabelWhoseBarsWouldNotCarryItsTextStopsTheRunBeforeAnythingIsSent) {
    // From "Z-9999" the prefix advances to "[", which Code 39 cannot carry:
    // its bars would read "-0001", a serial that repeats.
    const struct {
        int format;
        const char* prefix;
        int value;
        const char* message;
    } cases[] = {
        {2, "Z-", 9990,
         "Label 11 (sheet 1, row 3, column 3): Code 39 cannot carry '[' of \"[-0001\"; nothing is printed"},
        {0, "~-", 9999, "Label 2 (sheet 1, row 1, column 2): Code 128 B cannot carry '\\x7F' of \"\\x7F-0001\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        sheet.codeFormat = static_cast<std::int16_t>(c.format);
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        sheet.pageNo = 2;
        placed.clear();
        try {
            Print(collect);
            ADD_FAILURE() << "printed";
        } catch (const vcl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_FALSE(PartialFilesLeft());
    }
}

TEST_F(LabelPrintTest, ASeriesThatCannotGoOnStopsBeforeItsFirstRepeat) {
    const struct {
        const char* prefix;
        int value;
        const char* message;
    } cases[] = {
        // No initial string to advance: after 9999 the numbers would start again at 0001.
        {"", 9998,
         "Label 3 (sheet 1, row 1, column 3) would repeat a serial: the number 10000 has outgrown its "
         "digits and there is no initial string to advance"},
        // The first character cannot advance past ISO 8859-1's last (a QR Code carries it).
        {"\xFF-", 9999, "Label 2 (sheet 1, row 1, column 2) would repeat a serial: the number 10000 has outgrown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        sheet.codeFormat = static_cast<std::int16_t>(*c.prefix ? FormatOfName("QR Code").value() : 0);
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        try {
            Print(collect);
            ADD_FAILURE() << "printed";
        } catch (const vcl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(LabelPrintTest, ACalibrationMovesEveryLabelOnWholeDotsAndTheOutlineTellsTheRun) {
    run.SetDotsPerInch(300);
    run.PrepareRun(sheet);
    const TRunOutline outline = run.Outline();
    EXPECT_EQ(outline.labels, 72);
    EXPECT_EQ(outline.first, "KORVA-0010");
    EXPECT_EQ(outline.last, "KORVA-0081");
    EXPECT_EQ(outline.nextNumber, 82);
    EXPECT_EQ(run.RunningNumber(), 10) << "the outline leaves the numbering where it was";

    auto firstLeft = [&](const TCalibration& calibration) {
        run.SetCalibration(calibration);
        run.PrepareRun(sheet);
        placed.clear();
        EXPECT_TRUE(PrintTo(target, collect));
        return std::pair(placed[0].leftMm, placed[5].topMm);
    };
    const auto plain = firstLeft({});
    const auto moved = firstLeft({1.5, -0.8, 100});
    const double dot = 25.4 / 300;
    // 1.5 mm and -0.8 mm are 17.7 and -9.4 dots: moved by whole dots, within half a dot.
    EXPECT_NEAR(moved.first - plain.first, 1.5, dot / 2 + 1e-9);
    EXPECT_NEAR(moved.second - plain.second, -0.8, dot / 2 + 1e-9);
    EXPECT_NEAR(std::fmod(moved.first / dot + 1e-6, 1.0), 0.0, 1e-5);
}

TEST_F(LabelPrintTest, EngineErrorEndsTheRunAndPrintsNothing) {
    const struct {
        const char* prefix;
        int value;
        std::size_t placedBefore;
        const char* message;
    } cases[] = {
        {"korva-", 10, 0, "Code 93 cannot carry 'k' (in korva-0010)"},
        // '9' advances to ':', which Code 93 cannot carry: the third label.
        {"9-", 9998, 2, "Code 93 cannot carry ':' (in :-0001)"},
    };
    for (const auto& c : cases) {
        sheet.codeFormat = 3;
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        sheet.pageNo = 2;
        placed.clear();
        cell.width = 189;
        run.PrepareRun(sheet);
        try {
            PrintTo(target, collect);
            ADD_FAILURE() << "no error for " << c.prefix;
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(placed.size(), c.placedBefore);
        EXPECT_FALSE(PartialFilesLeft());
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.prefix;
    }
    EXPECT_EQ(run.RunningNumber(), 1); // restarted by the overflow, not advanced past the failed label
}

TEST_F(LabelPrintTest, CancelledRunPrintsNothing) {
    sheet.pageNo = 3;
    int calls = 0;
    EXPECT_FALSE(Print([&](int, int, int labels) {
        ++calls;
        return labels < 100; // stops on the second sheet
    }));
    EXPECT_EQ(calls, 100);
    EXPECT_FALSE(PartialFilesLeft());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The next run opens a job of its own.
    sheet.pageNo = 1;
    EXPECT_TRUE(Print({}));
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(LabelPrintTest, MissingPrinterAndBadCellsStopBeforeAnythingIsPlaced) {
    run.PrepareRun(sheet);
    run.PreviewRun(document, font);
    ASSERT_EQ(document.Page(0).objects.size(), 72u);

    run.PrepareRun(sheet);
    EXPECT_THROW(PrintTo({TZrPrintTarget::Queue, "vantrel-no-such-queue"}, collect), vcl::EPrinter);
    EXPECT_EQ(document.Page(0).objects.size(), 72u);
    EXPECT_TRUE(placed.empty());

    sheet.cellHeight = 0;
    run.PrepareRun(sheet);
    try {
        PrintTo(target, collect);
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Cell size 189 x 0 pixels cannot hold a label");
    }
    EXPECT_EQ(document.Page(0).objects.size(), 72u);
    EXPECT_FALSE(PartialFilesLeft());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(run.RunningNumber(), 10);
}

// On several threads a run ends as on one: a refusal, an engine error or a
// cancel at the same label with the same words, nothing printed, the run
// standing where its labels left it, the warnings counted alike.
TEST_F(LabelPrintTest, SheetsOnThreadsEndAsOnOneThread) {
    struct Outcome {
        bool done = false;
        std::string error;
        std::vector<std::string> warnings;
        std::string prefix;
        std::int32_t number = 0;
        bool printed = false;
        std::vector<int> progress; // the labels done at each whole sheet
        bool operator==(const Outcome&) const = default;
    };
    const struct {
        const char* what;
        const char* prefix;
        int value, format, cancelAtSheet;
    } cases[] = {
        {"printed", "KORVA-", 10, 0, 0},
        {"cancelled", "KORVA-", 10, 0, 3},
        {"repeats", "", 9000, 0, 0},        // no prefix to advance: the 1000th label repeats
        {"engine error", "9-", 9500, 3, 0}, // ':' after the overflow is no Code 93 data
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Outcome> outcomes;
        for (const int threads : {1, 4}) {
            QFile::remove(pdf);
            sheet.SetPrefix(c.prefix);
            sheet.value = c.value;
            sheet.codeFormat = static_cast<std::int16_t>(c.format);
            sheet.pageNo = 20;
            sheet.leftMargin = 0; // column 1's quiet zone off the paper: a warning on every sheet
            run.SetDotsPerInch(300);
            run.SetThreads(threads);
            run.PrepareRun(sheet);
            Outcome o;
            TRunReport report;
            try {
                TZrPrintJob job(target, document, 300);
                o.done = run.PrintRun(
                    document, job, font,
                    [&](int sheetsDone, int, int labels) {
                        if (labels == sheetsDone * 72) o.progress.push_back(labels);
                        return c.cancelAtSheet == 0 || sheetsDone < c.cancelAtSheet;
                    },
                    &report);
                if (o.done) job.Finish();
            } catch (const vcl::Exception& e) {
                o.error = e.what();
            }
            o.warnings = report.Lines();
            o.prefix = run.WorkPrefix();
            o.number = run.RunningNumber();
            o.printed = QFileInfo::exists(pdf);
            outcomes.push_back(o);
        }
        EXPECT_TRUE(outcomes[0] == outcomes[1])
            << "one thread: " << outcomes[0].error << " at " << outcomes[0].prefix << outcomes[0].number
            << "; four: " << outcomes[1].error << " at " << outcomes[1].prefix << outcomes[1].number;
        const std::string what = c.what;
        EXPECT_EQ(outcomes[1].printed, what == "printed");
        EXPECT_EQ(outcomes[1].error.empty(), what == "printed" || what == "cancelled") << outcomes[1].error;
        EXPECT_EQ(outcomes[1].warnings.size(), 1u) << "the quiet zone, counted once";
        EXPECT_FALSE(PartialFilesLeft());
    }
}

// The threads a run takes by default follow the CPUs the process may run
// on (taskset, a container's cores), not the machine's count.
TEST(UsableCpus, FollowTheAffinity) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCpus(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int onOne = UsableCpus();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(onOne, 1);
}

// Labels lower than the default bars and caption: without Fit the refusal
// names that cause, not the cell; with Fit the bars are lowered into the
// label, no lower than 15 % of the symbol's width, and both readers read it.
TEST_F(LabelPrintTest, FitLowersTheBarsOfLabelsLowerThanTheSymbol) {
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    constexpr int dpi = 300;
    // Avery LSK-3's wide labels: the module Fit would take for the width
    // makes 15 % of the symbol taller than the label; a smaller one fits.
    for (const char* name : {"Avery 5167", "Ascom ABP-510", "Avery LSK-3"}) {
        SCOPED_TRACE(name);
        const templates::TLabelTemplate* t = db.Find(name);
        ASSERT_TRUE(t);
        sheet = DefaultSheetSettings();
        sheet.SetPrefix("AS-");
        sheet.value = 1;
        sheet.length = 3;
        run.SetTemplate(*t);
        run.SetDotsPerInch(dpi);
        run.SetFit(false);
        const std::string refusal = Refusal();
        EXPECT_NE(refusal.find(": its symbol and caption are "), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(" mm high, taller than the label's "), std::string::npos) << refusal;

        run.SetFit(true);
        const std::vector<QImage> pages = PrintedPages(dpi);
        ASSERT_FALSE(pages.empty());
        const TSheetLayout layout = TemplateLayout(*t);
        const TRectOnPaper& r = layout.cells[0].label;
        const QRect area = testsupport::DotsOf(r.left, r.top, r.width, r.height, dpi);
        ExpectBothRead(pages[0], area, "AS-001");
        // The bars' height on the page: the darkest column's run of black.
        const QImage label = pages[0].copy(area).convertToFormat(QImage::Format_Grayscale8);
        int left = label.width(), right = -1, tallest = 0;
        for (int x = 0; x < label.width(); ++x) {
            int run = 0, best = 0;
            for (int y = 0; y < label.height(); ++y) {
                run = qGray(label.pixel(x, y)) < 128 ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (best > 0) left = std::min(left, x), right = std::max(right, x);
            tallest = std::max(tallest, best);
        }
        EXPECT_LE(tallest, area.height()) << "within the label";
        EXPECT_GE(tallest, 0.15 * (right - left) - 1) << "no lower than 15 % of the symbol's width";
    }
    run.SetTemplate(std::nullopt);
    run.SetFit(false);
}

// A roll's label turned in its cell is fitted and centred in what a
// lopsided printable area leaves of it, that area taken into the label's
// own turned frame: it prints clear of every unprintable side and centred
// between them, both ways.
TEST_F(LabelPrintTest, ARollsFittedLabelIsCentredInWhatItsPrinterPrints) {
    constexpr int dpi = 300;
    constexpr double Pt = 25.4 / 72, Dot = 25.4 / dpi;
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    const templates::TLabelTemplate* t = db.Find("Dymo 99012"); // 36 x 89 mm, its own paper
    ASSERT_TRUE(t);
    const double w = t->paper.width / Pt, h = t->paper.height / Pt;
    // 8 points unprintable at the left, 3 at the right, 20 at the top, 40 at the bottom.
    run.SetPrintableArea({{{"lopsided", w, h, 8, 40, w - 3, h - 20}}, "lopsided", 0});
    const QRectF printable(8 * Pt / Dot, 20 * Pt / Dot, (w - 11) * Pt / Dot, (h - 60) * Pt / Dot);
    sheet = DefaultSheetSettings();
    sheet.SetPrefix("AS-");
    sheet.value = 1;
    sheet.length = 3;
    sheet.pageNo = 1;
    document.SetCustomPaperSize(t->paper.width, t->paper.height);
    run.SetTemplate(*t);
    run.SetDotsPerInch(dpi);
    run.SetFit(true);
    for (const int turn : {0, 90, 180}) {
        SCOPED_TRACE(turn);
        run.SetTurn(turn);
        EXPECT_EQ(Refusal(), "");
        const std::vector<QImage> pages = PrintedPages(dpi);
        ASSERT_EQ(pages.size(), 1u);
        const QRect ink = testsupport::InkBox(pages[0], pages[0].rect());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(printable.contains(QRectF(ink))) << "ink where the printer cannot print";
        // Along the bars the ink is the symbol and its even quiet zones;
        // across them the caption's line keeps some blank below its glyphs.
        const double across[] = {ink.left() - printable.left(), printable.right() - ink.right() - 1};
        const double down[] = {ink.top() - printable.top(), printable.bottom() - ink.bottom() - 1};
        EXPECT_NEAR(across[0], across[1], turn == 90 ? 12 : 3) << "across";
        EXPECT_NEAR(down[0], down[1], turn == 90 ? 3 : 12) << "down";
        const QImage upright = pages[0].transformed(QTransform().rotate(-turn));
        const QRect bars = testsupport::InkBox(upright, upright.rect());
        ExpectBothRead(upright, {0, bars.top(), upright.width(), bars.height() / 2}, "AS-001");
    }
    run.SetTurn(0);
    run.SetFit(false);
    run.SetTemplate(std::nullopt);
    run.SetPrintableArea({});
}

// Symbols too wide for their labels: without Fit the refusal names a module
// that fits, and that module prints; with Fit each label takes the largest
// that fits, and both readers read it.
TEST_F(LabelPrintTest, FitPrintsEachSymbolReadableAndARefusalNamesTheModuleThatFits) {
    const std::optional<templates::TLabelTemplate> l7651 = [] {
        const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
        const templates::TLabelTemplate* t = db.Find("Avery L7651");
        return t ? std::optional(*t) : std::nullopt;
    }();
    ASSERT_TRUE(l7651);
    const struct {
        const char* what;
        const char* format;
        const char* prefix;
        int value, length;
        bool template38mm; // Avery L7651's 38.1 mm labels, else cells of cellWidth
        double cellWidth, cellHeight, moduleMm;
        const char* zbarType;
    } cases[] = {
        {"Code 128 on Avery L7651", "Code 128", "ASSET-", 1, 5, true, 0, 0, 0, "CODE-128"},
        {"Code 39 in 24 mm cells", "Code 39", "KV-", 10, 4, false, 24, 15, 0, "CODE-39"},
        {"Code 128, a long text in 40 mm cells", "Code 128", "LONG-SERIAL-", 1, 6, false, 40, 15, 0, "CODE-128"},
        {"QR Code of 1 mm modules in 20 mm cells", "QR Code", "ITEM-", 1, 4, false, 20, 20, 1.0, "QR-Code"},
    };
    constexpr int dpi = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet = DefaultSheetSettings();
        sheet.codeFormat = static_cast<std::int16_t>(FormatOfName(c.format).value());
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        sheet.length = c.length;
        if (!c.template38mm) {
            sheet.cellWidth = c.cellWidth;
            sheet.cellHeight = c.cellHeight;
            sheet.col = 3;
            sheet.row = 4;
        }
        run.SetTemplate(c.template38mm ? l7651 : std::nullopt);
        TZintDesign design;
        if (c.moduleMm > 0) design.moduleMm = c.moduleMm;
        run.SetZintDesign(design);
        run.SetDotsPerInch(dpi);
        run.SetLinearModuleMm(0);
        run.SetFit(false);

        // Refused, naming a module of whole dots that fits.
        const std::string refusal = Refusal();
        const std::size_t at = refusal.find("; a module of ");
        ASSERT_NE(at, std::string::npos) << refusal;
        double fitsMm = 0;
        int fitsDots = 0;
        ASSERT_EQ(std::sscanf(refusal.c_str() + at, "; a module of %lf mm (%d dots at 300 dpi) fits its label", &fitsMm,
                              &fitsDots),
                  2)
            << refusal;
        EXPECT_NEAR(fitsMm, fitsDots * 25.4 / dpi, 0.001);
        // The largest that fits with its quiet zones: one dot more is
        // refused or warned.
        auto fits = [&](int dots) {
            if (c.moduleMm > 0)
                design.moduleMm = dots * 25.4 / dpi;
            else
                run.SetLinearModuleMm(dots * 25.4 / dpi);
            run.SetZintDesign(design);
            run.SetCentred(true);
            run.PrepareRun(sheet);
            TRunReport report;
            try {
                run.CheckRun(font, report);
            } catch (const vcl::Exception&) {
                run.SetCentred(false);
                return false;
            }
            run.SetCentred(false);
            return report.Empty();
        };
        EXPECT_FALSE(fits(fitsDots + 1)) << "a dot more";
        EXPECT_TRUE(fits(fitsDots)) << "the module named";

        // Fit: printed, every label's symbol read where it is.
        run.SetLinearModuleMm(0);
        design.moduleMm = c.moduleMm > 0 ? c.moduleMm : design.moduleMm;
        run.SetZintDesign(design);
        run.SetFit(true);
        const std::vector<QImage> pages = PrintedPages(dpi);
        ASSERT_EQ(pages.size(), 1u);
        const TSheetLayout layout = c.template38mm ? TemplateLayout(*l7651) : GridLayout(sheet, false);
        for (const std::size_t i : {std::size_t{0}, layout.cells.size() - 1}) {
            const TRectOnPaper& r = layout.cells[i].label;
            const QRect area = testsupport::DotsOf(r.left, r.top, r.width, r.height, dpi);
            // Fit's module is the one the refusal named: the narrowest dark
            // run of the symbol's upper part (bars above the caption, a QR
            // symbol's timing row), in dots.
            {
                const QImage label = pages[0].copy(area).convertToFormat(QImage::Format_Grayscale8);
                int top = -1, bottom = -1;
                for (int y = 0; y < label.height(); ++y)
                    for (int x = 0; x < label.width(); ++x)
                        if (qGray(label.pixel(x, y)) < 128) {
                            if (top < 0) top = y;
                            bottom = y;
                            break;
                        }
                ASSERT_GE(top, 0);
                int narrowest = label.width();
                for (int y = top; y < top + (bottom - top) * 2 / 5; ++y) {
                    int dark = 0;
                    for (int x = 0; x <= label.width(); ++x) {
                        if (x < label.width() && qGray(label.pixel(x, y)) < 128) {
                            ++dark;
                        } else {
                            if (dark > 0) narrowest = std::min(narrowest, dark);
                            dark = 0;
                        }
                    }
                }
                EXPECT_EQ(narrowest, fitsDots) << "Fit's module, in dots";
            }
            std::string digits = std::to_string(c.value + static_cast<int>(i));
            const std::string text = c.prefix + std::string(c.length - digits.size(), '0') + digits;
            SCOPED_TRACE(text);
            ExpectBothRead(pages[0], area, text, c.zbarType);
        }
    }
    run.SetTemplate(std::nullopt);
}
