// vantrel print: sheets as the window prints them, to a PDF file or a queue
// of a private CUPS scheduler; the numbering carried into the settings file.
#include "tests/app/cli/CliFixture.h"

#include "app/cli/CommandLine.h"
#include "app/settings/SettingsFile.h"
#include "app/window/BarCodeForm.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <set>

using clitest::RunVantrel;

namespace {

std::vector<std::string> Labels(const char* prefix, int first, int last, int digits = 4) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%0*d", prefix, digits, n);
        texts.emplace_back(buf);
    }
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The labels of each page of a PDF, sorted.
std::vector<std::vector<std::string>> PageLabels(const QString& pdf) {
    std::vector<std::vector<std::string>> pages;
    for (const QImage& page : clitest::RasterisePdf(pdf, 300)) pages.push_back(Sorted(clitest::DecodedTexts(page)));
    return pages;
}

app::SheetSettings ReadRecord(const QString& path) {
    const app::TSettingsRead read = app::ReadSettings(path.toStdString());
    EXPECT_EQ(read.state, app::TSettingsState::Read) << read.message;
    return read.stored.record;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(PrintCommand, TwoDefaultSheetsDecodeAndTheNextRunStartsAt0154) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel({"print", "--pdf", "out.pdf", "--sheets", "2", "--quiet"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "") << "the default print warns of nothing, nor reports progress with --quiet";

    const auto pages = PageLabels(dir.filePath("out.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], Labels("KORVA-", 10, 81));
    EXPECT_EQ(pages[1], Labels("KORVA-", 82, 153));

    const app::SheetSettings stored = ReadRecord(dir.filePath("Vantrel.cfg"));
    EXPECT_EQ(stored.Prefix(), "KORVA-");
    EXPECT_EQ(stored.value, 154);
    EXPECT_EQ(stored.pageNo, 1) << "--sheets is for this run only";
    const clitest::Outcome next = RunVantrel({"print", "--dry-run"}, dir.path());
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.out.find("first: KORVA-0154\n"), std::string::npos) << next.out;
}

// ASSET-00001 in Code 128 is wider than Avery L7651's 38.1 mm labels at the
// default module: refused, naming the module that fits; --fit prints two
// sheets that read, and the module named prints as well.
TEST(PrintCommand, ASerialTooWideForItsLabelFitsWithFitOrTheModuleNamed) {
    QTemporaryDir dir;
    const QStringList task = {"print", "--template", "Avery L7651", "--prefix", "ASSET-", "--value",
                              "1",     "--length",   "5",           "--sheets", "2",      "--dpi",
                              "300",   "--pdf",      "fit.pdf",     "-q"};
    clitest::Outcome o = RunVantrel(task, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    const std::size_t at = o.err.find("; a module of ");
    ASSERT_NE(at, std::string::npos) << o.err;
    const std::string module = o.err.substr(at + 14, o.err.find(" mm", at) - at - 14);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fit.pdf")));

    o = RunVantrel(QStringList(task) << "--fit", dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err.find("warning"), std::string::npos) << o.err;
    const auto pages = PageLabels(dir.filePath("fit.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], Labels("ASSET-", 1, 65, 5));
    EXPECT_EQ(pages[1], Labels("ASSET-", 66, 130, 5));

    o = RunVantrel({"print", "--dry-run", "--template", "Avery L7651", "--prefix", "ASSET-", "--length", "5", "--dpi",
                    "300", "--module", QString::fromStdString(module)},
                   dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out.find("warning"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("module: " + module + " mm ("), std::string::npos) << o.out;
}

// However many threads make the sheets, the job is the same to the byte,
// an overflow of the prefix on the way, and so are the warnings and where
// the series goes on.
TEST(PrintCommand, OneThreadOrEightMakeTheSameBytes) {
    QTemporaryDir dir;
    const QProcessEnvironment env = clitest::Environment({{"SOURCE_DATE_EPOCH", "1800000000"}});
    std::vector<QByteArray> pdfs, settings;
    std::vector<std::string> warnings;
    // "": the default, a thread for each CPU the test may run on.
    for (const char* jobs : {"1", "8", ""}) {
        const QString pdf = QString("jobs-%1.pdf").arg(jobs), cfg = QString("jobs-%1.cfg").arg(jobs);
        QStringList args{"print",    "--settings", cfg,       "--new-series", "--pdf",  pdf,
                         "--sheets", "30",         "--value", "9000",         "--quiet"};
        if (*jobs) args << "--jobs" << jobs;
        const clitest::Outcome o = RunVantrel(args, dir.path(), env);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        QFile file(dir.filePath(pdf)), record(dir.filePath(cfg));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && record.open(QIODevice::ReadOnly));
        pdfs.push_back(file.readAll());
        settings.push_back(record.readAll());
        warnings.push_back(o.err);
    }
    EXPECT_GT(pdfs[0].size(), 30 * 1000);
    for (std::size_t i = 1; i < pdfs.size(); ++i) {
        EXPECT_TRUE(pdfs[0] == pdfs[i]) << pdfs[0].size() << " and " << pdfs[i].size() << " bytes";
        EXPECT_EQ(warnings[0], warnings[i]);
        EXPECT_TRUE(settings[0] == settings[i]);
    }
    EXPECT_EQ(ReadRecord(dir.filePath("jobs-8.cfg")).Prefix(), "LORVA-");
    // The last sheet, past the overflow, reads back.
    const testsupport::ToolRun last =
        testsupport::RunTool("pdftoppm", {"-r", "300", "-f", "30", "-l", "30", "-singlefile", "-png",
                                          dir.filePath("jobs-8.pdf"), dir.filePath("last")});
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(Sorted(clitest::DecodedTexts(QImage(dir.filePath("last.png")))), Labels("LORVA-", 1089, 1160));
}

TEST(PrintCommand, OverflowLeavesTheAdvancedPrefixInTheFile) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--value", "9998", "--sheets", "1", "--pdf", "out.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::vector<std::string> expected = {"KORVA-9998", "KORVA-9999"};
    for (const std::string& t : Labels("LORVA-", 1, 70)) expected.push_back(t);
    const auto pages = PageLabels(dir.filePath("out.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], Sorted(expected));
    const app::SheetSettings stored = ReadRecord(dir.filePath("Vantrel.cfg"));
    EXPECT_EQ(stored.Prefix(), "LORVA-");
    EXPECT_EQ(stored.value, 71);
}

// An existing file keeps everything but the numbering byte for byte: the
// reserved bytes, the settings the options overrode, and a font record that
// would not survive a trip through a font object.
TEST(PrintCommand, WriteBackChangesOnlyTheNumbering) {
    QTemporaryDir dir;
    app::SheetSettings record = app::DefaultSheetSettings();
    record.SetPrefix("AB-");
    record.value = 5;
    record.codeFormat = 2; // Code 39
    record.row = 2;
    record.col = 3;
    record.reserved33[1] = 0x5a;
    record.reserved158[113] = 0xa5;
    app::LOGFONTA font = app::LogFontOf(app::DefaultBoxFont());
    font.lfWidth = 7;
    font.lfQuality = 3;
    font.lfOutPrecision = 9;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    QByteArray original(reinterpret_cast<const char*>(&record), sizeof record);
    original.append(reinterpret_cast<const char*>(&font), sizeof font);
    const QString cfg = dir.filePath("labels.cfg");
    WriteBytes(cfg, original);

    const clitest::Outcome o = RunVantrel({"print", "--settings", cfg, "--rows", "1", "--cols", "2", "--paper", "A5",
                                           "--pdf", dir.filePath("out.pdf"), "--quiet"},
                                          dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<QImage> pages = clitest::RasterisePdf(dir.filePath("out.pdf"), 300);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 148 * 300 / 25.4, 2);
    EXPECT_NEAR(pages[0].height(), 210 * 300 / 25.4, 2);
    EXPECT_EQ(Sorted(clitest::DecodedTexts(pages[0])), (std::vector<std::string>{"AB-0005", "AB-0006"}));

    QByteArray expected = original;
    const std::int32_t next = 7;
    std::memcpy(expected.data() + offsetof(app::SheetSettings, value), &next, sizeof next);
    EXPECT_EQ(clitest::ReadAll(cfg).toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_FALSE(QFile::exists(dir.filePath("Vantrel.cfg")));
}

TEST(PrintCommand, DryRunShowsTheRunAndWritesNothing) {
    QTemporaryDir dir;
    clitest::Outcome o = RunVantrel({"print", "--dry-run", "--sheets", "2", "--pdf", "out.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string cfgPath = QFileInfo(dir.filePath("Vantrel.cfg")).absoluteFilePath().toStdString();
    // The default sheet warns about nothing: its quiet zones lie on blank paper.
    EXPECT_EQ(o.out, "labels: 144 on 2 sheets\nfirst: KORVA-0010\nlast: KORVA-0153\n"
                     "next initial string: KORVA-\nnext initial value: 154\n"
                     "settings file: " +
                         cfgPath + " (none yet: the window's defaults)\n");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // From a file, with the overflow and Code 39's capitals.
    const QString cfg = dir.filePath("Vantrel.cfg");
    app::SheetSettings record = app::DefaultSheetSettings();
    record.value = 9990;
    WriteBytes(cfg, clitest::SettingsFile(record));
    const QByteArray before = clitest::ReadAll(cfg);
    o = RunVantrel({"print", "--dry-run", "--format", "code 39", "--prefix", "ab-", "--increment", "3", "--centre"},
                   dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // 9990, 9993, 9996, 9999, then 1, 4, ... : 68 more labels end at 202.
    EXPECT_EQ(o.out, "labels: 72 on 1 sheet\nfirst: AB-9990\nlast: BB-0202\n"
                     "next initial string: BB-\nnext initial value: 205\nsettings file: " +
                         cfgPath + "\n");
    EXPECT_EQ(clitest::ReadAll(cfg), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Vantrel.cfg"});
}

// The narrowest run of dark pixels along the row of the page that crosses
// the most bars: the narrow module as printed.
int NarrowestBar(const QImage& page) {
    int narrowest = 0, most = 0;
    for (int y = 0; y < page.height(); y += 4) {
        std::vector<int> runs;
        int run = 0;
        for (int x = 0; x <= page.width(); ++x) {
            if (x < page.width() && qGray(page.pixel(x, y)) < 128) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        if (static_cast<int>(runs.size()) > most) {
            most = static_cast<int>(runs.size());
            narrowest = *std::min_element(runs.begin(), runs.end());
        }
    }
    return narrowest;
}

// The dry run names the module the print draws: the nearest whole dots,
// and no more than the engine's 49 where --module asks for more.
TEST(PrintCommand, TheDryRunsModuleIsTheOnePrinted) {
    const struct {
        int dpi;
        int dots;
    } cases[] = {{300, 22}, {720, 49}}; // 1.9 mm: 22.4 dots, and 53.9 held to 49
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        QTemporaryDir dir;
        const QStringList run = {"print",    "--module", "1.9",    "--dpi",    QString::number(c.dpi),
                                 "--rows",   "1",        "--cols", "1",        "--paper",
                                 "A6",       "--prefix", "",       "--length", "2",
                                 "--format", "Code 39"};
        clitest::Outcome o = RunVantrel(run + QStringList{"--dry-run"}, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        char line[96];
        std::snprintf(line, sizeof line, "module: %.3f mm (%d dots at %d dpi)\n", c.dots * 25.4 / c.dpi, c.dots, c.dpi);
        EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
        o = RunVantrel(run + QStringList{"--pdf", "m.pdf", "-q"}, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const std::vector<QImage> pages = clitest::RasterisePdf(dir.filePath("m.pdf"), c.dpi);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(NarrowestBar(pages[0]), c.dots);
    }
}

// The right margin of the settings file keeps the symbols off that paper:
// those that reach into it are warned once, by the first label's name, the
// dry run as the print, and they print.
TEST(PrintCommand, SymbolsInTheRightMarginAreWarnedOnce) {
    QTemporaryDir dir;
    app::SheetSettings record = app::DefaultSheetSettings();
    record.rightMargin = 30;
    WriteBytes(dir.filePath("Vantrel.cfg"), clitest::SettingsFile(record));
    const std::string warned = "warning: The label \"KORVA-0013\" (sheet 1, row 1, column 4): its symbol reaches ";
    clitest::Outcome o = RunVantrel({"print", "--dry-run", "--dpi", "300"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::size_t at = o.out.find(warned);
    ASSERT_NE(at, std::string::npos) << o.out;
    const std::string line = o.out.substr(at, o.out.find('\n', at) - at);
    EXPECT_NE(line.find(" mm into the right margin (and 17 more labels)"), std::string::npos) << line;
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 7) << "one warning line: " << o.out;
    o = RunVantrel({"print", "--dpi", "300", "--pdf", "out.pdf", "-q"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "vantrel: " + line + "\n");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("out.pdf")));
}

TEST(PrintCommand, AFailedRunWritesNoFileAndKeepsTheNumbering) {
    QTemporaryDir dir;
    const QString cfg = dir.filePath("Vantrel.cfg");
    app::SheetSettings record = app::DefaultSheetSettings();
    record.codeFormat = 3; // Code 93, which carries no byte above 127
    record.SetPrefix("K\xe9-");
    WriteBytes(cfg, clitest::SettingsFile(record));
    const QByteArray before = clitest::ReadAll(cfg);

    const clitest::Outcome o = RunVantrel({"print", "--pdf", "out.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err.rfind("vantrel: Code 93 cannot carry '", 0), 0u) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    EXPECT_EQ(clitest::ReadAll(cfg), before);
}

TEST(PrintCommand, BadArgumentsAreUsageErrors) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"print", "--pdf", "a.pdf", "--printer", "q"}, "--pdf and --printer exclude each other"},
        {{"print", "--value", "1x"}, "'1x' is not a valid integer value"},
        {{"print", "--cell-width", "5,5"}, "'5,5' is not a valid floating point value"},
        {{"print", "--length", "12"}, "--length must be 2 to 9"},
        {{"print", "--format", "Code 11"}, "'Code 11' is not one of \"Code 128\""},
        {{"print", "--paper", "A7"}, "'A7' is not one of \"A3\""},
        {{"print", "--margins", "5"}, "--margins takes TOP,LEFT"},
        {{"print", "--margins", "5,x"}, "'x' is not a valid floating point value"},
        {{"print", "--sheets", "-1"}, "--sheets must not be negative"},
        {{"print", "--sheets"}, "'--sheets' needs a value"},
        {{"print", "--no-text=1"}, "'--no-text' takes no value"},
        {{"print", "--landscape"}, "unknown option '--landscape'"},
        {{"print", "--module", "0"}, "--module must be 0.05 to 2 mm"},
        {{"print", "--module", "0.3", "--format", "QR Code"},
         "--module is for linear symbols; for QR Code use --module-size"},
        {{"print", "--template", "Avery L9999"},
         "--template: no template is named 'Avery L9999'; vantrel templates lists them all"},
        {{"print", "--template", "L7651"}, "--template: no template is named 'L7651' (like Avery L7651, Avery 8651)"},
        // Slips of typing in the part, with the brand or without.
        {{"print", "--template", "Avery L7561"}, "no template is named 'Avery L7561' (did you mean Avery L7651?)"},
        {{"print", "--template", "l7561"}, "no template is named 'l7561' (did you mean Avery L7651?)"},
        {{"print", "--template", "herma 4823"}, "no template is named 'herma 4823' (did you mean Herma 4283?)"},
        {{"print", "--template", "Avery L7651", "--rows", "3"}, "--template and --rows exclude each other"},
        {{"print", "--start-label", "0"}, "--start-label must be at least 1"},
        {{"print", "--offset", "1.5"}, "--offset takes X,Y"},
        {{"print", "--offset", "60,0"}, "--offset must be -50 to 50 mm each way"},
        {{"print", "--scale", "150"}, "--scale must be 80 to 120 per cent"},
        {{"print", "--calibrate-pdf", "--offset", "1,1"}, "--calibrate-pdf is for --pdf FILE"},
        {{"print", "--pdf", "a.pdf", "--calibrate-pdf"}, "--calibrate-pdf needs --offset or --scale"},
        {{"print", "--pdf", "a.pdf", "--offset", "1,1"}, "apply to a PDF file only with --calibrate-pdf"},
        {{"print", "--content", "x{serial}"}, "--content is for libzint's symbologies"},
        {{"print", "--format", "QR Code", "--ecc", "X"},
         "--ecc: QR Code has no error-correction level 'X' (L, M, Q, H)"},
        {{"print", "--format", "GS1-128", "--module-size", "1"}, "--module-size is for 2D symbols"},
        {{"print", "--format", "QR Code", "--module-size", "30"}, "--module-size must be 0.05 to 25.4 mm"},
        {{"print", "--column", "sku"}, "--column is for --data FILE"},
        {{"print", "--data", "x.csv", "--prefix", "A"}, "--data and --prefix exclude each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(c.args, dir.path());
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Usage: vantrel print"), std::string::npos) << o.err;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The command line starts from what the window starts with when there is no
// settings file.
TEST(PrintCommand, DefaultsAreTheWindowsOwn) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        app::TBarCodeForm form;
        form.CollectSettings();
        const app::SheetSettings defaults = app::DefaultSheetSettings();
        EXPECT_EQ(std::memcmp(&form.Settings(), &defaults, sizeof defaults), 0);
        EXPECT_EQ(form.BoxFont(), app::DefaultBoxFont());
    }
    QDir::setCurrent(previous);
}

class PrintToQueue : public testsupport::PrivateQueueTest<::testing::Test> {
protected:
    PrintToQueue() : PrivateQueueTest(Queue) {}
    static constexpr const char* Queue = "vantrel-cli";
};

TEST_F(PrintToQueue, NamedAndDefaultQueueGetOneJobEach) {
    QTemporaryDir dir;
    const int before = cups->SubmittedJobCount();
    clitest::Outcome o =
        RunVantrel({"print", "--printer", Queue, "--sheets", "2", "--rows", "2", "--cols", "2"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // No warning before it: the quiet zones lie on the blank paper around the labels.
    EXPECT_EQ(o.err.rfind("8 labels, KORVA-0010 to KORVA-0017, on 2 sheets to queue vantrel-cli\n", 0), 0u) << o.err;
    o = RunVantrel({"print", "--rows", "1", "--cols", "1", "--sheets", "12"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Not a terminal: a line per tenth of the run; the default queue by its name.
    EXPECT_NE(o.err.find("12/12 sheets\n"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\n12 labels, KORVA-0018 to KORVA-0029 to queue vantrel-cli\n"), std::string::npos) << o.err;
    ASSERT_TRUE(cups->WaitForStoredJobs(2, std::chrono::seconds(30)));
    EXPECT_EQ(cups->SubmittedJobCount() - before, 2);

    std::vector<testsupport::StoredJob> jobs = cups->StoredJobs();
    ASSERT_EQ(jobs.size(), 2u);
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(jobs[j].title, "<document>");
        const QString pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(j));
        WriteBytes(pdf, QByteArray::fromStdString(jobs[j].data));
        const auto pages = PageLabels(pdf);
        // The first job: two sheets of 2 x 2; the second: twelve of one label.
        std::vector<std::vector<std::string>> expected;
        if (j == 0)
            expected = {Labels("KORVA-", 10, 13), Labels("KORVA-", 14, 17)};
        else
            for (int p = 0; p < 12; ++p) expected.push_back(Labels("KORVA-", 18 + p, 18 + p));
        EXPECT_EQ(pages, expected);
    }
    EXPECT_EQ(ReadRecord(dir.filePath("Vantrel.cfg")).value, 30);
}

TEST_F(PrintToQueue, AMissingQueueFailsAndKeepsTheNumbering) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel({"print", "--printer", "no-such-queue"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: There is no printer named \"no-such-queue\"\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("Vantrel.cfg")));
    EXPECT_EQ(cups->StoredJobs().size(), 0u);
}

// A queue that takes no jobs: the scheduler's refusal, named as such, the
// numbering where it was and the journal saying the run failed.
TEST_F(PrintToQueue, ARefusedJobIsNamed) {
    QTemporaryDir dir;
    auto admin = [](const char* tool) {
        QProcess p;
        p.start(QString::fromLatin1(tool), {QString::fromLatin1(Queue)});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    ASSERT_TRUE(admin("/usr/sbin/cupsreject"));
    const clitest::Outcome o = RunVantrel({"print", "--printer", Queue, "--centre", "-q"}, dir.path());
    EXPECT_TRUE(admin("/usr/sbin/cupsaccept"));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err.rfind("vantrel: The queue \"vantrel-cli\" refused the job: ", 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(ReadRecord(dir.filePath("Vantrel.cfg")).value, 10);
    const clitest::Outcome journal = RunVantrel({"journal"}, dir.path());
    EXPECT_NE(journal.out.find(" failed    72 labels KORVA-0010 .. KORVA-0081, Code 128, queue vantrel-cli: The queue "
                               "\"vantrel-cli\" refused the job: "),
              std::string::npos)
        << journal.out;
    EXPECT_NE(journal.out.find("; numbers given back"), std::string::npos) << journal.out;
    EXPECT_EQ(cups->StoredJobs().size(), 0u);
}
