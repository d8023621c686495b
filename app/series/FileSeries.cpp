#include "app/series/FileSeries.h"

#include "app/series/Journal.h"
#include "app/series/PrintedIndex.h"
#include "platform/FileReplace.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace app {

namespace {

// The numbering is the leading block of the record, from the first byte of barcodeText to the last
// of value; StoreLayout copies it as one piece. The assertion stops the build if a change to the
// struct moves it.
constexpr std::size_t NumberingBytes = offsetof(SheetSettings, value) + sizeof(SheetSettings::value);
static_assert(offsetof(SheetSettings, barcodeText) == 0 && NumberingBytes == 28);

// What a reader of the file would take back; a longer prefix would be cut
// and a NUL would end it early, and the series would not stand where the
// run says it left it.
void CheckNumbering(const TNumbering& n) {
    if (n.prefix.size() > sizeof SheetSettings::barcodeText)
        throw vcl::Exception(
            vcl::Fill(vcl::Tr("app::FileSeries", "The initial string \"%1\" is longer than %2 characters"),
                      {vcl::Latin1ToUtf8(n.prefix), std::to_string(sizeof SheetSettings::barcodeText)}));
    if (n.prefix.find('\0') != std::string::npos)
        throw vcl::Exception(vcl::Tr("app::FileSeries", "The initial string holds a NUL character"));
}

// Makes the path independent of later changes of the working directory. Links are not resolved
// here; SettingsPath does that. If the call fails, the path stays as given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// The journal of a series, which must not lead onto its other files.
TFileJournal JournalOf(const std::string& target) {
    return TFileJournal(target + SeriesJournalSuffix, {target, target + SeriesLockSuffix});
}

// After a write of the settings file raised: whether it stands at wanted
// all the same (put in place, and then its folder's sync failed).
bool StandsAt(const std::string& path, const TNumbering& wanted) {
    try {
        const TSettingsRead read = ReadSettings(path);
        return read.state == TSettingsState::Read && NumberingOf(read.bytes) == wanted;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TNumbering NumberingOf(const TSettingsBytes& bytes) {
    // Copied into a real record because the byte buffer need not be aligned for one; bytes must
    // hold at least sizeof record.
    SheetSettings record{};
    std::memcpy(&record, bytes.data(), sizeof record);
    return {record.Prefix(), record.value};
}

// The advisory lock of one series: flock on its own file, which is never
// removed (a removed lock file lets two holders lock two different files).
class TFileSeries::TLock {
public:
    // notOnto: the series' other files, which a link must not make the lock.
    TLock(const std::string& path, const std::string& shown, const TWaiting& waiting,
          const std::vector<std::string>& notOnto) {
        // A lock file deleted or replaced while this run waited is no
        // longer the one the next run locks: taken again on the file the
        // path names now, so that two runs never hold the series at once.
        for (;;) {
            Take(path, shown, waiting, notOnto);
            struct stat held {
            }, named{};
            if (::fstat(FFd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return;
            Close();
        }
    }
    ~TLock() { Close(); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    void Take(const std::string& path, const std::string& shown, const TWaiting& waiting,
              const std::vector<std::string>& notOnto) {
        FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (FFd < 0) Fail(shown, path, vcl::SystemErrorText(errno));
        struct stat st {};
        if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))
            Fail(shown, path, vcl::Tr("app::FileSeries", "it is not a regular file"));
        for (const std::string& other : notOnto) {
            struct stat o {};
            if (::stat(other.c_str(), &o) == 0 && o.st_dev == st.st_dev && o.st_ino == st.st_ino)
                Fail(shown, path,
                     vcl::Fill(vcl::Tr("app::FileSeries", "it leads to \"%1\", a file of the same series"),
                               {vcl::PathText(other)}));
        }
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK) Fail(shown, path, vcl::SystemErrorText(errno));
        if (!waiting) {
            while (::flock(FFd, LOCK_EX) != 0)
                if (errno != EINTR) Fail(shown, path, vcl::SystemErrorText(errno));
            return;
        }
        // Polled, so that the caller can show the wait and cancel it.
        const std::string message = vcl::Fill(vcl::Tr("app::FileSeries", "waiting for the print on \"%1\""), {shown});
        using namespace std::chrono;
        auto nextCall = steady_clock::now();
        auto pause = milliseconds(1);
        for (;;) {
            if (steady_clock::now() >= nextCall) {
                if (!waiting(message)) {
                    Close();
                    throw ESeriesCancelled(vcl::Fill(
                        vcl::Tr("app::FileSeries", "Cancelled while waiting for the print on \"%1\""), {shown}));
                }
                nextCall = steady_clock::now() + milliseconds(100);
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, milliseconds(20));
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) Fail(shown, path, vcl::SystemErrorText(errno));
        }
    }
    [[noreturn]] void Fail(const std::string& shown, const std::string& path, const std::string& reason) {
        Close();
        throw vcl::EFileError(
            vcl::Fill(vcl::Tr("app::FileSeries", "Cannot lock the settings file \"%1\" (lock file \"%2\"): %3"),
                      {shown, vcl::PathText(path), reason}));
    }
    void Close() {
        if (FFd >= 0) ::close(FFd); // releases the lock
        FFd = -1;
    }
    int FFd = -1;
};

TFileSeries::TFileSeries(const std::string& path, std::optional<TSettingsBytes> newFile, bool overJournal)
    : FPath(Absolute(path)), FShown(vcl::PathText(FPath)), FNewFile(std::move(newFile)), FOverJournal(overJournal) {}

void TFileSeries::CheckOwnFile(const std::string& target) const {
    struct stat st {};
    // A second name is a second lock and journal once a write replaces
    // the file under one of them: the series would fork.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        throw vcl::EFileError(
            vcl::Fill(vcl::Tr("app::FileSeries", "The settings file \"%1\" has %2 names (hard links): a series is "
                                                 "kept in a file of one name, or it would fork; copy it to a file of "
                                                 "its own"),
                      {FShown, std::to_string(st.st_nlink)}));
    if (const std::string moved = MovedTo(); !moved.empty())
        throw vcl::EFileError(
            vcl::Fill(vcl::Tr("app::FileSeries", "The series of the settings file \"%1\" was moved into %2: print "
                                                 "from there (the file's own numbering is stale), or remove \"%3\" "
                                                 "to print from the file again"),
                      {FShown, vcl::PathText(moved), vcl::PathText(target + SeriesMovedSuffix)}));
}

std::string TFileSeries::MovedTo() const {
    std::ifstream in(SettingsPath() + SeriesMovedSuffix);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    return line.empty() ? std::string("a database") : line;
}

void TFileSeries::MarkMoved(const std::string& where) const {
    vcl::TFileReplace mark(SettingsPath() + SeriesMovedSuffix,
                           vcl::Tr("app::FileSeries", "the mark of a moved series"));
    mark.Write(where + "\n");
    mark.Commit();
}

// Resolved anew at each call; the methods keep the result in target so that lock, journal and
// unlink agree within one operation.
std::string TFileSeries::SettingsPath() const {
    return vcl::FinalTarget(FPath, vcl::Tr("app::SettingsFile", "Cannot read the settings file \"%1\": %2"));
}

TSettingsBytes TFileSeries::Load(bool& existed) const {
    const TSettingsRead read = ReadSettings(FPath);
    existed = read.state == TSettingsState::Read;
    if (existed) return read.bytes;
    // The starting bytes stand in for a missing file, not for a refused one, so a damaged file is
    // never silently replaced by defaults.
    if (read.state == TSettingsState::Missing && FNewFile) return *FNewFile;
    throw vcl::EFileError(read.message);
}

// Read without the lock, so another run may move the series right afterwards; Set therefore asks
// for the numbering the caller saw.
TNumbering TFileSeries::Current() {
    bool existed = false;
    return NumberingOf(Load(existed));
}

TReservation TFileSeries::Reserve(const TPlanner& planner) {
    const std::string target = SettingsPath();
    // A file that will be refused leaves no lock file behind (a mistyped
    // name, a folder); under the lock it is read again.
    if (const TSettingsRead first = ReadSettings(FPath);
        first.state == TSettingsState::Refused || (first.state == TSettingsState::Missing && !FNewFile))
        throw vcl::EFileError(first.message);
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    CheckOwnFile(target);
    bool existed = false;
    const TSettingsBytes bytes = Load(existed);
    if (!existed && !FOverJournal) {
        // A lost file beside the journal of its runs would start over
        // serials printed before.
        const std::vector<TJournalRun> last = LastRuns(1);
        if (!last.empty())
            throw vcl::EFileError(vcl::Fill(
                vcl::Tr("app::FileSeries",
                        "The settings file \"%1\" is missing, but its journal \"%2\" records runs: the series stood "
                        "at %3 after the last one (%4). Put the file back, or start a new series over the journal"),
                {FShown, vcl::PathText(target + SeriesJournalSuffix),
                 vcl::Latin1ToUtf8(last.back().start.plan.next.prefix) +
                     std::to_string(last.back().start.plan.next.value),
                 last.back().start.time}));
    }
    const TNumbering stored = NumberingOf(bytes);
    TReservation r;
    r.plan = planner(stored);
    r.plan.start = stored;
    CheckNumbering(r.plan.next);
    GuardRepeats(r.plan);
    r.run = NewRunId();
    TJournalEntry e = NewJournalEntry(r.run, TJournalResult::Reserved);
    e.plan = r.plan;
    r.time = e.time;
    try {
        WriteSettings(FPath, WithNumbering(bytes, r.plan.next.prefix, r.plan.next.value));
    } catch (const vcl::Exception& ex) {
        // In place but not known to be on disk: the run stops, and the
        // journal says the block is a gap, as the file has moved past it.
        if (r.plan.next != stored && StandsAt(FPath, r.plan.next)) {
            try {
                const TFileJournal journal = JournalOf(target);
                journal.Append(e);
                TJournalEntry end = NewJournalEntry(r.run, TJournalResult::Failed);
                end.reason = ex.Message();
                journal.Append(end);
            } catch (const vcl::Exception&) {
                // The error raised below stands.
            }
        }
        throw;
    }
    try {
        JournalOf(target).Append(e);
    } catch (...) {
        // The run stops before printing; the lock is still ours, so the
        // block goes back as if never taken.
        try {
            if (existed)
                WriteSettings(FPath, bytes);
            else
                ::unlink(target.c_str()); // it was made from newFile
        } catch (const vcl::Exception&) {
            // It stays a gap.
        }
        throw;
    }
    return r;
}

bool TFileSeries::Finish(TReservation& r, const THandOver& handOver) {
    const std::string target = SettingsPath();
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    TJournalEntry e = HandOverEntry(r, handOver); // stamped once the series is ours
    const bool givesBack = GivesBack(handOver);
    std::optional<TSettingsBytes> taken; // the file as the run left it, before its block went back
    if (givesBack && !r.reprint) {
        try {
            // Only a series that stands where this run left it goes back:
            // after another run's block, ours stays a gap.
            const TSettingsRead read = ReadSettings(FPath);
            if (read.state == TSettingsState::Read && NumberingOf(read.bytes) == r.plan.next) {
                taken = read.bytes;
                if (r.plan.next != r.plan.start)
                    WriteSettings(FPath, WithNumbering(read.bytes, r.plan.start.prefix, r.plan.start.value));
                e.takenBack = true;
            }
        } catch (const vcl::Exception& ex) {
            // Given back all the same when the file was put in place before
            // the error (its folder's sync): the journal says where it stands.
            e.takenBack = taken && StandsAt(FPath, r.plan.start);
            if (!e.takenBack) {
                const std::string stays =
                    vcl::Fill(vcl::Tr("app::FileSeries", "the numbers stay used: %1"), {ex.Message()});
                e.reason += (e.reason.empty() ? "" : "; ") + stays;
            }
        }
    }
    try {
        JournalOf(target).Append(e);
    } catch (...) {
        // Without its line the block counts as printed: it must not be
        // handed out again, so the series goes where the run left it.
        if (e.takenBack && taken && r.plan.next != r.plan.start) {
            try {
                WriteSettings(FPath, *taken);
            } catch (const vcl::Exception&) {
                // The journal's error stands.
            }
        }
        throw;
    }
    r.finished = true;
    return e.takenBack;
}

TReservation TFileSeries::Reprint(const TRunPlan& plan, const std::string& of) {
    const std::string target = SettingsPath();
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    TReservation r;
    const TJournalEntry e = ReprintEntry(r, plan, of);
    JournalOf(target).Append(e);
    return r;
}

bool TFileSeries::Set(const TNumbering& seen, const TNumbering& wanted) {
    CheckNumbering(wanted);
    const std::string target = SettingsPath();
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    CheckOwnFile(target);
    bool existed = false;
    const TSettingsBytes bytes = Load(existed);
    if (NumberingOf(bytes) != seen) return false;
    TJournalEntry e = NewJournalEntry(NewRunId(), TJournalResult::Set);
    e.plan.start = seen;
    e.plan.next = wanted;
    WriteSettingsJournalled(target, WithNumbering(bytes, wanted.prefix, wanted.value), e);
    return true;
}

void TFileSeries::WriteSettingsJournalled(const std::string& target, const TSettingsBytes& bytes,
                                          const TJournalEntry& set) const {
    try {
        WriteSettings(FPath, bytes);
    } catch (const vcl::Exception&) {
        // In place before the error: the numbering moved, and says so.
        if (StandsAt(FPath, set.plan.next)) {
            try {
                JournalOf(target).Append(set);
            } catch (const vcl::Exception&) {
                // The error raised below stands.
            }
        }
        throw;
    }
    JournalOf(target).Append(set);
}

std::vector<TJournalRun> TFileSeries::LastRuns(std::size_t count) {
    return JournalOf(SettingsPath()).LastRuns(count, &FSkipped);
}

std::optional<std::string> TFileSeries::FirstPrinted(const TRunPlan& plan) {
    const std::string journal = JournalPath();
    const std::string indexPath = IndexPath();
    std::optional<TPrintedIndex> index;
    if (std::ifstream in{indexPath, std::ios::binary}) {
        std::ostringstream text;
        text << in.rdbuf();
        index = TPrintedIndex::Parse(text.str());
    }
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt; // no journal: nothing printed
        throw vcl::EFileError(vcl::Fill(vcl::Tr("app::Journal", "Cannot read the print journal \"%1\": %2"),
                                        {vcl::PathText(journal), vcl::SystemErrorText(errno)}));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw vcl::EFileError(vcl::Fill(vcl::Tr("app::Journal", "Cannot read the print journal \"%1\": %2"),
                                        {vcl::PathText(journal), vcl::Tr("app::Journal", "it is not a regular file")}));
    }
    // Another journal under the name, or one cut shorter: made again.
    const std::string source = vcl::Format("%llu:%llu", static_cast<unsigned long long>(st.st_dev),
                                           static_cast<unsigned long long>(st.st_ino));
    if (!index || index->source != source || index->covered > static_cast<std::uint64_t>(st.st_size)) {
        index.emplace();
        index->source = source;
    }
    if (index->covered < static_cast<std::uint64_t>(st.st_size)) {
        // The lines the index has not seen; a last line not yet ended waits.
        constexpr std::size_t Chunk = 1 << 20;
        std::string carry;
        off_t pos = static_cast<off_t>(index->covered);
        std::string data(Chunk, '\0');
        while (pos < st.st_size) {
            const ssize_t n = ::pread(fd, data.data(), Chunk, pos);
            if (n <= 0) break;
            pos += n;
            carry.append(data.data(), static_cast<std::size_t>(n));
            std::size_t begin = 0;
            for (std::size_t nl; (nl = carry.find('\n', begin)) != std::string::npos; begin = nl + 1) {
                if (const auto e = ParseJournalLine(std::string_view(carry).substr(begin, nl - begin)))
                    index->Apply(*e);
            }
            index->covered += begin;
            carry.erase(0, begin);
        }
        // Only a cache, so neither synced nor a failure: an index cut by a
        // crash lacks its last line and is made again, one not written is
        // caught up by the next check. Written under the lock, so one name
        // for the new one does.
        const std::string text = index->Text();
        const std::string fresh = indexPath + ".new";
        const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out >= 0) {
            const bool written = ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (::close(out) == 0 && written)
                ::rename(fresh.c_str(), indexPath.c_str());
            else
                ::unlink(fresh.c_str());
        }
    }
    ::close(fd);
    return index->FirstRepeat(plan);
}

std::optional<TRepeat> TFileSeries::PrintedBefore(const TRunPlan& plan) {
    const std::string target = SettingsPath();
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    const std::optional<std::string> first = FirstPrinted(plan);
    if (!first) return std::nullopt;
    return DescribeRepeat(plan, *first);
}

TNumbering TFileSeries::StoreLayout(const SheetSettings& record, const LOGFONTA& font,
                                    const std::optional<TNumbering>& seen) {
    const std::string target = SettingsPath();
    TLock lock(target + SeriesLockSuffix, FShown, FWaiting, {target, target + SeriesJournalSuffix});
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && st.st_nlink > 1) CheckOwnFile(target);
    const TSettingsRead read = ReadSettings(FPath);
    if (read.state == TSettingsState::Refused) throw vcl::EFileError(read.message);
    TSettingsBytes bytes = EncodeSettings(record, font);
    const TNumbering typed = NumberingOf(bytes);
    const bool set = read.state == TSettingsState::Read && seen && NumberingOf(read.bytes) == *seen && typed != *seen;
    if (set) CheckNumbering(typed);
    // The numbering's bytes as they lie, whatever follows a NUL in them.
    if (read.state == TSettingsState::Read && !set) std::memcpy(bytes.data(), read.bytes.data(), NumberingBytes);
    if (set) {
        TJournalEntry e = NewJournalEntry(NewRunId(), TJournalResult::Set);
        e.plan.start = *seen;
        e.plan.next = typed;
        WriteSettingsJournalled(target, bytes, e);
    } else if (read.state != TSettingsState::Read || bytes != read.bytes) {
        // Nothing changed, nothing written: a file is left as it lies, a
        // record without its font too.
        WriteSettings(FPath, bytes);
    }
    return NumberingOf(bytes);
}

bool TFileSeries::IsSeriesFile(const std::string& path) const {
    std::string candidate;
    try {
        candidate = vcl::FinalTarget(path, "%1: %2"); // the message is not shown
    } catch (const vcl::EFileError&) {
        candidate = Absolute(path);
    }
    const std::string settings = SettingsPath();
    struct stat c {};
    const bool exists = ::stat(candidate.c_str(), &c) == 0;
    for (const std::string& own : {settings, settings + SeriesLockSuffix, settings + SeriesJournalSuffix,
                                   settings + SeriesIndexSuffix, settings + SeriesMovedSuffix}) {
        if (std::filesystem::path(candidate).lexically_normal() == std::filesystem::path(own).lexically_normal())
            return true;
        struct stat o {};
        if (exists && ::stat(own.c_str(), &o) == 0 && o.st_dev == c.st_dev && o.st_ino == c.st_ino) return true;
    }
    return false;
}

} // namespace app
