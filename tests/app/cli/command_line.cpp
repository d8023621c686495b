// The command line as a user meets it: mistakes and their messages, output
// to a pipe, the summary, the series of the data folder, the print
// scheduler when it is down or silent, limits of the system by name.
#include "tests/app/cli/CliFixture.h"

#include "app/cli/CommandLine.h"
#include "app/runs/LabelDesign.h"
#include "app/settings/SettingsFile.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <regex>

using clitest::Environment;
using clitest::RunVantrel;

namespace {

constexpr int SecondMs = clitest::UnderAddressSanitizer ? 3000 : 1000;

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::string Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath().toStdString(); }

// Every line a command writes to stderr is its own: a message after
// "vantrel: ", or the usage line that follows a usage error.
void ExpectOwnLines(const std::string& err) {
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = err.find('\n', start);
        const std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_TRUE(line.rfind("vantrel: ", 0) == 0 || line.rfind("Usage: vantrel", 0) == 0) << "stray line: " << line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A Unix socket that listens, or one whose listener is gone.
class TestSocket {
public:
    TestSocket(const QString& path, bool listening) : FPath(path.toStdString()) {
        FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, FPath.c_str(), sizeof addr.sun_path - 1);
        FBound = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                 (!listening || listen(FFd, 8) == 0);
        if (!listening) Close();
    }
    ~TestSocket() { Close(); }
    bool Bound() const { return FBound; }

private:
    void Close() {
        if (FFd >= 0) close(FFd);
        FFd = -1;
    }
    std::string FPath;
    int FFd = -1;
    bool FBound = false;
};

struct Case {
    QStringList args;
    int exitCode;
    const char* err; // found in stderr; nullptr: stderr empty
    const char* out; // found in stdout; nullptr: stdout empty
};

TEST(CommandLine, MistakesAndTheirMessages) {
    const Case cases[] = {
        {{"print", "--sheet", "2"},
         2,
         "vantrel: unknown option '--sheet' (did you mean --sheets?)\nUsage: vantrel print",
         nullptr},
        {{"print", "--pfd", "out.pdf"}, 2, "unknown option '--pfd' (did you mean --pdf?)", nullptr},
        {{"print", "--dryrun"}, 2, "unknown option '--dryrun' (did you mean --dry-run?)", nullptr},
        {{"print", "--landscape"}, 2, "vantrel: unknown option '--landscape'\n", nullptr},
        {{"symbol", "--typ", "EAN13"}, 2, "unknown option '--typ' (did you mean --type?)", nullptr},
        {{"prnt"}, 2, "vantrel: unknown command 'prnt' (did you mean print?)\nUsage: vantrel", nullptr},
        {{"label"}, 2, "vantrel: unknown command 'label'\nUsage: vantrel", nullptr},
        // Once these opened the window.
        {{"-x"}, 2, "vantrel: unknown option '-x'\nUsage: vantrel", nullptr},
        {{"--bogus"}, 2, "vantrel: unknown option '--bogus'\nUsage: vantrel", nullptr},
        {{"--sheets", "2"}, 2, "vantrel: unknown option '--sheets' (an option of 'vantrel print')", nullptr},
        {{"--user-series", "print"}, 2, "the command 'print' comes first", nullptr},
        {{"print", "--settings", "a.cfg", "--user-series"},
         2,
         "--settings and --user-series exclude each other",
         nullptr},
        {{"print", "--cups-timeout", "0"}, 2, "--cups-timeout must be 1 to 86400 seconds", nullptr},
        {{"symbol", "--type", "EAN13", "--text", "1", "--file-type", "gif", "-o", "-"},
         2,
         "--file-type: 'gif' is not bmp, png, svg or pdf",
         nullptr},
        // One set of names: what the window lists, in any case and spacing.
        {{"print", "--format", "code128", "--dry-run"}, 0, nullptr, "labels: 72 on 1 sheet\n"},
        {{"print", "--format", "CODE_39", "--prefix", "ab-", "--dry-run"}, 0, nullptr, "first: AB-0010\n"},
        {{"print", "--paper", "legal", "--dry-run"}, 0, nullptr, "labels: 72"},
        {{"symbol", "--type", "code-39 extended", "--text", "Ab", "--pattern"}, 0, nullptr, "\n"},
        // The names print --format takes, and the engine's as aliases.
        {{"symbol", "--type", "code128", "--text", "Ab", "--pattern"}, 0, nullptr, "\n"},
        {{"symbol", "--type", "Code 128", "--text", "Ab", "--pattern"}, 0, nullptr, "\n"},
        {{"symbol", "--type", "UPC_A", "--text", "036000291452", "--pattern"}, 0, nullptr, "\n95\n"},
        {{"print", "--format", "Codebar", "--prefix", "12-", "--dry-run"}, 0, nullptr, "labels: 72"},
        // Failures of the engine, their texts as the window shows them.
        {{"symbol", "--type", "EAN13", "--text", "12a", "-o", "x.png"}, 1, "vantrel: Barcode must be numeric", nullptr},
        {{"symbol", "--type", "Code93", "--text", QString::fromLatin1("A\xe9"), "--pattern"},
         1,
         "vantrel: Code 93 cannot carry '",
         nullptr},
        {{"print", "--help"}, 0, nullptr, "\n  -q, --quiet "},
        {{"symbol", "--help"}, 0, nullptr, "\n  -o, --output FILE "},
        {{"--help"}, 0, nullptr, "vantrel print [OPTIONS]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir dir;
        const clitest::Outcome o = RunVantrel(c.args, dir.path(), 30000);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        if (c.err)
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        else
            EXPECT_EQ(o.err, "");
        if (c.out)
            EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
        else
            EXPECT_EQ(o.out, "");
        ExpectOwnLines(o.err);
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
    }
}

// The tables the parser takes its options from are what --help lists: each
// option, a short one beside its long name.
TEST(CommandLine, EveryOptionIsInTheHelp) {
    auto expectListed = [](const char* usage, std::span<const app::cli::OptionSpec> options) {
        const std::string help(usage);
        for (const app::cli::OptionSpec& o : options) {
            SCOPED_TRACE(std::string(o.name));
            const std::string name(o.name);
            if (!o.alias.empty()) {
                EXPECT_NE(help.find("\n  " + name + ", " + std::string(o.alias) + " "), std::string::npos) << help;
                continue;
            }
            // At the start of an option line, or after its short name.
            const bool listed = help.find("\n  " + name + " ") != std::string::npos ||
                                help.find("\n  " + name + "\n") != std::string::npos ||
                                std::regex_search(help, std::regex("\n  -[a-z], " + name + " "));
            EXPECT_TRUE(listed) << help;
        }
    };
    expectListed(app::cli::MainUsage, app::cli::TopLevelOptions());
    for (const app::cli::TCommand& command : app::cli::Commands()) {
        SCOPED_TRACE(std::string(command.name));
        EXPECT_NE(std::string(app::cli::MainUsage).find("vantrel " + std::string(command.name) + " "),
                  std::string::npos);
        if (command.usage && command.options) expectListed(command.usage, command.options());
    }
}

// The help names every symbology a sheet offers and every one vantrel symbol
// takes from libzint, so that none is there to be guessed.
TEST(CommandLine, TheHelpNamesEverySymbology) {
    auto words = [](std::string text) {
        std::string joined;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || text[i] == ' ') {
                while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n')) ++i;
                joined += ' ';
            } else {
                joined += text[i];
            }
        }
        return joined;
    };
    const std::string print = words(app::cli::PrintUsage), symbol = words(app::cli::SymbolUsage);
    for (const app::TSheetFormat& format : app::SheetFormats()) {
        EXPECT_NE(print.find(format.item), std::string::npos) << format.item;
        if (format.zint) {
            EXPECT_NE(symbol.find(format.item), std::string::npos) << format.item;
        }
    }
}

TEST(CommandLine, TheWindowWithoutADisplaySaysSoInOneLine) {
    QTemporaryDir dir;
    const QProcessEnvironment env =
        Environment({{"XDG_DATA_HOME", dir.filePath("data")}}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    for (const QStringList& args : {QStringList{}, QStringList{"--user-series"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(args, dir.path(), env, 30000);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_EQ(o.err.rfind("vantrel: no display", 0), 0u) << o.err;
        EXPECT_NE(o.err.find("vantrel print"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The command line needs none.
    const clitest::Outcome o = RunVantrel({"print", "--pdf", "out.pdf", "-q"}, dir.path(), env);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");
}

// "-" is standard output: the PDF goes down the pipe, no file named "-"
// appears, and the summary (on stderr, the only line there though Qt has no
// runtime folder to complain about) tells what went.
TEST(CommandLine, PdfToStandardOutput) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--pdf", "-", "--sheets", "2"}, dir.path(), Environment({}, {"XDG_RUNTIME_DIR"}));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "144 labels, KORVA-0010 to KORVA-0153, on 2 sheets to standard output, drawn for 600 dpi\n"
                     "next label KORVA-0154, kept in " +
                         Absolute(dir.filePath("Vantrel.cfg")) + "\n");
    ASSERT_EQ(o.out.rfind("%PDF-", 0), 0u);
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
    const QString pdf = dir.filePath("copy.pdf");
    WriteBytes(pdf, QByteArray::fromStdString(o.out));
    const std::vector<QImage> pages = clitest::RasterisePdf(pdf, 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> first = clitest::DecodedTexts(pages[0]), last = clitest::DecodedTexts(pages[1]);
    std::sort(first.begin(), first.end());
    std::sort(last.begin(), last.end());
    ASSERT_EQ(first.size(), 72u);
    ASSERT_EQ(last.size(), 72u);
    EXPECT_EQ(first.front(), "KORVA-0010");
    EXPECT_EQ(last.back(), "KORVA-0153");
}

TEST(CommandLine, SummaryFollowsTheNumberingThroughAnOverflow) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel({"print", "--value", "9998", "--pdf", "out.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The rollover is said before printing, and journalled.
    EXPECT_EQ(o.err, "vantrel: warning: The initial string rolls over in this run: KORVA-9999 is followed by "
                     "LORVA-0001\n72 labels, KORVA-9998 to LORVA-0070, on 1 sheet to out.pdf, drawn for 600 dpi\n"
                     "next label LORVA-0071, kept in " +
                         Absolute(dir.filePath("Vantrel.cfg")) + "\n");
    const clitest::Outcome journal = RunVantrel({"journal", "--json", "--last", "1"}, dir.path());
    EXPECT_NE(journal.out.find("\"rolledFrom\":\"KORVA-9999\",\"rollover\":\"LORVA-0001\""), std::string::npos)
        << journal.out;
    const clitest::Outcome one =
        RunVantrel({"print", "--rows", "1", "--cols", "1", "--pdf", "one.pdf", "--centre"}, dir.path());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err.substr(0, one.err.find('\n')), "1 label, LORVA-0071 to one.pdf, drawn for 600 dpi");
}

// On a terminal the bar is redrawn in place; its line ends before the
// summary starts (the terminal shows a line end as \r\n).
TEST(CommandLine, ProgressBarEndsItsLine) {
    QTemporaryDir dir;
    const QString command = QStringLiteral("'%1' print --pdf out.pdf --sheets 30").arg(VANTREL_BINARY);
    const clitest::Outcome o = clitest::RunProgram(QStringLiteral("script"), {"-qec", command, "/dev/null"}, dir.path(),
                                                   QProcessEnvironment::systemEnvironment(), 300000);
    ASSERT_EQ(o.exitCode, 0) << o.out;
    EXPECT_NE(
        o.out.find(
            "] 30/30 sheets\r\n2160 labels, KORVA-0010 to KORVA-2169, on 30 sheets to out.pdf, drawn for 600 dpi\r\n"),
        std::string::npos)
        << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - 2), "\r\n");
}

TEST(CommandLine, SymbolToStandardOutput) {
    QTemporaryDir dir;
    const QStringList symbol{"symbol", "--type", "code128b", "--text", "PIPE-1", "--modul", "2"};
    clitest::Outcome o = RunVantrel(symbol + QStringList{"-o", "-"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const QImage png = QImage::fromData(QByteArray::fromStdString(o.out), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(clitest::DecodedTexts(png), std::vector<std::string>{"PIPE-1"});

    o = RunVantrel(symbol + QStringList{"-o", "-", "--file-type", "SVG"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("<svg"), std::string::npos);
    // --file-type holds for a named file too, whatever its name.
    o = RunVantrel(symbol + QStringList{"-o", "symbol.dat", "--file-type", "pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(clitest::ReadAll(dir.filePath("symbol.dat")).startsWith("%PDF-"));
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
}

// The settings are whatever the file holds: a text file of the size of a
// settings file, a record of more sheets than any run, one of cells far off
// the paper. Each is refused at once, by its message.
TEST(CommandLine, DryRunOfAbsurdSettingsAnswersWithinASecond) {
    QTemporaryDir dir;
    QByteArray text;
    while (text.size() < static_cast<qsizetype>(app::SettingsFileSize))
        text += "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";
    text.truncate(app::SettingsFileSize);
    WriteBytes(dir.filePath("text.cfg"), text);
    app::SheetSettings record = app::DefaultSheetSettings();
    record.pageNo = 2147483647;
    WriteBytes(dir.filePath("sheets.cfg"), clitest::SettingsFile(record));
    record = app::DefaultSheetSettings();
    record.pageNo = 10;
    record.row = 1000;
    record.col = 1000;
    WriteBytes(dir.filePath("cells.cfg"), clitest::SettingsFile(record));

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"text.cfg", "lies far off the paper"},
        {"sheets.cfg", "2147483647 sheets"},
        {"cells.cfg", "off the paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QElapsedTimer clock;
        clock.start();
        const clitest::Outcome o = RunVantrel({"print", "--settings", c.file, "--dry-run"}, dir.path(), 10000);
        EXPECT_LT(clock.elapsed(), SecondMs);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_EQ(o.err.rfind("vantrel: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

// The desktop menu's series: the settings file of the user's data folder,
// wherever the command runs.
TEST(CommandLine, UserSeriesLivesInTheDataFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("work"));
    const QString work = dir.filePath("work");
    const QProcessEnvironment env = Environment({{"XDG_DATA_HOME", dir.filePath("data")}});
    clitest::Outcome o = RunVantrel({"print", "--user-series", "--pdf", "out.pdf", "-q"}, work, env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const QString cfg = dir.filePath("data/Vantrel/Vantrel.cfg");
    const app::TSettingsRead read = app::ReadSettings(cfg.toStdString());
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.value, 82);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList{"out.pdf"});

    o = RunVantrel({"print", "--user-series", "--dry-run"}, work, env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("first: KORVA-0082\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("settings file: " + Absolute(cfg) + "\n"), std::string::npos) << o.out;
}

// A write past the file size limit fails with EFBIG when SIGXFSZ is ignored,
// and says so; the run leaves no PDF and its block goes back.
TEST(CommandLine, FileSizeLimitIsNamed) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        clitest::RunProgram(QStringLiteral("sh"),
                            {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", VANTREL_BINARY, "print", "--pdf",
                             "out.pdf", "--sheets", "50", "--centre", "-q"},
                            dir.path(), QProcessEnvironment::systemEnvironment(), 300000);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: Cannot write the PDF file \"" + QDir(dir.path()).filePath("out.pdf").toStdString() +
                         "\": File too large\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    const app::TSettingsRead read = app::ReadSettings(dir.filePath("Vantrel.cfg").toStdString());
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.value, 10);
}

// The scheduler is reached through what CUPS is set up with (CUPS_SERVER
// here); the messages name it and the cause, the numbering stays unstored.
TEST(CommandLine, ASchedulerDownOrSilentIsNamed) {
    QTemporaryDir dir;
    const QString down = dir.filePath("down.sock"), silent = dir.filePath("silent.sock");
    const TestSocket stopped(down, false), listening(silent, true);
    ASSERT_TRUE(stopped.Bound() && listening.Bound());
    const struct {
        QString server;
        QStringList extra;
        std::vector<std::pair<QString, QString>> env;
        std::string message;
    } cases[] = {
        {down,
         {"--printer", "q1"},
         {},
         "Cannot reach the print scheduler at " + down.toStdString() + ": Connection refused"},
        {dir.filePath("none.sock"),
         {},
         {},
         "Cannot reach the print scheduler at " + dir.filePath("none.sock").toStdString() +
             ": No such file or directory"},
        {silent,
         {"--printer", "q1", "--cups-timeout", "1"},
         {},
         "The print scheduler at " + silent.toStdString() + " did not answer within 1 s"},
        // Named a second into the wait, too.
        {silent,
         {},
         {{"VANTREL_CUPS_TIMEOUT", "2"}},
         "waiting for the print scheduler at " + silent.toStdString() +
             " (at most 2 s)\nvantrel: The print scheduler at " + silent.toStdString() + " did not answer within 2 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto env = c.env;
        env.emplace_back("CUPS_SERVER", c.server);
        QElapsedTimer clock;
        clock.start();
        const clitest::Outcome o = RunVantrel(QStringList{"print"} + c.extra, dir.path(), Environment(env), 60000);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, "vantrel: " + c.message + "\n");
        EXPECT_FALSE(QFile::exists(dir.filePath("Vantrel.cfg")));
    }
}

// A dry run to a queue checks it as the run does: a silent scheduler is
// named after the timeout. Without --printer no scheduler is asked.
TEST(CommandLine, ADryRunGivesUpOnASilentScheduler) {
    QTemporaryDir dir;
    const QString silent = dir.filePath("silent.sock");
    const TestSocket listening(silent, true);
    ASSERT_TRUE(listening.Bound());
    QElapsedTimer clock;
    clock.start();
    clitest::Outcome o = RunVantrel({"print", "--printer", "q1", "--dry-run", "--centre", "--cups-timeout", "1"},
                                    dir.path(), Environment({{"CUPS_SERVER", silent}}), 60000);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "vantrel: The print scheduler at " + silent.toStdString() + " did not answer within 1 s\n");
    EXPECT_EQ(o.out, "");
    clock.restart();
    o = RunVantrel({"print", "--dry-run", "--centre"}, dir.path(), Environment({{"CUPS_SERVER", silent}}), 60000);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("labels: 72 on 1 sheet\n"), std::string::npos) << o.out;
}

// Qt's words about the session go; its warnings and errors about the work stay.
TEST(CommandLine, QtNoiseIsDroppedAndRealWarningsKept) {
    const struct {
        QtMsgType type;
        const char* message;
        bool noise;
    } cases[] = {
        {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        {QtWarningMsg, "QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700",
         true},
        {QtWarningMsg, "This plugin does not support propagateSizeHints()", true},
        {QtDebugMsg, "anything", true},
        {QtWarningMsg, "QPainter::begin: Paint device returned engine == 0, type: 3", false},
        {QtWarningMsg, "QImage: out of memory, returning null image", false},
        {QtCriticalMsg, "QStandardPaths: anything critical", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::cli::IsQtNoise(c.type, c.message), c.noise) << c.message;
}

TEST(CommandLine, OutOfMemoryIsNamed) {
    testing::internal::CaptureStderr();
    const int status = app::cli::ReportFailures(nullptr, []() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantrel: out of memory\n");
    EXPECT_EQ(status, app::cli::ExitFailed);
}

} // namespace
