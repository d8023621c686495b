#include "tests/support/PrivateCups.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr const char* Cupsd = "/usr/sbin/cupsd";
// Stands for a variable that is not set, both in the wanted and in the saved environment, so that
// it can be told from one set to an empty value.
constexpr const char* Unset = "\x01";

// Stores each job as job-<id>.data with its title in job-<id>.title; the
// data file appears only once complete.
constexpr const char* BackendScript = R"(#!/bin/sh
# Called without arguments, a backend lists the devices it offers.
if [ $# -eq 0 ]; then echo 'direct vantrelstore "Vantrel" "Vantrel job store"'; exit 0; fi
out="${DEVICE_URI#vantrelstore:}"
job="$out/job-$1"
printf '%s' "$3" > "$job.title" || exit 1
if [ -n "$6" ]; then cat "$6" > "$job.tmp" || exit 1; else cat > "$job.tmp" || exit 1; fi
mv "$job.tmp" "$job.data"
)";

// A missing file reads as empty text, so a log that does not exist yet simply counts as having no
// lines.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of its statement, so the text is written before the
// permissions change. Setting them explicitly also makes them independent of the umask.
void WriteFile(const fs::path& path, const std::string& text, fs::perms perms) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

// Tries a real connection, because the socket's file can exist while nobody listens on it.
bool SocketAnswers(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed addr supplies the ending null.
    // The path here is 27 characters long, well within the limit.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Spawns argv with stdout and stderr to logPath; returns the child's pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which must live until posix_spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the opening of descriptor 1, since it makes stderr a copy of it; both then
    // append to the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // The program is not looked up in PATH, so argv[0] must be a full path. The child inherits
    // this process's environment as it is now, which is how the client tools learn of CUPS_SERVER.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

PrivateCups::PrivateCups() {
    if (!Start() && !FDir.empty()) {
        // Keep the reason, lose the folder.
        if (FPid > 0) {
            // Reached when Launch timed out: a cupsd that exited by itself was already reaped
            // there and FPid set to -1. It has to be gone before its folder is removed.
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
            FPid = -1;
        }
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
}

bool PrivateCups::Start() {
    // Checked before anything is created, so this failure leaves no folder behind.
    if (access(Cupsd, X_OK) != 0) {
        FReason = std::string(Cupsd) + " is not installed (Debian package cups)";
        return false;
    }
    char tmpl[] = "/tmp/vcups.XXXXXX"; // short: a socket path has 108 bytes at most
    if (!mkdtemp(tmpl)) {
        FReason = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    FDir = tmpl;
    const fs::path dir(FDir);
    FSocket = FDir + "/cups.sock";
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend", "out", "ppd"})
        fs::create_directories(dir / sub);
    // The mkdtemp folder is 0700; the spooler's helpers may run as its own
    // user and need to pass through it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Filters may run as another account and need to create files here; the sticky bit keeps one
    // account from removing another's. The mode is set after creation because the umask would have
    // cut it down.
    fs::permissions(dir / "spool/tmp", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(dir / "out", fs::perms::all);
    // The system's helpers, with our one backend beside none of theirs.
    for (const char* sub : {"daemon", "filter", "notifier", "monitor"})
        if (fs::exists(fs::path("/usr/lib/cups") / sub))
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, dir / "bin" / sub);
    // Owner-only: a root scheduler runs such a backend as root, and so it can
    // write the output folder under any set-up.
    WriteFile(dir / "bin/backend/vantrelstore", BackendScript, fs::perms::owner_all);

    // The socket is the one address listened on, so no network port is opened. Requests need no
    // authentication, so lpadmin and the other tools run without a password prompt, and MaxJobs 0
    // sets no limit on the jobs kept.
    WriteFile(dir / "cupsd.conf",
              "LogLevel warn\n"
              "Listen " +
                  FSocket +
                  "\n"
                  "Browsing Off\n"
                  "WebInterface No\n"
                  "DefaultAuthType None\n"
                  "MaxJobs 0\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
              fs::perms::owner_read | fs::perms::owner_write);
    // Every path leads into the private folder. ServerBin makes cupsd look for backends in
    // bin/backend, where vantrelstore is the only one. The text ends in a newline because the
    // account lines are appended below.
    std::string files = "ServerRoot " + FDir + "\nServerBin " + FDir + "/bin\nRequestRoot " + FDir +
                        "/spool\nTempDir " + FDir + "/spool/tmp\nCacheDir " + FDir + "/cache\nStateDir " + FDir +
                        "/state\nAccessLog " + FDir + "/log/access_log\nErrorLog " + FDir + "/log/error_log\nPageLog " +
                        FDir + "/log/page_log\nPrintcap " + FDir + "/printcap\n";
    if (geteuid() == 0) {
        // cupsd refuses User root; its default user (lp) runs the filters,
        // and root's own group may administer.
        files += "SystemGroup root\n";
    } else {
        // An ordinary user cannot switch accounts, so the scheduler is told to use the current
        // one, and the user's own group may administer it. A line is left out when the account
        // database has no entry.
        const passwd* pw = getpwuid(geteuid());
        const group* gr = getgrgid(getegid());
        if (pw) files += std::string("User ") + pw->pw_name + "\n";
        if (gr) files += std::string("Group ") + gr->gr_name + "\nSystemGroup " + gr->gr_name + "\n";
    }
    WriteFile(dir / "cups-files.conf", files, fs::perms::owner_read | fs::perms::owner_write);

    // Comes before the environment is touched, so after a failed start there is nothing to
    // restore.
    if (!Launch()) return false;

    // This process and the client tools it runs talk to the private
    // scheduler only: no user or system lpoptions, no PRINTER override.
    const std::pair<const char*, std::string> env[] = {
        {"CUPS_SERVER", FSocket}, {"CUPS_SERVERROOT", FDir}, {"CUPS_USERCONFIG", FDir + "/user"},
        {"PRINTER", Unset},       {"LPDEST", Unset},         {"CUPS_ENCRYPTION", "Never"}};
    for (const auto& [name, value] : env) {
        const char* old = std::getenv(name);
        // The old value is saved before it is overwritten; the destructor puts these pairs back.
        FSavedEnv.emplace_back(name, old ? old : Unset);
        if (value == Unset)
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    return true;
}

bool PrivateCups::Launch() {
    // With -f cupsd stays in the foreground and so remains this very child; if it went to the
    // background, FPid would name a process that has already exited.
    FPid = Spawn({Cupsd, "-f", "-c", FDir + "/cupsd.conf", "-s", FDir + "/cups-files.conf"}, FDir + "/log/cupsd.out");
    if (FPid <= 0) {
        FReason = "cannot start cupsd";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!SocketAnswers(FSocket)) {
        int status = 0;
        // Looks for an early exit in every round, so a bad configuration is reported at once and
        // not after 15 seconds. The call also reaps the child, so FPid must be reset: its number
        // may be given to another process.
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            FReason = "cupsd exited at start: " + ReadFile(fs::path(FDir) / "log/cupsd.out") + ErrorLogTail();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The process is still running here and FPid stays set, which is what lets the
            // constructor kill it.
            FReason = "cupsd did not answer on " + FSocket + ": " + ErrorLogTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Asks with SIGTERM and waits up to 5 seconds (250 times 20 ms) before SIGKILL. Returns false only
// when no scheduler was held; a forced end counts as stopped. The folder and the environment stay
// as they are for Resume.
bool PrivateCups::Stop() {
    if (FPid <= 0) return false;
    kill(FPid, SIGTERM);
    bool gone = false;
    for (int i = 0; i < 250 && !gone; ++i) {
        gone = waitpid(FPid, nullptr, WNOHANG) == FPid;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!gone) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    FPid = -1;
    return true;
}

// Refuses while a scheduler is held or when no folder was made. The same configuration gives the
// same socket path, so CUPS_SERVER stays right.
bool PrivateCups::Resume() { return FPid <= 0 && !FDir.empty() && Launch(); }

bool PrivateCups::RejectJobs(const std::string& name) {
    return Available() && Run({"/usr/sbin/cupsreject", name}) == 0;
}

bool PrivateCups::AcceptJobs(const std::string& name) {
    return Available() && Run({"/usr/sbin/cupsaccept", name}) == 0;
}

PrivateCups::~PrivateCups() {
    // First, so that cupsd no longer writes into the folder while it is being removed.
    Stop();
    for (const auto& [name, value] : FSavedEnv) {
        if (value == Unset)
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    if (!FDir.empty()) {
        std::error_code ec;
        // Symbolic links are removed and not followed, so the system's helpers linked under bin
        // stay. The error code form keeps the destructor from throwing.
        fs::remove_all(FDir, ec);
    }
}

// Waits for the tool without a time limit. The result is -1 when it could not be started or was
// ended by a signal; a success leaves an earlier FReason in place.
int PrivateCups::Run(const std::vector<std::string>& argv) {
    const std::string log = FDir + "/log/tool.out";
    std::error_code ec;
    // Spawn appends, so without this the reason would also quote the output of earlier tools.
    fs::remove(log, ec);
    const pid_t pid = Spawn(argv, log);
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) FReason = argv[0] + " failed: " + ReadFile(log);
    return code;
}

bool PrivateCups::AddQueue(const std::string& name, bool makeDefault) {
    if (!AddQueueWithPpd(name, PdfPrinterPpd)) return false;
    return !makeDefault || Run({"/usr/sbin/lpadmin", "-d", name}) == 0;
}

bool PrivateCups::AddRawQueue(const std::string& name, bool makeDefault) {
    if (!Available()) return false;
    if (Run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "vantrelstore:" + FDir + "/out"}) != 0) return false;
    return !makeDefault || Run({"/usr/sbin/lpadmin", "-d", name}) == 0;
}

bool PrivateCups::AddQueueWithPpd(const std::string& name, const std::string& ppdText) {
    if (!Available()) return false;
    // Named after the queue, so a second call with the same name overwrites the file, and the name
    // must be usable as a file name.
    const fs::path ppd = fs::path(FDir) / (name + ".ppd");
    WriteFile(ppd, ppdText, fs::perms::owner_read | fs::perms::owner_write);
    return Run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "vantrelstore:" + FDir + "/out", "-P", ppd.string()}) == 0;
}

bool PrivateCups::RemoveQueue(const std::string& name) {
    return Available() && Run({"/usr/sbin/lpadmin", "-x", name}) == 0;
}

// Refused requests count too, as the status is not looked at. Create-Job followed by two
// Send-Document requests is one job here and two documents in ReceivedDocumentCount; a Print-Job
// carries its document and counts once in both.
int PrivateCups::SubmittedJobCount() const {
    // The access log keeps one line per job-creating request, even after
    // the job or its queue is gone.
    std::istringstream log(ReadFile(fs::path(FDir) / "log/access_log"));
    int n = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find(" Create-Job ") != std::string::npos || line.find(" Print-Job ") != std::string::npos) ++n;
    return n;
}

// The status is matched as part of the line, so longer forms that begin with successful-ok count
// as well.
int PrivateCups::ReceivedDocumentCount() const {
    std::istringstream log(ReadFile(fs::path(FDir) / "log/access_log"));
    int n = 0;
    for (std::string line; std::getline(log, line);)
        if ((line.find(" Send-Document ") != std::string::npos || line.find(" Print-Job ") != std::string::npos) &&
            line.find("successful-ok") != std::string::npos)
            ++n;
    return n;
}

std::vector<StoredJob> PrivateCups::StoredJobs() const {
    std::vector<StoredJob> jobs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(FDir) / "out", ec)) {
        const fs::path p = e.path();
        // Passes over titles and unfinished .tmp files. The backend writes the title before it
        // renames the data file, so a job found here has both.
        if (p.extension() != ".data" || p.stem().string().rfind("job-", 0) != 0) continue;
        StoredJob job;
        // Skips the four characters of "job-": the stem "job-12" gives 12.
        job.id = std::atoi(p.stem().string().c_str() + 4);
        job.title = ReadFile(fs::path(p).replace_extension(".title"));
        job.data = ReadFile(p);
        jobs.push_back(std::move(job));
    }
    // The folder is listed in no set order, and sorting by name would put job-10 before job-2.
    std::sort(jobs.begin(), jobs.end(), [](const StoredJob& a, const StoredJob& b) { return a.id < b.id; });
    return jobs;
}

bool PrivateCups::WaitForStoredJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(FDir) / "out", ec))
            if (e.path().extension() == ".data") ++n;
        // Tested before the clock, so even a timeout of zero looks once.
        if (n >= count) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// Title files go as well. Job numbers carry on and the counts taken from the access log do not
// start again, so compare those with a value read earlier.
void PrivateCups::ClearStoredJobs() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(FDir) / "out", ec)) fs::remove(e.path(), ec);
}

std::string PrivateCups::ErrorLogTail() const {
    const std::string log = ReadFile(fs::path(FDir) / "log/error_log");
    return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

} // namespace testsupport
