/*
 * Runs a private PostgreSQL server for tests, reachable only through a Unix socket in its own
 * folder under /tmp. Make finds the server programs, picks the account, creates the folder and
 * runs initdb; Start then spawns postgres and pings it until it accepts connections. Kill ends the
 * server as a crash would, with no shutdown, and keeps the data folder so that Start can run on it
 * again. The destructor tries a fast shutdown first and then removes the folder. FPid is positive
 * while a server is held.
 */
#include "tests/support/PrivatePostgres.h"

#include <libpq-fe.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// The newest installed server, as Debian lays them out.
std::string FindServerBin() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin/initdb") && fs::exists(e.path() / "bin/postgres"))
            found.push_back((e.path() / "bin").string());
    // Compares the version folders as numbers: as text, 9.6 would sort after 16. The newest ends
    // up last.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str() + std::strlen("/usr/lib/postgresql/")) <
               std::atoi(b.c_str() + std::strlen("/usr/lib/postgresql/"));
    });
    return found.empty() ? "" : found.back();
}

// A file that cannot be opened gives empty text, which Kill takes as a sign that a process is
// gone.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Forks argv as uid/gid (when root) in dir, output appended to log, in a
// process group of its own; returns the pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& log, uid_t uid,
            gid_t gid) {
    // Built before the fork, because the child must not allocate memory.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Only async-signal-safe calls from here to exec.
    setpgid(0, 0);
    // Opened before the change of account; the descriptors stay usable afterwards, whoever owns
    // the log.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = open("/dev/null", O_RDONLY);
    // _exit skips the exit handlers and stream buffers copied from the parent. Code 126 means the
    // set-up failed, 127 that the program could not be run.
    if (out < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (geteuid() == 0) {
        // The user must come last: once root is given up, the groups can no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
}

int Wait(pid_t pid) {
    int status = 0;
    // A signal handled by this process can interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Processes whose parent is pid, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* e = readdir(proc)) {
        const pid_t p = std::atoi(e->d_name);
        if (p <= 0) continue;
        const std::string stat = ReadFile("/proc/" + std::to_string(p) + "/stat");
        // The program's name stands in parentheses and may itself hold spaces or a closing one, so
        // the last is searched for. "42 (a) b) S 7" leaves "S 7": state S, parent 7.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == pid) out.push_back(p);
    }
    closedir(proc);
    return out;
}

} // namespace

PrivatePostgres::PrivatePostgres() {
    // When Start fails, no server is left running, so the folder can go. Clearing FDir leaves the
    // destructor nothing to remove.
    if (!Make() && !FDir.empty()) {
        std::error_code ec;
        fs::remove_all(FDir, ec);
        FDir.clear();
    }
}

bool PrivatePostgres::Make() {
    FBin = FindServerBin();
    if (FBin.empty()) {
        FReason = "no PostgreSQL server under /usr/lib/postgresql (Debian package postgresql)";
        return false;
    }
    FUid = geteuid();
    FGid = getegid();
    // PostgreSQL refuses to run as root, so the server gets the postgres account; otherwise it
    // runs as the current user.
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            FReason = "running as root, and there is no account \"postgres\" to run the server as";
            return false;
        }
        FUid = pw->pw_uid;
        FGid = pw->pw_gid;
    }
    char tmpl[] = "/tmp/vpg.XXXXXX"; // short: a socket path has 108 bytes at most
    if (!mkdtemp(tmpl)) {
        FReason = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    FDir = tmpl;
    // mkdtemp makes the folder for its creator alone, so under root the server's account could not
    // even enter it.
    if (chown(FDir.c_str(), FUid, FGid) != 0) {
        FReason = "cannot give " + FDir + " to the server's account: " + std::strerror(errno);
        return false;
    }
    const std::string log = FDir + "/initdb.log";
    // The superuser made here is the user named in Address, and trust lets it connect without a
    // password.
    const pid_t init = Spawn({FBin + "/initdb", "-D", FDir + "/data", "-U", "vantrel", "--auth=trust", "-E", "UTF8",
                              "--no-locale", "--no-sync"},
                             FDir, log, FUid, FGid);
    if (init < 0 || Wait(init) != 0) {
        FReason = "initdb failed: " + ReadFile(log);
        return false;
    }
    return Start();
}

bool PrivatePostgres::Start() {
    // An empty listen_addresses opens no TCP port. The port number then only forms the name of the
    // socket's file, so servers in different folders do not collide.
    FPid = Spawn({FBin + "/postgres", "-D", FDir + "/data", "-k", FDir, "-c", "listen_addresses=", "-p", "5432", "-c",
                  "max_connections=60", "-c", "shared_buffers=16MB", "-c", "fsync=on"},
                 FDir, FDir + "/server.log", FUid, FGid);
    if (FPid < 0) {
        FReason = "cannot start postgres";
        return false;
    }
    const std::string address = Address();
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {address.c_str(), nullptr};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The last argument, 1, has the dbname value read as a whole connection address. A server
    // still starting or recovering answers with another status, so the loop goes on, for up to 60
    // seconds.
    while (PQpingParams(keys, values, 1) != PQPING_OK) {
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            FReason = "postgres exited at start: " + LogTail();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // Ends the server and resets FPid before returning, as the constructor removes the
            // folder next.
            Kill();
            FReason = "postgres did not answer on " + FDir + ": " + LogTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void PrivatePostgres::Kill() {
    if (FPid <= 0) return;
    // Frozen first, so that it forks no process while its children are
    // gathered; then all of them die at once.
    kill(FPid, SIGSTOP);
    // Has to come before the server dies: its children then get another parent and could no longer
    // be found this way.
    const std::vector<pid_t> children = ChildrenOf(FPid);
    for (pid_t c : children) kill(c, SIGKILL);
    kill(FPid, SIGKILL);
    // Only the server is this process's own child; its children cannot be waited for, so they are
    // watched through /proc below.
    Wait(FPid);
    FPid = -1;
    // Until the last one is gone the shared memory stays in use, and a new
    // server would refuse to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One deadline of 10 seconds covers all the children together.
    for (pid_t c : children) {
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string stat = ReadFile("/proc/" + std::to_string(c) + "/stat");
            const auto close = stat.rfind(')');
            // An unreadable entry means the process is gone; state Z means it has ended, released
            // its memory and is only waiting to be reaped.
            if (stat.empty() || close == std::string::npos || stat[close + 2] == 'Z') break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

PrivatePostgres::~PrivatePostgres() {
    if (FPid > 0) {
        kill(FPid, SIGINT); // fast shutdown
        bool gone = false;
        // Allows 10 seconds (500 times 20 ms) for the shutdown before Kill forces it.
        for (int i = 0; i < 500 && !gone; ++i) {
            gone = waitpid(FPid, nullptr, WNOHANG) == FPid;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!gone) Kill();
        FPid = -1;
    }
    if (!FDir.empty()) {
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
}

// A host that begins with a slash is taken by libpq as the folder of the socket.
std::string PrivatePostgres::Address() const { return "postgresql:///postgres?host=" + FDir + "&user=vantrel"; }

std::string PrivatePostgres::LogTail() const {
    const std::string log = ReadFile(FDir + "/server.log");
    return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

} // namespace testsupport
