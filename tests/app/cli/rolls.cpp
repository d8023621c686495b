// vantrel print on rolls of single labels: a template whose paper is one
// label prints a page a label at the label's size, and the driver of a
// thermal printer (the CUPS sample Dymo and Zebra drivers, through their
// real filter chain) receives each label unscaled, decoding to its caption.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/DriverRaster.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>
#include <QTransform>

#include <chrono>
#include <cmath>

using clitest::RunVantrel;
using namespace testsupport;

namespace {

std::string Serial(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "KORVA-%04d", n);
    return text;
}

// One line across the bars with quiet room each side, as a scanner reads
// it: zxing reads each symbol once, however tall its bars.
QImage ScanLine(const QImage& label) {
    const QImage grey = label.convertToFormat(QImage::Format_Grayscale8);
    auto dark = [&](int y) {
        for (int x = 0; x < grey.width(); ++x)
            if (grey.pixelColor(x, y).value() <= 127) return true;
        return false;
    };
    int top = 0;
    while (top < grey.height() && !dark(top)) ++top;
    const QImage line = grey.copy(0, std::min(top + 4, grey.height() - 1), grey.width(), 1);
    QImage image(grey.width() + 80, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); ++y) painter.drawImage(40, y, line);
    return image;
}

// The rows of the image that hold ink, as runs [first, last].
std::vector<std::pair<int, int>> InkBands(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < grey.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < grey.width() && !ink; ++x) ink = grey.pixelColor(x, y).value() <= 127;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

struct RollCase {
    const char* ppd;
    const char* templateName;
    double widthMm, heightMm; // the paper as the printer feeds it
    int dpi;
    const char* media; // as the queue names the label's size; none: the job's own
    const char* turn;  // --turn; none: the template's default
    int turned;        // degrees the label comes out turned clockwise
};

// Each label a page of the label's own size, unscaled through the driver:
// turned back by its turn, its bars read across with two decoders and its
// caption lies under the bars, so that it reads along them.
TEST(PrintRolls, EachLabelIsAPageOfItsSizeThatTheThermalDriverGetsUnscaled) {
    const RollCase cases[] = {
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, nullptr, nullptr, 90},
        {"zebra", "Roll 57x32mm", 57, 32, 300, nullptr, nullptr, 0},
        {"zebra", "Roll 57x32mm", 57, 32, 300, nullptr, "180", 180},
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, nullptr, "0", 0},
        {"dymo", "Roll 2.25x4in", 57.15, 101.6, 300, "w162h288", nullptr, 90},
        {"dymo", "Dymo 99010", 28.58, 88.9, 300, "w81h252", nullptr, 90},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " turned " + std::to_string(c.turned));
        QTemporaryDir dir;
        QStringList args = {"print", "--template",           c.templateName, "--labels", "3",
                            "--dpi", QString::number(c.dpi), "--centre",     "--pdf",    "roll.pdf"};
        if (c.turn) args << "--turn" << c.turn;
        clitest::Outcome o = RunVantrel(args, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        // One label a page: its pages are its labels, not sheets.
        EXPECT_NE(o.err.find("3 labels, KORVA-0010 to KORVA-0012 to roll.pdf"), std::string::npos) << o.err;
        // What the job asks the spooler for: the label's size.
        const QString media =
            c.media ? QString("media=") + c.media
                    : QString("media=Custom.%1x%2mm").arg(c.widthMm, 0, 'f', 2).arg(c.heightMm, 0, 'f', 2);
        QString error;
        const std::vector<DriverPage> pages = DriverPages(SamplePpd(c.ppd), dir.filePath("roll.pdf"),
                                                          {media, QString("Resolution=%1dpi").arg(c.dpi)}, &error);
        ASSERT_EQ(pages.size(), 3u) << error.toStdString();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const DriverPage& page = pages[i];
            SCOPED_TRACE(i);
            // The label's size to the point, so nothing was scaled.
            EXPECT_NEAR(page.pageWidthPt, c.widthMm / 25.4 * 72, 1.0);
            EXPECT_NEAR(page.pageHeightPt, c.heightMm / 25.4 * 72, 1.0);
            EXPECT_EQ(page.dpiX, c.dpi);
            const QImage label = page.image.transformed(QTransform().rotate(-c.turned));
            const std::vector<Decoded> zbar = DecodeImage(label);
            ASSERT_EQ(zbar.size(), 1u);
            EXPECT_EQ(zbar[0].data, Serial(10 + static_cast<int>(i)));
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(label));
            ASSERT_EQ(zxing.size(), 1u) << "no symbol across the label turned back";
            EXPECT_EQ(zxing[0].text, Serial(10 + static_cast<int>(i)));
            // Bars, then a gap, then the caption's line below them.
            const std::vector<std::pair<int, int>> bands = InkBands(label);
            ASSERT_EQ(bands.size(), 2u);
            EXPECT_GT(bands[0].second - bands[0].first, 2 * (bands[1].second - bands[1].first)) << "bars over caption";
        }
    }
}

// A turn is a quarter or a half (a sheet's labels turn in their cells:
// tests/app/cli/turned_sheets.cpp).
TEST(PrintRolls, ATurnIsAQuarterOrAHalf) {
    QTemporaryDir dir;
    for (const QStringList& refused :
         {QStringList{"--turn", "45", "--template", "Roll 4x6in"}, QStringList{"--turn", "270"}}) {
        const clitest::Outcome o = RunVantrel(QStringList{"print", "--pdf", "no.pdf"} + refused, dir.path());
        EXPECT_EQ(o.exitCode, 2) << refused.join(' ').toStdString() << ": " << o.err;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
}

// The dark and light runs across the bars, from the first bar to the last.
std::vector<int> Runs(const QImage& label) {
    const QImage line = ScanLine(label).convertToFormat(QImage::Format_Grayscale8);
    const uchar* row = line.constScanLine(line.height() / 2);
    std::vector<int> runs;
    int x = 0;
    while (x < line.width() && row[x] > 127) ++x;
    int end = line.width();
    while (end > x && row[end - 1] > 127) --end;
    while (x < end) {
        const bool dark = row[x] <= 127;
        int n = 0;
        while (x < end && (row[x] <= 127) == dark) ++x, ++n;
        runs.push_back(n);
    }
    return runs;
}

// Through private queues of the CUPS sample Dymo and Zebra drivers: the
// stored job has a page a label at the label's size, and through the
// queue's real filter chain each label the driver gets decodes with two
// decoders, its bars and spaces whole modules of whole dots.
class RollToDriverQueue : public PrivateQueueTest<::testing::Test> {
protected:
    RollToDriverQueue() : PrivateQueueTest("vantrel-roll") {}
};

TEST_F(RollToDriverQueue, EachLabelReachesTheDriverUnscaledAndScans) {
    const char* const cannot = "outside what the queue \"roll-dymo\" can print";
    const struct {
        const char* ppd;
        const char* templateName;
        double widthMm, heightMm; // as fed
        int dpi;
        const char* media; // the queue's name of the size
        int turned;
        QStringList options;
        // With --fit: what the dry run says of a module a dot wider than
        // Fit's, and its exit status.
        const char* wider;
        int widerExit;
    } cases[] = {
        // Fed short edge first, 0.7 mm of each side and 5.3 mm of each end
        // unprintable: the label's symbol and caption centred in it by default,
        // and fitted to it (Fit) with the largest module that it prints.
        {"dymo", "Dymo 99012", 101 / 72.0 * 25.4, 88.9, 300, "w101h252", 90, {}, nullptr, 0},
        {"dymo", "Dymo 99012", 101 / 72.0 * 25.4, 88.9, 300, "w101h252", 90, {"--fit"}, cannot, 1},
        // The Zebra prints its whole label: Fit fills it, quiet zones and all.
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, "w288h432", 90, {}, nullptr, 0},
        {"zebra", "Roll 4x6in", 101.6, 152.4, 203, "w288h432", 90, {"--fit"}, "quiet zone lacks", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " " + c.options.join(' ').toStdString());
        const std::string queue = std::string("roll-") + c.ppd;
        ASSERT_TRUE(cups->AddQueueWithPpd(queue, StoringPpd(SamplePpd(c.ppd), c.dpi))) << cups->Reason();
        cups->ClearStoredJobs();
        QTemporaryDir dir;
        QStringList roll = {"--template", c.templateName, "--labels", "3"};
        roll << "--printer" << QString::fromStdString(queue);
        const clitest::Outcome o = RunVantrel(QStringList{"print"} + roll + c.options, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find("3 labels, KORVA-0010 to KORVA-0012 to queue " + queue), std::string::npos) << o.err;
        ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(60)));
        const std::vector<StoredJob> jobs = cups->StoredJobs();
        ASSERT_EQ(jobs.size(), 1u);
        QFile job(dir.filePath("job.pdf"));
        ASSERT_TRUE(job.open(QIODevice::WriteOnly));
        job.write(jobs[0].data.data(), static_cast<qint64>(jobs[0].data.size()));
        job.close();
        QString error;
        const std::vector<DriverPage> pages =
            DriverPages(SamplePpd(c.ppd), job.fileName(),
                        {QString("media=") + c.media, QString("Resolution=%1dpi").arg(c.dpi)}, &error);
        ASSERT_EQ(pages.size(), 3u) << error.toStdString();
        int module = 0;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            const DriverPage& page = pages[i];
            EXPECT_NEAR(page.pageWidthPt, c.widthMm / 25.4 * 72, 1.0);
            EXPECT_NEAR(page.pageHeightPt, c.heightMm / 25.4 * 72, 1.0);
            EXPECT_EQ(page.dpiX, c.dpi);
            const QImage label = page.image.transformed(QTransform().rotate(-c.turned));
            // The driver rasters only what it prints: nothing cut at its
            // edges, the bars centred along the label.
            const QRect ink = InkBox(label, label.rect());
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(ink.adjusted(-1, -1, 1, 1).intersected(label.rect()) == ink.adjusted(-1, -1, 1, 1))
                << "ink at the raster's edge";
            EXPECT_NEAR(ink.left(), label.width() - 1 - ink.right(), 3) << "not centred along the label";
            const std::vector<Decoded> zbar = DecodeImage(label);
            ASSERT_EQ(zbar.size(), 1u);
            EXPECT_EQ(zbar[0].data, Serial(10 + static_cast<int>(i)));
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(label));
            EXPECT_EQ(zxing.size(), 1u);
            if (!zxing.empty()) {
                EXPECT_EQ(zxing[0].text, Serial(10 + static_cast<int>(i)));
            }
            // Code 128: the narrowest bar and space are one module, and
            // every run a whole number of it; a dot gained or lost by
            // scaling or a shift would break either.
            const std::vector<int> runs = Runs(label);
            ASSERT_GT(runs.size(), 20u);
            int bar = 1 << 20, space = 1 << 20;
            for (std::size_t r = 0; r < runs.size(); ++r)
                (r % 2 == 0 ? bar : space) = std::min(r % 2 == 0 ? bar : space, runs[r]);
            EXPECT_EQ(bar, space) << "narrow bar " << bar << ", narrow space " << space;
            for (const int run : runs) EXPECT_EQ(run % bar, 0) << "a run of " << run << " dots, module " << bar;
            module = bar;
        }
        // Fit took the largest module of whole dots that the queue prints
        // whole: the same label with one dot more is refused where the
        // printer cannot print its quiet zones, and warned of where it can.
        if (c.wider) {
            auto withModule = [&](int dots) {
                return RunVantrel(
                    QStringList{"print", "--dry-run", "--module", QString::number(dots * 25.4 / c.dpi, 'f', 6)} + roll,
                    dir.path());
            };
            const clitest::Outcome fitted = withModule(module);
            EXPECT_EQ(fitted.exitCode, 0) << module << " dots: " << fitted.err;
            EXPECT_EQ(fitted.out.find("warning"), std::string::npos) << fitted.out;
            const clitest::Outcome wider = withModule(module + 1);
            EXPECT_EQ(wider.exitCode, c.widerExit) << wider.err;
            EXPECT_NE((wider.out + wider.err).find(c.wider), std::string::npos) << wider.out << wider.err;
        }
        EXPECT_TRUE(cups->RemoveQueue(queue));
    }
}

// Every Dymo template of a size the sample Dymo queue offers prints there,
// its label centred in what the Dymo prints: on the 14 mm labels too with
// bars low and narrow enough to fit between the fed paper's sides, and
// fitted (Fit) to the part of the label the Dymo prints.
TEST_F(RollToDriverQueue, EveryDymoLabelOfAPaperTheQueueOffersPrintsCentred) {
    ASSERT_TRUE(cups->AddQueueWithPpd("roll-dymo", StoringPpd(SamplePpd("dymo"), 300))) << cups->Reason();
    const QStringList narrow = {"--bar-height", "7", "--module", "0.17"};
    const struct {
        const char* name;
        QStringList options;
    } cases[] = {
        {"Dymo 99012", narrow},    {"Dymo 99013", narrow},    {"Dymo 30258", narrow},
        {"Dymo 99015", narrow},    {"Dymo 11355", narrow},    {"Dymo 30327", narrow},
        {"Dymo 30376", narrow},    {"Dymo 99012", {"--fit"}}, {"Dymo 30258", {"--fit"}},
        {"Dymo 99015", {"--fit"}}, {"Dymo 11355", {"--fit"}}, {"Dymo 99015", {"--fit", "--turn", "0"}},
        {"Dymo 30327", {"--fit"}}, {"Dymo 30376", {"--fit"}}, {"Dymo 99012", {"--fit", "--turn", "180"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.options.join(' ').toStdString());
        QTemporaryDir dir;
        const clitest::Outcome o = RunVantrel(
            QStringList{"print", "--template", c.name, "--labels", "3", "--dry-run", "--printer", "roll-dymo"} +
                c.options,
            dir.path());
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.out.find("warning"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("labels: 3"), std::string::npos) << o.out;
    }
    EXPECT_TRUE(cups->RemoveQueue("roll-dymo"));
}

// A fitted roll's reprint for the same queue fits the label to what that
// queue prints again: the same bytes as its print. The run of an older
// program, which fitted the whole label, is reprinted as it was drawn and
// so refused where the queue cannot print it.
TEST_F(RollToDriverQueue, AFittedRollIsReprintedForItsQueueAsPrinted) {
    ASSERT_TRUE(cups->AddQueueWithPpd("roll-dymo", StoringPpd(SamplePpd("dymo"), 300))) << cups->Reason();
    QTemporaryDir dir;
    const QProcessEnvironment env = clitest::Environment({{"SOURCE_DATE_EPOCH", "1800000000"}});
    const QStringList roll = {"--template", "Dymo 99012", "--for-queue", "roll-dymo", "-q"};
    clitest::Outcome o =
        RunVantrel(QStringList{"print", "--labels", "2", "--fit", "--pdf", "print.pdf"} + roll, dir.path(), env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    o = RunVantrel(QStringList{"print", "--reprint", "KORVA-0010..KORVA-0011", "--pdf", "reprint.pdf"} + roll,
                   dir.path(), env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const QByteArray printed = clitest::ReadAll(dir.filePath("print.pdf"));
    EXPECT_GT(printed.size(), 1000);
    EXPECT_TRUE(printed == clitest::ReadAll(dir.filePath("reprint.pdf")));

    QFile journal(dir.filePath("Vantrel.cfg.journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray lines = journal.readAll();
    journal.close();
    ASSERT_EQ(lines.count(",\"rollPrintable\":true"), 2);
    lines.replace(",\"rollPrintable\":true", "");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(lines);
    journal.close();
    o = RunVantrel(QStringList{"print", "--reprint", "KORVA-0010", "--pdf", "old.pdf"} + roll, dir.path(), env);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("outside what the queue \"roll-dymo\" can print"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("old.pdf")));
    EXPECT_TRUE(cups->RemoveQueue("roll-dymo"));
}

// Refused before anything is reserved, by the print and its dry run alike:
// a quarter-turned label is judged on the paper as fed (the Dymo 99012's
// page lies across it, so the 2 points of each side of the fed paper that
// the Dymo cannot print are the page's top and bottom, its 15 points at
// each end the page's left and right), and a label of a size the queue
// neither offers nor takes as its own (the Dymo's PPD has no custom sizes;
// it would centre the 99010 on w81h252).
TEST_F(RollToDriverQueue, ALabelTheQueueCannotPrintAsItIsIsRefused) {
    ASSERT_TRUE(cups->AddQueueWithPpd("roll-dymo", StoringPpd(SamplePpd("dymo"), 300))) << cups->Reason();
    const struct {
        const char* templateName;
        QStringList options;
        const char* why;
    } cases[] = {
        // Bars and caption 34.6 mm high: within the label's 35.6 mm, not
        // within the 34.2 mm between the fed paper's sides, between which
        // they are centred.
        {"Dymo 99012",
         {"--bar-height", "31"},
         "The label \"KORVA-0010\" (sheet 1, row 1, column 1) reaches 0.1 mm outside what the queue "
         "\"roll-dymo\" can print"},
        // Bars with their quiet zones 84 mm long: within the label's 89 mm,
        // not within the 78.3 mm between the fed paper's ends.
        {"Dymo 99012",
         {"--module", "0.5"},
         "The label \"KORVA-0010\" (sheet 1, row 1, column 1) reaches 2.7 mm outside what the queue "
         "\"roll-dymo\" can print"},
        {"Dymo 99010", {}, "The queue \"roll-dymo\" offers no paper of 28 x 89 mm (it offers w81h252, w101h252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " " + c.options.join(' ').toStdString());
        for (const char* how : {"--dry-run", "--quiet"}) {
            SCOPED_TRACE(how);
            const int before = cups->SubmittedJobCount();
            QTemporaryDir dir;
            const clitest::Outcome o = RunVantrel(
                QStringList{"print", "--template", c.templateName, "--labels", "3", how, "--printer", "roll-dymo"} +
                    c.options,
                dir.path());
            EXPECT_EQ(o.exitCode, 1) << o.err;
            EXPECT_NE(o.err.find(c.why), std::string::npos) << o.err;
            EXPECT_EQ(cups->SubmittedJobCount(), before);
        }
    }
    EXPECT_TRUE(cups->RemoveQueue("roll-dymo"));
}

} // namespace
