// A series shared by several print stations on a private PostgreSQL server,
// through `vantrel print --series`: stations printing together never print
// a serial twice, and a server killed while they print loses nothing that
// was printed. Each station has a folder (and settings) of its own.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivatePostgres.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The captions of a PDF file, as numbers of the series KORVA-.
std::vector<long long> Serials(const QString& pdf) {
    const testsupport::ToolRun r = testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<long long> serials;
    for (const QString& w : QString::fromStdString(r.out).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(w.startsWith("KORVA-")) << w.toStdString();
        serials.push_back(w.mid(6).toLongLong());
    }
    return serials;
}

struct TRun {
    int exitCode = -1;
    QString pdf;
    std::string err;
    bool meantToFail = false;
};

// The journal of the series, run by run.
std::vector<QJsonObject> Journal(const std::string& address, const QString& dir) {
    const clitest::Outcome o = clitest::RunVantrel(
        {"journal", "--series", QString::fromStdString(address), "--json", "--last", "100000"}, dir);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    std::vector<QJsonObject> runs;
    for (const QString& line : QString::fromStdString(o.out).split('\n', Qt::SkipEmptyParts))
        runs.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return runs;
}

class SharedSeries : public ::testing::Test {
protected:
    void SetUp() override { VANTREL_REQUIRE_POSTGRES(server); }

    // Stations printing at once, each runs times one sheet of labels
    // labels; the runs failing says are refused once their block is reserved.
    std::vector<TRun> PrintAtStations(int stations, int runs, int labels,
                                      const std::function<bool(int station, int run)>& failing = {}) {
        std::vector<TRun> all;
        std::mutex lock;
        std::vector<std::thread> threads;
        for (int s = 0; s < stations; ++s) {
            threads.emplace_back([&, s] {
                const QString folder = dir.filePath(QStringLiteral("station%1").arg(s));
                QDir().mkpath(folder);
                for (int i = 0; i < runs; ++i) {
                    TRun run;
                    run.pdf = QStringLiteral("%1/run%2.pdf").arg(folder).arg(i);
                    run.meantToFail = failing && failing(s, i);
                    QStringList args{"print",
                                     "--series",
                                     QString::fromStdString(server.Address()),
                                     "--new-series",
                                     "--rows",
                                     "1",
                                     "--cols",
                                     QString::number(labels),
                                     "--pdf",
                                     run.pdf,
                                     "-q"};
                    // Bars past the paper's foot: refused once the block is reserved.
                    if (run.meantToFail)
                        args << "--bar-height"
                             << "300";
                    const clitest::Outcome o = clitest::RunVantrel(args, folder, 120000);
                    run.exitCode = o.exitCode;
                    run.err = o.err;
                    std::lock_guard<std::mutex> guard(lock);
                    all.push_back(std::move(run));
                    ++finished;
                }
            });
        }
        for (auto& t : threads) t.join();
        return all;
    }

    testsupport::PrivatePostgres server;
    QTemporaryDir dir;
    std::atomic<int> finished{0};
};

TEST_F(SharedSeries, EightStationsNeverRepeatAndLeaveGapsOnlyForFailedRuns) {
    constexpr int Stations = 8, Runs = 50, Labels = 3;
    const std::vector<TRun> runs =
        PrintAtStations(Stations, Runs, Labels, [](int s, int i) { return (s * Runs + i) % 9 == 4; });
    ASSERT_EQ(runs.size(), std::size_t{Stations * Runs});
    std::multiset<long long> printed;
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.pdf.toStdString());
        EXPECT_EQ(run.exitCode, run.meantToFail ? 1 : 0) << run.err;
        EXPECT_EQ(QFile::exists(run.pdf), !run.meantToFail);
        if (!run.meantToFail)
            for (long long serial : Serials(run.pdf)) printed.insert(serial);
    }
    // The journal's blocks: the sent ones and the failed ones not given back
    // follow each other without a gap or an overlap.
    const std::vector<QJsonObject> journal = Journal(server.Address(), dir.path());
    ASSERT_EQ(journal.size(), runs.size());
    std::map<long long, QJsonObject> used;
    std::set<long long> sent;
    for (const QJsonObject& run : journal) {
        const long long first = run["startValue"].toInteger();
        if (run["result"].toString() == "sent") {
            for (int k = 0; k < Labels; ++k) sent.insert(first + k);
        } else {
            EXPECT_EQ(run["result"].toString(), "failed");
            if (run["takenBack"].toBool()) continue;
        }
        EXPECT_TRUE(used.emplace(first, run).second) << "the block at " << first << " twice";
    }
    long long next = 10;
    for (const auto& [first, run] : used) {
        EXPECT_EQ(first, next) << "a gap or an overlap at " << first;
        next = first + Labels;
    }
    // Every serial printed once, and exactly the sent ones.
    EXPECT_EQ(std::set<long long>(printed.begin(), printed.end()).size(), printed.size());
    EXPECT_EQ(std::set<long long>(printed.begin(), printed.end()), sent);
    const clitest::Outcome dry =
        clitest::RunVantrel({"print", "--series", QString::fromStdString(server.Address()), "--dry-run"}, dir.path());
    EXPECT_NE(dry.out.find("first: KORVA-" + std::to_string(next) + "\n"), std::string::npos) << dry.out;
}

// The server killed and started again while four stations print: runs that
// met it down fail, and whatever was printed stays used, so no later run
// prints it again.
TEST_F(SharedSeries, KillingTheServerMidRunLosesNothingPrinted) {
    constexpr int Stations = 4, Runs = 30, Labels = 2;
    std::thread killer([&] {
        while (finished < Stations * Runs / 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_TRUE(server.Start()) << server.Reason();
    });
    const std::vector<TRun> runs = PrintAtStations(Stations, Runs, Labels);
    killer.join();
    std::map<long long, std::string> printedBy;
    int failed = 0;
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.pdf.toStdString());
        if (run.exitCode != 0) {
            ++failed;
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("series server"), std::string::npos) << run.err;
        }
        if (!QFile::exists(run.pdf)) continue;
        for (long long serial : Serials(run.pdf))
            EXPECT_TRUE(printedBy.emplace(serial, run.pdf.toStdString()).second)
                << "serial " << serial << " printed by " << printedBy[serial] << " too";
    }
    EXPECT_GT(failed, 0) << "no run met the server down";
    ASSERT_FALSE(printedBy.empty());
    // Each printed serial lies in a block the journal keeps as used.
    const std::vector<QJsonObject> journal = Journal(server.Address(), dir.path());
    std::map<long long, std::string> blocks;
    for (const QJsonObject& run : journal)
        if (run["result"].toString() == "sent" || run["result"].toString() == "reserved")
            blocks[run["startValue"].toInteger()] = run["result"].toString().toStdString();
    for (const auto& [serial, pdf] : printedBy) {
        auto it = blocks.upper_bound(serial);
        ASSERT_NE(it, blocks.begin()) << serial;
        --it;
        EXPECT_LT(serial, it->first + Labels) << serial << " of " << pdf << " lies in no block the journal keeps";
    }
    // And the series goes on past all of them.
    const clitest::Outcome dry =
        clitest::RunVantrel({"print", "--series", QString::fromStdString(server.Address()), "--dry-run"}, dir.path());
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    const QRegularExpressionMatch m = QRegularExpression("first: KORVA-(\\d+)").match(QString::fromStdString(dry.out));
    ASSERT_TRUE(m.hasMatch()) << dry.out;
    EXPECT_GT(m.captured(1).toLongLong(), printedBy.rbegin()->first);
}

// On a shared series a start over serials printed before is refused as on
// a file, and --allow-repeat prints them; the settings file the series was
// started from is marked, so that a station without the address does not
// print its stale numbering.
TEST_F(SharedSeries, ARepeatIsRefusedAndTheFileItMovedFromIsNotPrintedFrom) {
    const QString address = QString::fromStdString(server.Address());
    const QStringList two = {"print", "--series", address, "--rows", "1", "--cols", "2", "-q", "--pdf"};
    clitest::Outcome o = clitest::RunVantrel(two + QStringList{"a.pdf", "--new-series"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Serials(dir.filePath("a.pdf")), (std::vector<long long>{10, 11}));

    o = clitest::RunVantrel(two + QStringList{"b.pdf", "--value", "11"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err.rfind("vantrel: The label KORVA-0011 was printed before, on ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(": --allow-repeat prints it again"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("b.pdf")));
    o = clitest::RunVantrel(two + QStringList{"b.pdf", "--value", "11", "--allow-repeat"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Serials(dir.filePath("b.pdf")), (std::vector<long long>{11, 12}));
    const std::vector<QJsonObject> runs = Journal(server.Address(), dir.path());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1]["repeat"].toBool());

    // The file alone: refused, naming the database.
    o = clitest::RunVantrel({"print", "--rows", "1", "--cols", "2", "--pdf", "stale.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("was moved into series default at postgresql://"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("stale.pdf")));
}

} // namespace
