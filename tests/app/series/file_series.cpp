// The series in its settings file: the bytes it keeps, the files it refuses,
// failed stores, links and modes, the lock between processes, and crashes.
#include "tests/app/series/SeriesFixture.h"

#include "app/series/Journal.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <future>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace seriestest;

// Plans serials in steps of one and leaves increment at its default. From 10, 5 labels give
// KORVA-10 to KORVA-14 and next 15, the first number not used.
app::TRunPlan Plan(const app::TNumbering& stored, int labels) {
    app::TRunPlan plan;
    plan.labels = labels;
    plan.first = stored.prefix + std::to_string(stored.value);
    plan.last = stored.prefix + std::to_string(stored.value + labels - 1);
    plan.next = {stored.prefix, stored.value + labels};
    plan.target = "office";
    return plan;
}

const app::TPlanner FiveLabels = [](const app::TNumbering& n) { return Plan(n, 5); };

class FileSeries : public SeriesTest {
protected:
    std::string Cfg() const { return Path("Vantrel.cfg"); }
};

TEST_F(FileSeries, EveryByteButTheNumberingStaysAsItWas) {
    const app::TSettingsBytes seeded = Seeded("KORVA-", 10);
    WriteAll(Cfg(), Bytes(seeded));
    app::TFileSeries series(Cfg());
    series.Reserve([](const app::TNumbering& n) {
        app::TRunPlan plan = Plan(n, 72);
        plan.next = {"LORVA-", 3}; // the prefix advanced during the run
        return plan;
    });
    // WithNumbering applied to the seeded bytes gives the whole expected file, so a change in any
    // other byte shows.
    EXPECT_EQ(ReadAll(Cfg()), Bytes(app::WithNumbering(seeded, "LORVA-", 3)));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Vantrel.cfg", "Vantrel.cfg.journal", "Vantrel.cfg.lock"}));

    // The window's save brings its other settings but never an older numbering.
    app::SheetSettings window = app::DefaultSheetSettings();
    // Row 3 is a change to be saved; value 10 is stale, as the file already stands at 3.
    // StoreLayout takes the row, keeps the file's numbering and returns it.
    window.row = 3;
    window.value = 10;
    const app::LOGFONTA font = app::LogFontOf(app::DefaultBoxFont());
    EXPECT_EQ(series.StoreLayout(window, font), (app::TNumbering{"LORVA-", 3}));
    const auto stored = app::DecodeSettings(ReadAll(Cfg()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->record.row, 3);
    EXPECT_EQ(stored->record.value, 3);
    EXPECT_EQ(stored->record.Prefix(), "LORVA-");
}

TEST_F(FileSeries, WhatIsNotASettingsFileIsRefusedAndLeftAlone) {
    const std::string full = Bytes(Seeded("SHOP-A-", 5040));
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "it is a folder, not a file"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "it is a FIFO (named pipe), not a file"},
        {"socket",
         [](const std::string& p) {
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             close(s);
         },
         "it is a socket, not a file"},
        {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         "(a link to \"/dev/null\"): it is a device, not a file"},
        {"empty", [](const std::string& p) { WriteAll(p, ""); }, "it is not a settings file (0 bytes"},
        {"one byte more than the record", [&](const std::string& p) { WriteAll(p, full.substr(0, 273)); },
         "it is not a settings file (273 bytes; a settings file has 332)"},
        {"one byte short", [&](const std::string& p) { WriteAll(p, full.substr(0, 331)); },
         "it is not a settings file (331 bytes"},
        {"one byte long", [&](const std::string& p) { WriteAll(p, full + "x"); },
         "it is not a settings file (333 bytes"},
        {"a text file", [](const std::string& p) { WriteAll(p, std::string(100000, 'a')); },
         "it is not a settings file (100000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Path(c.what);
        fs::create_directories(dir);
        const std::string cfg = dir + "/Vantrel.cfg";
        c.make(cfg);
        struct stat before {};
        ASSERT_EQ(lstat(cfg.c_str(), &before), 0);
        const std::string content = S_ISREG(before.st_mode) ? ReadAll(cfg) : "";
        app::TFileSeries series(cfg, Seeded("KORVA-", 10));
        // Never blocks, whatever the file is; a hang is broken off here.
        auto attempt = std::async(std::launch::async, [&] {
            try {
                series.Reserve(FiveLabels);
                return std::string("reserved");
            } catch (const vcl::EFileError& e) {
                return std::string(e.what());
            }
        });
        if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the reservation blocks";
            close(open(cfg.c_str(), O_WRONLY | O_NONBLOCK)); // lets a blocked reader go
        }
        const std::string message = attempt.get();
        const std::string reason = c.reason;
        const std::string expected =
            "Cannot read the settings file \"" + cfg + "\"" + (reason[0] == '(' ? " " : ": ") + reason;
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
        struct stat after {};
        ASSERT_EQ(lstat(cfg.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(ReadAll(cfg), content);
        }
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"Vantrel.cfg"}); // no lock, no journal
        EXPECT_THROW(series.Current(), vcl::EFileError);
    }
}

// As root permissions stop nothing, so these run as "nobody".
TEST_F(FileSeries, AnUnreadableFileIsRefusedNotTakenAsMissing) {
    const std::string series = Bytes(Seeded("SHOP-A-", 5040));
    WriteAll(Cfg(), series);
    ASSERT_EQ(chmod(Cfg().c_str(), 0), 0);
    ASSERT_EQ(chmod(Dir().c_str(), 0777), 0); // it could make its lock file
    Outcome o = RunChild({Helper(), "read", Cfg()}, ChildOptions::Nobody());
    EXPECT_EQ(o.out, "refused: Cannot read the settings file \"" + Cfg() + "\": Permission denied\n") << o.err;
    o = RunChild({Helper(), "reserve", Cfg(), "1", "5", "--new"}, ChildOptions::Nobody());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "Cannot read the settings file \"" + Cfg() + "\": Permission denied\n");
    EXPECT_EQ(o.out, ""); // nothing reserved, so nothing printed
    EXPECT_EQ(ReadAll(Cfg()), series);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Vantrel.cfg"});
}

TEST_F(FileSeries, AStoreThatFailsPrintsNothingAndKeepsTheSeries) {
    const std::string series = Bytes(Seeded("SHOP-A-", 5040));
    WriteAll(Cfg(), series);

    // A full disk, as a file size limit makes it.
    Outcome o = RunChild({Helper(), "reserve", Cfg(), "1", "5"}, ChildOptions::FileSizeLimit(100));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "Cannot write the settings file \"" + Cfg() + "\": File too large\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadAll(Cfg()), series);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Vantrel.cfg", "Vantrel.cfg.lock"}));

    // A read-only folder.
    ASSERT_EQ(chmod(Cfg().c_str(), 0666), 0);
    ASSERT_EQ(chmod(Path("Vantrel.cfg.lock").c_str(), 0666), 0);
    ASSERT_EQ(chmod(Dir().c_str(), 0555), 0);
    o = RunChild({Helper(), "reserve", Cfg(), "1", "5"}, ChildOptions::Nobody());
    ASSERT_EQ(chmod(Dir().c_str(), 0755), 0);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "Cannot write the settings file \"" + Cfg() + "\": Permission denied\n");
    EXPECT_EQ(ReadAll(Cfg()), series);

    // A journal that cannot be read or written: the run stops, the series
    // stays (the journal is read first, for the labels it printed).
    fs::create_directory(Path("Vantrel.cfg.journal"));
    app::TFileSeries store(Cfg());
    try {
        store.Reserve(FiveLabels);
        ADD_FAILURE() << "reserved without a journal";
    } catch (const vcl::EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot read the print journal \"" + Cfg() + ".journal\": ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(ReadAll(Cfg()), series);
}

TEST_F(FileSeries, ALinkedFileIsLockedJournalledAndReplacedAtItsTarget) {
    fs::create_directories(Path("shared"));
    const passwd* nobody = getpwnam("nobody");
    // Mode 0444 shows that a read-only file can still be replaced, since a rename needs write
    // permission on the folder and not on the file; both modes have to carry over to the new file.
    for (const mode_t mode : {0444, 0664}) {
        SCOPED_TRACE(mode);
        WriteAll(Path("shared/real.cfg"), Bytes(Seeded("KORVA-", 10)));
        ASSERT_EQ(chmod(Path("shared/real.cfg").c_str(), mode), 0);
        if (geteuid() == 0 && nobody) {
            ASSERT_EQ(chown(Path("shared/real.cfg").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        fs::create_symlink("shared/real.cfg", Cfg());
        app::TFileSeries series(Cfg());
        // The lock goes by the target's name, so a station using the link and one using the real
        // file shut each other out.
        EXPECT_EQ(series.LockPath(), Path("shared/real.cfg.lock"));
        series.Reserve(FiveLabels);
        // A rename onto the link's own name would have replaced the link and left the real file at
        // 10.
        EXPECT_TRUE(fs::is_symlink(Cfg()));
        EXPECT_EQ(ReadAll(Path("shared/real.cfg")), Bytes(Seeded("KORVA-", 15)));
        struct stat st {};
        ASSERT_EQ(stat(Path("shared/real.cfg").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (geteuid() == 0 && nobody) {
            EXPECT_EQ(st.st_uid, nobody->pw_uid);
        }
        EXPECT_EQ(Entries(Path("shared")), (std::vector<std::string>{"real.cfg", "real.cfg.journal", "real.cfg.lock"}));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Vantrel.cfg", "shared"}));
        // Outputs that would overwrite the series are known by any name.
        EXPECT_TRUE(series.IsSeriesFile(Cfg()));
        EXPECT_TRUE(series.IsSeriesFile(Path("shared/real.cfg")));
        // Comparing names is not enough: this path is spelled another way, and the hard link below
        // shares the journal's inode under a different name.
        EXPECT_TRUE(series.IsSeriesFile(Path("shared/../shared/real.cfg.journal")));
        EXPECT_TRUE(series.IsSeriesFile(Path("shared/real.cfg.lock")));
        fs::create_hard_link(Path("shared/real.cfg.journal"), Path("journal-copy"));
        EXPECT_TRUE(series.IsSeriesFile(Path("journal-copy")));
        EXPECT_FALSE(series.IsSeriesFile(Path("labels.pdf")));
        for (const char* name : {"Vantrel.cfg", "journal-copy", "shared/real.cfg.journal", "shared/real.cfg.lock"})
            fs::remove(Path(name));
    }
}

// A journal or lock that leads onto another file of its series would write
// journal lines into the settings file, or lock a file that a store
// replaces: refused, and every file left as it was.
TEST_F(FileSeries, AJournalOrLockLinkedOntoItsSeriesIsRefused) {
    const std::string journal = Cfg() + ".journal", lock = Cfg() + ".lock";
    const struct {
        std::string link, target;
    } cases[] = {{journal, Cfg()}, {lock, Cfg()}, {journal, lock}, {lock, journal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link + " -> " + c.target);
        for (const std::string& name : {Cfg(), journal, lock}) fs::remove(name);
        WriteAll(Cfg(), Bytes(Seeded("KORVA-", 10)));
        app::TFileSeries(Cfg()).Reserve(FiveLabels); // a journal and a lock of its own
        fs::remove(c.link);
        fs::create_symlink(c.target, c.link);
        const std::string before = ReadAll(Cfg()), targetBefore = ReadAll(c.target);
        app::TFileSeries series(Cfg());
        try {
            series.Reserve(FiveLabels);
            ADD_FAILURE() << "reserved through the link";
        } catch (const vcl::EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("a file of the same series"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(ReadAll(Cfg()) == before) << "the settings file changed";
        EXPECT_TRUE(ReadAll(c.target) == targetBefore) << "the link's target changed";
        EXPECT_EQ(app::NumberingOf(app::ReadSettings(Cfg()).bytes).value, 15);
    }
}

// Replays the journal from value: each run starts where the one before it
// left the series (no move without its line) and ends where the file stands.
void ExpectTheJournalReplaysTo(const std::string& cfg, std::int32_t value) {
    const std::vector<app::TJournalRun> runs = app::TFileJournal(cfg + ".journal").LastRuns(100);
    for (const app::TJournalRun& run : runs) {
        EXPECT_EQ(run.start.plan.start.value, value) << app::DescribeRun(run);
        if (!run.end || !run.end->takenBack) value = run.start.plan.next.value;
    }
    const app::TSettingsRead read = app::ReadSettings(cfg);
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(app::NumberingOf(read.bytes).value, value);
}

// An I/O error at any sync of a reservation stops the run; whatever it
// left, the journal says where the series stands, and the next run goes on
// from there without a line for a block given back.
TEST_F(FileSeries, AnIOErrorLeavesTheJournalAsTheFileStands) {
    if (access("/usr/bin/strace", X_OK) != 0) {
        if (std::getenv("CI")) FAIL() << "strace is not installed";
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    }
    const std::string journal = Cfg() + ".journal";
    const struct {
        const char* what;
        bool journalBefore;
        std::string injected, path;
        bool failedRun = false; // the run's hand-over fails and gives the block back
    } cases[] = {
        // The settings file is in place when its folder's sync fails.
        {"settings folder", true, "inject=fsync:error=EIO:when=1", Dir()},
        {"settings folder, new journal", false, "inject=fsync:error=EIO:when=1", Dir()},
        // The first line's journal is made, its folder's sync fails.
        {"new journal's folder", false, "inject=fsync:error=EIO:when=2", Dir()},
        {"journal line", true, "inject=fdatasync:error=EIO:when=1", journal},
        // The block given back is in place when its folder's sync fails.
        {"settings folder, giving back", true, "inject=fsync:error=EIO:when=2", Dir(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : {Cfg(), journal}) fs::remove(name);
        WriteAll(Cfg(), Bytes(Seeded("KORVA-", 10)));
        if (c.journalBefore) {
            app::TFileSeries(Cfg()).Set({"KORVA-", 10}, {"KORVA-", 10});
            ASSERT_TRUE(fs::exists(journal));
        }
        // LeakSanitizer cannot work under ptrace.
        std::vector<std::string> argv = {Helper(), "reserve", Cfg(), "1", "5"};
        if (c.failedRun) argv.push_back("--fail");
        const Outcome failed = RunChild(argv, ChildOptions::Through({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null",
                                                                     "-E", "ASAN_OPTIONS=detect_leaks=0", "-P", c.path,
                                                                     "-e", "trace=fsync,fdatasync", "-e", c.injected}));
        if (c.failedRun) {
            // The report holds the error; the run had stopped anyway.
            EXPECT_EQ(failed.exitCode, 0) << failed.err;
            EXPECT_EQ(failed.out, "R 10 5\n");
        } else {
            EXPECT_EQ(failed.exitCode, 1) << failed.out << failed.err;
            EXPECT_NE(failed.err.find("Input/output error"), std::string::npos) << failed.err;
            EXPECT_EQ(failed.out, "");
        }
        ExpectTheJournalReplaysTo(Cfg(), 10);
        const Outcome next = RunChild({Helper(), "reserve", Cfg(), "1", "5"});
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ExpectTheJournalReplaysTo(Cfg(), 10);
    }
}

TEST_F(FileSeries, ASecondRunWaitsForTheLockAndCanCancel) {
    WriteAll(Cfg(), Bytes(Seeded("KORVA-", 10)));
    const std::string before = ReadAll(Cfg());
    const int held = open((Cfg() + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    // flock belongs to the open file description, so this descriptor shuts out the one the store
    // opens itself, and one process can play both runs.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    app::TFileSeries series(Cfg());
    std::vector<std::string> messages;
    // The callback's answer says whether to wait on: true for the first two messages, false for
    // the third, which ends in ESeriesCancelled.
    series.SetWaiting([&](const std::string& m) {
        messages.push_back(m);
        return messages.size() < 3;
    });
    EXPECT_THROW(series.Reserve(FiveLabels), app::ESeriesCancelled);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "waiting for the print on \"" + Cfg() + "\"");
    EXPECT_EQ(ReadAll(Cfg()), before);

    // Waiting on, it continues once the other run lets go.
    messages.clear();
    series.SetWaiting([&](const std::string& m) {
        messages.push_back(m);
        return true;
    });
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(held);
    });
    const app::TReservation r = series.Reserve(FiveLabels);
    release.join();
    EXPECT_GE(messages.size(), 2u);
    EXPECT_EQ(r.plan.start.value, 10);
}

TEST_F(FileSeries, EightProcessesTogetherNeverRepeatAndLeaveNoGap) {
    WriteAll(Cfg(), Bytes(Seeded("KORVA-", 10)));
    constexpr int Stations = 8, Runs = 25, Labels = 7;
    std::vector<Child> children;
    // All stations are started before the first is waited for, so that their reservations can
    // overlap.
    for (int i = 0; i < Stations; ++i)
        children.push_back(StartChild({Helper(), "reserve", Cfg(), std::to_string(Runs), std::to_string(Labels)}));
    std::vector<std::pair<long long, long long>> blocks;
    for (Child& c : children) {
        const Outcome o = Finish(c);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        const auto mine = Blocks(o.out);
        EXPECT_EQ(mine.size(), static_cast<std::size_t>(Runs));
        blocks.insert(blocks.end(), mine.begin(), mine.end());
    }
    // Sorted by first serial, the blocks must join end to end: 8 x 25 = 200 blocks of 7 run from
    // 10 to 1409 and leave the series at 1410.
    std::sort(blocks.begin(), blocks.end());
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(Stations * Runs));
    long long next = 10;
    for (const auto& [first, count] : blocks) {
        EXPECT_EQ(first, next); // a repeat or a gap shows here
        next = first + count;
    }
    EXPECT_EQ(app::TFileSeries(Cfg()).Current(), (app::TNumbering{"KORVA-", 10 + Stations * Runs * Labels}));
    const auto runs = app::TFileSeries(Cfg()).LastRuns(1000);
    ASSERT_EQ(runs.size(), blocks.size());
    for (const auto& run : runs) EXPECT_EQ(run.Outcome(), app::TJournalResult::Sent);
}

TEST_F(FileSeries, AKillAtAnyMomentNeverLetsASerialRepeat) {
    const app::TSettingsBytes seeded = Seeded("KORVA-", 10);
    WriteAll(Cfg(), Bytes(seeded));
    std::mt19937 random(1414);
    long long printedUpTo = 10; // past the last serial any killed station reserved
    std::set<long long> starts;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Child c = StartChild({Helper(), "loop", Cfg(), "5"});
        // Once it is at work (its first block out), at a random moment of
        // the reservations that follow.
        std::string head;
        while (head.find('\n') == std::string::npos) {
            pollfd fd{c.out, POLLIN, 0};
            char buffer[256];
            if (poll(&fd, 1, 30000) <= 0) break;
            const ssize_t n = read(c.out, buffer, sizeof buffer);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        // SIGKILL cannot be caught, so the station cleans nothing up. The kernel drops a flock
        // with its last descriptor, so a lock file left behind does not hold up the next round.
        kill(c.pid, SIGKILL);
        const Outcome o = Finish(c);
        ASSERT_NE(head, "") << o.err;
        // head and the rest of the pipe are joined first, as a line may be split between them.
        for (const auto& [first, count] : Blocks(head + o.out)) {
            // A gap is allowed, a repeat is not. If 20 to 24 was reported and the kill came after
            // 25 to 29 was stored but before it was printed, printedUpTo is 25 and the next round
            // starts at 30.
            EXPECT_GE(first, printedUpTo) << "a block reserved before came again";
            EXPECT_TRUE(starts.insert(first).second);
            printedUpTo = first + count;
        }
        // The file is whole and holds the user's settings.
        const std::string bytes = ReadAll(Cfg());
        ASSERT_EQ(bytes.size(), 332u);
        const auto stored = app::DecodeSettings(bytes);
        ASSERT_TRUE(stored);
        // The numbering lies within the first 28 bytes; from there on the file must equal the
        // seeded one.
        EXPECT_EQ(bytes.substr(28), Bytes(seeded).substr(28));
        EXPECT_GE(stored->record.value, printedUpTo);
    }
    // A later run starts past every block handed out before.
    const Outcome o = RunChild({Helper(), "reserve", Cfg(), "3", "5"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const auto& [first, count] : Blocks(o.out)) EXPECT_GE(first, printedUpTo);
    // Each reported block is in the journal, which reads despite torn lines.
    std::set<long long> journalled;
    // Reserve returns after the journal entry is synced, so a block the helper printed must be
    // found here; the journal may hold further ones whose output was cut off by the kill.
    for (const auto& run : app::TFileSeries(Cfg()).LastRuns(100000)) journalled.insert(run.start.plan.start.value);
    for (long long first : starts) EXPECT_TRUE(journalled.count(first)) << first;
}

} // namespace
