// The series against a real spooler (a private CUPS scheduler whose queue
// stores every job): runs killed at any moment never let a serial that
// reached the spooler be printed again, and a hand-over that fails gives
// its block back and says so in the journal.
#include "tests/app/cli/CliFixture.h"

#include "app/settings/SettingsFile.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

using clitest::RunVantrel;
using testsupport::PrivateCups;

namespace {

constexpr const char* Queue = "vantrel-series";
constexpr int Sheets = 2000;
constexpr long long LabelsPerRun = 2000LL * 72;

// A settings file with every byte beyond the numbering set, and nine
// digits, so that 144,000 labels a run never outgrow them.
QByteArray Seeded() {
    app::SheetSettings record = app::DefaultSheetSettings();
    record.SetPrefix("KILL-");
    record.value = 1;
    record.length = 9;
    std::memset(record.reserved33, 0x5A, sizeof record.reserved33);
    std::memset(record.reserved158, 0xC3, sizeof record.reserved158);
    return clitest::SettingsFile(record);
}

// The serials of a stored job: its first page's first caption and its last
// page's last, read with pdftotext. A run killed while it streamed its job
// may leave the spooler a cut document: what of it can be read still counts.
struct Block {
    int job = 0;
    long long first = 0, last = 0;
    bool whole = false; // every sheet of the run
};

std::vector<std::string> PageWords(const QString& pdf, int page) {
    const testsupport::ToolRun r =
        testsupport::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                           QStringLiteral("-l"), QString::number(page), pdf, "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> words;
    for (const QString& w : QString::fromStdString(r.out).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    return words;
}

long long Serial(const std::string& caption) {
    EXPECT_EQ(caption.rfind("KILL-", 0), 0u) << caption;
    return std::stoll(caption.substr(5));
}

std::vector<Block> StoredBlocks(const PrivateCups& cups) {
    std::vector<Block> blocks;
    for (const auto& e : std::filesystem::directory_iterator(cups.Folder() + "/out")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".data" || name.rfind("job-", 0) != 0) continue;
        const QString pdf = QString::fromStdString(e.path().string());
        // Cut before any page was whole, a document reads as nothing.
        const std::optional<testsupport::PdfInfo> info = testsupport::TryReadPdfInfo(pdf);
        if (!info || info->pages < 1) continue;
        const std::vector<std::string> first = PageWords(pdf, 1), last = PageWords(pdf, info->pages);
        if (first.empty() || last.empty()) continue;
        blocks.push_back(
            {std::atoi(name.c_str() + 4), Serial(first.front()), Serial(last.back()), info->pages == Sheets});
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.first < b.first; });
    return blocks;
}

// The last run of the journal as JSON.
QJsonObject LastRun(const QString& dir) {
    const clitest::Outcome o = RunVantrel({"journal", "--json", "--last", "1"}, dir, 60000);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(o.out)).object();
}

bool Waits(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SeriesToQueue : public testsupport::PrivateQueueTest<::testing::Test> {
protected:
    SeriesToQueue() : PrivateQueueTest(Queue) {}
    void SetUp() override {
        PrivateQueueTest::SetUp();
        if (!Ready()) return;
        clitest::WriteFile(Cfg(), Seeded());
    }
    QString Cfg() const { return dir.filePath("Vantrel.cfg"); }
    QStringList Print() const { return {"print", "--printer", Queue, "--sheets", QString::number(Sheets), "-q"}; }

    QTemporaryDir dir;
};

TEST_F(SeriesToQueue, AKillAtAnyMomentNeverLetsASpooledSerialBePrintedAgain) {
    const QByteArray seed = Seeded();
    // One run whole: how long it takes; its job reaches the spooler at the
    // end of it, after the reservation.
    QElapsedTimer clock;
    clock.start();
    clitest::Outcome o = RunVantrel(Print(), dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const qint64 whole = clock.elapsed();
    const QJsonObject first = LastRun(dir.path());
    ASSERT_EQ(first["result"].toString(), "sent");
    ASSERT_GT(first["job"].toInt(), 0);

    // Half the kills at a random moment of a run; half the moment the
    // spooler has taken the whole job, before the run can store or report
    // anything more, where a store after the hand-over would be lost. That
    // moment is short, so a run that ends before the kill is tried again.
    std::mt19937 random(14);
    int spooledKills = 0;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        const bool atHandOver = kill % 2 == 1;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int received = cups->ReceivedDocumentCount();
            QProcess run;
            run.setWorkingDirectory(dir.path());
            run.start(QStringLiteral(VANTREL_BINARY), Print());
            ASSERT_TRUE(run.waitForStarted());
            if (atHandOver) {
                ASSERT_TRUE(Waits(
                    [&] { return cups->ReceivedDocumentCount() > received || run.state() == QProcess::NotRunning; },
                    std::chrono::seconds(300)));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % static_cast<unsigned>(whole + 1)));
            }
            const bool killed = run.state() != QProcess::NotRunning;
            ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
            run.waitForFinished();
            // The settings file is whole: a settings file, every byte beyond
            // the numbering as it was.
            const app::TSettingsRead read = app::ReadSettings(Cfg().toStdString());
            ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
            EXPECT_EQ(QByteArray(read.bytes.data() + 28, 332 - 28), seed.mid(28));
            EXPECT_EQ(read.stored.record.Prefix(), "KILL-");
            if (!atHandOver) break;
            if (killed) {
                ++spooledKills;
                break;
            }
        }
    }
    // A last run whole, after every kill: once its job is stored, so are
    // all jobs that reached the spooler before it.
    o = RunVantrel(Print(), dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const QJsonObject last = LastRun(dir.path());
    const int lastJob = last["job"].toInt();
    ASSERT_GT(lastJob, 0);
    ASSERT_TRUE(Waits(
        [&] {
            return QFile::exists(
                QStringLiteral("%1/out/job-%2.data").arg(QString::fromStdString(cups->Folder())).arg(lastJob));
        },
        std::chrono::seconds(120)));

    const std::vector<Block> blocks = StoredBlocks(*cups);
    // The first and last runs, and at least the jobs of the runs killed
    // once spooled.
    EXPECT_GE(spooledKills, 8);
    ASSERT_GE(blocks.size(), 2u + static_cast<std::size_t>(spooledKills));
    const int firstJob = first["job"].toInt();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].job);
        if (blocks[i].job == firstJob || blocks[i].job == lastJob) {
            EXPECT_TRUE(blocks[i].whole);
        }
        if (blocks[i].whole) {
            EXPECT_EQ(blocks[i].last - blocks[i].first + 1, LabelsPerRun);
        }
        if (i > 0) {
            EXPECT_GT(blocks[i].first, blocks[i - 1].last) << "job " << blocks[i - 1].job;
        }
    }
    const app::TSettingsRead read = app::ReadSettings(Cfg().toStdString());
    EXPECT_GT(read.stored.record.value, blocks.back().last);
}

// The scheduler gone between the reservation and the hand-over: nothing
// reached it, so the block goes back and the journal says the run failed.
TEST_F(SeriesToQueue, AHandOverToAStoppedSchedulerGivesTheBlockBack) {
    const QByteArray before = clitest::ReadAll(Cfg());
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(QStringLiteral(VANTREL_BINARY), Print());
    ASSERT_TRUE(run.waitForStarted());
    // Stopped once the block is reserved, while the pages are being made.
    ASSERT_TRUE(Waits([&] { return clitest::ReadAll(Cfg() + ".journal").contains("\"result\":\"reserved\""); },
                      std::chrono::seconds(60)));
    ASSERT_TRUE(cups->Stop());
    ASSERT_TRUE(run.waitForFinished(300000));
    const std::string err = run.readAllStandardError().toStdString();
    ASSERT_TRUE(cups->Resume()) << cups->Reason();
    EXPECT_EQ(run.exitCode(), 1) << err;
    EXPECT_NE(err.find("vantrel: Cannot reach the print scheduler at "), std::string::npos) << err;
    EXPECT_EQ(clitest::ReadAll(Cfg()), before);
    const QJsonObject journal = LastRun(dir.path());
    EXPECT_EQ(journal["result"].toString(), "failed");
    EXPECT_TRUE(journal["takenBack"].toBool());
    EXPECT_NE(journal["reason"].toString().indexOf("Cannot reach the print scheduler"), -1);
    EXPECT_FALSE(cups->WaitForStoredJobs(1, std::chrono::milliseconds(1000)));
}

} // namespace
