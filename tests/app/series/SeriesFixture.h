// Shared by the series tests: a private folder, settings files, and the
// helper station run as a child process (as another account, under a file
// size limit or under strace where a case needs it).
#pragma once

#include "app/series/FileSeries.h"
#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace seriestest {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed ASSERT here returns from this helper only; the calling test carries on with the failure
// recorded.
inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string Bytes(const app::TSettingsBytes& b) { return std::string(b.data(), b.size()); }

// A settings file with every byte that is not the numbering set, so that a
// store that loses one shows it.
inline app::TSettingsBytes Seeded(const std::string& prefix, std::int32_t value) {
    app::SheetSettings record = app::DefaultSheetSettings();
    std::memset(record.reserved33, 0xA5, sizeof record.reserved33);
    std::memset(record.reserved158, 0x3C, sizeof record.reserved158);
    record.row = 7;
    app::LOGFONTA font = app::LogFontOf(app::DefaultBoxFont());
    font.lfWidth = 9;
    font.lfQuality = 3;
    app::TSettingsBytes bytes = app::EncodeSettings(record, font);
    return app::WithNumbering(bytes, prefix, value);
}

struct Outcome {
    int exitCode = -1; // -1: killed or timed out
    std::string out;
    std::string err;
};

// Each factory sets one option and leaves the others at their defaults; a case that needs several
// can set the fields itself.
struct ChildOptions {
    bool asNobody = false;
    long long fileSizeLimit = -1;     // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
    std::vector<std::string> wrapper; // run through this (strace ...)
    std::chrono::milliseconds timeout{60000};

    static ChildOptions Nobody() {
        ChildOptions o;
        o.asNobody = true;
        return o;
    }
    static ChildOptions FileSizeLimit(long long bytes) {
        ChildOptions o;
        o.fileSizeLimit = bytes;
        return o;
    }
    static ChildOptions Through(std::vector<std::string> wrapper) {
        ChildOptions o;
        o.wrapper = std::move(wrapper);
        return o;
    }
};

inline std::string Helper() { return SERIES_HELPER; }

// Finish closes both descriptors and reaps the process, so a started child must be passed to it
// exactly once.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// Forks and execs argv; only async-signal-safe calls after the fork.
inline Child StartChild(std::vector<std::string> argv, const ChildOptions& o = {}) {
    argv.insert(argv.begin(), o.wrapper.begin(), o.wrapper.end());
    std::vector<char*> args;
    // The pointers lead into argv's own strings, so argv must not change from here until the exec.
    // It is a by-value copy, which keeps the wrapper's words out of the caller's list.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // The account is looked up before the fork because getpwnam is not async-signal-safe. Without
    // a "nobody" entry the ids stay at 65534.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* pw = getpwnam("nobody")) {
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    int out[2], err[2];
    // The close-on-exec flag keeps these descriptors out of the executed program, while the copies
    // dup2 makes at 1 and 2 do not inherit it and stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (o.fileSizeLimit >= 0) {
            // With the signal ignored, which survives the exec, a write past the limit fails with
            // EFBIG instead of killing the child.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        // The groups and the group id must go first, since after setuid the process no longer has
        // the right to change them. Unless the tests run as root, asNobody changes nothing.
        if (o.asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(126);
        // execv does not search PATH, so the first word, the wrapper's if there is one, must be a
        // path. It returns only on failure, and _exit then ends the child without flushing buffers
        // copied from the parent.
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held a write end open, its reads would never see the end of the output.
    close(out[1]);
    close(err[1]);
    return {pid, out[0], err[0]};
}

// Reads the child's output until it ends (or the timeout kills it).
inline Outcome Finish(Child c, std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) {
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool outOpen = true, errOpen = true, killed = false;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The kill is sent once; the loop then goes on until both pipes end, so output written
        // before the timeout is kept.
        if (left.count() <= 0 && !killed) {
            kill(c.pid, SIGKILL);
            killed = true;
        }
        poll(fds, 2, killed ? 1000 : static_cast<int>(std::min<long long>(left.count(), 1000)));
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            bool& open = i == 0 ? outOpen : errOpen;
            // A pipe whose writer has gone may report only a hang-up, and the read that follows
            // returns 0 and marks the stream as ended.
            if (!open || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? o.out : o.err).append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                open = false;
        }
    }
    close(c.out);
    close(c.err);
    int status = 0;
    waitpid(c.pid, &status, 0);
    o.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

inline Outcome RunChild(const std::vector<std::string>& argv, const ChildOptions& o = {}) {
    // The timeout in the options takes effect only here: a caller that pairs StartChild with
    // Finish has to pass it on itself.
    return Finish(StartChild(argv, o), o.timeout);
}

// The blocks the helper reported: first value and label count per line.
inline std::vector<std::pair<long long, long long>> Blocks(const std::string& out) {
    // A line "R 10 72" becomes the pair (10, 72); lines of another form are skipped.
    std::vector<std::pair<long long, long long>> blocks;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        long long first = 0, count = 0;
        if (std::sscanf(line.c_str(), "R %lld %lld", &first, &count) == 2) blocks.emplace_back(first, count);
    }
    return blocks;
}

class SeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // literal.
        char tmpl[] = "/tmp/vseries.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        FDir = tmpl;
        // Passable for the unprivileged account some cases run as.
        chmod(FDir.c_str(), 0755);
    }
    void TearDown() override {
        // Modes a case set must not stop the clean-up.
        std::error_code ec;
        // Each folder is opened up before the iterator steps into it, so nested closed folders are
        // reached too. Links are left out because chmod would follow them and change their
        // targets.
        for (const auto& e : fs::recursive_directory_iterator(FDir, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec)) chmod(e.path().c_str(), 0755);
        fs::remove_all(FDir, ec);
    }
    std::string Dir() const { return FDir; }
    std::string Path(const std::string& name) const { return FDir + "/" + name; }
    std::vector<std::string> Entries(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.empty() ? FDir : folder))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to let cases compare
        // whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string FDir;
};

} // namespace seriestest
