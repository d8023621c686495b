/*
 * Lets several stations draw numbers from one PostgreSQL row without getting the same ones. A
 * method that needs the server calls EnsureConnected before its first statement, and every
 * statement goes through Exec, which turns a refusal, a timeout or a lost connection into an
 * exception. Changes to the numbering run as BEGIN, LockRow, checks, writes, Commit; the row lock
 * lasts until the transaction ends, so the numbering read under it cannot move before it is
 * written. On an exception those methods call Rollback and throw on. FServer names the server in
 * messages, and FNotice keeps the server's parting words until LostCause uses them.
 */
#include "app/series/PgSeries.h"

#include "app/series/Journal.h"
#include "app/series/LibPq.h"
#include "app/series/PgAddress.h"
#include "app/series/PrintedIndex.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

// Taken by every station that checks or creates the schema, so that two
// first uses do not both create it.
constexpr const char* SchemaLockKey = "7305514023";

// EnsureSchema runs this only where vantrel_meta is absent, so an edit here does not alter a
// database that already has the tables. vantrel_meta holds the schema version and each series'
// index of printed texts; the ids of vantrel_journal give the order in which its entries are read
// back.
constexpr const char* CreateSchema = R"sql(
CREATE TABLE vantrel_meta (
    key text PRIMARY KEY,
    value text NOT NULL
);
CREATE TABLE vantrel_series (
    name text PRIMARY KEY,
    prefix text NOT NULL,
    value integer NOT NULL,
    changed timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE vantrel_journal (
    id bigserial PRIMARY KEY,
    series text NOT NULL,
    run text NOT NULL,
    result text NOT NULL,
    logged timestamptz NOT NULL DEFAULT now(),
    entry json NOT NULL
);
CREATE INDEX vantrel_journal_run ON vantrel_journal (series, run);
)sql";

// libpq's messages span lines with a tab before the hint.
std::string OneLine(const char* message) {
    // A blank is only remembered, and written before the next visible character, so none is left
    // at either end: "refused", a line end, a tab, "try again" and a line end give "refused try
    // again".
    std::string out;
    bool blank = false;
    for (const char* p = message ? message : ""; *p; ++p) {
        const bool space = *p == '\n' || *p == '\t' || *p == '\r' || *p == ' ';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += *p;
    }
    // Its texts are UTF-8 (the connection asks for it); a message stays valid all the same.
    return out.empty() ? vcl::Tr("app::PgSeries", "no reason given") : vcl::ValidUtf8(out);
}

std::string Describe(const std::string& user, const std::string& host, const std::string& port, const std::string& db) {
    return "postgresql://" + (user.empty() ? "" : user + "@") + (host.empty() ? "localhost" : host) +
           (port.empty() ? "" : ":" + port) + "/" + db;
}

void CheckPrefix(const TNumbering& n) {
    // The prefix is ISO 8859-1, one byte a character, so size() counts characters.
    if (n.prefix.size() > 24)
        throw vcl::Exception(
            vcl::Fill(vcl::Tr("app::PgSeries", "The initial string \"%1\" is longer than %2 characters"),
                      {vcl::Latin1ToUtf8(n.prefix), "24"}));
    // Exec hands parameters over as C strings: a NUL would end the prefix early and a shorter one
    // would be stored.
    if (n.prefix.find('\0') != std::string::npos)
        throw vcl::Exception(vcl::Tr("app::PgSeries", "The initial string holds a NUL character"));
}

} // namespace

void TPgSeries::TResultFree::operator()(pg_result* r) const { PQclear(r); }

TPgSeries::TPgSeries(const std::string& conninfo, const TSeriesOptions& options)
    : FConnInfo(conninfo), FOptions(options) {
    // Goes first because its text has the passwords masked. An address that passes can still fail
    // to parse below for want of memory.
    if (const std::optional<std::string> problem = AddressProblem(conninfo)) throw ESeriesServer(*problem);
    PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), nullptr);
    if (!parsed) throw ESeriesServer(vcl::Tr("app::PgSeries", "out of memory"));
    std::string host, port, db, user;
    for (const PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (!o->val) continue;
        const std::string key = o->keyword;
        // host wins over hostaddr in whichever order the options come: hostaddr fills only an
        // empty host, and host overwrites it.
        if (key == "host" || (key == "hostaddr" && host.empty())) host = o->val;
        if (key == "port") port = o->val;
        if (key == "dbname") db = o->val;
        if (key == "user") user = o->val;
    }
    PQconninfoFree(parsed);
    // Needed before Connect, whose failure message already names the server; Connect replaces it
    // with the server reached.
    FServer = Describe(user, host, port, db);
    try {
        Connect();
    } catch (...) {
        Drop(); // no destructor runs for an object that was never made
        throw;
    }
}

TPgSeries::~TPgSeries() { Drop(); }

// libpq calls this from inside its own functions with the pointer given to PQsetNoticeReceiver, so
// the object must stay where it is while the connection lives. Severities other than FATAL, PANIC
// and WARNING are dropped, as is a notice without that field.
void TPgSeries::Notice(void* self, const pg_result* notice) {
    auto* series = static_cast<TPgSeries*>(self);
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    const std::string text = OneLine(PQresultErrorMessage(notice));
    // A server that ends the connection says why before it goes: the loss
    // is reported with that cause when it shows.
    if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0)) {
        series->FNotice = text;
        return;
    }
    if (severity && std::strcmp(severity, "WARNING") == 0)
        std::fprintf(
            stderr, "vantrel: %s\n",
            vcl::Fill(vcl::Tr("app::PgSeries", "the series server %1 warns: %2"), {series->FServer, text}).c_str());
}

std::string TPgSeries::NeverMade() const {
    if (FOptions.startsNew.empty()) return vcl::Tr("app::PgSeries", "it was never made (start it with a new series)");
    return vcl::Fill(vcl::Tr("app::PgSeries", "it was never made (%1)"), {FOptions.startsNew});
}

std::string TPgSeries::LostCause(const std::string& reason) {
    std::string cause = reason;
    // The notice goes in front unless the reason already contains it, so the same sentence is not
    // shown twice. It is then cleared, or a later loss would be reported with this one's cause.
    if (!FNotice.empty() && reason.find(FNotice) == std::string::npos) cause = FNotice + "; " + reason;
    FNotice.clear();
    return cause;
}

std::string TPgSeries::Name() const { return "series " + FOptions.seriesName + " at " + FServer; }

void TPgSeries::Raise(const std::string& text, const std::string& cause) const {
    throw ESeriesServer(vcl::Fill(text, {FServer, cause}));
}

// May be called repeatedly, as the pointer is cleared. PQfinish frees the connection's error text
// too, so callers copy what PQerrorMessage gave before they come here.
void TPgSeries::Drop() {
    if (FConn) PQfinish(FConn);
    FConn = nullptr;
}

void TPgSeries::Connect() {
    Drop();
    const std::string timeout = std::to_string(FOptions.connectTimeoutSeconds);
    // Keywords before dbname are defaults that the address may override;
    // the ones after it hold whatever the address says.
    const char* keys[] = {"connect_timeout",
                          "keepalives",
                          "keepalives_idle",
                          "keepalives_interval",
                          "keepalives_count",
                          "application_name",
                          "dbname",
                          "client_encoding",
                          nullptr};
    // Must match keys entry for entry, up to the closing nullptr. With the keepalive values here,
    // a silent peer is given up after about 10 + 3 * 5 = 25 seconds.
    const char* values[] = {timeout.c_str(), "1", "10", "5", "3", "vantrel", FConnInfo.c_str(), "UTF8", nullptr};
    // The 1 makes libpq expand the dbname entry as a whole connection string; with 0 the address
    // would be taken for a database's name.
    FConn = PQconnectdbParams(keys, values, 1);
    // libpq would print what the server says outside an answer (a warning,
    // the notice of a connection it ends) to standard error as it is.
    if (FConn) PQsetNoticeReceiver(FConn, &TPgSeries::Notice, this);
    if (!FConn || PQstatus(FConn) != CONNECTION_OK) {
        const std::string reason = FConn ? OneLine(PQerrorMessage(FConn)) : vcl::Tr("app::PgSeries", "out of memory");
        Drop();
        Raise(vcl::Tr("app::PgSeries", "Cannot reach the series server %1: %2"), reason);
    }
    // The server actually reached, with the defaults filled in.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    FServer = Describe(text(PQuser(FConn)), text(PQhost(FConn)), text(PQport(FConn)), text(PQdb(FConn)));
    // A commit must be on disk before the job goes out, whatever the
    // server's default.
    Exec(vcl::Tr("app::PgSeries", "set up the connection"), "SET synchronous_commit = on");
    EnsureSchema();
}

// Called only before a transaction begins. Reconnecting in the middle of one would lose the row
// lock and let the remaining statements commit one by one. A connection that died while idle may
// still look good here; the next Exec then raises.
void TPgSeries::EnsureConnected() {
    if (!FConn || PQstatus(FConn) == CONNECTION_BAD) Connect();
}

void TPgSeries::EnsureSchema() {
    try {
        Exec(vcl::Tr("app::PgSeries", "start a transaction"), "BEGIN");
        // Held until the transaction ends. A second station waits here, then finds the tables the
        // first one made and goes on to the version check.
        Exec(vcl::Tr("app::PgSeries", "lock the schema"), "SELECT pg_advisory_xact_lock($1::bigint)", {SchemaLockKey},
             true);
        TResult exists =
            Exec(vcl::Tr("app::PgSeries", "look for the schema"), "SELECT to_regclass('vantrel_meta') IS NOT NULL");
        if (std::strcmp(PQgetvalue(exists.get(), 0, 0), "t") != 0) {
            Exec(vcl::Tr("app::PgSeries", "create the schema"), CreateSchema);
            Exec(vcl::Tr("app::PgSeries", "create the schema"),
                 "INSERT INTO vantrel_meta (key, value) VALUES ('schema_version', $1)",
                 {std::to_string(SchemaVersion)});
        } else {
            TResult version = Exec(vcl::Tr("app::PgSeries", "read the schema version"),
                                   "SELECT value FROM vantrel_meta WHERE key = 'schema_version'");
            // A missing row or a text that is no number gives 0, which is refused like a version
            // too new. With SchemaVersion 1, "1" passes and "2" does not.
            const int found = PQntuples(version.get()) == 1 ? std::atoi(PQgetvalue(version.get(), 0, 0)) : 0;
            if (found < 1 || found > SchemaVersion) {
                // Raise lands in the catch below, whose Rollback then finds the connection idle
                // and does nothing.
                Rollback();
                Raise(vcl::Tr("app::PgSeries", "The series database at %1: %2"),
                      found < 1
                          ? vcl::Tr("app::PgSeries", "it has vantrel tables but no schema version")
                          : vcl::Fill(
                                vcl::Tr(
                                    "app::PgSeries",
                                    "its schema version is %1, newer than this program's %2: a newer vantrel made it"),
                                {std::to_string(found), std::to_string(SchemaVersion)}));
            }
        }
        Commit(vcl::Tr("app::PgSeries", "commit the schema"),
               vcl::Tr("app::PgSeries", "The series server did not commit the schema at %1: %2"));
    } catch (...) {
        Rollback();
        throw;
    }
}

// A transaction the server aborted answers COMMIT with ROLLBACK.
void TPgSeries::Commit(const std::string& step, const std::string& refused) {
    TResult done = Exec(step, "COMMIT");
    // Exec takes either answer as success, so without this comparison a transaction the server
    // undid would pass as committed. The status text belongs to done, which must live until Raise
    // has used it.
    if (std::strcmp(PQcmdStatus(done.get()), "COMMIT") != 0) Raise(refused, PQcmdStatus(done.get()));
}

// Runs inside catch blocks, so it must not throw: that would end the program and lose the error
// being reported. It does nothing on an idle or lost connection, which makes a call after a failed
// BEGIN or a second call harmless.
void TPgSeries::Rollback() noexcept {
    if (!FConn || PQstatus(FConn) != CONNECTION_OK || PQtransactionStatus(FConn) == PQTRANS_IDLE) return;
    try {
        Exec(vcl::Tr("app::PgSeries", "roll back"), "ROLLBACK");
    } catch (...) {
        Drop(); // the server rolls back what a closed connection left open
    }
}

// Sends without blocking, then polls until the answer is complete, so that waiting can be
// reported, cancelled and limited in time. A returned result is PGRES_COMMAND_OK or
// PGRES_TUPLES_OK; everything else raises. After a lost connection, a timeout or a cancel, FConn
// is null; after a refusal it stays open and the caller has to roll back.
TPgSeries::TResult TPgSeries::Exec(const std::string& what, const char* sql, const std::vector<std::string>& params,
                                   bool mayWait) {
    if (!FConn)
        Raise(vcl::Tr("app::PgSeries", "Lost the connection to the series server %1: %2"),
              vcl::Tr("app::PgSeries", "not connected"));
    std::vector<const char*> values;
    // Only pointers into params, valid while the caller's vector lives. Without parameters
    // PQsendQuery is used, since PQsendQueryParams accepts a single statement and CreateSchema has
    // several.
    for (const std::string& p : params) values.push_back(p.c_str());
    // A statement with parameters goes alone; the schema's goes as one text.
    const int sent = params.empty() ? PQsendQuery(FConn, sql)
                                    : PQsendQueryParams(FConn, sql, static_cast<int>(values.size()), nullptr,
                                                        values.data(), nullptr, nullptr, 0);
    // Does not return, because Raise throws; the calls below rely on that. The connection's
    // message is copied first, as PQgetResult may change it.
    auto lost = [&] {
        const std::string said = OneLine(PQerrorMessage(FConn));
        // What the server said before it went may wait in an answer not
        // yet taken; a connection that is gone gives few of them.
        for (int i = 0; i < 4; ++i) {
            PGresult* r = PQgetResult(FConn);
            if (!r) break;
            const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
                FNotice = OneLine(PQresultErrorMessage(r));
            PQclear(r);
        }
        const std::string reason = LostCause(said);
        Drop();
        Raise(vcl::Tr("app::PgSeries", "Lost the connection to the series server %1: %2"), reason);
    };
    if (!sent) lost();
    using namespace std::chrono;
    const auto begun = steady_clock::now();
    // Limits the whole statement, including a wait for another station's lock. steady_clock keeps
    // it right when the system time is changed.
    const auto deadline = begun + seconds(FOptions.answerTimeoutSeconds);
    auto nextReport = begun + milliseconds(100);
    for (;;) {
        if (!PQconsumeInput(FConn)) lost();
        // Not busy means PQgetResult can be called without blocking.
        if (!PQisBusy(FConn)) break;
        // The result of poll is not needed: after data, 20 ms of silence or a signal, the next
        // PQconsumeInput finds out how things stand.
        pollfd fd{PQsocket(FConn), POLLIN, 0};
        ::poll(&fd, 1, 20);
        const auto now = steady_clock::now();
        bool cancel = false;
        if (mayWait && FWaiting && now >= nextReport) {
            // FWaiting returning false asks to cancel. The first report comes after 100 ms, so a
            // short wait goes unmentioned.
            cancel = !FWaiting(vcl::Fill(vcl::Tr("app::PgSeries", "waiting for the print on series %1 at %2"),
                                         {FOptions.seriesName, FServer}));
            nextReport = now + milliseconds(100);
        }
        if (cancel || now >= deadline) {
            // The server rolls the transaction back when the connection goes.
            if (PGcancel* c = PQgetCancel(FConn)) {
                char error[256];
                PQcancel(c, error, sizeof error);
                PQfreeCancel(c);
            }
            // With an answer still outstanding the connection could take no new statement, so the
            // next method makes a fresh one.
            Drop();
            if (cancel)
                throw ESeriesCancelled(
                    vcl::Fill(vcl::Tr("app::PgSeries", "Cancelled while waiting for the print on series %1 at %2"),
                              {FOptions.seriesName, FServer}));
            Raise(vcl::Tr("app::PgSeries", "No answer from the series server %1: %2"),
                  vcl::Fill(vcl::Tr("app::PgSeries", "none within %1 s to %2"),
                            {std::to_string(FOptions.answerTimeoutSeconds), what}));
        }
    }
    // The first error stands: a server that ends the connection says why in
    // one, and the loss of the connection follows as another.
    TResult last;
    auto failed = [](const pg_result* r) {
        const ExecStatusType status = PQresultStatus(r);
        return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    };
    // Read until null, or libpq refuses the next statement. CreateSchema gives one result per
    // statement: each success replaces the one before, while the first failure is kept and later
    // results are freed.
    while (PGresult* r = PQgetResult(FConn)) {
        if (!last || !failed(last.get()))
            last.reset(r);
        else
            PQclear(r);
    }
    if (!last) lost();
    const ExecStatusType status = PQresultStatus(last.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string reason = OneLine(PQresultErrorMessage(last.get()));
        // An error that also ended the connection is reported as a loss, not as a refusal of this
        // statement.
        if (PQstatus(FConn) == CONNECTION_BAD) {
            Drop();
            Raise(vcl::Tr("app::PgSeries", "Lost the connection to the series server %1: %2"), LostCause(reason));
        }
        // Filled twice: "%1" and "%2" put themselves back for Raise. With what "read the series"
        // the first pass gives "refused to read the series at %1: %2", and Raise adds server and
        // cause.
        Raise(vcl::Fill(vcl::Tr("app::PgSeries", "The series server refused to %1 at %2: %3"), {what, "%1", "%2"}),
              reason);
    }
    return last;
}

// Needs an open transaction, since outside one the lock would end with the statement. Returns
// nothing when the series is absent and the options give no newSeries to make it from.
std::optional<TNumbering> TPgSeries::LockRow() {
    TResult row =
        Exec(vcl::Tr("app::PgSeries", "read the series"),
             "SELECT prefix, value FROM vantrel_series WHERE name = $1 FOR UPDATE", {FOptions.seriesName}, true);
    if (PQntuples(row.get()) == 0) {
        if (!FOptions.newSeries) return std::nullopt;
        // Two stations may both find no row. The later insert waits for the earlier one to commit
        // and then adds nothing.
        Exec(vcl::Tr("app::PgSeries", "create the series"),
             "INSERT INTO vantrel_series (name, prefix, value) VALUES ($1, $2, $3) "
             "ON CONFLICT (name) DO NOTHING",
             {FOptions.seriesName, vcl::Latin1ToUtf8(FOptions.newSeries->prefix),
              std::to_string(FOptions.newSeries->value)});
        // Read again instead of using newSeries, since another station may have made the row and
        // moved it on.
        row = Exec(vcl::Tr("app::PgSeries", "read the series"),
                   "SELECT prefix, value FROM vantrel_series WHERE name = $1 FOR UPDATE", {FOptions.seriesName}, true);
        if (PQntuples(row.get()) == 0) return std::nullopt;
    }
    const auto prefix = vcl::Utf8ToLatin1(PQgetvalue(row.get(), 0, 0));
    if (!prefix)
        Raise(vcl::Fill(vcl::Tr("app::PgSeries", "The series %1 at %2: %3"), {FOptions.seriesName, "%1", "%2"}),
              vcl::Tr("app::PgSeries", "its prefix holds a character past ISO 8859-1"));
    return TNumbering{*prefix, static_cast<std::int32_t>(std::atol(PQgetvalue(row.get(), 0, 1)))};
}

// Joins the open transaction, or commits by itself when there is none. The series, run and result
// columns repeat parts of the entry so that queries can select by them.
void TPgSeries::Journal(const TJournalEntry& e) {
    Exec(vcl::Tr("app::PgSeries", "write the journal"),
         "INSERT INTO vantrel_journal (series, run, result, entry) VALUES ($1, $2, $3, $4)",
         {FOptions.seriesName, e.run, ResultName(e.result), JournalLine(e)});
}

// Takes no lock, so the numbering may be out of date as soon as it is returned; Set therefore
// compares it again. A series not yet made shows newSeries, and no row is created.
TNumbering TPgSeries::Current() {
    EnsureConnected();
    TResult row = Exec(vcl::Tr("app::PgSeries", "read the series"),
                       "SELECT prefix, value FROM vantrel_series WHERE name = $1", {FOptions.seriesName});
    if (PQntuples(row.get()) == 0) {
        if (FOptions.newSeries) return *FOptions.newSeries;
        Raise(vcl::Fill(vcl::Tr("app::PgSeries", "There is no series %1 at %2: %3"), {FOptions.seriesName, "%1", "%2"}),
              NeverMade());
    }
    const auto prefix = vcl::Utf8ToLatin1(PQgetvalue(row.get(), 0, 0));
    if (!prefix)
        Raise(vcl::Fill(vcl::Tr("app::PgSeries", "The series %1 at %2: %3"), {FOptions.seriesName, "%1", "%2"}),
              vcl::Tr("app::PgSeries", "its prefix holds a character past ISO 8859-1"));
    return TNumbering{*prefix, static_cast<std::int32_t>(std::atol(PQgetvalue(row.get(), 0, 1)))};
}

TReservation TPgSeries::Reserve(const TPlanner& planner) {
    EnsureConnected();
    TReservation r;
    try {
        Exec(vcl::Tr("app::PgSeries", "start a transaction"), "BEGIN");
        const std::optional<TNumbering> stored = LockRow();
        if (!stored)
            Raise(vcl::Fill(vcl::Tr("app::PgSeries", "There is no series %1 at %2: %3"),
                            {FOptions.seriesName, "%1", "%2"}),
                  NeverMade());
        // The planner runs while the row is locked, so other stations wait as long as it takes.
        r.plan = planner(*stored);
        // Overwrites whatever the planner put there: Finish puts the series back to start, which
        // must be the numbering read under the lock.
        r.plan.start = *stored;
        CheckPrefix(r.plan.next);
        GuardRepeats(r.plan);
        r.run = NewRunId();
        TJournalEntry e = NewJournalEntry(r.run, TJournalResult::Reserved);
        e.plan = r.plan;
        r.time = e.time;
        // One statement moves the row and writes the journal. PostgreSQL carries out the UPDATE in
        // WITH although nothing reads from it. LastRuns looks for the word 'reserved'.
        Exec(vcl::Tr("app::PgSeries", "reserve the block"),
             "WITH moved AS (UPDATE vantrel_series SET prefix = $2, value = $3, changed = now() WHERE name = $1) "
             "INSERT INTO vantrel_journal (series, run, result, entry) VALUES ($1, $4, 'reserved', $5)",
             {FOptions.seriesName, vcl::Latin1ToUtf8(r.plan.next.prefix), std::to_string(r.plan.next.value), r.run,
              JournalLine(e)});
        // If the answer is lost after the server did commit, the caller still gets an exception
        // and no reservation: the numbers are skipped, not printed twice.
        Commit(vcl::Tr("app::PgSeries", "commit the reservation"),
               vcl::Tr("app::PgSeries", "The series server did not commit the reservation at %1: %2"));
    } catch (...) {
        Rollback();
        throw;
    }
    return r;
}

// Returns whether the block went back. A hand-over that gives nothing back needs one journal row
// and no lock; a reprint took no numbers, so it goes the same way.
bool TPgSeries::Finish(TReservation& r, const THandOver& handOver) {
    EnsureConnected();
    TJournalEntry e = HandOverEntry(r, handOver); // stamped once the series is ours
    const bool givesBack = GivesBack(handOver);
    if (!givesBack || r.reprint) {
        Journal(e);
        r.finished = true;
        return false;
    }
    try {
        Exec(vcl::Tr("app::PgSeries", "start a transaction"), "BEGIN");
        const std::optional<TNumbering> stored = LockRow();
        // Only a series that stands where this run left it goes back.
        if (stored && *stored == r.plan.next) {
            // A run that took 101 to 110 has start 101 and next 111. While the row says 111 it
            // returns to 101; once another station has moved it to 116 the block stays used. Equal
            // start and next need no update but still count as taken back.
            if (r.plan.next != r.plan.start)
                Exec(vcl::Tr("app::PgSeries", "give the block back"),
                     "UPDATE vantrel_series SET prefix = $2, value = $3, changed = now() WHERE name = $1",
                     {FOptions.seriesName, vcl::Latin1ToUtf8(r.plan.start.prefix), std::to_string(r.plan.start.value)});
            e.takenBack = true;
        }
        Journal(e);
        Commit(vcl::Tr("app::PgSeries", "commit the report"),
               vcl::Tr("app::PgSeries", "The series server did not commit the report at %1: %2"));
    } catch (...) {
        Rollback();
        throw;
    }
    // Set only after the commit, so a report that failed does not mark the reservation finished.
    r.finished = true;
    return e.takenBack;
}

// Writes a journal row and leaves the numbering alone, so it needs neither lock nor transaction.
TReservation TPgSeries::Reprint(const TRunPlan& plan, const std::string& of) {
    EnsureConnected();
    TReservation r;
    const TJournalEntry e = ReprintEntry(r, plan, of);
    Journal(e);
    return r;
}

// Changes the numbering only if it still is what the caller saw. With seen at 100 and a
// reservation of 10 made since, the row says 110: the result is false and nothing changes. A
// series that LockRow makes here starts as newSeries, which is also what Current shows for it.
bool TPgSeries::Set(const TNumbering& seen, const TNumbering& wanted) {
    CheckPrefix(wanted);
    EnsureConnected();
    try {
        Exec(vcl::Tr("app::PgSeries", "start a transaction"), "BEGIN");
        const std::optional<TNumbering> stored = LockRow();
        if (!stored)
            Raise(vcl::Fill(vcl::Tr("app::PgSeries", "There is no series %1 at %2: %3"),
                            {FOptions.seriesName, "%1", "%2"}),
                  NeverMade());
        if (*stored != seen) {
            Rollback();
            return false;
        }
        Exec(vcl::Tr("app::PgSeries", "set the numbering"),
             "UPDATE vantrel_series SET prefix = $2, value = $3, changed = now() WHERE name = $1",
             {FOptions.seriesName, vcl::Latin1ToUtf8(wanted.prefix), std::to_string(wanted.value)});
        TJournalEntry e = NewJournalEntry(NewRunId(), TJournalResult::Set);
        e.plan.start = seen;
        e.plan.next = wanted;
        Journal(e);
        Commit(vcl::Tr("app::PgSeries", "commit the numbering"),
               vcl::Tr("app::PgSeries", "The series server did not commit the numbering at %1: %2"));
    } catch (...) {
        Rollback();
        throw;
    }
    return true;
}

std::vector<TJournalRun> TPgSeries::LastRuns(std::size_t count) {
    EnsureConnected();
    // The inner query picks the newest count runs by their opening rows, the outer one fetches all
    // rows of those runs. A plain LIMIT would count outcomes too: 10 rows could be only 5 runs.
    TResult rows =
        Exec(vcl::Tr("app::PgSeries", "read the journal"),
             "SELECT entry FROM vantrel_journal WHERE series = $1 AND run IN ("
             "SELECT run FROM vantrel_journal WHERE series = $1 AND result IN ('reserved', 'reprint', 'set') "
             "ORDER BY id DESC LIMIT $2) ORDER BY id DESC",
             {FOptions.seriesName, std::to_string(count)});
    std::vector<TJournalEntry> entries;
    // Counts anew on each call, and only entries reported as impossible; others that cannot be
    // read are left out uncounted.
    FSkipped = 0;
    for (int i = 0; i < PQntuples(rows.get()); ++i) {
        bool impossible = false;
        if (auto e = ParseJournalLine(PQgetvalue(rows.get(), i, 0), impossible))
            entries.push_back(std::move(*e));
        else if (impossible)
            ++FSkipped;
    }
    return MergeRuns(entries, count);
}

} // namespace app

namespace app {

// The index of printed texts lives in the meta table, one row per series,
// caught up from the journal rows past the last id it has seen. Called in
// a transaction that holds the series' row.
std::optional<std::string> TPgSeries::FirstPrinted(const TRunPlan& plan) {
    const std::string key = "printed:" + FOptions.seriesName;
    TResult kept = Exec(vcl::Tr("app::PgSeries", "read the index of printed labels"),
                        "SELECT value FROM vantrel_meta WHERE key = $1", {key});
    std::optional<TPrintedIndex> index;
    if (PQntuples(kept.get()) == 1) index = TPrintedIndex::Parse(PQgetvalue(kept.get(), 0, 0));
    // An index that is missing, unreadable or from another source is replaced by a fresh one,
    // built from the journal.
    if (!index || index->source != "journal") {
        index.emplace();
        index->source = "journal";
    }
    // Ascending order matters twice: Apply must meet a reservation before its outcome, and covered
    // must end at the highest id.
    TResult rows = Exec(vcl::Tr("app::PgSeries", "read the journal"),
                        "SELECT id, entry FROM vantrel_journal WHERE series = $1 AND id > $2 ORDER BY id",
                        {FOptions.seriesName, std::to_string(index->covered)});
    const int count = PQntuples(rows.get());
    for (int i = 0; i < count; ++i) {
        if (const auto e = ParseJournalLine(PQgetvalue(rows.get(), i, 1))) index->Apply(*e);
        // Moves on past an unreadable entry as well, so it is not fetched again next time.
        index->covered = std::strtoull(PQgetvalue(rows.get(), i, 0), nullptr, 10);
    }
    if (count > 0)
        Exec(vcl::Tr("app::PgSeries", "keep the index of printed labels"),
             "INSERT INTO vantrel_meta (key, value) VALUES ($1, $2) "
             "ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value",
             {key, index->Text()});
    return index->FirstRepeat(plan);
}

// Though only a question, it commits, so that the index FirstPrinted brought up to date is kept. A
// series without a row has no repeat.
std::optional<TRepeat> TPgSeries::PrintedBefore(const TRunPlan& plan) {
    EnsureConnected();
    std::optional<TRepeat> repeat;
    try {
        Exec(vcl::Tr("app::PgSeries", "start a transaction"), "BEGIN");
        // Held as a reservation holds it, but never made by the check.
        TResult row = Exec(vcl::Tr("app::PgSeries", "read the series"),
                           "SELECT 1 FROM vantrel_series WHERE name = $1 FOR UPDATE", {FOptions.seriesName}, true);
        if (PQntuples(row.get()) > 0)
            if (const std::optional<std::string> first = FirstPrinted(plan)) repeat = DescribeRepeat(plan, *first);
        Commit(vcl::Tr("app::PgSeries", "commit the index of printed labels"),
               vcl::Tr("app::PgSeries", "The series server did not commit the index at %1: %2"));
    } catch (...) {
        Rollback();
        throw;
    }
    return repeat;
}

bool TPgSeries::Exists() {
    EnsureConnected();
    TResult row = Exec(vcl::Tr("app::PgSeries", "read the series"), "SELECT 1 FROM vantrel_series WHERE name = $1",
                       {FOptions.seriesName});
    return PQntuples(row.get()) > 0;
}

} // namespace app
