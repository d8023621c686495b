// The file series' own edges, where one series could become two or start
// over: its lock file replaced while a run waits, a second name for its
// settings file, the file lost beside its journal, the file of a series
// moved into a database; and the index of printed texts on a journal of a
// million runs.
#include "tests/app/series/SeriesFixture.h"

#include "app/series/Journal.h"
#include "app/series/PrintedIndex.h"

#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderSanitizer = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool UnderSanitizer = false;
#endif

namespace {

using namespace seriestest;

// Four-digit labels from value, as the planner gives them.
app::TRunPlan From(const app::TNumbering& stored, std::int32_t value, int labels, int length = 4) {
    app::TRunPlan plan;
    plan.start = stored;
    plan.labels = labels;
    plan.length = length;
    plan.first = stored.prefix + vcl::Format("%0*d", length, value);
    plan.last = stored.prefix + vcl::Format("%0*d", length, value + labels - 1);
    if (value != stored.value) plan.from = app::TNumbering{stored.prefix, value};
    plan.next = {stored.prefix, value + labels};
    plan.symbology = "Code 128";
    plan.target = "office";
    return plan;
}
app::TRunPlan On(const app::TNumbering& stored, int labels) { return From(stored, stored.value, labels); }

class FileEdges : public SeriesTest {
protected:
    void SetUp() override {
        SeriesTest::SetUp();
        WriteAll(Cfg(), Bytes(Seeded("KORVA-", 10)));
    }
    std::string Cfg() const { return Path("Vantrel.cfg"); }
    int Hold(const std::string& lock) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
};

// The lock file deleted, and another made in its place, while a run waits
// on the old one: once the old one is free the run does not take the
// series while another run holds the new one.
TEST_F(FileEdges, ALockFileReplacedWhileARunWaitsIsTakenAgain) {
    const std::string lock = Cfg() + ".lock";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        const int old = Hold(lock);
        std::atomic<bool> reserved{false};
        std::thread waiter([&] {
            app::TFileSeries series(Cfg());
            app::TReservation r = series.Reserve([](const app::TNumbering& n) { return On(n, 5); });
            reserved = true;
            series.Finish(r, app::THandOver::SentToQueue(1));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        int other = -1;
        if (replaced) other = Hold(lock); // the next run holds the new file
        ::close(old);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Deleted only: the waiting run makes the new file and goes on.
        EXPECT_EQ(reserved.load(), !replaced);
        const app::TNumbering seen = app::TFileSeries(Cfg()).Current();
        if (replaced) {
            EXPECT_EQ(seen.value, 15); // the first pass' run, not this one's
            ::close(other);
        }
        waiter.join();
        EXPECT_TRUE(reserved.load());
    }
    EXPECT_EQ(app::TFileSeries(Cfg()).Current(), (app::TNumbering{"KORVA-", 20}));
}

TEST_F(FileEdges, ASettingsFileOfTwoNamesIsRefusedByName) {
    ASSERT_EQ(::link(Cfg().c_str(), Path("other.cfg").c_str()), 0);
    const std::string before = ReadAll(Cfg());
    for (const std::string& name : {Cfg(), Path("other.cfg")}) {
        app::TFileSeries series(name);
        try {
            series.Reserve([](const app::TNumbering& n) { return On(n, 5); });
            ADD_FAILURE() << "reserved on " << name;
        } catch (const vcl::EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The settings file \"" + name +
                          "\" has 2 names (hard links): a series is kept in a file of one name, or it would fork; "
                          "copy it to a file of its own");
        }
        EXPECT_THROW(series.Set({"KORVA-", 10}, {"KORVA-", 500}), vcl::EFileError);
    }
    EXPECT_EQ(ReadAll(Cfg()), before);
    EXPECT_FALSE(fs::exists(Cfg() + ".journal"));
}

// A lost settings file beside the journal of its runs would start the
// series over; only a new series over the journal may.
TEST_F(FileEdges, ALostSettingsFileBesideItsJournalIsRefused) {
    {
        app::TFileSeries series(Cfg());
        app::TReservation r = series.Reserve([](const app::TNumbering& n) { return On(n, 72); });
        series.Finish(r, app::THandOver::SentToQueue(1));
    }
    const std::vector<app::TJournalRun> runs = app::TFileSeries(Cfg()).LastRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(::unlink(Cfg().c_str()), 0);
    const app::TSettingsBytes fresh = Seeded("KORVA-", 10);
    try {
        app::TFileSeries(Cfg(), fresh).Reserve([](const app::TNumbering& n) { return On(n, 5); });
        ADD_FAILURE() << "started over";
    } catch (const vcl::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "The settings file \"" + Cfg() + "\" is missing, but its journal \"" + Cfg() +
                                             ".journal\" records runs: the series stood at KORVA-82 after the last "
                                             "one (" +
                                             runs[0].start.time +
                                             "). Put the file back, or start a new series over the journal");
    }
    EXPECT_FALSE(fs::exists(Cfg()));
    // Over the journal, a new series still never prints what it printed.
    app::TFileSeries again(Cfg(), fresh, true);
    EXPECT_THROW(again.Reserve([](const app::TNumbering& n) { return On(n, 5); }), app::ESeriesRepeat);
    app::TReservation r = again.Reserve([](const app::TNumbering& n) { return From(n, 82, 5); });
    again.Finish(r, app::THandOver::SentToQueue(2));
    EXPECT_EQ(again.Current(), (app::TNumbering{"KORVA-", 87}));
}

TEST_F(FileEdges, TheFileOfASeriesMovedIntoADatabaseIsNotPrintedFrom) {
    app::TFileSeries series(Cfg());
    series.MarkMoved("series default at postgresql://office@db/labels");
    EXPECT_TRUE(series.IsSeriesFile(Cfg() + ".moved"));
    try {
        series.Reserve([](const app::TNumbering& n) { return On(n, 5); });
        ADD_FAILURE() << "printed from a stale file";
    } catch (const vcl::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "The series of the settings file \"" + Cfg() +
                                             "\" was moved into series default at postgresql://office@db/labels: "
                                             "print from there (the file's own numbering is stale), or remove \"" +
                                             Cfg() + ".moved\" to print from the file again");
    }
    EXPECT_EQ(series.Current(), (app::TNumbering{"KORVA-", 10}));
    EXPECT_EQ(ReadAll(Cfg()).size(), 332u); // the file itself is as it was
}

// A million runs, one after another with a jump every thousand: the index
// is made once from the journal, and then each check answers from it.
TEST_F(FileEdges, TheCheckAnswersInMillisecondsOnAJournalOfAMillionRuns) {
    // Under the sanitizers a million runs take many minutes to write and
    // time means nothing: fewer runs, the same answers.
    constexpr int Runs = UnderSanitizer ? 20000 : 1000000;
    {
        std::ofstream journal(Cfg() + ".journal", std::ios::binary);
        app::TJournalEntry e = app::NewJournalEntry("", app::TJournalResult::Reserved);
        std::int32_t value = 1;
        for (int i = 0; i < Runs; ++i) {
            if (i % 1000 == 999) value += 50; // a start typed ahead
            e.run = vcl::Format("%032d", i);
            e.plan = From({"S-", value}, value, 7, 9);
            journal << app::JournalLine(e) << '\n';
            value += 7;
        }
        ASSERT_TRUE(journal.good());
    }
    app::TFileSeries series(Cfg());
    using clock = std::chrono::steady_clock;
    const auto made = clock::now();
    std::optional<app::TRepeat> hit = series.PrintedBefore(From({"S-", 0}, 0, 5, 9)); // S-000000000 .. 4
    const auto madeIn = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - made);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, "S-000000001");
    EXPECT_EQ(hit->run, vcl::Format("%032d", 0));
    std::cout << "index made from the journal in " << madeIn.count() << " ms\n";

    const std::int32_t end = 1 + Runs * 7 + (Runs / 1000) * 50;
    std::vector<double> took;
    for (int i = 0; i < 9; ++i) {
        const auto begun = clock::now();
        const std::optional<app::TRepeat> none = series.PrintedBefore(From({"S-", end}, end, 72, 9));
        const auto middle = series.PrintedBefore(From({"S-", end}, end - 3, 72, 9));
        took.push_back(std::chrono::duration<double, std::milli>(clock::now() - begun).count() / 2);
        EXPECT_FALSE(none);
        ASSERT_TRUE(middle);
        EXPECT_EQ(middle->first, vcl::Format("S-%09d", end - 3));
        // The numbers jumped after the first thousand runs are no repeat.
        EXPECT_FALSE(series.PrintedBefore(From({"S-", end}, 6994, 50, 9)));
    }
    // The last one before them is, and its run is named (from the journal
    // read through: far from its end).
    const std::optional<app::TRepeat> old = series.PrintedBefore(From({"S-", end}, 6993, 1, 9));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->run, vcl::Format("%032d", 998));
    std::sort(took.begin(), took.end());
    std::cout << "check on " << Runs << " runs: median " << took[took.size() / 2] << " ms\n";
    if (!UnderSanitizer) {
        EXPECT_LT(took[took.size() / 2], 50.0);
    }
}

} // namespace
