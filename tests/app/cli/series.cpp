// vantrel print and vantrel journal on one series: runs started together,
// reprints of what the journal says was printed, and the runs whose
// serials repeat, fall or cannot go on. Captions are read back from the
// PDF files with pdftotext, as any reader of them would.
#include "tests/app/cli/CliFixture.h"

#include "app/series/Journal.h"
#include "app/settings/SettingsFile.h"
#include "tests/support/PrintedSheets.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

using clitest::RunVantrel;

namespace {

using testsupport::PdfWordPlaces;
using testsupport::PdfWords;
using Placed = testsupport::PdfPlace;

std::vector<std::string> Series(const char* prefix, int first, int last) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%04d", prefix, n);
        texts.emplace_back(text);
    }
    return texts;
}

app::TSettingsRead Read(const QString& cfg) { return app::ReadSettings(cfg.toStdString()); }

std::vector<QJsonObject> JsonLines(const std::string& out) {
    std::vector<QJsonObject> objects;
    for (const QString& line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts)) {
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        objects.push_back(doc.object());
    }
    return objects;
}

} // namespace

// Eight runs started together on one settings file: each reserves its own
// block under the series' lock, so together they print every serial once.
TEST(SeriesPrint, EightRunsTogetherNeitherRepeatNorLeaveAGap) {
    QTemporaryDir dir;
    app::SheetSettings record = app::DefaultSheetSettings();
    record.SetPrefix("SHOP-A-");
    record.value = 5040;
    const QString cfg = dir.filePath("Vantrel.cfg");
    clitest::WriteFile(cfg, clitest::SettingsFile(record));
    constexpr int Runs = 8, Labels = 144; // two sheets of 72 each
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < Runs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(dir.path());
        p->start(QStringLiteral(VANTREL_BINARY),
                 {"print", "--pdf", QStringLiteral("run%1.pdf").arg(i), "--sheets", "2", "--centre", "-q"});
        runs.push_back(std::move(p));
    }
    std::vector<std::string> all;
    for (int i = 0; i < Runs; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(runs[i]->waitForFinished(300000));
        EXPECT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
        const std::vector<std::string> words = PdfWords(dir.filePath(QStringLiteral("run%1.pdf").arg(i)));
        ASSERT_EQ(words.size(), std::size_t{Labels});
        // A run's labels are one block.
        std::vector<std::string> sorted = words;
        std::sort(sorted.begin(), sorted.end());
        const int first = std::stoi(sorted.front().substr(7));
        EXPECT_EQ(sorted, Series("SHOP-A-", first, first + Labels - 1));
        all.insert(all.end(), words.begin(), words.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, Series("SHOP-A-", 5040, 5040 + Runs * Labels - 1));
    const app::TSettingsRead after = Read(cfg);
    ASSERT_EQ(after.state, app::TSettingsState::Read) << after.message;
    EXPECT_EQ(after.stored.record.Prefix(), "SHOP-A-");
    EXPECT_EQ(after.stored.record.value, 5040 + Runs * Labels);
    const clitest::Outcome journal = RunVantrel({"journal", "--json"}, dir.path());
    ASSERT_EQ(journal.exitCode, 0) << journal.err;
    const std::vector<QJsonObject> lines = JsonLines(journal.out);
    ASSERT_EQ(lines.size(), std::size_t{Runs});
    for (const QJsonObject& o : lines) EXPECT_EQ(o["result"].toString(), "sent");
}

// A reprint is its print again to the byte, whatever resolution, bar width
// reduction, centring, correction, linear module, Fit and turn the print
// had: the journal's, not the reprint's defaults.
TEST(SeriesPrint, AReprintIsTheSameBytesAsItsPrint) {
    struct Case {
        const char* name;
        QStringList print, reprint; // beside the files and the labels
        const char* labels;
    };
    const QStringList how = {"--dpi",    "300", "--bar-width-reduction", "2", "--centre",
                             "--offset", "2,0", "--calibrate-pdf"};
    const QStringList roll = {"--template", "Roll 4x6in", "--dpi", "203"};
    const Case cases[] = {
        {"as given again", how, how, "KORVA-0010..KORVA-0081"},
        {"a linear module", {"--dpi", "300", "--module", "0.34"}, {"--dpi", "300"}, "KORVA-0010..KORVA-0081"},
        {"fit", {"--dpi", "300", "--fit"}, {"--dpi", "300"}, "KORVA-0010..KORVA-0081"},
        // A tall roll's label turns a quarter by default; this run's did not.
        {"a roll not turned", roll + QStringList{"--turn", "0", "--labels", "3"}, roll, "KORVA-0010..KORVA-0012"},
        {"a roll turned half", roll + QStringList{"--turn", "180", "--labels", "3"}, roll, "KORVA-0010..KORVA-0012"},
        // A sheet's labels turned in their cells, which the reprint's sheet turns as well.
        {"a sheet turned half", {"--dpi", "300", "--turn", "180"}, {"--dpi", "300"}, "KORVA-0010..KORVA-0081"},
    };
    const QProcessEnvironment env = clitest::Environment({{"SOURCE_DATE_EPOCH", "1800000000"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        clitest::Outcome o = RunVantrel(QStringList{"print", "--pdf", "print.pdf", "-q"} + c.print, dir.path(), env);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        o = RunVantrel(QStringList{"print", "--reprint", c.labels, "--pdf", "reprint.pdf", "-q"} + c.reprint,
                       dir.path(), env);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const QByteArray printed = clitest::ReadAll(dir.filePath("print.pdf"));
        EXPECT_GT(printed.size(), 1000);
        EXPECT_TRUE(printed == clitest::ReadAll(dir.filePath("reprint.pdf")));
        // The reprint's own line says how it drew, as its print's does.
        const std::vector<QJsonObject> runs = JsonLines(RunVantrel({"journal", "--json"}, dir.path()).out);
        ASSERT_EQ(runs.size(), 2u);
        for (const char* key : {"linearModuleMm", "fit", "turn", "rollCentred", "rollPrintable"}) {
            EXPECT_TRUE(runs[0].contains(key)) << key;
            EXPECT_EQ(runs[0][key].toVariant().toString().toStdString(),
                      runs[1][key].toVariant().toString().toStdString())
                << key;
        }
    }
    // A turn given against the journal's is refused, before anything is drawn.
    QTemporaryDir dir;
    ASSERT_EQ(
        RunVantrel(QStringList{"print", "--pdf", "print.pdf", "-q", "--turn", "0", "--labels", "2"} + roll, dir.path())
            .exitCode,
        0);
    const clitest::Outcome o = RunVantrel(
        QStringList{"print", "--reprint", "KORVA-0010", "--pdf", "again.pdf", "--turn", "90"} + roll, dir.path());
    EXPECT_EQ(o.exitCode, 2) << o.err;
    EXPECT_NE(o.err.find("turned them 0 degrees, not 90"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("again.pdf")));
}

// A roll's labels are centred on their pages; an older program put them at
// the label's top, and its runs' labels are reprinted there, as printed.
TEST(SeriesPrint, AnOlderRollRunIsReprintedWhereItPutItsLabels) {
    QTemporaryDir dir;
    const QStringList roll = {"--template", "Roll 4x6in", "--turn", "0", "--dpi", "203", "-q"};
    ASSERT_EQ(RunVantrel(QStringList{"print", "--labels", "1", "--pdf", "print.pdf"} + roll, dir.path()).exitCode, 0);
    QFile journal(dir.filePath("Vantrel.cfg.journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray lines = journal.readAll();
    journal.close();
    ASSERT_TRUE(lines.contains(",\"rollCentred\":true"));
    lines.replace(",\"rollCentred\":true", "");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(lines);
    journal.close();
    const clitest::Outcome o =
        RunVantrel(QStringList{"print", "--reprint", "KORVA-0010", "--pdf", "old.pdf"} + roll, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // On the 4 x 6 in page the symbol's block is centred; the older run's
    // starts at the label's top.
    const std::vector<QImage> printed = testsupport::RasterisePdf(dir.filePath("print.pdf"), 203);
    const std::vector<QImage> old = testsupport::RasterisePdf(dir.filePath("old.pdf"), 203);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(old.size(), 1u);
    const QRect centred = testsupport::InkBox(printed[0], printed[0].rect());
    const QRect top = testsupport::InkBox(old[0], old[0].rect());
    ASSERT_FALSE(centred.isEmpty());
    ASSERT_FALSE(top.isEmpty());
    EXPECT_NEAR(centred.top(), printed[0].height() - 1 - centred.bottom(), 10);
    EXPECT_LT(top.top(), 10);
    EXPECT_EQ(top.size(), centred.size());
    EXPECT_EQ(clitest::DecodedTexts(old[0]), std::vector<std::string>{"KORVA-0010"});
    // The reprint's own line says so.
    const std::vector<QJsonObject> runs = JsonLines(RunVantrel({"journal", "--json"}, dir.path()).out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].contains("rollCentred"));
    EXPECT_EQ(runs[1]["rollCentred"], QJsonValue(false));
}

// A reprint gives exactly the labels asked for, with the same captions in
// the same places, and leaves the series alone; the journal records it.
TEST(SeriesPrint, AReprintGivesThoseLabelsAgainAndLeavesTheSeries) {
    QTemporaryDir dir;
    const QString cfg = dir.filePath("Vantrel.cfg");
    ASSERT_EQ(RunVantrel({"print", "--pdf", "first.pdf", "--sheets", "2", "-q"}, dir.path()).exitCode, 0);
    const QByteArray before = clitest::ReadAll(cfg);
    const auto original = PdfWordPlaces(dir.filePath("first.pdf"));

    // Across the end of the first sheet, in the cells they had.
    clitest::Outcome o = RunVantrel({"print", "--reprint", "KORVA-0070..KORVA-0090", "--pdf", "again.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("reprint of KORVA-0070..KORVA-0090: 21 labels, KORVA-0070 to KORVA-0090, on 2 sheets"),
              std::string::npos)
        << o.err;
    const auto again = PdfWordPlaces(dir.filePath("again.pdf"));
    std::vector<std::string> texts;
    for (const auto& [text, places] : again) {
        texts.push_back(text);
        ASSERT_EQ(places.size(), 1u) << text;
        ASSERT_EQ(original.count(text), 1u) << text;
        EXPECT_EQ(places, original.at(text)) << text;
    }
    EXPECT_EQ(texts, Series("KORVA-", 70, 90));
    // The bars say what the captions say.
    const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath("again.pdf"), 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> decoded = clitest::DecodedTexts(pages[0]);
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, Series("KORVA-", 70, 81));
    EXPECT_EQ(clitest::ReadAll(cfg), before);

    // A whole run by the start of its id, packed from the third cell.
    std::vector<QJsonObject> runs = JsonLines(RunVantrel({"journal", "--json"}, dir.path()).out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1]["kind"].toString(), "reprint");
    EXPECT_EQ(runs[1]["of"].toString(), "KORVA-0070..KORVA-0090");
    EXPECT_EQ(runs[1]["result"].toString(), "sent");
    const QString id = runs[0]["run"].toString();
    o = RunVantrel({"print", "--reprint", id.left(8), "--packed", "--start-label", "3", "--pdf", "packed.pdf", "-q"},
                   dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto packed = PdfWordPlaces(dir.filePath("packed.pdf"));
    ASSERT_EQ(packed.size(), 144u);
    EXPECT_EQ(packed.at("KORVA-0010"),
              (std::vector<Placed>{{1, original.at("KORVA-0012")[0].x, original.at("KORVA-0012")[0].y}}));
    EXPECT_EQ(packed.at("KORVA-0153")[0].page, 3);
    runs = JsonLines(RunVantrel({"journal", "--json", "--last", "1"}, dir.path()).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["of"].toString(), "run " + id);
    EXPECT_EQ(runs[0]["startLabel"].toInt(), 3);

    // What no run printed is not printed.
    o = RunVantrel({"print", "--reprint", "KORVA-0154", "--pdf", "none.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: No run of the journal printed the label KORVA-0154\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
    EXPECT_EQ(clitest::ReadAll(cfg), before);
    // The next print goes on where the series stood.
    o = RunVantrel({"print", "--dry-run"}, dir.path());
    EXPECT_NE(o.out.find("first: KORVA-0154\n"), std::string::npos) << o.out;
}

// The edges of the promise: a run whose serials repeat or fall prints, but
// says so and the journal marks it; a series that cannot go on stops before
// its first repeated serial and gives its block back.
TEST(SeriesPrint, RepeatingFallingAndEndedSeriesAreSaidOutLoud) {
    QTemporaryDir dir;
    clitest::Outcome o =
        RunVantrel({"print", "--increment", "0", "--rows", "1", "--cols", "2", "--pdf", "same.pdf", "-q"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("vantrel: warning: The increment is 0: every label of this run carries the same serial, and "
                         "the next run prints it again\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(PdfWords(dir.filePath("same.pdf")), (std::vector<std::string>{"KORVA-0010", "KORVA-0010"}));
    // Falling back over KORVA-0010, printed by the run before: only when allowed.
    o = RunVantrel({"print", "--increment", "-3", "--rows", "1", "--cols", "2", "--pdf", "down.pdf", "-q"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("The label KORVA-0010 was printed before, on "), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("down.pdf")));
    o = RunVantrel(
        {"print", "--increment", "-3", "--rows", "1", "--cols", "2", "--pdf", "down.pdf", "-q", "--allow-repeat"},
        dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("vantrel: warning: The increment is -3: the serials fall, and later runs print serials "
                         "printed before\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(PdfWords(dir.filePath("down.pdf")), (std::vector<std::string>{"KORVA-0010", "KORVA-0007"}));

    // Empty prefix, two digits: 98, 99, and then the numbers would start over.
    const QByteArray before = clitest::ReadAll(dir.filePath("Vantrel.cfg"));
    o = RunVantrel(
        {"print", "--prefix", "", "--value", "98", "--length", "2", "--rows", "1", "--cols", "3", "--pdf", "ended.pdf"},
        dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("Label 3 (sheet 1, row 1, column 3) would repeat a serial"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("ended.pdf")));
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), before);

    const std::vector<QJsonObject> runs = JsonLines(RunVantrel({"journal", "--json", "--last", "3"}, dir.path()).out);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]["course"].toString(), "repeats");
    EXPECT_EQ(runs[1]["course"].toString(), "falls");
    EXPECT_TRUE(runs[1]["repeat"].toBool());
    EXPECT_FALSE(runs[0]["repeat"].toBool());
    EXPECT_EQ(runs[2]["result"].toString(), "failed");
    EXPECT_TRUE(runs[2]["takenBack"].toBool());
    const clitest::Outcome text = RunVantrel({"journal", "--last", "3"}, dir.path());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("2 labels KORVA-0010 .. KORVA-0010, Code 128, file " +
                            QDir(dir.path()).filePath("same.pdf").toStdString() + " (serials repeat)"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("(serials fall)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("; numbers given back"), std::string::npos) << text.out;
}

// While another print holds the series, a run says so on standard error
// and goes on from where that one leaves it.
TEST(SeriesPrint, ARunWaitsForAnotherAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_EQ(RunVantrel({"print", "--rows", "1", "--cols", "1", "--pdf", "first.pdf", "-q"}, dir.path()).exitCode, 0);
    const std::string lock = dir.filePath("Vantrel.cfg.lock").toStdString();
    const int held = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(QStringLiteral(VANTREL_BINARY), {"print", "--rows", "1", "--cols", "1", "--pdf", "second.pdf", "-q"});
    std::string err;
    QElapsedTimer clock;
    clock.start();
    while (err.find("waiting for the print on") == std::string::npos && clock.elapsed() < 60000) {
        run.waitForReadyRead(100);
        err += run.readAllStandardError().toStdString();
    }
    EXPECT_EQ(err, "vantrel: waiting for the print on \"" + dir.filePath("Vantrel.cfg").toStdString() +
                       "\" (Ctrl+C cancels)\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("second.pdf")));
    ::close(held);
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(PdfWords(dir.filePath("second.pdf")), std::vector<std::string>{"KORVA-0011"});
}

TEST(SeriesPrint, TheJournalCommandsMistakes) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"journal", "--settings", "missing.cfg"},
         1,
         "vantrel: The settings file \"" + QDir(dir.path()).filePath("missing.cfg").toStdString() +
             "\" does not exist (--new-series starts a new series in it)\n"},
        {{"journal", "--series", "mysql://x"},
         2,
         "vantrel: --series takes the address of a PostgreSQL database (postgresql://...), not 'mysql://x'\n"},
        {{"journal", "--last", "0"}, 2, "vantrel: --last must be 1 to 1000000\n"},
        {{"journal"}, 0, "vantrel: no runs yet in " + QDir(dir.path()).filePath("Vantrel.cfg").toStdString() + "\n"},
        {{"print", "--packed"}, 2, "vantrel: --packed goes with --reprint\n"},
        {{"print", "--reprint", "A..B", "--value", "3"},
         2,
         "vantrel: --reprint prints labels of the journal as they were printed: --value does not go with it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(c.args, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.err);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

namespace {

std::vector<QJsonObject> LastRuns(const QString& dir, int count) {
    return JsonLines(RunVantrel({"journal", "--json", "--last", QString::number(count)}, dir).out);
}

} // namespace

// A start given for one run that falls over serials printed before is
// refused, naming the first of them and the run that printed it, and
// nothing is printed or stored; --allow-repeat prints it, and the journal
// says so. A start beside the printed serials prints as ever.
TEST(SeriesGuard, AStartOverPrintedSerialsIsRefusedUnlessAllowed) {
    QTemporaryDir dir;
    const QStringList four = {"print", "--prefix", "DUP-", "--rows", "1", "--cols", "4", "-q", "--pdf"};
    clitest::Outcome o = RunVantrel(four + QStringList{"a.pdf", "--value", "1"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<QJsonObject> first = LastRuns(dir.path(), 1);
    ASSERT_EQ(first.size(), 1u);
    const QByteArray before = clitest::ReadAll(dir.filePath("Vantrel.cfg"));

    o = RunVantrel(four + QStringList{"b.pdf", "--value", "1"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: The labels DUP-0001 to DUP-0004 were printed before, on " +
                         first[0]["time"].toString().toStdString() + " by the run " +
                         first[0]["run"].toString().toStdString() +
                         ": --allow-repeat prints it again, --reprint prints that run's labels\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("b.pdf")));
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), before);
    EXPECT_EQ(LastRuns(dir.path(), 10).size(), 1u);

    o = RunVantrel(four + QStringList{"c.pdf", "--value", "5"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(PdfWords(dir.filePath("c.pdf")), Series("DUP-", 5, 8));

    o = RunVantrel(four + QStringList{"d.pdf", "--value", "3", "--allow-repeat"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("vantrel: warning: The labels DUP-0003 to DUP-0004 were printed before"), std::string::npos)
        << o.err;
    EXPECT_EQ(PdfWords(dir.filePath("d.pdf")), Series("DUP-", 3, 6));
    const std::vector<QJsonObject> runs = LastRuns(dir.path(), 3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[1]["repeat"].toBool());
    EXPECT_TRUE(runs[2]["repeat"].toBool());
}

// The summary's next label is the first label of the next plain run, under
// the settings file's own digit count, whatever the last run's options.
TEST(SeriesNext, TheNextPlainRunStartsWithTheLabelTheSummaryNamed) {
    QTemporaryDir dir;
    clitest::Outcome o =
        RunVantrel({"print", "--length", "5", "--rows", "5", "--cols", "1", "--pdf", "a.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto at = o.err.find("next label ");
    ASSERT_NE(at, std::string::npos) << o.err;
    const std::string next = o.err.substr(at + 11, o.err.find(',', at) - at - 11);
    EXPECT_EQ(PdfWords(dir.filePath("a.pdf")).back(), "KORVA-00014");
    EXPECT_EQ(next, "KORVA-0015");
    o = RunVantrel({"print", "--sheets", "1", "--pdf", "b.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    ASSERT_FALSE(PdfWords(dir.filePath("b.pdf")).empty());
    EXPECT_EQ(PdfWords(dir.filePath("b.pdf")).front(), next);
    EXPECT_NE(o.err.find(", " + next + " to "), std::string::npos) << o.err;
}
