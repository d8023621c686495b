// Sheets that would waste stock, spoil symbols or run away with memory are
// refused by `vantrel print` within a second: nothing printed, the numbering
// as it was.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/PrivateCups.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

namespace {

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a child built
// with it could not even start under a 1 GB cap.
constexpr bool LimitMemory = !clitest::UnderAddressSanitizer;
// Instrumented code runs several times slower, hence the wider bound there.
constexpr int AllowedMs = clitest::UnderAddressSanitizer ? 3000 : 1000;

// As RunVantrel, with the child held to 1 GB of address space.
clitest::Outcome RunWithin1Gb(const QStringList& args, const QString& workDir) {
    // Stays empty under AddressSanitizer, so no cap is set in that build and only the time bound
    // guards against a runaway.
    std::function<void()> limitMemory;
    if (LimitMemory)
        limitMemory = [] {
            // Soft and hard limit are equal, so an unprivileged child cannot raise its cap again.
            // An allocation beyond it fails at once instead of filling the machine's memory.
            const rlimit limit{1024L * 1024 * 1024, 1024L * 1024 * 1024};
            setrlimit(RLIMIT_AS, &limit);
        };
    return clitest::RunProgram(QStringLiteral(VANTREL_BINARY), args, workDir, QProcessEnvironment::systemEnvironment(),
                               60000, limitMemory);
}

} // namespace

TEST(PrintRefusals, BadSheetsAreRefusedWithinASecondAndKeepTheNumbering) {
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--rows", "20000", "--cols", "100"}, "The cell at sheet 1, row 1, column 5 lies 50.0 mm off the paper"},
        {{"--cols", "200"}, "The cell at sheet 1, row 1, column 5 lies 50.0 mm off the paper"},
        {{"--bar-height", "100"},
         "its symbol and caption are 103.3 mm high, taller than the label's 15.0 mm, and run 88.3 mm into the row "
         "below"},
        {{"--margins", "-1000,-1000"}, "The cell at sheet 1, row 1, column 1 lies 1000.0 mm off the paper"},
        {{"--sheets", "100000", "--cols", "0"}, "The run has no labels to print"},
        {{"--format", "Code 39", "--prefix", "KORVA-LONG-"}, "its symbol runs"},
        // The caption alone is too wide: no module would fit it.
        {{"--format", "QR Code", "--module-size", "0.3", "--cols", "8", "--cell-width", "24", "--prefix",
          "KORVA-LONGER-PREFIX-"},
         "mm wide, wider than the 24.0 mm its label has for it, and runs "},
        {{"--format", "QR Code", "--dpi", "300", "--module-size", "0.17", "--bar-width-reduction", "2"},
         "A bar width reduction of 2 dots leaves no dark module of QR Code at 300 dpi, whose module is 2 dots"},
        // Fitted to its label, the module of 6 dots comes down to 4.
        {{"--format", "QR Code", "--dpi", "300", "--fit", "--bar-width-reduction", "4"},
         "The label \"KORVA-0010\": A bar width reduction of 4 dots leaves no dark module of QR Code at 300 dpi, "
         "whose module is 4 dots"},
        {{"--dpi", "203", "--bar-width-reduction", "2"},
         "A bar width reduction of 2 dots leaves no narrow bar of Code 128 at 203 dpi, whose module is 2 dots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QTemporaryDir dir;
        QElapsedTimer clock;
        clock.start();
        const clitest::Outcome o = RunWithin1Gb(QStringList{"print", "--pdf", "out.pdf"} + c.args, dir.path());
        EXPECT_LT(clock.elapsed(), AllowedMs);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // Nothing printed, and the series did not move: refused before its
        // block was reserved, or the block given back (the journal says so).
        EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
        const app::TSettingsRead read = app::ReadSettings(dir.filePath("Vantrel.cfg").toStdString());
        if (read.state == app::TSettingsState::Read) {
            EXPECT_EQ(read.stored.record.value, 10);
            const QByteArray journal = clitest::ReadAll(dir.filePath("Vantrel.cfg.journal"));
            EXPECT_NE(journal.indexOf("\"result\":\"failed\""), -1) << journal.toStdString();
            EXPECT_NE(journal.indexOf("\"takenBack\":true"), -1) << journal.toStdString();
        } else {
            EXPECT_TRUE(QDir(dir.path()).isEmpty()) << QDir(dir.path()).entryList().join(' ').toStdString();
        }
    }

    // A PDF given as the settings file: refused, and left as it was.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    ASSERT_EQ(clitest::RunVantrel({"print", "--pdf", pdf, "--quiet"}, dir.path()).exitCode, 0);
    const QByteArray before = clitest::ReadAll(pdf);
    QFile::remove(dir.filePath("Vantrel.cfg"));
    QElapsedTimer clock;
    clock.start();
    const clitest::Outcome o = RunWithin1Gb({"print", "--settings", pdf, "--pdf", "out.pdf"}, dir.path());
    EXPECT_LT(clock.elapsed(), AllowedMs);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_EQ(clitest::ReadAll(pdf), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
}

TEST(PrintRefusals, ARunWithoutLabelsSendsNoJobToTheQueue) {
    testsupport::PrivateCups cups;
    VANTREL_REQUIRE_CUPS(cups);
    ASSERT_TRUE(cups.AddQueue("vantrel-none", true)) << cups.Reason();
    // Counted after the queue is set up, so that only the print below can change it.
    const int before = cups.SubmittedJobCount();
    QTemporaryDir dir;
    const clitest::Outcome o =
        clitest::RunVantrel({"print", "--printer", "vantrel-none", "--sheets", "5", "--cols", "0"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("The run has no labels to print (5 sheets of 18 x 0 cells): nothing is printed"),
              std::string::npos)
        << o.err;
    // The wait comes before the second count, giving a late job time to show up. The count then
    // also catches a job that was submitted but never stored.
    EXPECT_FALSE(cups.WaitForStoredJobs(1, std::chrono::milliseconds(1500)));
    EXPECT_EQ(cups.SubmittedJobCount(), before);
}
