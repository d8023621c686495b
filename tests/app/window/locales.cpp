// The window and the command line under real locales, made with localedef:
// decimals in the locale's form in the boxes and converted back, a print
// the same bytes as the English one, options with a point and messages that
// quote them as given.
#include "tests/support/Locales.h"
#include "app/runs/LabelDesign.h"
#include "app/settings/SettingsFile.h"
#include "tests/app/cli/CliFixture.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/ZxingDecode.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace clitest;

namespace {

struct TWindowRun {
    std::vector<std::string> errors; // error boxes and questions
    std::map<std::string, std::string> boxes;
    QByteArray pdf;
    QByteArray settings;
};

QProcessEnvironment InLocale(const QString& locale, const QString& home) {
    return Environment({{"LOCPATH", QString::fromStdString(testsupport::PrivateLocales())},
                        {"LC_ALL", locale},
                        {"LANG", locale},
                        {"HOME", home},
                        {"XDG_CONFIG_HOME", home + "/.config"},
                        {"SOURCE_DATE_EPOCH", "1700000000"}},
                       {"LANGUAGE", "LC_NUMERIC", "LC_MESSAGES"});
}

// The window started on a fresh folder's settings, a template picked when
// given, one print into a PDF file, and Exit.
TWindowRun RunWindowIn(const QString& locale, const QStringList& steps) {
    QTemporaryDir dir;
    TWindowRun run;
    const Outcome o =
        RunProgram(QStringLiteral(WINDOW_LOCALE_HELPER),
                   QStringList{dir.filePath("Vantrel.cfg")} << steps << "--print" << dir.filePath("labels.pdf"),
                   dir.path(), InLocale(locale, dir.path()), 120000);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("box ", 0) == 0) {
            const auto colon = line.find(": ");
            run.boxes[line.substr(4, colon - 4)] = line.substr(colon + 2);
        } else {
            run.errors.push_back(line);
        }
    }
    run.pdf = ReadAll(dir.filePath("labels.pdf"));
    run.settings = ReadAll(dir.filePath("Vantrel.cfg"));
    return run;
}

TEST(Locales, TheWindowShowsAndReadsDecimalsInEachLocaleAndPrintsAsInEnglish) {
    for (const QStringList& steps : {QStringList{}, QStringList{"--template", "Avery L7651"}}) {
        SCOPED_TRACE(steps.join(' ').toStdString());
        const TWindowRun english = RunWindowIn("C.UTF-8", steps);
        ASSERT_TRUE(english.errors.empty()) << english.errors.front();
        ASSERT_FALSE(english.pdf.isEmpty());
        EXPECT_EQ(english.boxes.at("topMargin"), steps.isEmpty() ? "15.15" : "10.9");
        for (const char* locale : {"de_DE.UTF-8", "de_DE.ISO-8859-1", "fr_FR.UTF-8"}) {
            SCOPED_TRACE(locale);
            const TWindowRun run = RunWindowIn(locale, steps);
            EXPECT_TRUE(run.errors.empty()) << run.errors.front();
            for (const auto& [name, text] : english.boxes) {
                std::string local = text;
                std::replace(local.begin(), local.end(), '.', ',');
                EXPECT_EQ(run.boxes.at(name), local) << name;
            }
            EXPECT_TRUE(run.pdf == english.pdf) << "the print differs from the English one";
            EXPECT_TRUE(run.settings == english.settings) << "the settings file differs from the English one";
        }
    }
}

TEST(Locales, TheCommandLineTakesAPointAndSaysItsNumbersWithOne) {
    // Each on a series of its own: the same serials, printed once in each.
    QTemporaryDir dir, en, de;
    // No left margin: the first column's quiet zone lies off the paper, a warning.
    const QStringList print = {"print", "--margins", "15.5,0", "--cell-width", "47.3", "--pdf", "labels.pdf"};
    const Outcome english = RunVantrel(print, en.path(), InLocale("C.UTF-8", en.path()));
    ASSERT_EQ(english.exitCode, 0) << english.err;
    const Outcome german = RunVantrel(print, de.path(), InLocale("de_DE.UTF-8", de.path()));
    ASSERT_EQ(german.exitCode, 0) << german.err;
    EXPECT_TRUE(ReadAll(en.filePath("labels.pdf")) == ReadAll(de.filePath("labels.pdf")));
    // The quiet-zone warning's millimetres, as an option would take them.
    EXPECT_NE(german.err.find(" mm"), std::string::npos) << german.err;
    EXPECT_EQ(german.err.find(",5 mm"), std::string::npos) << german.err;
    const Outcome refused =
        RunVantrel({"print", "--cell-width", "47,3", "--dry-run"}, dir.path(), InLocale("de_DE.UTF-8", dir.path()));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("'47,3'"), std::string::npos) << refused.err;
}

// A terminal in ISO 8859-1: its arguments carry their letters, and what the
// program says comes back in the same encoding, a label's text and a
// translated message alike.
TEST(Locales, ALatin1TerminalsArgumentsAndMessagesAreInItsEncoding) {
    QTemporaryDir dir;
    const QProcessEnvironment latin1 = InLocale("de_DE.ISO-8859-1", dir.path());
    // The prefix's bytes as the terminal gives them: Qt would pass UTF-8.
    auto run = [&](const QString& format) {
        return RunProgram(QStringLiteral("/bin/sh"),
                          {"-c", "exec \"$0\" print --format \"$1\" --prefix \"$(printf 'Gr\\366\\337e-')\" --dry-run",
                           QStringLiteral(VANTREL_BINARY), format},
                          dir.path(), latin1, 120000);
    };
    const Outcome qr = run("QR Code");
    ASSERT_EQ(qr.exitCode, 0) << qr.err;
    EXPECT_NE(qr.out.find("first: Gr\xf6\xdf"
                          "e-0010"),
              std::string::npos)
        << qr.out;
    const Outcome code128 = run("Code 128");
    EXPECT_EQ(code128.exitCode, 1);
    EXPECT_NE(code128.err.find("'\xf6', '\xdf' of \"Gr\xf6\xdf"
                               "e-0010\""),
              std::string::npos)
        << code128.err;
    EXPECT_NE(code128.err.find("es wird nichts gedruckt"), std::string::npos) << code128.err;
    EXPECT_EQ(code128.err.find("\xc3"), std::string::npos) << "UTF-8 in an ISO 8859-1 terminal";
}

// A mistyped argument is quoted back as the terminal typed it: its letters
// in the terminal's encoding, not as question marks.
TEST(Locales, ALatin1TerminalsMistypedArgumentComesBackAsTyped) {
    QTemporaryDir dir;
    const QProcessEnvironment latin1 = InLocale("de_DE.ISO-8859-1", dir.path());
    const struct {
        const char* argument; // with \366\337 for printf
        const char* said;
    } cases[] = {
        {"--paper=Gr\\366\\337e", "--paper: 'Gr\xf6\xdf"
                                  "e'"},
        {"--Gr\\366\\337e", "'--Gr\xf6\xdf"
                            "e'"},
        {"--sheets=\\366", "--sheets: '\xf6'"},
        {"Gr\\366\\337e", "'Gr\xf6\xdf"
                          "e'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const Outcome o = RunProgram(QStringLiteral("/bin/sh"),
                                     {"-c", "exec \"$0\" print --dry-run \"$(printf -- \"$1\")\"",
                                      QStringLiteral(VANTREL_BINARY), QString::fromLatin1(c.argument)},
                                     dir.path(), latin1, 120000);
        EXPECT_EQ(o.exitCode, 2) << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    }
}

// A refusal that quotes a folder's name with letters beyond ASCII: the
// window shows them as they are, and the command line writes them in the
// terminal's encoding, beside the translation's own letters.
TEST(Locales, ARefusalQuotesAFolderNameAsItIs) {
    const app::TSettingsBytes bytes = app::EncodeSettings(app::DefaultSheetSettings(), app::DefaultBoxFont());
    const QByteArray record(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The folder's name in the locale's encoding, the settings file in it
    // with a second name, which a series refuses.
    auto prepare = [&](const QTemporaryDir& dir, const std::string& folder) {
        const std::string path = dir.path().toStdString() + "/" + folder;
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
        // By its bytes: Qt takes file names as UTF-8.
        std::ofstream(path + "/Vantrel.cfg", std::ios::binary).write(record.constData(), record.size());
        EXPECT_EQ(::link((path + "/Vantrel.cfg").c_str(), (path + "/other.cfg").c_str()), 0);
    };
    {
        QTemporaryDir dir;
        prepare(dir, "Gr\xC3\xB6\xC3\x9F"
                     "e");
        const QString folder = dir.filePath(QStringLiteral("Gr\u00F6\u00DFe"));
        const Outcome window = RunProgram(QStringLiteral(WINDOW_LOCALE_HELPER),
                                          {folder + "/Vantrel.cfg", "--print", dir.filePath("labels.pdf")}, dir.path(),
                                          InLocale("de_DE.UTF-8", dir.path()), 120000);
        EXPECT_EQ(window.exitCode, 0) << window.err;
        const QString said = QString::fromUtf8(window.out);
        EXPECT_TRUE(said.contains(QStringLiteral("\"%1/Vantrel.cfg\" hat 2 Namen").arg(folder))) << window.out;
        EXPECT_TRUE(said.contains(QStringLiteral("gef\u00FChrt"))) << window.out;
        EXPECT_FALSE(said.contains(QChar::ReplacementCharacter)) << window.out;
    }
    const struct {
        const char* locale;
        std::string folder, led; // in the locale's encoding ("geführt")
    } cases[] = {{"de_DE.UTF-8",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e",
                  "gef\xC3\xBChrt"},
                 {"de_DE.ISO-8859-1",
                  "Gr\xF6\xDF"
                  "e",
                  "gef\xFChrt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QTemporaryDir dir;
        prepare(dir, c.folder);
        // Into the folder by its bytes, written as printf's escapes: QProcess would pass UTF-8.
        QString escaped;
        for (const char b : c.folder) escaped += QString::asprintf("\\%03o", static_cast<unsigned char>(b));
        const Outcome o = RunProgram(QStringLiteral("/bin/sh"),
                                     {"-c", "cd \"$(printf \"$1\")\" && exec \"$0\" print --pdf labels.pdf",
                                      QStringLiteral(VANTREL_BINARY), escaped},
                                     dir.path(), InLocale(c.locale, dir.path()), 120000);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_NE(o.err.find("/" + c.folder + "/Vantrel.cfg\" hat 2 Namen"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.led), std::string::npos) << o.err;
        // Qt takes file names as UTF-8 and cannot remove this one.
        std::filesystem::remove_all(dir.path().toStdString() + "/" + c.folder);
    }
}

// A label text with letters of ISO 8859-1 beyond ASCII, from the settings
// file: the window and the command line print the same bars and captions,
// and both keep the prefix in the file as its ISO 8859-1 bytes.
TEST(Locales, APrefixOfLatin1LettersPrintsAlikeFromTheWindowAndTheCommandLine) {
    app::SheetSettings record = app::DefaultSheetSettings();
    record.SetPrefix("Gr\xF6\xDF"
                     "e-");
    record.codeFormat = static_cast<std::int16_t>(app::FormatOfName("QR Code").value());
    const app::TSettingsBytes bytes = app::EncodeSettings(record, app::DefaultBoxFont());
    const QByteArray file(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string prefix = "Gr\xC3\xB6\xC3\x9F"
                               "e-"; // UTF-8, as the tools give it back
    const std::string first = prefix + "0010";
    QTemporaryDir window, command;
    WriteFile(window.filePath("Vantrel.cfg"), file);
    WriteFile(command.filePath("Vantrel.cfg"), file);
    const Outcome w = RunProgram(QStringLiteral(WINDOW_LOCALE_HELPER),
                                 {window.filePath("Vantrel.cfg"), "--print", window.filePath("labels.pdf")},
                                 window.path(), InLocale("de_DE.UTF-8", window.path()), 120000);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out.find("error: "), std::string::npos) << w.out;
    const Outcome c =
        RunVantrel({"print", "--pdf", "labels.pdf"}, command.path(), InLocale("de_DE.UTF-8", command.path()));
    ASSERT_EQ(c.exitCode, 0) << c.err;
    for (const QTemporaryDir* dir : {&window, &command}) {
        const QString pdf = dir->filePath("labels.pdf");
        SCOPED_TRACE(pdf.toStdString());
        const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {pdf, "-"});
        EXPECT_NE(text.out.find(first), std::string::npos) << text.out;
        const std::vector<QImage> pages = RasterisePdf(pdf, 300);
        ASSERT_FALSE(pages.empty());
        // zxing reads QR Code's bytes as ISO 8859-1, as the symbol says; zbar guesses.
        std::vector<std::string> decoded;
        for (const testsupport::ZxingDecoded& d : testsupport::ZxingDecodeImage(pages[0])) decoded.push_back(d.text);
        EXPECT_FALSE(decoded.empty());
        for (const std::string& d : decoded) EXPECT_EQ(d.rfind(prefix, 0), 0u) << d;
        EXPECT_TRUE(ReadAll(dir->filePath("Vantrel.cfg"))
                        .startsWith("Gr\xF6\xDF"
                                    "e-"));
    }
}
} // namespace

namespace {

// Files the window itself or the first version saved, each started in the
// window and closed with Exit without touching anything: the file stays as
// it was, and the command line still prints from it.
TEST(StoredFiles, TheWindowWritesBackOnlyWhatTheUserChanged) {
    auto file = [](auto change, std::size_t size = app::SettingsFileSize) {
        app::SheetSettings record = app::DefaultSheetSettings();
        vcl::TFont font = app::DefaultBoxFont();
        change(record, font);
        const app::TSettingsBytes bytes = app::EncodeSettings(record, font);
        return QByteArray(bytes.data(), static_cast<qsizetype>(size));
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* firstLabel; // of the print from it
        QStringList print = {"print", "--dry-run"};
    } cases[] = {
        {"an empty prefix with Code 128 C", file([](app::SheetSettings& s, vcl::TFont&) {
             s.SetPrefix("");
             s.length = 6;
             s.codeFormat = static_cast<std::int16_t>(app::FormatOfName("Code 128 C").value());
         }),
         "000010"},
        {"no symbology (EAN-13, as the first version)",
         file([](app::SheetSettings& s, vcl::TFont&) {
             s.SetPrefix("400638");
             s.value = 12; // its check digit
             s.length = 6;
             s.codeFormat = -1;
         }),
         "400638000012",
         // Each serial of EAN-13 needs its own check digit: one label.
         {"print", "--dry-run", "--rows", "1", "--cols", "1"}},
        {"a record without its font",
         file([](app::SheetSettings& s, vcl::TFont&) { s.SetPrefix("SHORT-"); }, sizeof(app::SheetSettings)),
         "SHORT-0010"},
        {"a font of the user's", file([](app::SheetSettings&, vcl::TFont& f) {
             f.Name = "Liberation Serif";
             f.Height = -16;
             f.Bold = true;
             f.Italic = true;
         }),
         "KORVA-0010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Vantrel.cfg");
        WriteFile(path, c.bytes);
        const Outcome window = RunProgram(QStringLiteral(WINDOW_LOCALE_HELPER), {path}, dir.path(),
                                          InLocale("C.UTF-8", dir.path()), 120000);
        EXPECT_EQ(window.exitCode, 0) << window.err;
        EXPECT_EQ(window.out.find("error: "), std::string::npos) << window.out;
        EXPECT_EQ(window.out.find("ask: "), std::string::npos) << window.out;
        EXPECT_TRUE(ReadAll(path) == c.bytes) << "the window changed the file";
        const Outcome print = RunVantrel(c.print, dir.path(), InLocale("C.UTF-8", dir.path()));
        EXPECT_EQ(print.exitCode, 0) << print.err;
        EXPECT_NE(print.out.find(std::string("first: ") + c.firstLabel), std::string::npos) << print.out;
    }
}

} // namespace
