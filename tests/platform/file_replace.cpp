// The durable replacement of a file: what is replaced, what is kept, what
// is refused, and that a failed write leaves the target as it was.
#include "platform/FileReplace.h"
#include "platform/SysUtils.h"
#include "platform/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test writes through vcl::WriteFileReplacing or vcl::TFileReplace into a folder of its own
// and then judges the result from outside: it reads the target back, lists the folder and compares
// stat fields. Cases that need a file size limit or an account without root's rights run in a
// forked child through InChild, which hands the raised message back as a string, so the test
// process keeps its own rights and limits. What some tests cover depends on running as root, since
// only root can give files away or switch accounts.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed before the function returns. An existing
// file is truncated in place and keeps its inode, owner and mode.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The names are sorted because directory_iterator promises no order. Names with a leading dot are
// listed too, so comparing the whole list exposes a temporary file left behind.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs step in a forked child, as the unprivileged account "nobody" when
// asked (and when root, where permissions would not stop anything), under a
// file size limit when given; returns the message it raised ("" for none).
std::string InChild(const std::function<void()>& step, bool asNobody, long long fileSizeLimit = -1) {
    // The child works on a copy of the memory, so a string set there would never reach the parent;
    // the message travels through this pipe instead.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (fileSizeLimit >= 0) {
            // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail
            // with EFBIG, the "File too large" the tests expect.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The order matters: once setuid has given up root, setgroups and setgid would be refused.
        // A failed switch ends the child, since running on as root would prove nothing about
        // permissions.
        if (asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(3);
        std::string message;
        try {
            step();
        } catch (const std::exception& e) {
            message = e.what();
            // An exception with an empty text must not look like success, which is reported as "".
            if (message.empty()) message = "?";
        }
        if (!message.empty() && write(pipeFds[1], message.data(), message.size()) < 0) _exit(4);
        // Leaving with _exit skips the exit handlers and the flush of stdio buffers copied from
        // the parent, which could otherwise print the test output twice.
        _exit(0);
    }
    // While the parent holds a write end open, read never reports the end of the pipe and the loop
    // below would hang.
    close(pipeFds[1]);
    std::string message;
    char buffer[4096];
    // The pipe is drained before waitpid; the other way round, a message larger than the pipe's
    // buffer would block the child in write and the parent in the wait.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The number shown is the raw wait status, not the exit code: _exit(3) appears as 768, that is
    // 3 * 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed with status " + std::to_string(status);
    return message;
}

// Gives every test a new empty folder, so that a test can compare the complete listing and not
// just look for certain names.
class FileReplace : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal. The folder starts with mode 0700.
        char tmpl[] = "/tmp/vreplace.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        FDir = tmpl;
        chmod(FDir.c_str(), 0755); // passable for "nobody"
    }
    void TearDown() override {
        // A test that stops early may leave the folder read-only, and then an ordinary account
        // could not delete its entries.
        chmod(FDir.c_str(), 0755);
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
    std::string Path(const std::string& name) const { return FDir + "/" + name; }
    std::string FDir;
};

TEST_F(FileReplace, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    const std::string target = Path("out.bin");
    // The old content is longer than the new, 1000 bytes against 5, so a target overwritten
    // without truncation would show a tail of x.
    WriteAll(target, std::string(1000, 'x'));
    vcl::WriteFileReplacing(target, "short", "the file");
    EXPECT_EQ(ReadAll(target), "short");
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"out.bin"});

    // Streamed in pieces of every size, across the buffer's edge.
    std::mt19937 random(7);
    std::string expected;
    {
        vcl::TFileReplace file(target, "the PDF file");
        while (expected.size() < 5'000'000) {
            // About a third of the pieces run up to 199,999 bytes, the others up to 299, and a
            // length of 0 can occur. The fixed seed repeats the same sequence in each run.
            std::string piece(random() % 3 == 0 ? random() % 200'000 : random() % 300, '\0');
            for (char& c : piece) c = static_cast<char>(random());
            file.Write(piece.data(), piece.size());
            expected += piece;
        }
        EXPECT_EQ(file.BytesWritten(), expected.size());
        EXPECT_EQ(ReadAll(target), "short"); // nothing shows before the commit
        file.Commit();
    }
    EXPECT_EQ(ReadAll(target), expected);

    // Not committed: the target stays, the temporary file goes.
    {
        // The inner block matters: the destructor has to run before the checks that follow it.
        vcl::TFileReplace file(target, "the PDF file");
        file.Write(std::string(100'000, 'y'));
    }
    EXPECT_EQ(ReadAll(target), expected);
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"out.bin"});
}

TEST_F(FileReplace, KeepsModeAndOwnerAndGivesANewFileTheUmask) {
    const passwd* nobody = getpwnam("nobody");
    for (const mode_t mode : {0444, 0664, 0600, 0640}) {
        SCOPED_TRACE(mode);
        const std::string target = Path("kept");
        WriteAll(target, "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        // Only root can give a file to another owner; as root it must come back.
        const bool giveAway = geteuid() == 0 && nobody;
        if (giveAway) {
            ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        vcl::WriteFileReplacing(target, "new", "the file");
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permissions with setuid, setgid and
        // sticky.
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (giveAway) {
            EXPECT_EQ(st.st_uid, nobody->pw_uid);
            EXPECT_EQ(st.st_gid, nobody->pw_gid);
        }
        EXPECT_EQ(ReadAll(target), "new");
        fs::remove(target);
    }
    for (const mode_t mask : {022, 002, 077}) {
        // The umask belongs to the whole process, so it is put back right after the write, before
        // an assertion can leave the test.
        const mode_t old = umask(mask);
        vcl::WriteFileReplacing(Path("new"), "x", "the file");
        umask(old);
        struct stat st {};
        ASSERT_EQ(stat(Path("new").c_str(), &st), 0);
        // A new file starts from 0666 less the mask: 022 gives 0644, 002 gives 0664 and 077 gives
        // 0600.
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << mask;
        fs::remove(Path("new"));
    }
}

TEST_F(FileReplace, FollowsSymlinksAndReplacesTheirFinalTarget) {
    fs::create_directories(Path("shared/deeper"));
    WriteAll(Path("shared/deeper/real.cfg"), "old");
    fs::create_symlink("deeper/real.cfg", Path("shared/hop"));   // relative to its own folder
    fs::create_symlink(Path("shared/hop"), Path("Vantrel.cfg")); // absolute, to another link
    // Two hops are resolved: Vantrel.cfg to shared/hop, then deeper/real.cfg taken from shared,
    // where that link lies, not from the working directory.
    EXPECT_EQ(vcl::FinalTarget(Path("Vantrel.cfg"), "x"), Path("shared/deeper/real.cfg"));
    vcl::WriteFileReplacing(Path("Vantrel.cfg"), "new", "the settings file");
    EXPECT_TRUE(fs::is_symlink(Path("Vantrel.cfg")));
    EXPECT_TRUE(fs::is_symlink(Path("shared/hop")));
    EXPECT_EQ(ReadAll(Path("shared/deeper/real.cfg")), "new");
    EXPECT_EQ(Entries(Path("shared/deeper")), std::vector<std::string>{"real.cfg"});

    // A dangling link makes its target.
    fs::create_symlink("made.cfg", Path("dangling"));
    vcl::WriteFileReplacing(Path("dangling"), "made", "the file");
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));
    EXPECT_EQ(ReadAll(Path("made.cfg")), "made");

    // A loop is refused, not followed for ever.
    fs::create_symlink("loop-b", Path("loop-a"));
    fs::create_symlink("loop-a", Path("loop-b"));
    try {
        vcl::WriteFileReplacing(Path("loop-a"), "x", "the file");
        ADD_FAILURE() << "a loop of links was written through";
    } catch (const vcl::EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Too many levels of symbolic links"), std::string::npos) << e.what();
    }
}

TEST_F(FileReplace, RefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Path("socket").c_str());
    // bind is what creates the socket's entry in the folder; socket alone leaves nothing on disk.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("/dev/null", Path("to-null"));
    const bool ownDevice = mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct {
        std::string path;
        std::string shown; // the file as the message names it
        const char* reason;
    } cases[] = {
        {Path("folder"), "\"" + Path("folder") + "\"", "it is a folder, not a file"},
        {Path("fifo"), "\"" + Path("fifo") + "\"", "it is a FIFO (named pipe), not a file"},
        {Path("socket"), "\"" + Path("socket") + "\"", "it is a socket, not a file"},
        {"/dev/null", "\"/dev/null\"", "it is a device, not a file"},
        {Path("to-null"), "\"" + Path("to-null") + "\" (a link to \"/dev/null\")", "it is a device, not a file"},
        {Path("null"), "\"" + Path("null") + "\"", "it is a device, not a file"}};
    for (const auto& c : cases) {
        if (c.path == Path("null") && !ownDevice) continue; // mknod needs a privilege; /dev/null covers devices
        SCOPED_TRACE(c.path);
        struct stat before {};
        // The path is made canonical first, so for to-null the device itself is compared and not
        // the link.
        ASSERT_EQ(lstat(fs::canonical(c.path).c_str(), &before), 0);
        try {
            vcl::WriteFileReplacing(c.path, "replaced", "the settings file");
            ADD_FAILURE() << "written";
        } catch (const vcl::EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write the settings file " + c.shown + ": " + std::string(c.reason));
        }
        struct stat after {};
        ASSERT_EQ(lstat(fs::canonical(c.path).c_str(), &after), 0);
        // The mode includes the file type, the inode tells whether another file took the name, and
        // st_rdev tells whether it is still the same device.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    close(sock);
    // No temporary file was made for any of them.
    for (const std::string& name : Entries(FDir)) EXPECT_NE(name[0], '.') << name;
}

TEST_F(FileReplace, AFailedWriteLeavesTheTargetAsItWas) {
    const std::string target = Path("Vantrel.cfg");
    const std::string old(332, 'o');
    WriteAll(target, old);

    // A full disk, as a file size limit makes it: the write itself fails.
    std::string message =
        InChild([&] { vcl::WriteFileReplacing(target, std::string(332, 'n'), "the settings file"); }, false, 100);
    EXPECT_EQ(message, "Cannot write the settings file \"" + target + "\": File too large");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"Vantrel.cfg"});

    // The same when a stream fails halfway.
    message = InChild(
        [&] {
            vcl::TFileReplace file(target, "the PDF file");
            // The loop offers 100 * 10,000 = 1,000,000 bytes against a limit of 200,000. The
            // exception unwinds the lambda, so the destructor of file runs in the child before
            // InChild catches it.
            for (int i = 0; i < 100; ++i) file.Write(std::string(10'000, 'p'));
            file.Commit();
        },
        false, 200'000);
    EXPECT_EQ(message, "Cannot write the PDF file \"" + target + "\": File too large");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"Vantrel.cfg"});

    // A read-only folder, for an account that permissions stop.
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(FDir.c_str(), 0555), 0);
    message = InChild([&] { vcl::WriteFileReplacing(target, "n", "the settings file"); }, true);
    EXPECT_EQ(message, "Cannot write the settings file \"" + target + "\": Permission denied");
    chmod(FDir.c_str(), 0755);
    EXPECT_EQ(ReadAll(target), old);

    // A folder that is not there.
    try {
        vcl::WriteFileReplacing(Path("missing/Vantrel.cfg"), "n", "the settings file");
        ADD_FAILURE() << "written";
    } catch (const vcl::EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write the settings file \"" + Path("missing/Vantrel.cfg") + "\": No such file or directory");
    }
}

TEST_F(FileReplace, AnOutputGoesIntoACharacterDeviceButNeverATerminal) {
    fs::create_symlink("/dev/null", Path("to-null"));
    for (const std::string& path : {std::string("/dev/null"), Path("to-null")}) {
        SCOPED_TRACE(path);
        // FilesAndDevices is what admits the device; the same path without it is refused in the
        // test before last.
        vcl::TFileReplace file(path, "the PDF file", vcl::TTargets::FilesAndDevices);
        file.Write(std::string(200'000, 'p'));
        file.Commit();
        EXPECT_TRUE(file.Committed());
        // Still a character device: the bytes went into it, and no regular file was put in its
        // place.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    // A terminal would only be garbled: the pseudo-terminal's other end.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The other end cannot be opened until grantpt and unlockpt have succeeded; without them the
    // refusal could come from the open and not from the terminal check.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    try {
        vcl::WriteFileReplacing(terminal, "garble", "the PDF file", vcl::TTargets::FilesAndDevices);
        ADD_FAILURE() << "written";
    } catch (const vcl::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write the PDF file \"" + terminal + "\": it is a terminal");
    }
    close(master);
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"to-null"});
}

TEST_F(FileReplace, AFileTheAccountMayNotWriteIsNotTakenOverThroughItsFolder) {
    // As root every file may be written: the case runs as nobody, in a
    // folder it may write, on root's 0644 file and on its own 0444 one.
    const std::string target = Path("Vantrel.cfg");
    // The folder lets any account create and rename entries, so a replacement by rename would
    // succeed if the file's own permissions were not respected.
    ASSERT_EQ(chmod(FDir.c_str(), 0777), 0);
    // The other account's file has to come first: WriteAll keeps the owner of an existing file, so
    // after the chown of the second pass the file would already belong to nobody.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "its own 0444 file" : "another account's 0644 file");
        // Without root no file of another account can be made here.
        if (!own && geteuid() != 0) continue;
        WriteAll(target, std::string(332, 'o'));
        // As root the child switches to nobody, so "its own" means nobody's file. Without root the
        // child keeps the current account, which already owns what WriteAll made.
        if (own && geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no account nobody to give the file to";
            ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ASSERT_EQ(chmod(target.c_str(), own ? 0444 : 0644), 0);
        struct stat before {};
        ASSERT_EQ(stat(target.c_str(), &before), 0);
        const std::string message =
            InChild([&] { vcl::WriteFileReplacing(target, std::string(332, 'n'), "the settings file"); }, true);
        EXPECT_EQ(message, "Cannot write the settings file \"" + target + "\": Permission denied");
        struct stat after {};
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        EXPECT_EQ(ReadAll(target), std::string(332, 'o'));
        // The same inode shows that no new file was renamed over the target, which equal content
        // alone would not prove.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(Entries(FDir), std::vector<std::string>{"Vantrel.cfg"});
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    }
    chmod(FDir.c_str(), 0755);
}

// What a signal's handler removes: the registered files, then the
// registered folders once empty; a released path stays.
TEST_F(FileReplace, ASignalRemovesTheRegisteredTemporaryPathsOnly) {
    fs::create_directory(Path("spool"));
    WriteAll(Path("spool/job.pdf"), "job");
    WriteAll(Path(".out.pdf.123456"), "partial");
    WriteAll(Path("kept.pdf"), "kept");
    // The folder is registered before the file inside it, so removing strictly in order of
    // registration would meet a folder that is not yet empty.
    vcl::TTemporaryPath folder(Path("spool"), vcl::TTemporaryPath::Folder);
    vcl::TTemporaryPath job(Path("spool/job.pdf"));
    vcl::TTemporaryPath partial(Path(".out.pdf.123456"));
    vcl::TTemporaryPath kept(Path("kept.pdf"));
    EXPECT_TRUE(kept.Held());
    kept.Release();
    // Called directly, with no signal raised, so the test can go on and look at what is left.
    vcl::RemoveTemporaryPaths();
    EXPECT_EQ(Entries(FDir), std::vector<std::string>{"kept.pdf"});
}

} // namespace
