// The print journal: JSON that another reader takes, torn and damaged
// lines, reading the last runs of a long journal, and the syncs before a
// run goes on (seen from outside, through strace).
#include "tests/app/series/SeriesFixture.h"

#include "app/series/Journal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <regex>

namespace {

using namespace seriestest;

// The last text is just the first with "!" added, not a counted serial, so a test can tell the two
// fields apart. The numbers do count: a value of 10 gives a next value of 82, as 72 labels are
// used.
app::TJournalEntry Start(const std::string& run, const std::string& first, std::int32_t value) {
    app::TJournalEntry e = app::NewJournalEntry(run, app::TJournalResult::Reserved);
    e.plan.first = first;
    e.plan.last = first + "!";
    e.plan.labels = 72;
    // Byte E9 alone is no valid UTF-8, so an entry built here also takes its prefix through the
    // ISO 8859-1 conversion.
    e.plan.start = {"K\xe9-", value};
    e.plan.next = {"K\xe9-", value + 72};
    e.plan.symbology = "Code 128";
    e.plan.target = "office";
    return e;
}

// A report carries no plan. The run id is what ties it to its start, so both must be given the
// same one.
app::TJournalEntry End(const std::string& run, app::TJournalResult result, int job = 0) {
    app::TJournalEntry e = app::NewJournalEntry(run, result);
    e.job = job;
    return e;
}

// Qt's parser stands in for the other reader, so the journal's own parser does not vouch for its
// own writer. A failed parse is reported but does not stop the test: the object returned is then
// empty and its fields read as defaults.
QJsonObject Parsed(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << ": " << line;
    EXPECT_TRUE(doc.isObject()) << line;
    return doc.object();
}

class Journal : public SeriesTest {};

TEST_F(Journal, LinesAreJsonThatAnotherReaderTakes) {
    // Label texts are ISO 8859-1 bytes, quotes and controls among them;
    // a path is UTF-8; a message may be neither.
    app::TJournalEntry e = Start("r1", "A\"\\\n\t\x01\x7f\xe9\xff", -5);
    // The kind of target decides the key it is written under: a file's path goes to "file",
    // checked below, while a queue's name goes to "queue".
    e.plan.targetKind = app::TTargetKind::File;
    e.plan.target = "/tmp/\xc3\xa9tiquettes \xf0\x9f\x8f\xb7.pdf"; // é and a U+1F3F7 label emoji
    // A hex escape takes in each hex digit that follows it, so the letter after \xf6 must not be
    // one of a to f; "r" ends it.
    e.user = "j\xf6rg";                                            // not UTF-8: taken as ISO 8859-1
    const std::string line = app::JournalLine(e);
    // Bytes from 80 up fail whether char is signed (negative, below 20) or unsigned (above 7f). So
    // accented letters must be written as escapes, and so must 7f, which JSON would allow to stand
    // as it is.
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << line;
    const QJsonObject o = Parsed(line);
    // fromLatin1 maps each byte to the code point of the same number, E9 to U+00E9, which is what
    // the escape in the line must name.
    EXPECT_EQ(o["first"].toString(), QString::fromLatin1("A\"\\\n\t\x01\x7f\xe9\xff"));
    EXPECT_EQ(o["startPrefix"].toString(), QString::fromLatin1("K\xe9-"));
    EXPECT_EQ(o["file"].toString(), QString::fromUtf8("/tmp/\xc3\xa9tiquettes \xf0\x9f\x8f\xb7.pdf"));
    EXPECT_EQ(o["user"].toString(), QString::fromLatin1("j\xf6rg"));
    EXPECT_EQ(o["result"].toString(), "reserved");
    EXPECT_EQ(o["startValue"].toInt(), -5);
    EXPECT_EQ(o["labels"].toInt(), 72);
    // Start leaves the increment at its default, and that reads as "rising"; an increment of 0
    // gives "repeats".
    EXPECT_EQ(o["course"].toString(), "rising");
    const QString time = o["time"].toString();
    EXPECT_TRUE(std::regex_match(time.toStdString(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << time.toStdString();

    // And back: the label bytes exactly, the path as UTF-8.
    const auto back = app::ParseJournalLine(line);
    // An ASSERT, as the lines below dereference the entry.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->plan.first, e.plan.first);
    EXPECT_EQ(back->plan.start, e.plan.start);
    EXPECT_EQ(back->plan.next, e.plan.next);
    EXPECT_EQ(back->plan.target, e.plan.target);
    EXPECT_EQ(back->plan.targetKind, app::TTargetKind::File);
    // The user does not come back byte for byte: F6 was taken as ISO 8859-1, written as U+00F6,
    // and is read back as the two UTF-8 bytes C3 B6. Label texts, in contrast, return as the
    // single bytes they were.
    EXPECT_EQ(back->user, "j\xc3\xb6rg");
    EXPECT_EQ(app::JournalLine(*back).substr(0, 40), line.substr(0, 40));
}

TEST_F(Journal, DamagedLinesAreNoEntries) {
    const std::string good = app::JournalLine(Start("r1", "KORVA-0010", 10));
    // The whole line must parse first; otherwise the torn half and the line with an "x" behind it
    // could be refused for some other reason.
    ASSERT_TRUE(app::ParseJournalLine(good));
    const std::string torn = good.substr(0, good.size() / 2);
    // The short objects use time "t", run "r" and result "sent", which the last check of this test
    // shows to be enough for an entry. What refuses them is therefore the one fault each has.
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits.
    const std::string bad[] = {
        "",
        torn,
        good + "x",
        "[1,2]",
        R"({"time":"t","run":"r","result":"printed"})",                               // no such result
        R"({"time":"t","run":"r"})",                                                  // no result
        R"({"time":1,"run":"r","result":"sent"})",                                    // wrong type
        R"({"time":"t","run":"r","result":"sent","job":1.5})",                        // not an integer
        R"({"time":"t","run":"r","result":"reserved","startValue":4294967296})",      // past 32 bits
        R"({"time":"t","run":"r","result":"sent","reason":"\x"})",                    // bad escape
        R"({"time":"t","run":"r","result":"sent","reason":"\ud800"})",                // lone surrogate
        "{\"time\":\"t\",\"run\":\"r\",\"result\":\"sent\",\"reason\":\"\xc0\xaf\"}", // overlong UTF-8
        "{\"time\":\"t\",\"run\":\"r\",\"result\":\"sent\",\"reason\":\"a\nb\"}",     // raw control
        R"({"time":"t","run":"r","result":"sent",})",
        std::string(40, '[') + std::string(40, ']'),
    };
    for (const std::string& line : bad) EXPECT_FALSE(app::ParseJournalLine(line)) << line;
    // What a later program may add is passed over.
    const auto later = app::ParseJournalLine(
        R"({"time":"t","run":"r","result":"sent","job":4,"extra":{"a":[1,{"b":null}]},"flag":true})");
    // The unknown keys hold an array with an object inside it and a flag, so passing over a value
    // means reading through its nesting, not just to the next comma.
    ASSERT_TRUE(later);
    EXPECT_EQ(later->job, 4);
}

// Entries whose numbers no run writes would crash or stall a reprint that
// acts on them: they are no entries, and the reader counts them apart
// from lines that are no journal objects at all.
TEST_F(Journal, EntriesWithNumbersNoRunHasAreSkippedAndCounted) {
    app::TJournalEntry start = Start("r1", "KORVA-0010", 10);
    // Label 3 on a sheet of 24 is a possible start. The replacements below look for these exact
    // numbers, so a change here has to be made there too.
    start.plan.startLabel = 3;
    start.plan.perSheet = 24;
    const std::string good = app::JournalLine(start);
    ASSERT_TRUE(app::ParseJournalLine(good));
    // How a run drew its labels, which a reprint draws with again.
    app::TJournalEntry drawnStart = start;
    // The values are matched to fields by position, so a field added in the middle of the struct
    // shifts those behind it. The texts replaced below, such as "dpi":300 and "turn":90, rest on
    // these values.
    drawnStart.plan.drawing = {true, "", 0.5, "", 300, 2, false, 1.5, -0.5, 100, 0.25, true, 90, true, true};
    const std::string drawn = app::JournalLine(drawnStart);
    const std::optional<app::TJournalEntry> read = app::ParseJournalLine(drawn);
    ASSERT_TRUE(read) << drawn;
    EXPECT_EQ(read->plan.drawing.linearModuleMm, 0.25);
    EXPECT_EQ(read->plan.drawing.fit, true);
    EXPECT_EQ(read->plan.drawing.turn, 90);
    EXPECT_EQ(read->plan.drawing.rollCentred, true);
    EXPECT_EQ(read->plan.drawing.rollPrintable, true);
    // An older program's line does not say: the reprint's own count.
    const std::optional<app::TJournalEntry> older = app::ParseJournalLine(app::JournalLine([&] {
        // A copy, so that drawnStart keeps its values; only the five optional fields are emptied,
        // and the rest of the drawing is still written.
        app::TJournalEntry e = drawnStart;
        e.plan.drawing.linearModuleMm.reset();
        e.plan.drawing.fit.reset();
        e.plan.drawing.turn.reset();
        e.plan.drawing.rollCentred.reset();
        e.plan.drawing.rollPrintable.reset();
        return e;
    }()));
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->plan.drawing.known);
    // This asks whether the fields hold a value, not what it is: a fit read as false would count
    // as present and fail here. Absent must stay distinct from false or 0.
    EXPECT_FALSE(older->plan.drawing.linearModuleMm || older->plan.drawing.fit || older->plan.drawing.turn ||
                 older->plan.drawing.rollCentred || older->plan.drawing.rollPrintable);
    // Replaces the first match in the drawn line, by the exact text the writer gives. If the text
    // is not found, the check fails and the line comes back unchanged, so a renamed key cannot
    // pass unnoticed.
    auto drawnWith = [&](const std::string& from, const std::string& to) {
        std::string line = drawn;
        const auto at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from << " in " << drawn;
        return at == std::string::npos ? line : line.replace(at, from.size(), to);
    };
    // The same for the line without drawing values. The quote before the key keeps a search for
    // "labels" from matching inside a longer key.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        const auto at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? line : line.replace(at, from.size(), to);
    };
    // Each of these is well-formed JSON, so only a value can refuse it. 2147483647 labels would
    // fit 32 bits and are still refused, so the limit is not the type's. Label 25 is refused
    // because the sheet has 24, and "90" in quotes because it is a text and not a number.
    const std::string impossible[] = {
        with("\"labels\":72", "\"labels\":-1"),
        with("\"labels\":72", "\"labels\":0"),
        with("\"labels\":72", "\"labels\":1000001"),
        with("\"labels\":72", "\"labels\":2147483647"),
        with("\"labels\":72", "\"labels\":9223372036854775807"),
        with("\"labels\":72", "\"labels\":9223372036854775808"), // past 64 bits
        with("\"startLabel\":3", "\"startLabel\":25"),           // past its sheet
        with("\"startLabel\":3", "\"startLabel\":-3"),
        with("\"perSheet\":24", "\"perSheet\":-24"),
        with("\"startValue\":10", "\"startValue\":4294967296"),
        R"({"time":"t","run":"r","result":"sent","job":-7})",
        drawnWith("\"dpi\":300", "\"dpi\":1e308"),
        drawnWith("\"dpi\":300", "\"dpi\":5"),
        drawnWith("\"reduction\":2", "\"reduction\":100000"),
        drawnWith("\"moduleMm\":0.5", "\"moduleMm\":-1"),
        drawnWith("\"offsetXMm\":1.5", "\"offsetXMm\":1e9"),
        drawnWith("\"scalePercent\":100", "\"scalePercent\":0"),
        drawnWith("\"turn\":90", "\"turn\":45"),
        drawnWith("\"turn\":90", "\"turn\":\"90\""),
        drawnWith("\"linearModuleMm\":0.25", "\"linearModuleMm\":0"),
        drawnWith("\"linearModuleMm\":0.25", "\"linearModuleMm\":1e9"),
        drawnWith("\"fit\":true", "\"fit\":1"),
        drawnWith("\"rollCentred\":true", "\"rollCentred\":\"yes\""),
        drawnWith("\"rollPrintable\":true", "\"rollPrintable\":1"),
    };
    std::string file;
    for (const std::string& line : impossible) {
        // Starts false here and true for the torn line below, so the parser has to write the flag
        // both ways and cannot pass by leaving it alone.
        bool flagged = false;
        EXPECT_FALSE(app::ParseJournalLine(line, flagged)) << line;
        EXPECT_TRUE(flagged) << line;
        file += line + "\n";
    }
    bool flagged = true;
    EXPECT_FALSE(app::ParseJournalLine(good.substr(0, good.size() / 2), flagged)); // torn: no entry, not counted
    EXPECT_FALSE(flagged);
    EXPECT_TRUE(app::ParseJournalLine(good, flagged));
    EXPECT_FALSE(flagged);

    // One good line, then the impossible ones, then a torn end of 40 characters. The reader must
    // find the good run past the others, and the count must equal the size of the array, which
    // leaves the torn end out.
    WriteAll(Path("Vantrel.cfg.journal"), good + "\n" + file + good.substr(0, 40) + "\n");
    std::size_t skipped = 0;
    const std::vector<app::TJournalRun> runs = app::TFileJournal(Path("Vantrel.cfg.journal")).LastRuns(10, &skipped);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start.plan.labels, 72);
    EXPECT_EQ(skipped, std::size(impossible));
}

TEST_F(Journal, ALineTornByACrashIsSkippedAndTheNextStartsItsOwn) {
    const app::TFileJournal journal(Path("Vantrel.cfg.journal"));
    journal.Append(Start("r1", "KORVA-0010", 10));
    journal.Append(End("r1", app::TJournalResult::Sent, 5));
    journal.Append(Start("r2", "KORVA-0082", 82));
    // The program died in the middle of r2's next line.
    const std::string torn = app::JournalLine(End("r2", app::TJournalResult::Sent, 6));
    {
        // Written past Append and without a line end, as a write cut short would leave the file.
        std::ofstream out(journal.Path(), std::ios::binary | std::ios::app);
        out << torn.substr(0, 30);
    }
    auto runs = journal.LastRuns(10);
    ASSERT_EQ(runs.size(), 2u);
    // The torn report counts for nothing, so r2 still stands as reserved, though its start is
    // intact.
    EXPECT_EQ(runs[1].Outcome(), app::TJournalResult::Reserved);

    // Append has to notice that the file does not end in a line end and put one in first. Without
    // it r3's start would be joined to the torn text, and both would be lost as one damaged line.
    journal.Append(Start("r3", "KORVA-0154", 154));
    runs = journal.LastRuns(10);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].start.run, "r3");
    // Every line but the torn one is JSON, each on its own line.
    std::istringstream lines(ReadAll(journal.Path()));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    // Three whole lines, the torn one and r3's start make five; the torn one, at index 3, is left
    // as it was and is the one not parsed below.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], torn.substr(0, 30));
    for (std::size_t i : {0u, 1u, 2u, 4u}) Parsed(all[i]);
}

TEST_F(Journal, TheLastRunsAreReadFromTheEndOfALongJournal) {
    const app::TFileJournal journal(Path("Vantrel.cfg.journal"));
    EXPECT_TRUE(journal.LastRuns(5).empty()); // none yet
    // Written in one go (a line each) rather than synced 6,000 times.
    std::string text;
    // The order is start 0, start 1, end 0, start 2, end 1 and so on up to end 2998. Run 2999 gets
    // no report, and the file has 5,999 lines.
    for (int i = 0; i < 3000; ++i) {
        text += app::JournalLine(Start("run" + std::to_string(i), "KORVA-" + std::to_string(i), i)) + "\n";
        // Reports come late and out of order: run i reports after run i+1 started.
        if (i > 0)
            text += app::JournalLine(End("run" + std::to_string(i - 1), app::TJournalResult::Sent, i - 1)) + "\n";
    }
    ASSERT_GT(text.size(), 64u * 1024 * 5); // several of the reader's chunks
    WriteAll(journal.Path(), text);
    const auto last = journal.LastRuns(5);
    ASSERT_EQ(last.size(), 5u);
    // Runs come oldest first, 2995 to 2999. The job number equals the run's, so a report matched
    // to its neighbour in the file instead of by run id would show: the line before end 2995 is
    // start 2996.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(last[static_cast<std::size_t>(k)].start.run, "run" + std::to_string(2995 + k));
        if (k < 4) {
            ASSERT_TRUE(last[static_cast<std::size_t>(k)].end);
            EXPECT_EQ(last[static_cast<std::size_t>(k)].end->job, 2995 + k);
        }
    }
    EXPECT_EQ(last[4].Outcome(), app::TJournalResult::Reserved);
    // Asking for more runs than there are gives those there are, back to the first line of the
    // file.
    const auto all = journal.LastRuns(100000);
    ASSERT_EQ(all.size(), 3000u);
    EXPECT_EQ(all.front().start.run, "run0");
    EXPECT_EQ(all.front().end->job, 0);
}

TEST_F(Journal, RunsAsTheJournalCommandShowsThem) {
    app::TJournalEntry start = Start("r9", "KORVA-0010", 10);
    start.plan.increment = 0;
    app::TJournalEntry end = End("r9", app::TJournalResult::Failed);
    end.reason = "queue \"office\" disabled";
    // Not taken back means the numbers stay used, which the description words as "numbers left as
    // a gap".
    end.takenBack = false;
    const app::TJournalRun run{start, end};
    const QJsonObject o = Parsed(app::RunJson(run));
    EXPECT_EQ(o["kind"].toString(), "print");
    EXPECT_EQ(o["result"].toString(), "failed");
    EXPECT_EQ(o["reason"].toString(), "queue \"office\" disabled");
    // The default passed is true, so a missing key fails the check instead of reading as false.
    EXPECT_EQ(o["takenBack"].toBool(true), false);
    EXPECT_EQ(o["course"].toString(), "repeats");
    EXPECT_EQ(o["queue"].toString(), "office");
    // The finish time is the report's own, not that of the start.
    EXPECT_EQ(o["finished"].toString(), QString::fromStdString(end.time));
    const std::string line = app::DescribeRun(run);
    for (const char* part : {"failed", "72 labels KORVA-0010 .. KORVA-0010!", "queue office", "(serials repeat)",
                             "queue \"office\" disabled; numbers left as a gap"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_NE(app::CourseWarning(0), "");
    EXPECT_EQ(app::CourseWarning(1), "");
}

// What a reservation does to the disk, in order, before it returns: the
// settings file written beside itself, synced, renamed into place, its
// folder synced, the journal line written and synced.
TEST_F(Journal, EachStepIsSyncedBeforeTheRunGoesOn) {
    // On a build server a missing strace fails the test, so the check cannot quietly drop out
    // there; elsewhere it is only skipped.
    if (access("/usr/bin/strace", X_OK) != 0) {
        if (std::getenv("CI")) FAIL() << "strace is not installed";
        GTEST_SKIP() << "strace is not installed (Debian package strace)";
    }
    WriteAll(Path("Vantrel.cfg"), Bytes(Seeded("KORVA-", 10)));
    const std::string trace = Path("trace");
    // LeakSanitizer cannot work under ptrace; the helper's leaks are checked where it runs alone.
    const Outcome o = RunChild({Helper(), "reserve", Path("Vantrel.cfg"), "2", "5"},
                               ChildOptions::Through({"/usr/bin/strace", "-f", "-qq", "-y", "-s", "200", "-o", trace,
                                                      "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
                                                      "trace=write,fsync,fdatasync,rename,renameat,renameat2"}));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Two reservations of 5 labels from 10: the second starts at 15, so the first one's new value
    // was on file by then.
    ASSERT_EQ(o.out, "R 10 5\nR 15 5\n");

    // The temporary file's name goes on after this dot, so it is compared as a beginning and not
    // as a whole name.
    const std::string cfg = Path("Vantrel.cfg"), temp = Path(".Vantrel.cfg."), journal = cfg + ".journal";
    std::vector<std::string> steps; // one word per call that matters
    std::istringstream lines(ReadAll(trace));
    // Takes the process id, the call, the descriptor and the path that -y prints behind it in
    // angle brackets. A rename has no descriptor, so its group holds a quoted name; that is why
    // renames are told by searching the whole line for the settings file's name in quotes.
    const std::regex call(R"(^\d+\s+(\w+)\((\d+)?<?([^>,]*)>?(.*)$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, call)) continue;
        const std::string name = m[1], path = m[3], rest = m[4];
        const bool isTemp = path.rfind(temp, 0) == 0;
        // Calls that fit no branch are dropped. A journal write is told by the word "reserved",
        // which must fall within the 200 characters strace shows of a text, or the line would
        // count as a report.
        if (name == "write" && isTemp)
            steps.push_back("write-temp");
        else if (name == "fsync" && isTemp)
            steps.push_back("sync-temp");
        else if (name.rfind("rename", 0) == 0 && line.find("\"" + cfg + "\"") != std::string::npos)
            steps.push_back("rename");
        else if (name == "fsync" && path == Dir())
            steps.push_back("sync-folder");
        else if (name == "write" && path == journal)
            steps.push_back(rest.find("reserved") != std::string::npos ? "journal-reserved" : "journal-report");
        else if ((name == "fdatasync" || name == "fsync") && path == journal)
            steps.push_back("sync-journal");
        else if (name == "write" && m[2] == "1" && rest.find("\"R ") != std::string::npos)
            steps.push_back("go-on");
    }
    // "go-on" is the helper printing its "R" line after Reserve has returned. It must come after
    // the journal's sync, or a run could print numbers that a power cut then makes the file
    // forget.
    const std::vector<std::string> one = {"write-temp",  "sync-temp",        "rename",
                                          "sync-folder", "journal-reserved", "sync-journal",
                                          "go-on",       "journal-report",   "sync-journal"};
    // Two runs of nine steps plus one folder sync make 19. That sync goes in at index 6, after the
    // first "sync-journal" at 5 and before "go-on"; the second run finds the journal there and has
    // no such step.
    std::vector<std::string> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    // The first journal line makes the journal, whose folder is synced then.
    expected.insert(expected.begin() + 6, "sync-folder");
    EXPECT_EQ(steps, expected) << ReadAll(trace);
}

} // namespace
