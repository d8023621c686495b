// Files that a run must not destroy, and environments it must survive: an
// output onto one of its inputs or the series' own files, a platform that
// cannot start, a per-user settings file that is no file, a home that is
// not there, a file size limit, a settings file the user may not write, and
// signals in the middle of a write. Each case runs vantrel in a folder of
// its own and checks its exit status, its message and that the files it
// must leave alone are byte for byte as they were.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

// The account a case runs as when root's rights would hide it.
struct TAccount {
    uid_t uid = 0;
    gid_t gid = 0;
    bool found = false;
};

TAccount OtherAccount() {
    TAccount a;
    if (const passwd* pw = ::getpwnam("nobody")) a = {pw->pw_uid, pw->pw_gid, true};
    return a;
}

struct TPlace {
    QString dir;  // the current folder, the series' and the outputs'
    QString home; // HOME, XDG_CONFIG_HOME and XDG_DATA_HOME below it
    QString Path(const QString& name) const { return dir + '/' + name; }
    QString UserSettings() const { return home + "/.config/vantrel/vantrel.conf"; }
};

struct TCase {
    const char* what;
    QStringList args;
    // Sets the place up beyond the seeded series; false when this machine
    // cannot make the case.
    std::function<bool(const TPlace&)> make = {};
    std::function<void(QProcessEnvironment&, const TPlace&)> env = {};
    bool asOther = false;     // as another account (root may write anything)
    long long fileLimit = -1; // RLIMIT_FSIZE in bytes
    int exitCode = 1;
    const char* message = ""; // on stderr, after "vantrel: "
    QStringList kept = {};    // byte for byte as they were
    QStringList absent = {};  // not there afterwards
};

// The series of the place, as a first print leaves it, and user settings.
void Seed(const TPlace& p) {
    QDir().mkpath(p.home + "/.config/vantrel");
    QDir().mkpath(p.home + "/.local/share");
    clitest::WriteFile(p.UserSettings(), "[print]\npdf-dpi=300\n");
    clitest::WriteFile(p.Path("list.txt"), "A-1\nA-2\nA-3\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", p.home);
    env.insert("XDG_CONFIG_HOME", p.home + "/.config");
    env.insert("XDG_DATA_HOME", p.home + "/.local/share");
    const clitest::Outcome o = clitest::RunVantrel({"print", "--new-series", "--pdf", "seed.pdf", "-q"}, p.dir, env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    QFile::remove(p.Path("seed.pdf"));
}

// Every entry of the place whose name starts with a dot: a temporary
// file of a replacement.
QStringList HiddenFiles(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

clitest::Outcome RunCase(const TCase& c, const TPlace& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", p.home);
    env.insert("XDG_CONFIG_HOME", p.home + "/.config");
    env.insert("XDG_DATA_HOME", p.home + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (c.env) c.env(env, p);
    const TAccount other = OtherAccount();
    const bool asOther = c.asOther && ::geteuid() == 0;
    const long long limit = c.fileLimit;
    // As the shell's ulimit -f leaves it: SIGXFSZ at its default.
    const auto inChild = [=] {
        if (limit >= 0) {
            const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        if (asOther && (::setgroups(0, nullptr) != 0 || ::setgid(other.gid) != 0 || ::setuid(other.uid) != 0))
            ::_exit(126);
    };
    return clitest::RunProgram(QStringLiteral(VANTREL_BINARY), c.args, p.dir, env, 60000, inChild);
}

const QStringList Series = {"Vantrel.cfg", "Vantrel.cfg.lock", "Vantrel.cfg.journal"};
const QStringList SymbolTo = {"symbol", "--type", "Code128B", "--text", "12345", "--file-type", "png", "-o"};

QStringList With(const QString& name) { return QStringList{name} + Series; }

QStringList Symbol(const QString& output) { return SymbolTo + QStringList{output}; }

} // namespace

TEST(HostileFiles, EachRunRefusesOrSurvivesAsItShouldAndLeavesItsFilesAlone) {
    const auto fifo = [](const TPlace& p) {
        return QFile::remove(p.UserSettings()) && ::mkfifo(QFile::encodeName(p.UserSettings()).constData(), 0600) == 0;
    };
    const auto unsetDisplay = [](const char* platform) {
        return [platform](QProcessEnvironment& env, const TPlace&) {
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.insert("QT_QPA_PLATFORM", platform);
        };
    };
    // Open to the other account: the folder may take temporary files, the
    // lock and the journal may be written; the settings file may not.
    const auto openFolder = [](mode_t settingsMode, bool givenAway) {
        return [=](const TPlace& p) {
            const TAccount other = OtherAccount();
            if (!other.found) return false;
            const std::string dir = QFile::encodeName(p.dir).toStdString();
            ::chmod(dir.c_str(), 0777);
            for (const std::string name : {"/Vantrel.cfg.lock", "/Vantrel.cfg.journal"})
                ::chmod((dir + name).c_str(), 0666);
            for (const QString& sub : {p.home, p.home + "/.config", p.home + "/.config/vantrel", p.home + "/.local",
                                       p.home + "/.local/share"})
                ::chmod(QFile::encodeName(sub).constData(), 0777);
            ::chmod(QFile::encodeName(p.UserSettings()).constData(), 0666);
            // Without root the account runs the case itself, and another
            // user's file cannot be made.
            if (::geteuid() != 0 && !givenAway) return false;
            if (givenAway && ::geteuid() == 0 && ::chown((dir + "/Vantrel.cfg").c_str(), other.uid, other.gid) != 0)
                return false;
            return ::chmod((dir + "/Vantrel.cfg").c_str(), settingsMode) == 0;
        };
    };
    const TCase cases[] = {
        // Outputs onto inputs.
        {"the PDF onto the list file",
         {"print", "--data", "list.txt", "--pdf", "list.txt"},
         {},
         {},
         false,
         -1,
         1,
         "Cannot write the PDF file \"",
         With("list.txt")},
        {"the PDF onto the list file through a link",
         {"print", "--data", "list.txt", "--pdf", "labels.pdf"},
         [](const TPlace& p) { return QFile::link("list.txt", p.Path("labels.pdf")); },
         {},
         false,
         -1,
         1,
         "it is the list file \"",
         With("list.txt")},
        {"the PDF onto the user settings",
         {"print", "--pdf", "home/.config/vantrel/vantrel.conf"},
         {},
         {},
         false,
         -1,
         1,
         "it is the user settings \"",
         With("home/.config/vantrel/vantrel.conf")},
        {"the PDF onto the settings file",
         {"print", "--pdf", "Vantrel.cfg"},
         {},
         {},
         false,
         -1,
         1,
         "it is the settings file \"",
         Series},
        {"the symbol onto the settings file",
         Symbol("Vantrel.cfg"),
         {},
         {},
         false,
         -1,
         1,
         "Cannot write the symbol file \"",
         Series},
        {"the symbol onto the lock",
         Symbol("Vantrel.cfg.lock"),
         {},
         {},
         false,
         -1,
         1,
         "its lock or its journal",
         Series},
        {"the symbol onto the journal",
         Symbol("Vantrel.cfg.journal"),
         {},
         {},
         false,
         -1,
         1,
         "its lock or its journal",
         Series},
        {"the symbol through a link onto the settings file",
         Symbol("label.png"),
         [](const TPlace& p) { return QFile::link("Vantrel.cfg", p.Path("label.png")); },
         {},
         false,
         -1,
         1,
         "it is the settings file \"",
         Series},
        {"the symbol onto a second name of the user settings",
         Symbol("second.png"),
         [](const TPlace& p) {
             return ::link(QFile::encodeName(p.UserSettings()).constData(),
                           QFile::encodeName(p.Path("second.png")).constData()) == 0;
         },
         {},
         false,
         -1,
         1,
         "it is the user settings \"",
         With("home/.config/vantrel/vantrel.conf")},
        {"the symbol onto the user series' journal",
         Symbol("home/.local/share/Vantrel/Vantrel.cfg.journal"),
         [](const TPlace& p) { return QDir().mkpath(p.home + "/.local/share/Vantrel"); },
         {},
         false,
         -1,
         1,
         "its lock or its journal",
         Series,
         {"home/.local/share/Vantrel/Vantrel.cfg.journal"}},
        // A device takes an output.
        {"the PDF to /dev/null",
         {"print", "--pdf", "/dev/null", "-q"},
         {},
         {},
         false,
         -1,
         0,
         "",
         {"list.txt", "home/.config/vantrel/vantrel.conf"}},
        {"the symbol to /dev/null", Symbol("/dev/null"), {}, {}, false, -1, 0, "", Series},
        // A platform that cannot start: commands use offscreen, the window says so.
        {"print asked for xcb without a display",
         {"print", "--pdf", "o.pdf", "-q"},
         {},
         unsetDisplay("xcb"),
         false,
         -1,
         0},
        {"print asked for eglfs", {"print", "--pdf", "o.pdf", "-q"}, {}, unsetDisplay("eglfs"), false, -1, 0},
        {"print asked for wayland, then xcb",
         {"print", "--pdf", "o.pdf", "-q"},
         {},
         unsetDisplay("wayland;xcb"),
         false,
         -1,
         0},
        {"symbol asked for xcb without a display", Symbol("s.png"), {}, unsetDisplay("xcb"), false, -1, 0, "", Series},
        {"the window asked for xcb without a display",
         {},
         {},
         unsetDisplay("xcb"),
         false,
         -1,
         1,
         "the window cannot start: ",
         Series},
        {"the window asked for eglfs",
         {"-platform", "eglfs"},
         {},
         unsetDisplay("eglfs"),
         false,
         -1,
         1,
         "the window cannot start: ",
         Series},
        // User settings that are no file.
        {"user settings that are a FIFO",
         {"print", "--pdf", "o.pdf", "-q"},
         fifo,
         {},
         false,
         -1,
         1,
         "Cannot read the user settings \"",
         Series,
         {"o.pdf"}},
        {"user settings that are a folder",
         {"print", "--pdf", "o.pdf", "-q"},
         [](const TPlace& p) { return QFile::remove(p.UserSettings()) && QDir().mkpath(p.UserSettings()); },
         {},
         false,
         -1,
         1,
         "it is a folder, not a file",
         Series,
         {"o.pdf"}},
        // A home that is not there.
        {"the user series without HOME",
         {"print", "--user-series", "--pdf", "o.pdf", "-q"},
         {},
         [](QProcessEnvironment& env, const TPlace&) {
             for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) env.remove(name);
         },
         false,
         -1,
         1,
         "HOME is not set (--settings FILE",
         Series,
         {"o.pdf"}},
        {"the user series in a missing HOME",
         {"print", "--user-series", "--pdf", "o.pdf", "-q"},
         {},
         [](QProcessEnvironment& env, const TPlace& p) {
             env.insert("HOME", p.Path("missing/h"));
             env.remove("XDG_DATA_HOME");
         },
         false,
         -1,
         1,
         "/missing/h\" is no folder (--settings FILE",
         Series,
         {"o.pdf", "missing"}},
        // A calibration to keep with no folder for the user settings:
        // refused before the scheduler is asked or a page printed.
        {"calibrate --save without HOME",
         {"calibrate", "--printer", "vantrel-none", "--offset", "1,1", "--save"},
         {},
         [](QProcessEnvironment& env, const TPlace& p) {
             for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) env.remove(name);
             env.insert("CUPS_SERVER", p.Path("no-scheduler.sock"));
         },
         false,
         -1,
         1,
         "The user settings' folder is unknown: HOME is not set (XDG_CONFIG_HOME",
         Series},
        {"calibrate --save in a missing HOME",
         {"calibrate", "--printer", "vantrel-none", "--offset", "1,1", "--save"},
         {},
         [](QProcessEnvironment& env, const TPlace& p) {
             env.insert("HOME", p.Path("missing/h"));
             env.remove("XDG_CONFIG_HOME");
             env.insert("CUPS_SERVER", p.Path("no-scheduler.sock"));
         },
         false,
         -1,
         1,
         "/missing/h\" is no folder (XDG_CONFIG_HOME",
         Series,
         {"missing"}},
        // A file size limit: answered as a full disk, nothing left behind.
        {"a file size limit",
         {"print", "--pdf", "big.pdf", "--sheets", "40", "-q"},
         {},
         {},
         false,
         40 * 1024,
         1,
         "Cannot write the PDF file \"",
         {"Vantrel.cfg"},
         {"big.pdf"}},
        {"a symbol under a file size limit",
         Symbol("big.png"),
         {},
         {},
         false,
         64,
         1,
         "Cannot write the symbol file \"",
         Series,
         {"big.png"}},
        // A settings file the user may not write: not taken over.
        {"another user's settings file, 0644",
         {"print", "--pdf", "o.pdf", "-q"},
         openFolder(0644, false),
         {},
         true,
         -1,
         1,
         "Cannot write the settings file \"",
         Series,
         {"o.pdf"}},
        {"the user's own settings file, 0444",
         {"print", "--pdf", "o.pdf", "-q"},
         openFolder(0444, true),
         {},
         true,
         -1,
         1,
         "Cannot write the settings file \"",
         Series,
         {"o.pdf"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const TPlace place{dir.path(), dir.filePath("home")};
        Seed(place);
        if (c.make && !c.make(place)) {
            // Only the other account's cases depend on the machine.
            std::fprintf(stderr, "skipped \"%s\": no other account (nobody) to make or run it with\n", c.what);
            continue;
        }
        std::map<QString, QByteArray> before;
        for (const QString& name : c.kept) before[name] = clitest::ReadAll(place.Path(name));
        struct stat settingsBefore {};
        ::stat(QFile::encodeName(place.Path("Vantrel.cfg")).constData(), &settingsBefore);

        QElapsedTimer clock;
        clock.start();
        const clitest::Outcome o = RunCase(c, place);
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        if (*c.message) {
            EXPECT_NE(o.err.find(std::string("vantrel: ")), std::string::npos) << o.err;
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        }
        // Qt's abort and its advice to reinstall are never what a user sees.
        EXPECT_EQ(o.err.find("Reinstalling"), std::string::npos) << o.err;
        for (const QString& name : c.kept)
            EXPECT_EQ(clitest::ReadAll(place.Path(name)), before[name]) << name.toStdString();
        for (const QString& name : c.absent) EXPECT_FALSE(QFileInfo::exists(place.Path(name))) << name.toStdString();
        EXPECT_TRUE(HiddenFiles(place.dir).isEmpty()) << HiddenFiles(place.dir).join(' ').toStdString();
        // Its owner and mode as they were.
        struct stat settingsAfter {};
        ::stat(QFile::encodeName(place.Path("Vantrel.cfg")).constData(), &settingsAfter);
        EXPECT_EQ(settingsAfter.st_uid, settingsBefore.st_uid);
        EXPECT_EQ(settingsAfter.st_mode, settingsBefore.st_mode);
        if (c.exitCode == 0 && c.args.value(0) == "print" && c.args.contains("o.pdf")) {
            EXPECT_FALSE(clitest::RasterisePdf(place.Path("o.pdf"), 72).empty());
        }
        if (c.fileLimit >= 0 && c.args.value(0) == "print") {
            // The block given back, as for a full disk.
            const QByteArray journal = clitest::ReadAll(place.Path("Vantrel.cfg.journal"));
            const QByteArray last = journal.trimmed().split('\n').last();
            EXPECT_NE(last.indexOf("\"result\":\"failed\""), -1) << last.toStdString();
            EXPECT_NE(last.indexOf("\"takenBack\":true"), -1) << last.toStdString();
        }
        if (c.fileLimit >= 0) {
            EXPECT_NE(o.err.find("File too large"), std::string::npos) << o.err;
        }
    }
}

// A run killed while it writes leaves none of its temporary files: not the
// replacement beside the PDF, nor the job for standard output or for a
// queue in the temporary folder. The signal still ends it as the signal
// does.
TEST(HostileFiles, ASignalMidWriteRemovesTheTemporaryFiles) {
    enum TTarget { File, StandardOutput, Queue };
    testsupport::PrivateCups cups;
    VANTREL_REQUIRE_CUPS(cups);
    ASSERT_TRUE(cups.AddQueue("vantrel-kill", true)) << cups.Reason();
    const struct {
        int signal;
        TTarget target;
    } cases[] = {{SIGTERM, File}, {SIGINT, File}, {SIGHUP, File}, {SIGTERM, StandardOutput}, {SIGINT, Queue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.target == File             ? ", to a file"
                                                         : c.target == StandardOutput ? ", to standard output"
                                                                                      : ", to a queue"));
        // A kill that comes only as the run ends proves nothing: tried again.
        for (int attempt = 1;; ++attempt) {
            QTemporaryDir dir, tmp, runtime;
            const TPlace place{dir.path(), dir.filePath("home")};
            Seed(place);
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", place.home);
            env.insert("XDG_CONFIG_HOME", place.home + "/.config");
            env.insert("TMPDIR", tmp.path());
            // Qt's default runtime folder would lie in TMPDIR.
            env.insert("XDG_RUNTIME_DIR", runtime.path());
            env.insert("QT_QPA_PLATFORM", "offscreen");
            child.setProcessEnvironment(env);
            child.setWorkingDirectory(place.dir);
            if (c.target == StandardOutput) child.setStandardOutputFile(QProcess::nullDevice());
            QStringList args = {"print", "--sheets", "13000", "--prefix", "K", "--length", "7", "--jobs", "1", "-q"};
            args += c.target == File             ? QStringList{"--pdf", "k.pdf"}
                    : c.target == StandardOutput ? QStringList{"--pdf", "-"}
                                                 : QStringList{"--printer", "vantrel-kill"};
            // A long run, written on one thread so that it lasts.
            child.start(VANTREL_BINARY, args);
            ASSERT_TRUE(child.waitForStarted());
            const auto temporary = [&] {
                if (c.target == File) return HiddenFiles(place.dir);
                return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            };
            // For standard output: the folder and the job's file in it.
            const auto writing = [&] {
                const QStringList made = temporary();
                if (c.target != StandardOutput || made.isEmpty()) return !made.isEmpty();
                return !QDir(tmp.filePath(made.first())).entryList(QDir::Files | QDir::Hidden).isEmpty();
            };
            QElapsedTimer clock;
            clock.start();
            while (!writing() && child.state() == QProcess::Running && clock.elapsed() < 60000) QThread::msleep(2);
            ASSERT_TRUE(writing()) << "the run ended before it wrote: " << child.readAllStandardError().toStdString();
            const pid_t pid = static_cast<pid_t>(child.processId());
            ASSERT_EQ(::kill(pid, c.signal), 0);
            ASSERT_TRUE(child.waitForFinished(30000));
            if (child.exitStatus() != QProcess::CrashExit && attempt < 3) continue;
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
            EXPECT_TRUE(HiddenFiles(place.dir).isEmpty()) << HiddenFiles(place.dir).join(' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(place.Path("k.pdf")));
            EXPECT_TRUE(temporary().isEmpty()) << temporary().join(' ').toStdString();
            break;
        }
    }
}
