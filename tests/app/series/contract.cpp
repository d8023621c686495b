// The series store's promise, the same for both backends: the block is
// stored before the hand-over, given back only where the series still
// stands where the run left it, and every step is journalled.
#include "tests/app/series/SeriesFixture.h"

#include "app/series/Journal.h"
#include "app/series/PgSeries.h"
#include "tests/support/PrivatePostgres.h"

#include <atomic>

namespace {

using namespace seriestest;

// The suite's parameter: GetParam() decides how SetUp seeds the series, which store Station()
// builds, and which message or file bytes a test can check.
enum class Backend { File, Postgres };
// googletest finds this overload by argument-dependent lookup and prints the name in failure
// messages instead of the raw value.
void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::File ? "file" : "PostgreSQL"); }

// Built on the first call and kept until the process ends, so a run of the file tests alone
// constructs no server.
testsupport::PrivatePostgres& Server() {
    static testsupport::PrivatePostgres server;
    return server;
}

// last lies labels - 1 steps from the stored value and next lies labels steps from it: from 10, 72
// labels give KORVA-10 to KORVA-81 and next 82, while 3 labels by -2 give 10, 8, 6 and next 4.
// start is left unset; the tests read it from the reservation, so Reserve has to fill it in.
app::TRunPlan Plan(const app::TNumbering& stored, int labels, int increment = 1) {
    app::TRunPlan plan;
    plan.labels = labels;
    plan.increment = increment;
    plan.first = stored.prefix + std::to_string(stored.value);
    plan.last = stored.prefix + std::to_string(stored.value + (labels - 1) * increment);
    plan.next = {stored.prefix, stored.value + labels * increment};
    plan.symbology = "Code 128";
    plan.target = "office";
    return plan;
}

class Contract : public SeriesTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The base fixture is set up first, then the file gets KORVA- 10. PostgreSQL needs no seed
    // here, as Station() passes the same numbering as newSeries, so both backends begin a test at
    // 10.
    void SetUp() override {
        SeriesTest::SetUp();
        if (GetParam() == Backend::Postgres) {
            VANTREL_REQUIRE_POSTGRES(Server());
        } else {
            WriteAll(Path("Vantrel.cfg"), Bytes(Seeded("KORVA-", 10)));
        }
    }
    // One station; each call is another one on the same series.
    // The test's own series unless another is named: the tests of one
    // process share the server.
    std::unique_ptr<app::TSeriesStore> Station(const std::string& other = "") {
        if (GetParam() == Backend::File)
            return std::make_unique<app::TFileSeries>(Path(other.empty() ? "Vantrel.cfg" : other));
        app::TSeriesOptions options;
        // name() of a parameterised test carries the suffix, as in
        // AReprintLeavesTheSeriesAlone/Postgres, so each test has a series of its own and the
        // stations made within one test meet on the same one.
        options.seriesName = other.empty() ? ::testing::UnitTest::GetInstance()->current_test_info()->name() : other;
        // A series named by the caller gets no starting numbering, so reserving on it fails where
        // it does not exist.
        if (other.empty()) options.newSeries = app::TNumbering{"KORVA-", 10};
        return std::make_unique<app::TPgSeries>(Server().Address(), options);
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, Contract, ::testing::Values(Backend::File, Backend::Postgres),
                         [](const auto& info) { return info.param == Backend::File ? "File" : "Postgres"; });

TEST_P(Contract, TheBlockIsStoredBeforeTheHandOver) {
    auto station = Station();
    app::TReservation r = station->Reserve([](const app::TNumbering& n) { return Plan(n, 72); });
    EXPECT_EQ(r.plan.start, (app::TNumbering{"KORVA-", 10}));
    EXPECT_EQ(r.plan.next, (app::TNumbering{"KORVA-", 82}));
    EXPECT_EQ(r.run.size(), 32u);
    // Before the job goes out, every other station already sees the series moved.
    EXPECT_EQ(Station()->Current(), (app::TNumbering{"KORVA-", 82}));
    std::vector<app::TJournalRun> runs = Station()->LastRuns(10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Outcome(), app::TJournalResult::Reserved);

    // Finish returns whether the block was given back. A job in the queue keeps its numbers, so
    // the answer is false.
    EXPECT_FALSE(station->Finish(r, app::THandOver::SentToQueue(17)));
    runs = Station()->LastRuns(10);
    ASSERT_EQ(runs.size(), 1u);
    const app::TJournalRun& run = runs[0];
    EXPECT_EQ(run.start.run, r.run);
    EXPECT_EQ(run.Outcome(), app::TJournalResult::Sent);
    ASSERT_TRUE(run.end);
    EXPECT_EQ(run.end->job, 17);
    EXPECT_EQ(run.start.plan.first, "KORVA-10");
    EXPECT_EQ(run.start.plan.last, "KORVA-81");
    EXPECT_EQ(run.start.plan.labels, 72);
    EXPECT_EQ(run.start.plan.target, "office");
    EXPECT_EQ(run.start.plan.start, (app::TNumbering{"KORVA-", 10}));
    EXPECT_FALSE(run.start.user.empty());
    EXPECT_FALSE(run.start.host.empty());
    // A report is given once.
    EXPECT_THROW(station->Finish(r, app::THandOver::SentToQueue(17)), vcl::Exception);
}

TEST_P(Contract, AFailedHandOverGivesTheBlockBackOnlyWhereTheSeriesStands) {
    auto one = Station();
    auto two = Station();
    // a takes 10 to 14 and b takes 15 to 19, which leaves the series at 20.
    app::TReservation a = one->Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    app::TReservation b = two->Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    EXPECT_EQ(b.plan.start.value, 15);
    // Another block follows a's: a's numbers stay a gap.
    EXPECT_FALSE(one->Finish(a, app::THandOver::Failed("queue disabled")));
    EXPECT_EQ(one->Current().value, 20);
    // b's is the last: it goes back, to where b started, not to a's start.
    EXPECT_TRUE(two->Finish(b, app::THandOver::Cancelled()));
    EXPECT_EQ(one->Current().value, 15);
    app::TReservation c = one->Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    EXPECT_EQ(c.plan.start.value, 15);

    // Runs come in the order they started, oldest first, each joined with its own report; c has
    // none yet and so stays Reserved.
    const std::vector<app::TJournalRun> runs = two->LastRuns(10);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Outcome(), app::TJournalResult::Failed);
    EXPECT_EQ(runs[0].end->reason, "queue disabled");
    EXPECT_FALSE(runs[0].end->takenBack);
    EXPECT_EQ(runs[1].Outcome(), app::TJournalResult::Cancelled);
    EXPECT_TRUE(runs[1].end->takenBack);
    EXPECT_EQ(runs[2].Outcome(), app::TJournalResult::Reserved);
    EXPECT_EQ(runs[2].start.run, c.run);
}

TEST_P(Contract, NothingIsStoredWhenThePlannerRaises) {
    auto station = Station();
    const std::string before = GetParam() == Backend::File ? ReadAll(Path("Vantrel.cfg")) : "";
    // The return type is spelled out because a lambda that just throws would be deduced as
    // returning void, while a planner returns a plan.
    EXPECT_THROW(station->Reserve([](const app::TNumbering&) -> app::TRunPlan {
        throw vcl::Exception("the series cannot advance");
    }),
                 vcl::Exception);
    EXPECT_EQ(station->Current(), (app::TNumbering{"KORVA-", 10}));
    EXPECT_TRUE(station->LastRuns(10).empty());
    if (GetParam() == Backend::File) {
        EXPECT_EQ(ReadAll(Path("Vantrel.cfg")), before);
    }
    // The store is still usable.
    station->Reserve([](const app::TNumbering& n) { return Plan(n, 1); });
    EXPECT_EQ(station->Current().value, 11);
}

TEST_P(Contract, TheNumberingIsSetOnlyFromWhatWasSeen) {
    auto station = Station();
    // Set is a compare and swap: the first numbering is what the caller last saw, and the second
    // replaces it where the stored one still matches.
    EXPECT_TRUE(station->Set({"KORVA-", 10}, {"LORVA-", 1}));
    EXPECT_EQ(station->Current(), (app::TNumbering{"LORVA-", 1}));
    // Another run moved it since: nothing changes.
    EXPECT_FALSE(station->Set({"KORVA-", 10}, {"X-", 5}));
    EXPECT_EQ(station->Current(), (app::TNumbering{"LORVA-", 1}));
    // The first argument matches the stored numbering this time, so what is refused is the new
    // prefix of 25 characters.
    EXPECT_THROW(station->Set({"LORVA-", 1}, {std::string(25, 'P'), 1}), vcl::Exception);
    // One entry for three calls: neither the mismatch nor the refused prefix leaves a trace in the
    // journal.
    const auto runs = station->LastRuns(10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start.result, app::TJournalResult::Set);
    EXPECT_EQ(runs[0].start.plan.next, (app::TNumbering{"LORVA-", 1}));
}

TEST_P(Contract, AReprintLeavesTheSeriesAlone) {
    auto station = Station();
    app::TReservation first = station->Reserve([](const app::TNumbering& n) { return Plan(n, 5); });
    station->Finish(first, app::THandOver::SentToQueue(3));
    app::TReservation again = station->Reprint(first.plan, first.run);
    EXPECT_TRUE(again.reprint);
    EXPECT_EQ(station->Current().value, 15);
    // A failed reprint gives nothing back: its numbers belong to the first run.
    EXPECT_FALSE(station->Finish(again, app::THandOver::Failed("jammed")));
    EXPECT_EQ(station->Current().value, 15);
    const auto runs = station->LastRuns(10);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].start.result, app::TJournalResult::Reprint);
    EXPECT_EQ(runs[1].start.of, first.run);
    EXPECT_EQ(runs[1].start.plan.first, "KORVA-10");
    EXPECT_EQ(runs[1].Outcome(), app::TJournalResult::Failed);
}

TEST_P(Contract, AFallingRunIsMarkedInTheJournal) {
    auto station = Station();
    app::TReservation r = station->Reserve([](const app::TNumbering& n) { return Plan(n, 3, -2); });
    EXPECT_EQ(r.plan.next.value, 4);
    EXPECT_EQ(app::CourseOf(r.plan.increment), app::TSeriesCourse::Falling);
    const auto runs = station->LastRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start.plan.increment, -2);
    EXPECT_NE(app::JournalLine(runs[0].start).find("\"course\":\"falls\""), std::string::npos);
    EXPECT_NE(app::DescribeRun(runs[0]).find("(serials fall)"), std::string::npos);
}

TEST_P(Contract, AMissingSeriesIsAnErrorUnlessItIsNew) {
    auto typo = Station("typo.cfg");
    try {
        // Making the store for a missing series raises nothing; the error comes with the
        // reservation.
        typo->Reserve([](const app::TNumbering& n) { return Plan(n, 1); });
        ADD_FAILURE() << "reserved on a series that does not exist";
    } catch (const vcl::Exception& e) {
        const std::string expected = GetParam() == Backend::File
                                         ? "The settings file \"" + Path("typo.cfg") + "\" does not exist"
                                         : "There is no series typo.cfg at";
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    if (GetParam() == Backend::File) {
        EXPECT_EQ(Entries(), std::vector<std::string>{"Vantrel.cfg"}); // not even a lock file
        // With a seed given, the same missing file is created: 1 + 4 = 5, and the byte comparison
        // shows that the other settings come from the seed too.
        app::TFileSeries fresh(Path("typo.cfg"), Seeded("NEW-", 1));
        fresh.Reserve([](const app::TNumbering& n) { return Plan(n, 4); });
        EXPECT_EQ(ReadAll(Path("typo.cfg")), Bytes(Seeded("NEW-", 5)));
    }
}

} // namespace

namespace {

// A run of four-digit labels from value (a start typed for it where the
// series does not stand), as the planner gives it.
app::TRunPlan From(const app::TNumbering& stored, std::int32_t value, int labels) {
    app::TRunPlan plan = Plan({stored.prefix, value}, labels);
    plan.start = stored;
    plan.length = 4;
    plan.first = stored.prefix + vcl::Format("%04d", value);
    plan.last = stored.prefix + vcl::Format("%04d", value + labels - 1);
    if (value != stored.value) plan.from = app::TNumbering{stored.prefix, value};
    return plan;
}
app::TRunPlan On(const app::TNumbering& stored, int labels) { return From(stored, stored.value, labels); }

} // namespace

// A run that would print texts printed before stops before anything is
// stored, naming the first of them and the run that printed it; the
// question lets it through, and the journal says it repeats. Texts beside
// printed ones, and texts whose run failed and gave them back, print.
TEST_P(Contract, ARunOverPrintedTextsIsStoppedUnlessTheQuestionLetsIt) {
    auto station = Station();
    app::TReservation first = station->Reserve([](const app::TNumbering& n) { return On(n, 72); });
    station->Finish(first, app::THandOver::SentToQueue(3)); // KORVA-0010 .. KORVA-0081

    auto typed = Station();
    try {
        typed->Reserve([](const app::TNumbering& n) { return From(n, 5, 10); }); // KORVA-0005 .. KORVA-0014
        ADD_FAILURE() << "a repeat was reserved";
    } catch (const app::ESeriesRepeat& e) {
        EXPECT_EQ(e.Repeat().first, "KORVA-0010");
        EXPECT_EQ(e.Repeat().last, "KORVA-0014");
        EXPECT_EQ(e.Repeat().run, first.run);
        EXPECT_EQ(e.Repeat().time, first.time);
    }
    EXPECT_EQ(Station()->Current(), (app::TNumbering{"KORVA-", 82}));
    EXPECT_EQ(Station()->LastRuns(10).size(), 1u);
    const std::optional<app::TRepeat> seen = Station()->PrintedBefore(From({"KORVA-", 82}, 40, 3));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->first, "KORVA-0040");

    // A start before the printed range that stops short of it (the series
    // goes on after it, at KORVA-0010), and one beside its end.
    for (const std::pair<int, int>& start : {std::pair{1, 9}, std::pair{82, 5}}) {
        const int value = start.first, labels = start.second; // clang 14 captures no structured binding
        app::TReservation r = typed->Reserve([&](const app::TNumbering& n) { return From(n, value, labels); });
        EXPECT_FALSE(r.plan.repeat);
        typed->Finish(r, app::THandOver::SentToQueue(4));
    }

    // A block that failed and went back was never printed.
    app::TReservation failed = typed->Reserve([](const app::TNumbering& n) { return On(n, 4); });
    EXPECT_TRUE(typed->Finish(failed, app::THandOver::Failed("paper jam")));
    app::TReservation retry = typed->Reserve([](const app::TNumbering& n) { return On(n, 4); });
    EXPECT_FALSE(retry.plan.repeat);
    typed->Finish(retry, app::THandOver::SentToQueue(5));

    std::vector<app::TRepeat> asked;
    typed->SetRepeatQuestion([&](const app::TRepeat& r) {
        asked.push_back(r);
        return true;
    });
    app::TReservation again = typed->Reserve([](const app::TNumbering& n) { return From(n, 5, 10); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "KORVA-0005"); // printed by the run from KORVA-0001
    EXPECT_TRUE(again.plan.repeat);
    typed->Finish(again, app::THandOver::SentToQueue(6));
    const std::vector<app::TJournalRun> runs = Station()->LastRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].start.plan.repeat);
}
