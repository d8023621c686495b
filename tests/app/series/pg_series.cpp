// The shared series on a private PostgreSQL server: the schema, eight
// stations at once, a server killed in the middle, lost connections and
// waiting for another station's row lock.
#include "app/series/Journal.h"
#include "app/series/PgAddress.h"
#include "app/series/PgSeries.h"
#include "tests/support/PrivatePostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The server is made on the first call and then shared by all tests of the process. Rows and the
// schema version outlast a test, so each test uses a series name of its own, and one that kills
// the server or alters the version has to put that right before it ends.
testsupport::PrivatePostgres& Server() {
    static testsupport::PrivatePostgres server;
    return server;
}

// One statement through a connection of its own; the first value or the error.
std::string Sql(const std::string& sql) {
    // PQconnectdb hands back a connection object even when connecting fails, so both branches
    // below end in PQfinish. A new connection for each call also means that a server killed and
    // restarted in between does not matter here.
    PGconn* c = PQconnectdb(Server().Address().c_str());
    std::string out;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, sql.c_str());
        const auto status = PQresultStatus(r);
        // A statement without rows, such as an UPDATE that worked, leaves the result empty.
        // Callers therefore compare with "" to check success, and an "error: " text makes that
        // comparison fail.
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = PQgetvalue(r, 0, 0);
        else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            out = std::string("error: ") + PQresultErrorMessage(r);
        // PQgetvalue points into the result, so the value has to be copied into the string before
        // this call frees it.
        PQclear(r);
    } else {
        out = std::string("error: ") + PQerrorMessage(c);
    }
    PQfinish(c);
    return out;
}

// The stored numbering is the next free value. With WH-1 stored and 3 labels the block runs from
// WH-1 to WH-3 and next becomes WH-4. The start member is not set here, although the tests read it
// from the reservation they get back.
app::TRunPlan Plan(const app::TNumbering& stored, int labels) {
    app::TRunPlan plan;
    plan.labels = labels;
    plan.first = stored.prefix + std::to_string(stored.value);
    plan.last = stored.prefix + std::to_string(stored.value + labels - 1);
    plan.next = {stored.prefix, stored.value + labels};
    plan.target = "station";
    return plan;
}

// A series not yet in the database begins at WH-1. The tests count on this when they expect exact
// values, which holds only while no other test uses the same series name.
app::TSeriesOptions Options(const std::string& series) {
    app::TSeriesOptions o;
    o.seriesName = series;
    o.newSeries = app::TNumbering{"WH-", 1};
    o.connectTimeoutSeconds = 5;
    return o;
}

// Only tests that need the running server use this fixture. The address test further down is a
// plain TEST, since it never gets as far as a connection.
class PgSeries : public ::testing::Test {
protected:
    void SetUp() override { VANTREL_REQUIRE_POSTGRES(Server()); }
};

TEST_F(PgSeries, TheSchemaIsMadeOnFirstUseAndANewerOneIsRefused) {
    app::TPgSeries series(Server().Address(), Options("schema"));
    // Checked before anything is reserved, so constructing the store must be enough to create the
    // tables and record the version.
    EXPECT_EQ(Sql("SELECT value FROM vantrel_meta WHERE key = 'schema_version'"), "1");
    series.Reserve([](const app::TNumbering& n) { return Plan(n, 3); });
    EXPECT_EQ(Sql("SELECT prefix || value FROM vantrel_series WHERE name = 'schema'"), "WH-4");
    EXPECT_EQ(Sql("SELECT count(*) FROM vantrel_journal WHERE series = 'schema' AND result = 'reserved'"), "1");
    // The journal table holds the file journal's lines, as JSON.
    EXPECT_EQ(Sql("SELECT entry->>'first' FROM vantrel_journal WHERE series = 'schema'"), "WH-1");

    // The version row belongs to the whole database, not to this series. Until it is set back at
    // the end of the test, every store opened on this server would meet version 2.
    ASSERT_EQ(Sql("UPDATE vantrel_meta SET value = '2' WHERE key = 'schema_version'"), "");
    try {
        app::TPgSeries newer(Server().Address(), Options("schema"));
        ADD_FAILURE() << "a newer schema was taken";
    } catch (const app::ESeriesServer& e) {
        // Only non-fatal checks are used in here: an ASSERT that failed would return from the test
        // and leave version 2 behind for the tests that follow.
        const std::string m = e.what();
        EXPECT_NE(m.find("The series database at postgresql://vantrel@" + Server().Folder() + ":5432/postgres"),
                  std::string::npos)
            << m;
        EXPECT_NE(m.find("its schema version is 2, newer than this program's 1"), std::string::npos) << m;
    }
    ASSERT_EQ(Sql("UPDATE vantrel_meta SET value = '1' WHERE key = 'schema_version'"), "");
}

TEST_F(PgSeries, EightStationsNeverRepeatAndLeaveGapsOnlyForFailedRuns) {
    constexpr int Stations = 8, Runs = 50, Labels = 3;
    struct Block {
        long long first;
        bool failed;
        bool givenBack;
        std::string run;
    };
    // Guards blocks and errors while the threads run. After the joins the main thread reads both
    // without it.
    std::mutex lock;
    std::vector<Block> blocks;
    std::vector<std::string> errors;
    std::vector<std::thread> threads;
    for (int s = 0; s < Stations; ++s) {
        threads.emplace_back([&, s] {
            // An exception that left the thread function would end the whole process, so its text
            // is collected and checked by the main thread.
            try {
                // Each thread has its own store, so the stations meet only in the database, as
                // separate machines would.
                app::TPgSeries station(Server().Address(), Options("warehouse"));
                for (int i = 0; i < Runs; ++i) {
                    app::TReservation r = station.Reserve([](const app::TNumbering& n) { return Plan(n, Labels); });
                    // Now and then the printer at a table jams before the job is taken.
                    const bool failed = (s * Runs + i) % 9 == 4;
                    // The run numbers go from 0 to 399, and 4, 13, 22 and so on up to 391 fail, 44
                    // in all. Finish tells whether the block went back to the series; a failed
                    // block for which it returns false stays used and counts as such below.
                    const bool back = failed ? station.Finish(r, app::THandOver::Failed("jammed"))
                                             : station.Finish(r, app::THandOver::SentToQueue(s * 1000 + i));
                    // Taken only after Reserve and Finish are done. Held any earlier, it would
                    // make the stations take turns and hide the collisions this test looks for.
                    std::lock_guard<std::mutex> guard(lock);
                    blocks.push_back({r.plan.start.value, failed, back, r.run});
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(lock);
                errors.push_back(e.what());
            }
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(Stations * Runs));

    // What stays used: the sent blocks and the failed ones not given back.
    std::map<long long, const Block*> used;
    for (const Block& b : blocks) {
        // A block given back may be handed out again with the same first value, so counting it
        // would report a false duplicate.
        if (b.givenBack) continue;
        EXPECT_TRUE(used.emplace(b.first, &b).second) << "serial " << b.first << " twice";
    }
    long long next = 1;
    // The map yields the blocks in order of their first value. Each must begin where the one
    // before ended: 1, 4, 7. Since next is taken from the block found, a single gap is reported
    // once and not again for every later block.
    for (const auto& [first, b] : used) {
        EXPECT_EQ(first, next) << "a gap or an overlap at " << first;
        next = first + Labels;
    }
    app::TPgSeries reader(Server().Address(), Options("warehouse"));
    EXPECT_EQ(reader.Current(), (app::TNumbering{"WH-", static_cast<std::int32_t>(next)}));
    // The database's journal says the same, run by run.
    const auto runs = reader.LastRuns(1000);
    ASSERT_EQ(runs.size(), blocks.size());
    // The pointers stay valid because blocks no longer grows. A run in the database that no
    // station recorded makes at() throw, which fails the test.
    std::map<std::string, const Block*> byRun;
    for (const Block& b : blocks) byRun[b.run] = &b;
    for (const auto& run : runs) {
        const Block* b = byRun.at(run.start.run);
        EXPECT_EQ(run.start.plan.start.value, b->first);
        EXPECT_EQ(run.Outcome(), b->failed ? app::TJournalResult::Failed : app::TJournalResult::Sent);
        // The end entry can be read without a check because every run above was finished without
        // an error.
        EXPECT_EQ(run.end->takenBack, b->givenBack);
    }
}

TEST_F(PgSeries, KillingTheServerMidRunLosesNothingReserved) {
    constexpr int Stations = 4, Blocks = 40, Labels = 2;
    std::mutex lock;
    std::vector<std::pair<long long, std::string>> reserved; // first value, run
    std::atomic<int> failures{0};
    std::atomic<bool> crashed{false}; // both crashes are over
    // The vector may be moved in memory by a station adding to it, so even its size is read under
    // the lock.
    auto count = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return reserved.size();
    };
    std::vector<std::thread> threads;
    for (int s = 0; s < Stations; ++s) {
        threads.emplace_back([&] {
            // Created inside the loop because the constructor itself can throw while the server is
            // away. The pointer then stays null and the next round tries again; once made, the
            // same store is kept across later failures.
            std::unique_ptr<app::TPgSeries> station;
            int mine = 0;
            // Keeps the test from hanging if the server never comes back. Stations that stop here
            // with too few blocks are caught by the count after the joins.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // On through the crashes, however fast the blocks come.
            while ((mine < Blocks || !crashed) && std::chrono::steady_clock::now() < deadline) {
                try {
                    if (!station) station = std::make_unique<app::TPgSeries>(Server().Address(), Options("crash"));
                    app::TReservation r = station->Reserve([](const app::TNumbering& n) { return Plan(n, Labels); });
                    {
                        // Recorded before Finish, which may throw if the server dies in between.
                        // The block has been handed out by then and must be found later, reported
                        // or not.
                        std::lock_guard<std::mutex> guard(lock);
                        reserved.emplace_back(r.plan.start.value, r.run);
                    }
                    ++mine;
                    station->Finish(r, app::THandOver::SentToQueue(mine));
                } catch (const app::ESeriesServer&) {
                    // The server is away: this station tries again, as a person would.
                    ++failures;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    // Killed while the stations are at it: after the 30th block and the 90th.
    bool restarted = true;
    // Both numbers count the blocks of all stations together. They lie well below the 160 needed
    // at least, so work remains to be done after each crash.
    for (const std::size_t after : {30u, 90u}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (count() < after && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Server().Kill();
        // The outage lasts about ten times the pause between two tries of a station, so that
        // stations run into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A failed start is only remembered here. An ASSERT would leave the test with threads
        // still running, and destroying a joinable thread ends the process.
        restarted = restarted && Server().Start();
    }
    // Must come before the joins: stations that have their 40 blocks keep reserving until this is
    // set.
    crashed = true;
    for (auto& t : threads) t.join();
    ASSERT_TRUE(restarted) << Server().Reason();
    EXPECT_GT(failures.load(), 0) << "no station saw the server go";
    ASSERT_GE(reserved.size(), static_cast<std::size_t>(Stations * Blocks));

    // Every block a station was given is there after the crashes, none twice.
    std::sort(reserved.begin(), reserved.end());
    // In sorted order, comparing neighbours is enough. After a block at 5 with two labels, 7 is
    // fine, while 5 or 6 is an overlap. Gaps are allowed, since a commit may succeed although the
    // station never hears of it.
    for (std::size_t i = 1; i < reserved.size(); ++i)
        EXPECT_GE(reserved[i].first, reserved[i - 1].first + Labels) << "overlap at " << reserved[i].first;
    app::TPgSeries reader(Server().Address(), Options("crash"));
    EXPECT_GE(reader.Current().value, reserved.back().first + Labels);
    std::map<std::string, long long> journalled;
    for (const auto& run : reader.LastRuns(100000)) journalled[run.start.run] = run.start.plan.start.value;
    for (const auto& [first, run] : reserved) {
        // Looked up with count first, because the index operator on the next line would insert a
        // missing run with value 0.
        ASSERT_TRUE(journalled.count(run)) << "block " << first << " lost";
        EXPECT_EQ(journalled[run], first);
    }
}

TEST_F(PgSeries, ALostConnectionBeforeTheCommitPrintsNothing) {
    app::TPgSeries station(Server().Address(), Options("lost"));
    station.Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    // Five labels from WH-1 leave WH-6 as the next free number.
    const app::TNumbering before = station.Current();

    // The server dies while the run works out its labels.
    try {
        station.Reserve([](const app::TNumbering& n) {
            // The callback runs inside Reserve, after the stored numbering was read and before the
            // block is committed. It still returns a normal plan, so the error has to come from
            // the store itself.
            Server().Kill();
            return Plan(n, 5);
        });
        ADD_FAILURE() << "reserved without a server";
    } catch (const app::ESeriesServer& e) {
        EXPECT_NE(std::string(e.what()).find("Lost the connection to the series server postgresql://"),
                  std::string::npos)
            << e.what();
    }
    ASSERT_TRUE(Server().Start()) << Server().Reason();
    EXPECT_EQ(station.Current(), before); // reconnects; nothing of that run was stored
    EXPECT_EQ(station.LastRuns(10).size(), 1u);

    // After the commit the block is used, even when its report never arrives.
    app::TReservation r = station.Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    Server().Kill();
    EXPECT_THROW(station.Finish(r, app::THandOver::SentToQueue(9)), app::ESeriesServer);
    ASSERT_TRUE(Server().Start()) << Server().Reason();
    // The second block began at WH-6, so the numbering must now stand at WH-11 although Finish
    // threw.
    EXPECT_EQ(station.Current(), r.plan.next);
    const auto runs = station.LastRuns(10);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].start.run, r.run);
    // Without an end entry the run stays merely reserved. It is the second element, so LastRuns
    // lists older runs first.
    EXPECT_EQ(runs[1].Outcome(), app::TJournalResult::Reserved);
}

TEST_F(PgSeries, MessagesNameTheServerAndTheCause) {
    // libpq takes a host that begins with a slash as the directory of a Unix socket. This one does
    // not exist, so connecting fails at once with the system's own error text.
    const std::string nowhere = "postgresql:///postgres?host=" + Server().Folder() + "/missing&user=vantrel";
    try {
        app::TPgSeries series(nowhere, Options("x"));
        ADD_FAILURE() << "connected to nothing";
    } catch (const app::ESeriesServer& e) {
        const std::string m = e.what();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(
            m.rfind("Cannot reach the series server postgresql://vantrel@" + Server().Folder() + "/missing/postgres: ",
                    0),
            0u)
            << m;
        EXPECT_NE(m.find("No such file or directory"), std::string::npos) << m;
    }
    try {
        app::TPgSeries series("postgresql://u:secret@[::1", Options("x"));
        ADD_FAILURE() << "a broken address was taken";
    } catch (const app::ESeriesServer& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.find("secret"), std::string::npos) << m;
        EXPECT_NE(m.find("is not a PostgreSQL address"), std::string::npos) << m;
    }
}

// Addresses as messages show them: every form of a password masked, the
// rest as given; one that libpq cannot read is refused at once (it once
// made the masking loop for ever), whatever it holds.
TEST(PgAddress, PasswordsAreMaskedInEveryFormAndBrokenAddressesRefused) {
    // The masked text is expected for unreadable addresses too, since they appear in the error
    // message. The readable flag says whether AddressProblem must stay empty.
    const struct {
        std::string address, masked;
        bool readable;
    } cases[] = {
        {"postgresql://u:hunter22@db/labels", "postgresql://u:***@db/labels", true},
        {"postgresql://db/labels?password=hunter22&sslmode=disable",
         "postgresql://db/labels?password=***&sslmode=disable", true},
        {"postgres://u@db?pass%77ord=hunter22", "postgres://u@db?pass%77ord=***", true},
        {"postgresql://u:a@[::1]:5432,h2/db?password=hunter22", "postgresql://u:***@[::1]:5432,h2/db?password=***",
         true},
        // A '/' in the password kept the '@' after it from ending credentials.
        {"postgresql://h?password=hunter22/&application_name=x@y", "postgresql://h?password=***", true},
        {"host=db password=hunter22 user=u", "host=db password=*** user=u", true},
        {"host=db password = 'hunter 22\\'s' user=u", "host=db password = *** user=u", true},
        // A setting right after a closing quote, as libpq reads it.
        {"host='db'password=hunter22", "host='db'password=***", true},
        {"password='hunter22'user=u", "password='***'user=u", true},
        {"postgresql://db/labels", "postgresql://db/labels", true},
        {"postgresql://[::1", "postgresql://[::1", false},
        {"postgresql://[]/db", "postgresql://[]/db", false},
        {"postgresql://[::1]x/db", "postgresql://[::1]x/db", false},
        {"postgresql://u:hunter22@[::1", "postgresql://u:***@[::1", false},
        {"postgresql://[::1?password=hunter22", "postgresql://[::1?password=***", false},
        {"postgresql://db/x?password=hunter22&broken", "postgresql://db/x?password=***&broken", false},
        {"host=db password='hunter22", "host=db password=***", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(app::MaskedAddress(c.address), c.masked);
        const std::optional<std::string> problem = app::AddressProblem(c.address);
        EXPECT_EQ(problem.has_value(), !c.readable);
        // Readable addresses stop here, so the constructor below is never given one it would try
        // to connect to.
        if (!problem) continue;
        EXPECT_EQ(problem->rfind("\"" + c.masked + "\" is not a PostgreSQL address: ", 0), 0u) << *problem;
        // The text after the prefix gives the reason, and it must not repeat the password either.
        EXPECT_EQ(problem->find("hunter22"), std::string::npos) << *problem;
        // The store refuses it before it tries to connect, with the same message.
        try {
            app::TPgSeries series(c.address, Options("x"));
            ADD_FAILURE() << "a broken address was taken";
        } catch (const app::ESeriesServer& e) {
            EXPECT_EQ(std::string(e.what()), *problem);
        }
    }
}

// The same bounds as the file journal's: an entry of the table whose label
// count no run has is passed over and counted.
TEST_F(PgSeries, ImpossibleJournalRowsArePassedOverAndCounted) {
    app::TPgSeries series(Server().Address(), Options("hostile"));
    app::TReservation r = series.Reserve([](const app::TNumbering& n) { return Plan(n, 3); });
    series.Finish(r, app::THandOver::SentToQueue(5));
    // A negative count, the largest 32-bit and the largest 64-bit signed value. Each INSERT copies
    // the one genuine reserved row under a new run name; selecting by the original run keeps
    // earlier copies from being copied again.
    for (const char* labels : {"-1", "2147483647", "9223372036854775807"})
        ASSERT_EQ(Sql(std::string("INSERT INTO vantrel_journal (series, run, result, entry) SELECT series, 'x' || id, "
                                  "result, jsonb_set(entry::jsonb, '{labels}', '") +
                      labels + "')::json FROM vantrel_journal WHERE run = '" + r.run + "' AND result = 'reserved'"),
                  "");
    const std::vector<app::TJournalRun> runs = series.LastRuns(10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start.plan.labels, 3);
    // Read after LastRuns, the call that passes over the three rows.
    EXPECT_EQ(series.SkippedEntries(), 3u);
}

TEST_F(PgSeries, ASecondStationWaitsForTheRowAndCanCancel) {
    app::TPgSeries first(Server().Address(), Options("busy"));
    // Creates the row. Without it the SELECT below would find nothing to lock and still succeed.
    first.Reserve([](const app::TNumbering& n) { return Plan(n, 1); });
    // Another station holds the row in the middle of its reservation.
    PGconn* holder = PQconnectdb(Server().Address().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    // The row lock lasts until the transaction ends. Without BEGIN the SELECT would be a
    // transaction of its own and release the lock at once.
    PQclear(PQexec(holder, "BEGIN"));
    PGresult* held = PQexec(holder, "SELECT value FROM vantrel_series WHERE name = 'busy' FOR UPDATE");
    ASSERT_EQ(PQresultStatus(held), PGRES_TUPLES_OK);
    PQclear(held);

    app::TPgSeries second(Server().Address(), Options("busy"));
    std::vector<std::string> messages;
    // The return value decides whether to go on waiting: true for the first and second message,
    // false for the third, hence exactly three messages.
    second.SetWaiting([&](const std::string& m) {
        messages.push_back(m);
        return messages.size() < 3;
    });
    EXPECT_THROW(second.Reserve([](const app::TNumbering& n) { return Plan(n, 1); }), app::ESeriesCancelled);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0],
              "waiting for the print on series busy at postgresql://vantrel@" + Server().Folder() + ":5432/postgres");

    // Once the other station commits, the wait ends with its numbering.
    second.SetWaiting([](const std::string&) { return true; });
    // From here until the join only this thread uses the holder connection, as libpq does not
    // allow two threads on one connection at a time. The pause gives the second station time to
    // start waiting.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PQclear(PQexec(holder, "UPDATE vantrel_series SET value = 50 WHERE name = 'busy'"));
        PQclear(PQexec(holder, "COMMIT"));
    });
    const app::TReservation r = second.Reserve([](const app::TNumbering& n) { return Plan(n, 1); });
    release.join();
    PQfinish(holder);
    // The first reservation left the value at 2. Getting 50 shows that the numbering was read
    // after the lock was obtained, and that the earlier cancelled attempt left the store usable.
    EXPECT_EQ(r.plan.start.value, 50);
}

} // namespace
