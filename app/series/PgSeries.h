// A series shared by several print stations, kept in a PostgreSQL database
// through libpq: the numbering in a row locked by each reservation, the
// journal in a table written in the same transaction.
#pragma once

#include "app/series/Series.h"

#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace app {

class TPgSeries : public TSeriesStore {
public:
    // The schema this program writes; a database of a newer one is refused.
    static constexpr int SchemaVersion = 1;

    // conninfo: a postgresql:// address or any libpq connection string. The
    // connection is made here (options.connectTimeoutSeconds unless the
    // address sets connect_timeout), and the schema is created on first use.
    // Raises ESeriesServer naming the server and the cause.
    TPgSeries(const std::string& conninfo, const TSeriesOptions& options = {});
    ~TPgSeries() override;
    TPgSeries(const TPgSeries&) = delete;
    TPgSeries& operator=(const TPgSeries&) = delete;

    // "series <name> at postgresql://user@host:port/database" (never the password).
    std::string Name() const override;
    TNumbering Current() override;
    // One transaction: the row locked (SELECT ... FOR UPDATE), the planner,
    // the row updated and the journal line written. A connection lost
    // before the commit answered raises: the run prints nothing.
    TReservation Reserve(const TPlanner& planner) override;
    // Sent: one journal line. Failed and Cancelled: the take-back in its
    // own transaction. Raises ESeriesServer when the server cannot be
    // reached; the block then counts as used (the journal says reserved).
    bool Finish(TReservation& reservation, const THandOver& handOver) override;
    TReservation Reprint(const TRunPlan& plan, const std::string& of) override;
    bool Set(const TNumbering& seen, const TNumbering& wanted) override;
    std::vector<TJournalRun> LastRuns(std::size_t count) override;
    std::optional<TRepeat> PrintedBefore(const TRunPlan& plan) override;

    // Whether the series is in the database yet.
    bool Exists();

    // The server as shown in messages.
    const std::string& Server() const { return FServer; }

protected:
    std::optional<std::string> FirstPrinted(const TRunPlan& plan) override;

private:
    struct TResultFree {
        void operator()(pg_result* r) const;
    };
    using TResult = std::unique_ptr<pg_result, TResultFree>;

    static void Notice(void* self, const pg_result* notice);
    // reason, with what the server said before it ended the connection.
    std::string LostCause(const std::string& reason);
    std::string NeverMade() const;
    void Connect();
    void EnsureConnected();
    void EnsureSchema();
    void Drop();
    // step and refused come translated; refused has %1 the server, %2 the status.
    void Commit(const std::string& step, const std::string& refused);
    void Rollback() noexcept;
    // Runs one statement; params as text. mayWait: the statement may wait
    // for another station's lock, which is then reported through FWaiting.
    // what, translated, names the step in messages ("read the series").
    TResult Exec(const std::string& what, const char* sql, const std::vector<std::string>& params = {},
                 bool mayWait = false);
    std::optional<TNumbering> LockRow();
    void Journal(const TJournalEntry& entry);
    // text, translated into ISO 8859-1 as ESeriesServer carries it: %1 the
    // server, %2 the cause.
    [[noreturn]] void Raise(const std::string& text, const std::string& cause) const;

    std::string FConnInfo;
    std::string FServer;
    TSeriesOptions FOptions;
    pg_conn* FConn = nullptr;
    std::string FNotice; // the server's last word before it ended the connection
};

} // namespace app
