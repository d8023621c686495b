// Settings files handled as precious, by `vantrel print` and by the window
// alike: a table of what may lie where the settings file should be, and of
// outputs that would overwrite it. Each case runs both programs as child
// processes in a folder of its own (as "nobody" where root's rights would
// hide the case, under a file size limit for a full disk), and checks what
// they say, whether they printed, and that the series is as it should be.
#include "app/settings/SettingsFile.h"
#include "tests/app/cli/CliFixture.h"
#include "tests/support/PrintedSheets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Encodes the default record with only the prefix and the number changed, so its first label reads
// SHOP-A-5040. The window's own defaults begin at KORVA-0010, which tells a run that used this
// file from one that fell back to defaults. The same bytes are what a refused run is compared
// against.
QByteArray Seed() {
    app::SheetSettings record = app::DefaultSheetSettings();
    record.SetPrefix("SHOP-A-");
    record.value = 5040;
    const app::TSettingsBytes bytes = app::EncodeSettings(record, app::DefaultBoxFont());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here. Checks that need the difference ask fs::exists or the mode.
QByteArray ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The ASSERTs return from this helper only, so the caller carries
// on after a failure, though the test is marked as failed.
void Write(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Uses lstat, so a link reports itself and not its target. The result holds the file type as well
// as the permissions: mask it with 07777 to compare modes, or hand it whole to S_ISFIFO and its
// kin. 0 means there is nothing at the path.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The number the series goes on from. A file that does not read as settings fails the test here
// with the reader's own message, and the caller still gets a number to compare.
std::int32_t ValueOf(const std::string& path) {
    const app::TSettingsRead read = app::ReadSettings(path);
    EXPECT_EQ(read.state, app::TSettingsState::Read) << read.message;
    return read.stored.record.value;
}

// A case's folder: the series in series/, the output in out/, both open to
// the account the programs may run as.
struct TPlace {
    std::string root, series, out;
    std::string settings; // given to the programs
    std::string pdf;      // where they print
};

enum class TProgram { Print, Window };

clitest::Outcome RunProgram(TProgram program, const TPlace& place, bool asNobody, long long fileSizeLimit) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(name, QString::fromStdString(place.root + "/home"));
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* pw = ::getpwnam("nobody")) uid = pw->pw_uid, gid = pw->pw_gid;
    const auto limitAndAccount = [=] {
        if (fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (asNobody && ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
    };
    const QString settings = QString::fromStdString(place.settings), pdf = QString::fromStdString(place.pdf);
    const QString out = QString::fromStdString(place.out);
    auto binary = [&](const QString& path) { return asNobody ? clitest::ReachableCopy(path) : path; };
    if (program == TProgram::Print)
        return clitest::RunProgram(binary(QStringLiteral(VANTREL_BINARY)),
                                   {"print", "--settings", settings, "--pdf", pdf, "-q"}, out, env, 120000,
                                   limitAndAccount);
    return clitest::RunProgram(binary(QStringLiteral(WINDOW_HELPER)), {settings, pdf}, out, env, 120000,
                               limitAndAccount);
}

struct TCase {
    const char* what;
    // Sets the place up; false when this machine cannot make the case.
    std::function<bool(TPlace&)> make;
    // Takes effect only when the tests run as root; otherwise the programs keep the tester's own
    // account.
    bool asNobody = false;
    // In bytes; a negative value sets no limit.
    long long fileSizeLimit = -1;
    // What the message says when the run is refused; empty: it prints, and
    // its first label is first (for the window when windowFirst is empty).
    std::string refused;
    std::string first;
    // The window's own when it differs: a missing file is its first start.
    std::string windowRefused = "=";
    std::string windowFirst;
    // Runs after the program, for refused and printed runs alike, on the place as make left it,
    // including paths that make changed.
    std::function<void(const TPlace&, TProgram)> check;
    // Whether the window's save at Exit fails too (and asks): where the
    // settings file itself is the case.
    bool exitAsks = true;
};

} // namespace

TEST(PreciousSettingsFiles, RefusedOrHandledAsTheyShouldBeByThePrintCommandAndTheWindow) {
    const QByteArray seed = Seed();
    const mode_t Unreadable = ::geteuid() == 0 ? 0600 : 0;
    const auto seeded = [&](TPlace& p) {
        Write(p.settings, seed);
        return true;
    };
    const auto intact = [&](const TPlace& p, TProgram) { EXPECT_EQ(ReadAll(p.series + "/Vantrel.cfg"), seed); };
    const TCase cases[] = {
        // Another user's file: as root, the programs run as nobody.
        {"unreadable", [&](TPlace& p) { return seeded(p) && ::chmod(p.settings.c_str(), Unreadable) == 0; }, true, -1,
         "\": Permission denied", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             EXPECT_EQ(ModeOf(p.settings) & 07777, Unreadable);
             ::chmod(p.settings.c_str(), 0600);
             intact(p, prog);
         }},
        {"a file of another size",
         [](TPlace& p) {
             Write(p.settings, "hello\n");
             return true;
         },
         false, -1, "\": it is not a settings file (6 bytes; a settings file has 332)", "", "=", "",
         [](const TPlace& p, TProgram) { EXPECT_EQ(ReadAll(p.settings), "hello\n"); }},
        {"a folder", [](TPlace& p) { return fs::create_directories(p.settings + "/inside"); }, false, -1,
         "\": it is a folder, not a file", "", "=", "",
         [](const TPlace& p, TProgram) { EXPECT_TRUE(fs::is_directory(p.settings + "/inside")); }},
        {"a FIFO", [](TPlace& p) { return ::mkfifo(p.settings.c_str(), 0666) == 0; }, false, -1,
         "\": it is a FIFO (named pipe), not a file", "", "=", "",
         [](const TPlace& p, TProgram) { EXPECT_TRUE(S_ISFIFO(ModeOf(p.settings))); }},
        {"a device", [](TPlace& p) { return ::mknod(p.settings.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, false,
         -1, "\": it is a device, not a file", "", "=", "",
         [](const TPlace& p, TProgram) { EXPECT_TRUE(S_ISCHR(ModeOf(p.settings))); }},
        {"a link to a shared file",
         [&](TPlace& p) {
             fs::create_directories(p.series + "/shared");
             Write(p.series + "/shared/real.cfg", seed);
             fs::create_symlink("shared/real.cfg", p.settings);
             return true;
         },
         false, -1, "", "SHOP-A-5040", "=", "",
         [](const TPlace& p, TProgram) {
             EXPECT_TRUE(fs::is_symlink(p.settings));
             EXPECT_EQ(fs::read_symlink(p.settings), "shared/real.cfg");
             EXPECT_EQ(ValueOf(p.series + "/shared/real.cfg"), 5040 + 72);
             // Lock and journal beside the file every program reaches.
             EXPECT_TRUE(fs::exists(p.series + "/shared/real.cfg.lock"));
             EXPECT_TRUE(fs::exists(p.series + "/shared/real.cfg.journal"));
             EXPECT_FALSE(fs::exists(p.settings + ".journal"));
         }},
        // Root may write it; anyone else may not, and it is not taken over.
        {"mode 0444", [&](TPlace& p) { return seeded(p) && ::chmod(p.settings.c_str(), 0444) == 0; }, false, -1,
         ::geteuid() == 0 ? "" : "\": Permission denied", ::geteuid() == 0 ? "SHOP-A-5040" : "", "=", "",
         [](const TPlace& p, TProgram) {
             EXPECT_EQ(ModeOf(p.settings) & 07777, 0444u);
             EXPECT_EQ(ValueOf(p.settings), ::geteuid() == 0 ? 5040 + 72 : 5040);
         }},
        {"mode 0664", [&](TPlace& p) { return seeded(p) && ::chmod(p.settings.c_str(), 0664) == 0; }, false, -1, "",
         "SHOP-A-5040", "=", "",
         [](const TPlace& p, TProgram) {
             EXPECT_EQ(ModeOf(p.settings) & 07777, 0664u);
             EXPECT_EQ(ValueOf(p.settings), 5040 + 72);
         }},
        {"the PDF onto the settings file",
         [&](TPlace& p) {
             p.pdf = p.settings;
             return seeded(p);
         },
         false, -1, "\": it is the settings file \"", "", "=", "", intact, false},
        {"the PDF onto its lock",
         [&](TPlace& p) {
             p.pdf = p.settings + ".lock";
             return seeded(p);
         },
         false, -1, "\": it is the settings file \"", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             intact(p, prog);
             EXPECT_FALSE(fs::exists(p.pdf) && fs::file_size(p.pdf) > 0);
         },
         false},
        {"the PDF onto its journal",
         [&](TPlace& p) {
             p.pdf = p.settings + ".journal";
             return seeded(p);
         },
         false, -1, "\": it is the settings file \"", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             intact(p, prog);
             EXPECT_FALSE(fs::exists(p.pdf));
         },
         false},
        {"the PDF through a link onto the settings file",
         [&](TPlace& p) {
             fs::create_symlink(p.settings, p.out + "/labels.pdf");
             return seeded(p);
         },
         false, -1, "\": it is the settings file \"", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             intact(p, prog);
             EXPECT_TRUE(fs::is_symlink(p.out + "/labels.pdf"));
         },
         false},
        {"a mistyped name",
         [&](TPlace& p) {
             Write(p.settings, seed);
             p.settings = p.series + "/Vantrle.cfg";
             return true;
         },
         false, -1, "Vantrle.cfg\" does not exist (--new-series starts a new series in it)", "",
         // The window's own file missing is its first start.
         "", "KORVA-0010",
         [&](const TPlace& p, TProgram prog) {
             EXPECT_EQ(ReadAll(p.series + "/Vantrel.cfg"), seed);
             if (prog == TProgram::Print) {
                 EXPECT_FALSE(fs::exists(p.settings));
             } else {
                 EXPECT_EQ(ValueOf(p.settings), 10 + 72);
             }
         }},
        {"a full disk", seeded, false, 0, "Cannot write the settings file \"", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             intact(p, prog);
             // No temporary file left behind.
             for (const auto& e : fs::directory_iterator(p.series))
                 EXPECT_TRUE(e.path().filename() == "Vantrel.cfg" || e.path().filename() == "Vantrel.cfg.lock")
                     << e.path();
         }},
        {"a read-only folder",
         [&](TPlace& p) {
             return seeded(p) && ::chmod(p.settings.c_str(), 0666) == 0 && ::chmod(p.series.c_str(), 0555) == 0;
         },
         true, -1, "Cannot lock the settings file \"", "", "=", "",
         [&](const TPlace& p, TProgram prog) {
             intact(p, prog);
             EXPECT_EQ(std::distance(fs::directory_iterator(p.series), fs::directory_iterator()), 1);
         }},
    };
    for (const TCase& c : cases) {
        for (const TProgram program : {TProgram::Print, TProgram::Window}) {
            SCOPED_TRACE(std::string(c.what) + (program == TProgram::Print ? ", vantrel print" : ", the window"));
            QTemporaryDir dir;
            TPlace place;
            place.root = dir.path().toStdString();
            place.series = place.root + "/series";
            place.out = place.root + "/out";
            for (const std::string& folder : {place.series, place.out, place.root + "/home"}) {
                fs::create_directories(folder);
                ::chmod(folder.c_str(), 0777);
            }
            ::chmod(place.root.c_str(), 0755);
            place.settings = place.series + "/Vantrel.cfg";
            place.pdf = place.out + "/labels.pdf";
            if (!c.make(place)) {
                // A device node needs root to be made.
                std::printf("%s: not made on this machine (%s)\n", c.what, std::strerror(errno));
                continue;
            }
            const std::string pdfBefore = fs::exists(place.pdf) ? ReadAll(place.pdf).toStdString() : "";
            const clitest::Outcome o = RunProgram(program, place, c.asNobody, c.fileSizeLimit);
            const bool window = program == TProgram::Window;
            const std::string refused = window && c.windowRefused != "=" ? c.windowRefused : c.refused;
            const std::string first = window && !c.windowFirst.empty() ? c.windowFirst : c.first;
            ASSERT_EQ(o.exitCode, window || refused.empty() ? 0 : 1) << o.out << o.err;
            if (refused.empty()) {
                if (window) {
                    EXPECT_EQ(o.out.find("error: "), std::string::npos) << o.out;
                }
                const std::vector<std::string> words = testsupport::PdfWords(QString::fromStdString(place.pdf));
                ASSERT_FALSE(words.empty());
                EXPECT_EQ(words.front(), first);
            } else {
                const std::string& said = window ? o.out : o.err;
                EXPECT_NE(said.find(refused), std::string::npos) << said;
                if (window) {
                    // Named, then the print refused, and the file never saved over.
                    EXPECT_NE(said.find("error: "), std::string::npos) << said;
                    EXPECT_EQ(said.find("save failed: ") != std::string::npos, c.exitAsks) << said;
                } else {
                    EXPECT_EQ(o.err.rfind("vantrel: ", 0), 0u) << o.err;
                }
                // Nothing printed: no PDF, or the one there as it was.
                if (fs::is_regular_file(place.pdf) && !fs::is_symlink(place.pdf) && place.pdf != place.settings) {
                    EXPECT_EQ(ReadAll(place.pdf).toStdString(), pdfBefore);
                }
            }
            c.check(place, program);
            ::chmod(place.series.c_str(), 0777); // for the clean-up
        }
    }
}
