// vantrel print on bought label sheets and real printers: a template's
// labels through the private print spooler, a started sheet, a queue's
// calibration and its calibration page; labels from a CSV file and a QR
// sheet whose symbols carry URLs.
#include "tests/app/cli/CliFixture.h"

#include "app/settings/SettingsFile.h"
#include "app/templates/TemplateDatabase.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

using clitest::RunVantrel;
using testsupport::DotsOf;
using testsupport::InkBox;

namespace {

// The resolution the labels are drawn for (a raw queue tells none, nor does
// a PDF file): rasters at it meet their dots.
constexpr int Dpi = 600;
constexpr double DotsPerMm = Dpi / 25.4;

std::string Serial(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::vector<app::templates::TLabelPlace> L7651Places() {
    const app::templates::TTemplateDatabase db = app::templates::TTemplateDatabase::Load();
    const app::templates::TLabelTemplate* t = db.Find("Avery L7651");
    EXPECT_NE(t, nullptr);
    return t ? app::templates::LabelPlaces(*t) : std::vector<app::templates::TLabelPlace>{};
}

QRect Dots(const app::templates::TRectMm& r) { return DotsOf(r.left, r.top, r.width, r.height, Dpi); }

class SheetsToQueue : public testsupport::PrivateQueueTest<::testing::Test> {
protected:
    SheetsToQueue() : PrivateQueueTest(Queue) {}
    void SetUp() override {
        PrivateQueueTest::SetUp();
        if (!Ready()) return;
        env = clitest::Environment({{"XDG_CONFIG_HOME", dir.filePath("config")}});
    }

    clitest::Outcome Vantrel(const QStringList& args) { return RunVantrel(args, dir.path(), env); }

    // The pages of the next job the queue stores, rasterised.
    std::vector<QImage> NextJobPages() {
        EXPECT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(60)));
        const std::vector<testsupport::StoredJob> jobs = cups->StoredJobs();
        EXPECT_EQ(jobs.size(), 1u);
        cups->ClearStoredJobs();
        if (jobs.empty()) return {};
        const QString pdf = dir.filePath("job.pdf");
        WriteFile(pdf, QByteArray::fromStdString(jobs[0].data));
        return testsupport::RasterisePdf(pdf, Dpi);
    }

    static constexpr const char* Queue = "vantrel-sheets";
    QTemporaryDir dir;
    QProcessEnvironment env;
};

} // namespace

// Two sheets of Avery L7651 (5 x 13 labels of 38.1 x 21.2 mm) started at
// label 17: the first 16 labels stay blank, the others take the numbers
// from the start value, and every symbol with its caption lies within its
// label's markup margin.
TEST_F(SheetsToQueue, TemplateLabelsFromTheStartLabelEachInsideItsMargin) {
    const clitest::Outcome o = Vantrel({"print", "--template", "Avery L7651", "--start-label", "17", "--sheets", "2",
                                        "--printer", Queue, "--prefix", "L-", "--value", "1", "--centre"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err.rfind("114 labels, L-0001 to L-0114, on 2 sheets to queue vantrel-sheets\n", 0), 0u) << o.err;

    const std::vector<app::templates::TLabelPlace> places = L7651Places();
    ASSERT_EQ(places.size(), 65u);
    const std::vector<QImage> pages = NextJobPages();
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NEAR(pages[p].width(), 210 * DotsPerMm, 1);
        EXPECT_NEAR(pages[p].height(), 297 * DotsPerMm, 1);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const int number = static_cast<int>(p * places.size() + i) - 16 + 1;
            SCOPED_TRACE(testing::Message() << "sheet " << p + 1 << ", label " << i + 1);
            const QRect ink = InkBox(pages[p], Dots(places[i].outline));
            if (number < 1) {
                EXPECT_TRUE(ink.isEmpty()) << "a label before the start label was printed on";
                continue;
            }
            const auto found = testsupport::DecodeArea(pages[p], Dots(places[i].outline));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].type, "CODE-128");
            EXPECT_EQ(found[0].data, Serial("L-", number));
            // Bars and caption within the markup area, to the dot.
            EXPECT_TRUE(Dots(places[i].markup).adjusted(-1, -1, 1, 1).contains(ink))
                << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        }
    }
    // The numbering goes on after the last label printed.
    const app::TSettingsRead read = app::ReadSettings(dir.filePath("Vantrel.cfg").toStdString());
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.value, 115);
}

// A calibration kept for the queue moves every label of its jobs by the
// offset, measured on the rasterised pages; a PDF file of the same sheet is
// as it was unless the calibration is asked for. The calibration page shows
// its crosses where the calibration puts them.
TEST_F(SheetsToQueue, AQueuesCalibrationMovesItsLabelsAndNothingElse) {
    // Each print from the same number, the same labels again on purpose:
    // the numbering goes on in the settings file.
    const QStringList sheet = {"print",   "--template", "Avery L7651", "--prefix",       "L-",
                               "--value", "1",          "--centre",    "--allow-repeat", "-q"};
    // The PDF file before any calibration, to measure against.
    ASSERT_EQ(Vantrel(sheet + QStringList{"--pdf", "plain.pdf"}).exitCode, 0);

    clitest::Outcome o = Vantrel({"calibrate", "--printer", Queue, "--offset", "1.5,-0.8", "--save"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "calibration page on A4 to queue vantrel-sheets: horizontal offset +1.50 mm, vertical offset "
                     "-0.80 mm, scale 100.00 %, kept for the queue\n");
    const std::vector<QImage> calibrationPage = NextJobPages();
    ASSERT_EQ(calibrationPage.size(), 1u);
    const QSettings ini(dir.filePath("config/vantrel/vantrel.conf"), QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(ini.value(QStringLiteral("calibration/%1/offset-x").arg(Queue)).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(ini.value(QStringLiteral("calibration/%1/offset-y").arg(Queue)).toDouble(), -0.8);

    // Each cross 20 mm in from its corner's edges, moved by the calibration.
    const double crosses[][2] = {{20, 20}, {190, 20}, {20, 277}, {190, 277}};
    for (const auto& [x, y] : crosses) {
        SCOPED_TRACE(testing::Message() << "cross at " << x << ", " << y);
        const QRect ink = InkBox(calibrationPage[0], DotsOf(x + 1.5 - 9, y - 0.8 - 9, 18, 18, Dpi));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0 / DotsPerMm, x + 1.5, 0.1);
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0 / DotsPerMm, y - 0.8, 0.1);
        EXPECT_NEAR(ink.width() / DotsPerMm, 16, 0.1); // the cross's arms, whole
    }

    ASSERT_EQ(Vantrel(sheet + QStringList{"--printer", Queue}).exitCode, 0);
    const std::vector<QImage> printed = NextJobPages();
    ASSERT_EQ(Vantrel(sheet + QStringList{"--pdf", "after.pdf"}).exitCode, 0);
    ASSERT_EQ(Vantrel(sheet + QStringList{"--pdf", "asked.pdf", "--calibrate-pdf", "--offset", "1.5,-0.8"}).exitCode,
              0);
    const std::vector<QImage> plain = testsupport::RasterisePdf(dir.filePath("plain.pdf"), Dpi);
    const std::vector<QImage> after = testsupport::RasterisePdf(dir.filePath("after.pdf"), Dpi);
    const std::vector<QImage> asked = testsupport::RasterisePdf(dir.filePath("asked.pdf"), Dpi);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(after[0] == plain[0]) << "the queue's calibration reached a PDF file";

    const std::vector<app::templates::TLabelPlace> places = L7651Places();
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "label " << i + 1);
        const QRect before = InkBox(plain[0], Dots(places[i].outline));
        ASSERT_FALSE(before.isEmpty());
        // The outline where the calibration takes it, with a few dots more
        // (the neighbours' ink lies a millimetre further).
        const QRect area = Dots(places[i].outline)
                               .translated(static_cast<int>(std::lround(1.5 * DotsPerMm)),
                                           static_cast<int>(std::lround(-0.8 * DotsPerMm)))
                               .adjusted(-5, -5, 5, 5);
        for (const QImage* moved : {&printed[0], &asked[0]}) {
            const QRect ink = InkBox(*moved, area);
            EXPECT_NEAR((ink.left() - before.left()) / DotsPerMm, 1.5, 0.1);
            EXPECT_NEAR((ink.top() - before.top()) / DotsPerMm, -0.8, 0.1);
            EXPECT_EQ(ink.size(), before.size()) << "the label changed its size";
        }
    }
}

// Labels from one column of a CSV file with a header, quoted fields (a
// separator, doubled quotes and a line break inside quotes) and an empty
// line; a row that the symbology cannot carry stops the run naming its
// line, before anything is written.
TEST(PrintFromAList, CsvColumnGivesTheLabelsAndARowTooLongIsNamedByItsLine) {
    QTemporaryDir dir;
    const QByteArray csv = "sku,name,price\r\n"
                           "\"A-100, red\",\"Widget, large\",3\r\n"
                           "\r\n"
                           "\"B-\"\"200\"\"\",Gadget,4\r\n"
                           "C-300,\"two\r\nlines\",5\r\n";
    WriteFile(dir.filePath("items.csv"), csv);
    clitest::Outcome o =
        RunVantrel({"print", "--data", "items.csv", "--column", "sku", "--pdf", "list.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("3 labels, A-100, red to C-300, on 1 sheet to list.pdf, drawn for 600 dpi\n"),
              std::string::npos)
        << o.err;
    const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath("list.pdf"), 300);
    ASSERT_EQ(pages.size(), 1u);
    testsupport::ExpectLabelsAtCells(pages[0], 300, {}, {"A-100, red", "B-\"200\"", "C-300"});
    EXPECT_EQ(clitest::DecodedTexts(pages[0]).size(), 3u) << "labels beyond the list's rows";
    // The series stays where it is.
    const app::TSettingsRead read = app::ReadSettings(dir.filePath("Vantrel.cfg").toStdString());
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.value, 10);

    WriteFile(dir.filePath("items.csv"), csv + QByteArray(5000, 'X') + ",too long,6\r\n");
    const QByteArray settings = clitest::ReadAll(dir.filePath("Vantrel.cfg"));
    o = RunVantrel({"print", "--data", "items.csv", "--column", "sku", "--pdf", "long.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: Line 7 of items.csv: TKvBarcode: a text of 5000 characters is too long (at most "
                     "4096)\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("long.pdf")));
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), settings);

    // The same list from standard input, numbered by its column.
    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.start(QStringLiteral(VANTREL_BINARY), {"print", "--data", "-", "--column", "1", "--dry-run"});
    ASSERT_TRUE(child.waitForStarted());
    child.write("A-1,x\nB-2,y\n");
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_NE(child.readAllStandardOutput().indexOf("labels: 2 on 1 sheet\nfirst: A-1\nlast: B-2\n"), -1);
}

// A QR sheet whose symbols carry the URL the content template makes of each
// serial.
TEST(PrintQrCodes, EverySymbolOfTheSheetCarriesItsUrl) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel({"print",
                                           "--format",
                                           "QR Code",
                                           "--content",
                                           "https://example.com/asset/{serial}",
                                           "--rows",
                                           "6",
                                           "--cols",
                                           "4",
                                           "--cell-width",
                                           "50",
                                           "--cell-height",
                                           "40",
                                           "--margins",
                                           "10,5",
                                           "--centre",
                                           "--ecc",
                                           "Q",
                                           "--pdf",
                                           "qr.pdf",
                                           "-q"},
                                          dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath("qr.pdf"), 300);
    ASSERT_EQ(pages.size(), 1u);
    for (int i = 0; i < 24; ++i) {
        const auto found = testsupport::DecodeArea(pages[0], DotsOf(5 + 50 * (i % 4), 10 + 40 * (i / 4), 50, 40, 300));
        ASSERT_EQ(found.size(), 1u) << "cell " << i;
        EXPECT_EQ(found[0].type, "QR-Code");
        EXPECT_EQ(found[0].data, "https://example.com/asset/" + Serial("KORVA-", 10 + i));
    }
}

// Labels, not sheets: as many sheets as the labels fill, the last one
// partly and its cells past the last label blank; the series and the
// journal move by the labels printed.
TEST(PrintLabels, TheLastSheetTakesWhatIsLeftAndTheSeriesMovesByTheLabels) {
    QTemporaryDir dir;
    clitest::Outcome o = RunVantrel({"print", "--labels", "250", "--dpi", "300", "--pdf", "labels.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("250 labels, KORVA-0010 to KORVA-0259, on 4 sheets to labels.pdf\n"), std::string::npos)
        << o.err;
    const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath("labels.pdf"), 300);
    ASSERT_EQ(pages.size(), 4u);
    std::vector<std::string> last;
    for (int n = 226; n <= 259; ++n) last.push_back(Serial("KORVA-", n));
    testsupport::ExpectLabelsAtCells(pages[3], 300, {}, last);
    EXPECT_EQ(clitest::DecodedTexts(pages[3]).size(), 34u) << "labels past the 250th";
    EXPECT_EQ(clitest::DecodedTexts(pages[2]).size(), 72u);
    const app::TSettingsRead read = app::ReadSettings(dir.filePath("Vantrel.cfg").toStdString());
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.value, 260);
    o = RunVantrel({"journal", "--json"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"labels\":250"), std::string::npos) << o.out;

    // From a started sheet's label 70: three labels on it, two on the next.
    o = RunVantrel({"print", "--labels", "5", "--start-label", "70", "--dry-run"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("labels: 5 on 2 sheets\nfirst: KORVA-0260\nlast: KORVA-0264\n"), std::string::npos) << o.out;

    for (const QStringList& refused : {QStringList{"--labels", "0"}, QStringList{"--labels", "3", "--sheets", "2"},
                                       QStringList{"--labels", "3", "--reprint", "KORVA-0010"}}) {
        o = RunVantrel(QStringList{"print", "--pdf", "no.pdf"} + refused, dir.path());
        EXPECT_EQ(o.exitCode, 2) << refused.join(' ').toStdString() << ": " << o.err;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
}
