// Hostile input to the series through `vantrel print` and `vantrel journal`:
// malformed and password-bearing database addresses, journal entries no run
// writes, a journal linked onto the settings file, in the file and on a
// private PostgreSQL server. Each case: its exit status, its message, and
// the files it must leave as they were, byte for byte.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/PrivatePostgres.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <functional>

namespace {

using clitest::Outcome;

// A folder whose series printed one run of 72 labels from KORVA-0010, and
// user settings of its own.
struct TStation {
    QTemporaryDir dir;
    // Declared after dir because members are initialized in order and this one asks dir for a
    // path. XDG_CONFIG_HOME points into the temporary folder, so the settings of whoever runs the
    // tests don't decide a case.
    QProcessEnvironment env = clitest::Environment({{"XDG_CONFIG_HOME", dir.filePath("config")}});
    QString Cfg() const { return dir.filePath("Vantrel.cfg"); }
    QString Journal() const { return dir.filePath("Vantrel.cfg.journal"); }
    // The folder is the working directory of the program, so relative names such as first.pdf or
    // again.pdf in the arguments land beside the settings file.
    Outcome Run(const QStringList& args, int timeoutMs = 60000) const {
        return clitest::RunVantrel(args, dir.path(), env, timeoutMs);
    }
};

// The journal's lines with one number replaced.
QByteArray WithLabels(const QByteArray& journal, const char* labels) {
    QByteArray out = journal;
    // The match is on the exact text, without a space after the colon. With "-1", "labels":72
    // becomes "labels":-1, a bare JSON number. A journal without that text comes back unchanged,
    // and a count of 720 would turn into -10, so this relies on the 72-label run the stations
    // start from.
    out.replace("\"labels\":72", QByteArray("\"labels\":") + labels);
    return out;
}

// One row of the table: setUp prepares a station that already has a settings file and a journal,
// then args are run there and the outcome is compared with the remaining fields.
struct TCase {
    const char* what;
    std::function<void(TStation&)> setUp;
    QStringList args;
    // In the table 2 goes with an address that can't be used, 1 with a print run refused for its
    // label or its journal, and 0 with the journal command, which warns and carries on.
    int exitCode;
    std::vector<std::string> said;    // parts of standard error
    std::string secret;               // never on standard error
    std::vector<QString> untouched{}; // beside the settings file and its journal
};

// A single real run supplies the starting files. Each case then gets a fresh station holding
// copies of them, so what one case damages can't reach the next.
TEST(HostileSeries, EachCaseEndsWithItsMessageAndLeavesTheFilesAlone) {
    const auto nothing = [](TStation&) {};
    const auto journalWith = [](const char* labels) {
        // The returned function outlives this call, so the pointer is captured by value. It points
        // to a string literal, which lives as long as the program.
        return [labels](TStation& s) {
            clitest::WriteFile(s.Journal(), WithLabels(clitest::ReadAll(s.Journal()), labels));
        };
    };
    // Ends at the colon: the reason that follows it is left open, and only the program's own
    // wording is pinned.
    const std::string refusedAddress = "is not a PostgreSQL address: ";
    const std::string skipped = "vantrel: warning: passed over entries of the journal of ";
    // The closing ": 1" pins how many entries were passed over, so a run that skips a second entry
    // fails the case too.
    const std::string one = "that no run can have (a label count past 1000000, say): 1\n";
    // Where an address holds a password, the expected text shows the address with *** in its
    // place, and the last field holds the password itself. Both are checked: the message still has
    // to identify the address without giving the secret away.
    const TCase cases[] = {
        {"an unclosed IPv6 host",
         nothing,
         {"print", "--dry-run", "--series", "postgresql://[::1"},
         2,
         {"vantrel: \"postgresql://[::1\" " + refusedAddress},
         ""},
        {"an empty IPv6 host",
         nothing,
         {"print", "--dry-run", "--series", "postgresql://[]/db"},
         2,
         {"vantrel: \"postgresql://[]/db\" " + refusedAddress},
         ""},
        {"text after an IPv6 host",
         nothing,
         {"print", "--dry-run", "--series", "postgresql://[::1]x/db"},
         2,
         {"vantrel: \"postgresql://[::1]x/db\" " + refusedAddress},
         ""},
        {"a password before a broken host",
         nothing,
         {"print", "--dry-run", "--series", "postgresql://u:hunter22@[::1"},
         2,
         {"vantrel: \"postgresql://u:***@[::1\" " + refusedAddress},
         "hunter22"},
        {"a password as a query parameter",
         nothing,
         {"print", "--dry-run", "--series", "postgresql://db/x?password=hunter22&broken"},
         2,
         {"vantrel: \"postgresql://db/x?password=***&broken\" " + refusedAddress},
         "hunter22"},
        {"a key=value address",
         nothing,
         {"print", "--dry-run", "--series", "host=db password=hunter22"},
         2,
         {"--series takes the address of a PostgreSQL database (postgresql://...), not 'host=db password=***'"},
         "hunter22"},
        {"a broken address in the user settings",
         [](TStation& s) {
             // The path is the one XDG_CONFIG_HOME leads to in the station's environment. The
             // object is local to this function, and its destructor writes the file out, so the
             // address is on disk before the program starts.
             QSettings ini(s.dir.filePath("config/vantrel/vantrel.conf"), QSettings::IniFormat);
             ini.setValue("series/address", "postgresql://u:hunter22@[::1");
         },
         {"print", "--dry-run"},
         2,
         {"vantrel: The series of the user settings \"", "\"postgresql://u:***@[::1\" " + refusedAddress},
         "hunter22"},
        {"a negative label count, reprinted",
         journalWith("-1"),
         {"print", "--reprint", "NOPE-1", "--dry-run"},
         1,
         {skipped, one, "vantrel: No run of the journal printed the label NOPE-1\n"},
         ""},
        {"a negative label count, a label of its run",
         journalWith("-1"),
         {"print", "--reprint", "KORVA-0012", "--pdf", "again.pdf"},
         1,
         {skipped, one, "vantrel: No run of the journal printed the label KORVA-0012\n"},
         ""},
        {"a label count of 2^31 - 1",
         journalWith("2147483647"),
         {"print", "--reprint", "NOPE-1", "--dry-run"},
         1,
         {skipped, one, "No run of the journal printed the label NOPE-1"},
         ""},
        {"a label count of 2^63 - 1",
         journalWith("9223372036854775807"),
         {"print", "--reprint", "NOPE-1", "--dry-run"},
         1,
         {skipped, one, "No run of the journal printed the label NOPE-1"},
         ""},
        {"the journal command over an impossible entry",
         journalWith("-1"),
         {"journal"},
         0,
         {skipped, one, "vantrel: no runs yet in "},
         ""},
        {"a journal linked onto the settings file",
         [](TStation& s) {
             // A link can't be made over an existing name, so the copied journal goes first. The
             // target is relative and resolves from the link's own folder, which makes it this
             // station's settings file.
             QFile::remove(s.Journal());
             ASSERT_TRUE(QFile::link("Vantrel.cfg", s.Journal()));
         },
         {"print", "--pdf", "next.pdf", "-q"},
         1,
         {"a file of the same series"},
         ""},
    };
    // One run to start every station from.
    TStation first;
    ASSERT_EQ(first.Run({"print", "--pdf", "first.pdf", "-q"}).exitCode, 0);
    const QByteArray cfg = clitest::ReadAll(first.Cfg()), journal = clitest::ReadAll(first.Journal());
    // Without this text WithLabels would change nothing, and the journal cases would run on an
    // intact journal.
    ASSERT_TRUE(journal.contains("\"labels\":72")) << journal.toStdString();

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TStation s;
        clitest::WriteFile(s.Cfg(), cfg);
        clitest::WriteFile(s.Journal(), journal);
        c.setUp(s);
        // Taken after setUp, so the baseline includes the case's own damage. For the linked
        // journal both reads give the bytes of the settings file.
        const QByteArray cfgBefore = clitest::ReadAll(s.Cfg()), journalBefore = clitest::ReadAll(s.Journal());
        QElapsedTimer clock;
        clock.start();
        // Each ended at once before it hung, crashed or stalled.
        const Outcome o = s.Run(c.args, 30000);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        // Well under the 30 seconds the run is allowed, so a slow finish fails here even if the
        // exit status and messages are right. Builds with AddressSanitizer get twice the time.
        EXPECT_LT(clock.elapsed(), clitest::UnderAddressSanitizer ? 20000 : 10000);
        for (const std::string& part : c.said) EXPECT_NE(o.err.find(part), std::string::npos) << part << "\n" << o.err;
        // An empty string is found in any text, so cases without a secret have to skip this check.
        if (!c.secret.empty()) {
            EXPECT_EQ(o.err.find(c.secret), std::string::npos) << o.err;
        }
        // Every line is the program's own, libpq's among them.
        for (const QString& line : QString::fromStdString(o.err).split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith("vantrel: ") || line.startsWith("Usage: ")) << line.toStdString();
        EXPECT_TRUE(clitest::ReadAll(s.Cfg()) == cfgBefore) << "the settings file changed";
        EXPECT_TRUE(clitest::ReadAll(s.Journal()) == journalBefore) << "the journal changed";
        // These are the names the cases pass to --pdf. A refused run must not leave a document
        // behind.
        for (const char* name : {"again.pdf", "next.pdf"}) EXPECT_FALSE(QFile::exists(s.dir.filePath(name))) << name;
    }
}

// One statement on the server; the error's text, or "" (value: the first one).
std::string Sql(const testsupport::PrivatePostgres& server, const std::string& sql, std::string* value = nullptr) {
    // libpq hands back a connection object even when connecting failed, and it has to be released
    // as well. That is why PQfinish below is reached on both paths, after the error text has been
    // copied.
    PGconn* c = PQconnectdb(server.Address().c_str());
    std::string error = PQstatus(c) == CONNECTION_OK ? "" : PQerrorMessage(c);
    if (error.empty()) {
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(r);
        else if (value && PQntuples(r) > 0)
            *value = PQgetvalue(r, 0, 0);
        // The error text and the value point into the result, so both are copied into strings
        // before it is cleared.
        PQclear(r);
    }
    PQfinish(c);
    return error;
}

// The database series: a first use without --new-series names it, and a
// journal row with an impossible label count neither crashes a reprint
// nor stalls it.
TEST(HostileSeries, TheDatabaseJournalIsReadWithTheSameBounds) {
    testsupport::PrivatePostgres server;
    VANTREL_REQUIRE_POSTGRES(server);
    const QString address = QString::fromStdString(server.Address());
    TStation s;
    // Without --new-series the missing series is an error, and the run must stop before it writes
    // a PDF.
    Outcome o = s.Run({"print", "--series", address, "--pdf", "first.pdf", "-q"});
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("vantrel: There is no series default at postgresql://"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("it was never made (--new-series starts it)\n"), std::string::npos) << o.err;
    EXPECT_FALSE(QFile::exists(s.dir.filePath("first.pdf")));

    o = s.Run({"print", "--series", address, "--new-series", "--pdf", "first.pdf", "-q"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // A negative count, then the largest signed 32-bit and 64-bit values, where adding a start
    // value in the same width would overflow. Each round overwrites the count the previous one
    // left.
    for (const char* labels : {"-1", "2147483647", "9223372036854775807"}) {
        SCOPED_TRACE(labels);
        // An UPDATE that matches no row also returns "", so it is the warning expected below that
        // proves an entry was altered.
        ASSERT_EQ(Sql(server, "UPDATE vantrel_journal SET entry = jsonb_set(entry::jsonb, '{labels}', '" +
                                  std::string(labels) + "')::json WHERE result = 'reserved'"),
                  "");
        QElapsedTimer clock;
        clock.start();
        o = s.Run({"print", "--series", address, "--reprint", "NOPE-1", "--dry-run"}, 30000);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_LT(clock.elapsed(), clitest::UnderAddressSanitizer ? 20000 : 10000);
        EXPECT_NE(o.err.find("vantrel: warning: passed over entries of the journal of series default at postgresql://"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("(a label count past 1000000, say): 1\n"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("vantrel: No run of the journal printed the label NOPE-1\n"), std::string::npos) << o.err;
    }
}

// A server that ends the connection while the run makes its pages (an
// administrator's command): what libpq hears of it reaches standard error
// as the program's own message, with the cause.
TEST(HostileSeries, AConnectionTheServerEndsIsReportedAsTheProgramsOwn) {
    testsupport::PrivatePostgres server;
    VANTREL_REQUIRE_POSTGRES(server);
    const QString address = QString::fromStdString(server.Address());
    TStation s;
    // Creates the series, so that there is a row for the holder to lock.
    ASSERT_EQ(s.Run({"print", "--series", address, "--new-series", "--pdf", "first.pdf", "-q"}).exitCode, 0);
    // Another station holds the series while this one waits for it.
    PGconn* holder = PQconnectdb(server.Address().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    // Row locks last until their transaction ends. Without BEGIN the lock would be gone as soon as
    // the SELECT finished, and the run would not wait.
    PQclear(PQexec(holder, "BEGIN"));
    PQclear(PQexec(holder, "SELECT value FROM vantrel_series FOR UPDATE"));
    QProcess run;
    run.setWorkingDirectory(s.dir.path());
    run.setProcessEnvironment(s.env);
    run.start(QStringLiteral(VANTREL_BINARY), {"print", "--series", address, "--pdf", "big.pdf", "-q"});
    ASSERT_TRUE(run.waitForStarted());
    std::string waiting;
    QElapsedTimer clock;
    clock.start();
    // Polls until the server reports one vantrel connection waiting on a lock. It also stops after
    // 60 seconds or when the run exits early, and the assertion after the loop tells those endings
    // from success.
    while (waiting != "1" && clock.elapsed() < 60000 && run.state() == QProcess::Running) {
        ASSERT_EQ(Sql(server,
                      "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'vantrel' AND "
                      "wait_event_type = 'Lock'",
                      &waiting),
                  "");
        QThread::msleep(5);
    }
    ASSERT_EQ(waiting, "1") << "the run was not seen waiting";
    std::string ended;
    ASSERT_EQ(Sql(server,
                  "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = 'vantrel'",
                  &ended),
              "");
    // The count is of the connections matched by name, so 1 also shows that neither the holder nor
    // the polling connection was among them.
    EXPECT_EQ(ended, "1");
    ASSERT_TRUE(run.waitForFinished(120000));
    // The holder keeps its lock until the run has exited. Released earlier, it could let the run
    // get the row and finish normally.
    PQfinish(holder);
    const std::string err = run.readAllStandardError().toStdString();
    EXPECT_NE(err.find("terminating connection due to administrator command"), std::string::npos) << err;
    // libpq's text for a lost connection can span several lines, so the prefix is checked on each
    // line and not just on the first.
    for (const QString& line : QString::fromStdString(err).split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("vantrel: ")) << line.toStdString();
}

} // namespace
