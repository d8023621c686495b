// The settings file: what a close writes, what the next start restores, and
// files that are short, damaged or cannot be written.
#include "app/window/SpinBox.h"
#include "platform/SysUtils.h"
#include "tests/app/window/FormFixture.h"

#include "app/series/FileSeries.h"
#include "app/settings/LogFont.h"
#include "app/settings/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <random>
#include <thread>

using app::SheetSettings;

namespace {

// A file that cannot be opened comes back as no bytes at all, the same as an empty one, so tests
// that compare a saved record assert its size of 332 first.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros return from this helper and not from the calling test: a failed write is
// recorded as a failure, but the caller carries on with whatever is on the disk.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The length is passed explicitly because the encoded record holds zero bytes, at which a plain C
// string would end. The QByteArray constructor copies, so the result outlives the local buffer.
QByteArray Bytes(const SheetSettings& record, const vcl::TFont& font) {
    const auto bytes = app::EncodeSettings(record, font);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Gives the path in the encoding that Qt uses for file names, so that the POSIX calls and the Qt
// calls in a test reach the same file.
std::string Latin(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Opening a FIFO for writing lets a reader blocked on it go on.
void ReleaseFifo(const std::string& path) {
    // With O_NONBLOCK the open fails at once when nobody has the FIFO open for reading, so this
    // helper cannot hang itself. When a reader is there, the open lets it through and the close
    // gives it end of file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

} // namespace

// Builds one directory entry for each kind of path and runs the reader over the table. A complete
// file is 332 bytes: 272 of record and 60 of font. Those two lengths are the ones accepted, which
// is why the sizes tried lie at and beside both of them.
TEST(SettingsFile, OnlyAMissingFileMeansDefaults) {
    QTemporaryDir dir;
    const std::string d = Latin(dir.path());
    const QByteArray full = Bytes(app::DefaultSheetSettings(), app::DefaultBoxFont());
    namespace fs = std::filesystem;
    fs::create_directory(d + "/folder");
    ASSERT_EQ(mkfifo((d + "/fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (d + "/socket").c_str());
    // The bind is what creates the socket entry in the directory. The descriptor stays open until
    // the end of the test, but nothing listens on it.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The shorter files are true beginnings of a good one, so their length alone can give them
    // away. For 333, left() returns the whole 332 bytes and leftJustified() adds one 'x'.
    for (int size : {0, 100, 271, 272, 331, 333})
        WriteAll(dir.filePath(QString("size%1").arg(size)), full.left(size).leftJustified(size, 'x'));
    WriteAll(dir.filePath("good"), full);
    // The target is relative and is resolved from the link's own folder. The reader is expected to
    // report the path of the target, so the "link" case below ends in "/good".
    fs::create_symlink("good", d + "/link");
    // This link names itself, so following it fails with ELOOP, whose system text the table
    // expects inside the message.
    fs::create_symlink("loop", d + "/loop");
    const struct {
        std::string name;
        app::TSettingsState state;
        std::string message;
    } cases[] = {
        {"missing", app::TSettingsState::Missing, "The settings file \"" + d + "/missing\" does not exist"},
        {"folder", app::TSettingsState::Refused, "\": it is a folder, not a file"},
        {"fifo", app::TSettingsState::Refused, "\": it is a FIFO (named pipe), not a file"},
        {"socket", app::TSettingsState::Refused, "\": it is a socket, not a file"},
        {"/dev/null", app::TSettingsState::Refused,
         "Cannot read the settings file \"/dev/null\": it is a device, not a file"},
        {"size0", app::TSettingsState::Refused, "\": it is not a settings file (0 bytes; a settings file has 332)"},
        {"size100", app::TSettingsState::Refused, "(100 bytes; a settings file has 332)"},
        {"size271", app::TSettingsState::Refused, "(271 bytes; a settings file has 332)"},
        {"size272", app::TSettingsState::Read, ""}, // a record without its font
        {"size331", app::TSettingsState::Refused, "(331 bytes; a settings file has 332)"},
        {"size333", app::TSettingsState::Refused, "(333 bytes; a settings file has 332)"},
        {"loop", app::TSettingsState::Refused, "Too many levels of symbolic links"},
        {"good", app::TSettingsState::Read, ""},
        {"link", app::TSettingsState::Read, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name that begins with a slash is taken as a full path, which lets /dev/null stand in
        // the same table as the entries of the temporary folder.
        const std::string path = c.name[0] == '/' ? c.name : d + "/" + c.name;
        // A reader that waits on the FIFO is released after a while, and fails.
        auto read = std::async(std::launch::async, [&] { return app::ReadSettings(path); });
        // The release has to come before get(), which waits without limit: a reader stuck in
        // open() would otherwise hang the whole run instead of failing one case.
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the reader blocks";
            ReleaseFifo(path);
        }
        const app::TSettingsRead r = read.get();
        EXPECT_EQ(r.state, c.state);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        if (c.state == app::TSettingsState::Read) {
            // The record alone reads with the design font in place of its own.
            EXPECT_EQ(QByteArray(r.bytes.data(), 332), full);
            // The bytes alone cannot tell the two lengths apart, since the design font filled in
            // for the 272-byte file is the font that the full file stores. This flag is what shows
            // the difference.
            EXPECT_EQ(r.fontStored, c.name != "size272");
            EXPECT_EQ(r.stored.record.value, 10);
            EXPECT_EQ(r.path, d + "/" + (c.name == "size272" ? c.name : "good"));
            EXPECT_EQ(app::FontOfLogFont(r.stored.font).Name, "Arial");
        } else if (c.state == app::TSettingsState::Refused) {
            // Searching backwards from position 0 can match at the start only, so this checks how
            // the message begins. A missing file has its own wording and is left out here.
            EXPECT_EQ(r.message.rfind("Cannot read the settings file \"", 0), 0u) << r.message;
        }
    }
    close(sock);
}

// The prefix takes bytes 0 to 23 and the value bytes 24 to 27, so the remaining 304 bytes must
// come through a renumbering untouched. Random contents make a change in those bytes show,
// wherever it falls.
TEST(SettingsFile, ANewNumberingChangesOnlyItsOwnBytes) {
    std::mt19937 random(332);
    for (int round = 0; round < 50; ++round) {
        app::TSettingsBytes bytes{};
        for (char& b : bytes) b = static_cast<char>(random());
        // Lengths run from 0 to 29, so some prefixes are longer than the field: one of 29 letters
        // must be stored as its first 24.
        const std::string prefix(random() % 30, static_cast<char>('A' + round % 26));
        const auto value = static_cast<std::int32_t>(random());
        const app::TSettingsBytes changed = app::WithNumbering(bytes, prefix, value);
        EXPECT_EQ(std::memcmp(changed.data() + 28, bytes.data() + 28, 332 - 28), 0);
        const auto stored = app::DecodeSettings(std::string_view(changed.data(), changed.size()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->record.Prefix(), prefix.substr(0, 24));
        EXPECT_EQ(stored->record.value, value);
        // Decoding and encoding again must give the same bytes even for random contents, so
        // neither direction may tidy up a value or a reserved byte.
        EXPECT_EQ(app::EncodeSettings(stored->record, stored->font), changed);
    }
    // The rounds above decode 332 arbitrary bytes, while one byte fewer or more is refused: the
    // decoder judges the length and not the contents.
    EXPECT_FALSE(app::DecodeSettings(std::string(331, '\0')));
    EXPECT_FALSE(app::DecodeSettings(std::string(333, '\0')));
}

// Replacing a file nobody could read would lose a series no one has seen.
// As root permissions stop nothing, so the save runs as "nobody".
TEST(SettingsFile, AFileThatCannotBeReadIsNotSavedOver) {
    QTemporaryDir dir;
    const std::string d = Latin(dir.path());
    // Qt makes the temporary folder for its owner alone. Opened to everyone, it would let "nobody"
    // create and replace files in it, so the unreadable settings file is what has to stop the
    // save.
    ASSERT_EQ(chmod(d.c_str(), 0777), 0);
    const std::string path = d + "/Vantrel.cfg";
    SheetSettings theirs = app::DefaultSheetSettings();
    theirs.SetPrefix("SHOP-A-");
    theirs.value = 5040;
    const QByteArray series = Bytes(theirs, app::DefaultBoxFont());
    WriteAll(QString::fromStdString(path), series);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Without root the child keeps the same user, who owns the file and could read it under mode
    // 0600. Mode 0 shuts the owner out too.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(path.c_str(), 0), 0); // unreadable to us as well
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Giving up root cannot be undone within a process, so a child does it and the test runner
    // keeps its own rights. The child's result comes back through the pipe.
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        // The order matters: after setuid the process may no longer change its groups, so the
        // groups go first and the user last. Exit code 3 marks a failure here; on Linux the
        // assertion below would print it as status 768, which is 3 times 256.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(3);
        // If StoreLayout returns normally this text is what reaches the parent, so a save that
        // went through fails the comparison with the expected message.
        std::string message = "saved";
        try {
            // The window's save at Exit.
            app::TFileSeries(path).StoreLayout(app::DefaultSheetSettings(), app::LogFontOf(app::DefaultBoxFont()));
        } catch (const std::exception& e) {
            message = e.what();
        }
        // _exit ends the child without running exit handlers or returning into the test runner,
        // which would otherwise go on with the remaining tests in a second process.
        _exit(write(out[1], message.data(), message.size()) < 0 ? 4 : 0);
    }
    // While the parent holds the write end open, the read below cannot see end of file, and a
    // child that died without writing would leave it waiting for ever.
    close(out[1]);
    std::string message(4096, '\0');
    const ssize_t n = read(out[0], message.data(), message.size());
    message.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(message, "Cannot read the settings file \"" + path + "\": Permission denied");
    // Under an ordinary user the file still has mode 0, and ReadAll would return nothing, so
    // reading is allowed again before the contents are compared.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadAll(QString::fromStdString(path)), series);
}

// Each field differs from a plain font, so one that is dropped on the way shows in the final
// comparison. The height is negative to check that its sign survives.
TEST(LogFont, FontsSurviveTheRecord) {
    vcl::TFont f;
    f.Name = "Courier New";
    f.Height = -13;
    f.Bold = true;
    f.Italic = true;
    f.Underline = true;
    f.StrikeOut = true;
    f.Charset = 238;
    f.Pitch = vcl::TFontPitch::fpFixed;
    f.Color = 0x123456;
    const app::LOGFONTA lf = app::LogFontOf(f);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(std::string(lf.lfFaceName), "Courier New");
    vcl::TFont back = app::FontOfLogFont(lf);
    EXPECT_EQ(back.Color, vcl::clBlack); // the colour is not part of the record
    // The colour is put back by hand so that the comparison of whole fonts below tests the
    // remaining fields.
    back.Color = f.Color;
    EXPECT_EQ(back, f);
}

TEST(LogFont, WeightAndFaceNameLimits) {
    app::LOGFONTA lf{};
    // Writing knows one bold weight, 700, but reading has to judge others as well: bold begins at
    // 600, so 599 is still regular.
    for (auto [weight, bold] : {std::pair{400, false}, {599, false}, {600, true}, {900, true}}) {
        lf.lfWeight = weight;
        EXPECT_EQ(app::FontOfLogFont(lf).Bold, bold) << weight;
    }
    // 32 bytes without a terminator: all 32 are the name, nothing beyond is read.
    std::memset(lf.lfFaceName, 'F', sizeof lf.lfFaceName);
    EXPECT_EQ(app::FontOfLogFont(lf).Name, std::string(32, 'F'));
    // A longer name is cut so that the terminator fits.
    vcl::TFont f;
    f.Name = std::string(40, 'G');
    const app::LOGFONTA cut = app::LogFontOf(f);
    EXPECT_EQ(std::string(cut.lfFaceName), std::string(31, 'G'));
}

TEST_F(FormTest, FirstSaveMatchesTheGoldenFile) {
    auto form = NewForm();
    ASSERT_TRUE(form->close());
    const QByteArray written = ReadAll(app::SettingsFileName);
    ASSERT_EQ(written.size(), 332);
    // Beside this source file; the build passes sources by absolute path.
    const QString data = QFileInfo(QString::fromLocal8Bit(__FILE__)).absolutePath() + "/data/defaults.cfg";
    // The stored file pins the layout independently of the encoder. Comparing with EncodeSettings
    // alone would still pass if a field moved, because the expected bytes would move with it.
    const QByteArray golden = ReadAll(data);
    ASSERT_EQ(golden.size(), 332) << data.toStdString();
    // Compared as hex text so that a mismatch is printed as readable digits.
    EXPECT_EQ(written.toHex().toStdString(), golden.toHex().toStdString());
    // The same bytes, field by field.
    EXPECT_EQ(written, Bytes(app::DefaultSheetSettings(), app::DefaultBoxFont()));
    EXPECT_EQ(written[32], 1);  // displayText
    EXPECT_EQ(written[44], 1);  // pageSize A4
    EXPECT_EQ(written[156], 0); // codeFormat Code 128
    // These 114 bytes run from 158 up to 272, where the font begins.
    EXPECT_EQ(written.mid(158, 114), QByteArray(114, '\0'));
    // The face name follows 28 bytes of font data, five 4-byte numbers and eight single bytes, so
    // it starts at 272 + 28 = 300. The sixth byte compared is its terminator.
    EXPECT_EQ(written.mid(300, 6), QByteArray("Arial\0", 6));
}

TEST_F(FormTest, SaveAndRestartRestoresEveryControl) {
    {
        // Reserved bytes come from the file and go back unchanged.
        SheetSettings seeded = app::DefaultSheetSettings();
        // Each reserved stretch gets its own fill, so bytes that were swapped between them or
        // cleared on the way through the window would show.
        std::memset(seeded.reserved33, 0xA5, sizeof seeded.reserved33);
        std::memset(seeded.reserved124, 0x5A, sizeof seeded.reserved124);
        std::memset(seeded.reserved158, 0x3C, sizeof seeded.reserved158);
        WriteAll(app::SettingsFileName, Bytes(seeded, app::DefaultBoxFont()));
    }
    {
        auto form = NewForm();
        const std::pair<const char*, const char*> boxes[] = {{"barcodeText", "lorva-"},
                                                             {"value", "77"},
                                                             {"increment", "-3"},
                                                             {"barHeight", "12"},
                                                             {"pageNo", "2"},
                                                             {"topMargin", "5.5"},
                                                             {"bottomMargin", "6.25"},
                                                             {"leftMargin", "7"},
                                                             {"rightMargin", "8.125"},
                                                             {"cellHeight", "20.5"},
                                                             {"cellWidth", "60"},
                                                             {"col", "3"},
                                                             {"row", "9"}};
        for (const auto& [name, text] : boxes) SetText(*form, name, text);
        // One step up from the default length of 4, which is why the second window must show 5.
        Child<app::TSpinBox>(*form, "length")->stepBy(1);
        Child<QComboBox>(*form, "codeFormat")->setCurrentIndex(2);
        auto* paper = Child<QComboBox>(*form, "pageSize");
        paper->setCurrentIndex(6);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test
        // sends it itself. The page height and width checked after the restart are not typed
        // anywhere; they belong to the chosen paper.
        emit paper->activated(6);
        Child<QCheckBox>(*form, "displayText")->setChecked(false);
        vcl::TFont courier;
        courier.Name = "Courier";
        courier.Height = -15;
        courier.Italic = true;
        courier.Underline = true;
        form->SetBoxFont(courier);
        ASSERT_TRUE(form->close());
    }
    const QByteArray bytes = ReadAll(app::SettingsFileName);
    ASSERT_EQ(bytes.size(), 332);
    EXPECT_EQ(bytes.mid(33, 3), QByteArray(3, '\xA5'));
    EXPECT_EQ(bytes.mid(124, 12), QByteArray(12, '\x5A'));
    EXPECT_EQ(bytes.mid(158, 114), QByteArray(114, '\x3C'));

    auto form = NewForm();
    EXPECT_TRUE(errors.empty());
    // The prefix was typed in small letters but comes back in capitals, because the record holds
    // the upper-cased form for Code 39 and the new window fills its box from the record. The other
    // typed boxes return as entered.
    const std::pair<const char*, const char*> restored[] = {
        {"barcodeText", "LORVA-"}, {"value", "77"},          {"increment", "-3"},    {"barHeight", "12"},
        {"length", "5"},           {"pageHeight", "279.4"},  {"pageWidth", "215.9"}, {"pageNo", "2"},
        {"topMargin", "5.5"},      {"bottomMargin", "6.25"}, {"leftMargin", "7"},    {"rightMargin", "8.125"},
        {"cellHeight", "20.5"},    {"cellWidth", "60"},      {"col", "3"},           {"row", "9"}};
    for (const auto& [name, text] : restored) EXPECT_EQ(Text(*form, name), text) << name;
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->currentText().toStdString(), "Code 39");
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentText().toStdString(), "Letter");
    EXPECT_FALSE(Child<QCheckBox>(*form, "displayText")->isChecked());
    // The restored check box must also reach the barcode itself, not just the control on the
    // window.
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoNone);
    EXPECT_EQ(form->BoxFont().Name, "Courier");
    EXPECT_EQ(form->BoxFont().Height, -15);
    EXPECT_TRUE(form->BoxFont().Italic && form->BoxFont().Underline);
    EXPECT_FALSE(form->BoxFont().Bold);
    // The arrows go on from the stored length.
    Child<app::TSpinBox>(*form, "length")->stepBy(1);
    EXPECT_EQ(Text(*form, "length"), "6");
}

// Entries 2 and 3 of the format list store capitals, and entry 0 keeps the letters as typed.
// Upper-casing follows ISO 8859-1, so byte E9 becomes C9. The last case has 30 characters and
// keeps 24, ending at X.
TEST_F(FormTest, PrefixIsCutAndUpperCasedInTheRecordOnly) {
    auto form = NewForm();
    auto* format = Child<QComboBox>(*form, "codeFormat");
    const struct {
        int format;
        const char* box;
        std::string stored;
    } cases[] = {{2, "code-", "CODE-"},
                 {3, "\xE9t\xE9-", "\xC9T\xC9-"},
                 {0, "code-", "code-"},
                 {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRSTUVWX"}};
    for (const auto& c : cases) {
        format->setCurrentIndex(c.format);
        SetText(*form, "barcodeText", c.box);
        form->CollectSettings();
        // A prefix of 24 characters fills the field and leaves no room for a terminator, so the
        // length is given here instead of reading the field as a C string.
        EXPECT_EQ(std::string(form->Settings().barcodeText, 24).substr(0, c.stored.size()), c.stored) << c.box;
        EXPECT_EQ(form->Settings().Prefix(), c.stored);
        EXPECT_EQ(Child(*form, "barcodeText")->text(), QString::fromLatin1(c.box));
    }
    // A character outside ISO 8859-1 is refused by name, never replaced by
    // a stand-in that a label would carry; the stored prefix stands.
    format->setCurrentIndex(0);
    Child(*form, "barcodeText")->setText(QString::fromUtf8("A\u20ACB"));
    try {
        form->CollectSettings();
        ADD_FAILURE() << "a character outside ISO 8859-1 was accepted";
    } catch (const vcl::EConvertError& e) {
        EXPECT_STREQ(e.what(),
                     "Initial String holds the character U+20AC, which is not in ISO 8859-1: labels cannot carry it");
    }
    // This is the prefix stored by the last case of the table: the refused text left it in place,
    // though the format had already changed to entry 0.
    EXPECT_EQ(form->Settings().Prefix(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    // No symbology chosen: the stored prefix stands.
    format->setCurrentIndex(-1);
    SetText(*form, "barcodeText", "other");
    form->CollectSettings();
    EXPECT_EQ(form->Settings().Prefix(), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

// Only a settings file of its own size (or its record alone, 272 bytes) is
// read: a shorter or longer file is refused by name, the window starts with
// its defaults and never writes over it (closing asks, and here quits
// without saving).
TEST_F(FormTest, FilesOfAnotherSizeAreRefusedAndLeftAlone) {
    SheetSettings mine = app::DefaultSheetSettings();
    mine.SetPrefix("SHOP-A-");
    mine.value = 5040;
    // The cut files still hold SHOP-A- and 5040 in their first 28 bytes, so a window that used
    // part of a refused file would show them in place of its defaults.
    const QByteArray series = Bytes(mine, app::DefaultBoxFont());
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"one byte more than the record", series.left(273)},
                 {"one byte short", series.left(331)},
                 {"empty", QByteArray()},
                 {"one byte more", series + 'x'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        saveFailures.clear();
        WriteAll(app::SettingsFileName, c.bytes);
        auto form = NewForm();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((Dir() + "/Vantrel.cfg\": it is not a settings file (").toStdString() +
                                 std::to_string(c.bytes.size()) + " bytes; a settings file has 332)"),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(Text(*form, "value"), "10");
        EXPECT_EQ(Text(*form, "barcodeText"), "KORVA-");
        EXPECT_EQ(form->BoxFont().Name, "Arial");
        // Its series is not the window's to print from either.
        form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/labels.pdf").toStdString()};
        Child<QPushButton>(*form, "print")->click();
        // The start gave the first error and the print button adds the second, so printing is
        // refused with the same reason as the read and no PDF appears.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[1].find("it is not a settings file"), std::string::npos) << errors[1];
        EXPECT_FALSE(QFile::exists(Dir() + "/labels.pdf"));
        EXPECT_TRUE(form->close());
        // The refusal to save arrives through the question asked on closing, not through the error
        // list.
        ASSERT_EQ(saveFailures.size(), 1u);
        EXPECT_NE(saveFailures[0].find("the window does not write over it"), std::string::npos) << saveFailures[0];
        EXPECT_EQ(ReadAll(app::SettingsFileName), c.bytes);
    }
}

// A settings file is read whatever its values: they are shown as they are.
TEST_F(FormTest, DamagedValuesStillStart) {
    SheetSettings nan = app::DefaultSheetSettings();
    nan.cellHeight = std::numeric_limits<double>::quiet_NaN();
    nan.topMargin = std::numeric_limits<double>::infinity();
    SheetSettings odd = app::DefaultSheetSettings();
    odd.length = 100;
    // 700 is 2BC in hex and needs both bytes of the field at 156 and 157. Cut to its low byte it
    // would become 188.
    odd.codeFormat = 700; // past every symbology of the list
    odd.pageSize = -9;
    odd.displayText = 0;
    odd.value = 5;
    {
        WriteAll(app::SettingsFileName, Bytes(nan, app::DefaultBoxFont()));
        auto form = NewForm();
        // Shown as they are; the first run names the first box that does not convert.
        EXPECT_EQ(Text(*form, "cellHeight"), "NAN");
        EXPECT_EQ(errors, std::vector<std::string>{"Top (mm): 'INF' is not a valid floating point value."});
        EXPECT_TRUE(form->Cell().Bitmap().isNull());
        // Nothing drawn yet, so "Save Barcode" writes nothing.
        bitmapName = Dir() + "/none.bmp";
        Child<QPushButton>(*form, "BitBtn3")->click();
        EXPECT_FALSE(QFile::exists(*bitmapName));
        SetText(*form, "topMargin", "1");
        SetText(*form, "cellHeight", "15");
        EXPECT_TRUE(form->close());
    }
    errors.clear();
    WriteAll(app::SettingsFileName, Bytes(odd, app::DefaultBoxFont()));
    auto form = NewForm();
    EXPECT_EQ(Text(*form, "length"), "100");
    // A number that matches no entry leaves the list without a selection instead of falling back
    // to the first one.
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentIndex(), -1);
    EXPECT_FALSE(Child<QCheckBox>(*form, "displayText")->isChecked());
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoNone);
    // The arrows bring a stray length back into 2..9.
    Child<app::TSpinBox>(*form, "length")->stepBy(-1);
    // The stray 100 counts as 9, the top of the range, and one step down from there gives 8.
    // Limiting the value after the step would turn 99 into 9.
    EXPECT_EQ(Text(*form, "length"), "8");
    EXPECT_TRUE(form->isEnabled());
    SetText(*form, "length", "4");
    EXPECT_TRUE(form->close());
}

// Whatever a file holds, the window starts: a file of another size is
// refused by its message and left as it was, one of the right size is read.
TEST_F(FormTest, RandomBytesNeverStopTheStart) {
    // A fixed seed repeats the same files in each run, so a round that fails can be run again by
    // its number.
    std::mt19937 random(20240613);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // Random lengths from 0 to 399 would seldom hit 332, so every fifth round is given that
        // size and goes past the length check to the values themselves.
        const qsizetype size = round % 5 == 0 ? 332 : static_cast<qsizetype>(random() % 400);
        QByteArray bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        // Keep the grid small so that a round stays quick; every other field is noise.
        if (bytes.size() >= 140) {
            const std::int32_t few = 3;
            std::memcpy(bytes.data() + 120, &few, 4);
            std::memcpy(bytes.data() + 136, &few, 4);
        }
        WriteAll(app::SettingsFileName, bytes);
        errors.clear();
        auto form = NewForm();
        // A file of the right size may still bring one error, from values that do not convert, but
        // not a series of them.
        EXPECT_LE(errors.size(), 1u);
        if (size != 332) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("it is not a settings file"), std::string::npos) << errors[0];
            EXPECT_EQ(Text(*form, "value"), "10");
            EXPECT_TRUE(form->close());
            EXPECT_EQ(ReadAll(app::SettingsFileName), bytes);
        }
    }
}

TEST_F(FormTest, AFifoInPlaceOfTheFileNeitherBlocksTheStartNorIsReplaced) {
    const std::string fifo = Latin(Dir() + "/Vantrel.cfg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Should the start wait on it, this lets it go and the test fails.
    std::atomic<bool> started{false};
    std::thread watchdog([&] {
        // 100 waits of 50 ms make five seconds, more than the four allowed below, so a start that
        // had to be released has already failed the time check.
        for (int i = 0; i < 100 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!started) ReleaseFifo(fifo);
    });
    const auto begun = std::chrono::steady_clock::now();
    auto form = NewForm();
    started = true;
    // The thread uses locals of this test and must end before they do; destroying a thread that
    // was not joined would also terminate the program. The flag is set first, so the wait is one
    // nap at most.
    watchdog.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
    EXPECT_EQ(Text(*form, "value"), "10");
    EXPECT_TRUE(form->close());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("it is a FIFO (named pipe), not a file"), std::string::npos) << errors[0];
    struct stat st {};
    // lstat looks at the entry itself without opening it. Reading the FIFO back to check it would
    // block.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The window closes with its settings unsaved only when the user says so:
// it offers to try again, to save elsewhere or to quit without saving.
TEST_F(FormTest, AFailedSaveAsksAndTheWindowClosesOnlyWhenTold) {
    // A folder stands where the file should be, and it is not empty, so it can neither be replaced
    // by a file nor removed as an empty folder could. A repeated attempt therefore fails again.
    ASSERT_TRUE(QDir(Dir()).mkpath(QString::fromLatin1(app::SettingsFileName) + "/inside"));
    auto form = NewForm();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((Dir() + "/Vantrel.cfg\": it is a folder, not a file").toStdString()), std::string::npos)
        << errors[0];
    EXPECT_EQ(Text(*form, "value"), "10");
    form->show();
    SetText(*form, "value", "77");
    saveFailedAnswers = {{app::TSaveFailedAnswer::Stay, {}}};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    const QString other = Dir() + "/other.cfg";
    // The answers are used in order: the retry meets the same folder and asks again, then the
    // other file is accepted. With the earlier Stay that makes three failures.
    saveFailedAnswers = {{app::TSaveFailedAnswer::Retry, {}}, {app::TSaveFailedAnswer::OtherFile, other}};
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(saveFailures.size(), 3u);
    for (const std::string& message : saveFailures)
        EXPECT_NE(message.find((Dir() + "/Vantrel.cfg").toStdString()), std::string::npos) << message;
    EXPECT_TRUE(QDir(Dir() + "/Vantrel.cfg/inside").exists());
    // The rescued file is read back through the ordinary reader and must hold the typed 77,
    // although this window's start had been refused its own file.
    const app::TSettingsRead saved = app::ReadSettings(Latin(other));
    ASSERT_EQ(saved.state, app::TSettingsState::Read) << saved.message;
    EXPECT_EQ(saved.stored.record.value, 77);
}

TEST_F(FormTest, FailedSaveKeepsThePreviousFile) {
    SheetSettings before = app::DefaultSheetSettings();
    before.value = 4242;
    const QByteArray old = Bytes(before, app::DefaultBoxFont());
    WriteAll(app::SettingsFileName, old);

    auto form = NewForm();
    // The window now differs from the stored 4242, so a save that replaced the file would show in
    // the final comparison.
    SetText(*form, "value", "1");
    // A file-size limit makes the write fail even where permissions do not.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process that exceeds the limit. Once it is ignored, the write
    // fails with EFBIG instead, the "File too large" expected below.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered, to less than the 332 bytes of a settings file; the hard
    // limit stays, so the old value can be set again without special rights.
    tiny.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool closed = form->close();
    // The limit is lifted before the checks, since it covers the whole process and would also cut
    // short the files that they or the test runner write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(closed); // the user chose to quit without saving
    ASSERT_EQ(saveFailures.size(), 1u);
    EXPECT_NE(saveFailures[0].find("Vantrel.cfg\": File too large"), std::string::npos) << saveFailures[0];
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadAll(app::SettingsFileName), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), (QStringList{"Vantrel.cfg", "Vantrel.cfg.lock"}));
}
