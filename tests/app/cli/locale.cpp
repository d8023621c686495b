// The command line under the user's locale: messages in German where the
// locale asks for it, the fixed texts and the help English in every locale.
#include "tests/app/cli/CliFixture.h"

#include "app/series/SeriesPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

using clitest::Environment;
using clitest::RunVantrel;

namespace {

// The test's environment with only the locale variables given.
QProcessEnvironment Locale(const std::vector<std::pair<QString, QString>>& set) {
    QProcessEnvironment env = Environment({}, {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"});
    for (const auto& [name, value] : set) env.insert(name, value);
    return env;
}

const std::vector<std::pair<QString, QString>> German = {{"LANG", "de_DE.UTF-8"}};
const std::vector<std::pair<QString, QString>> English = {{"LANG", "C.UTF-8"}};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(Locale, LangLcAllAndLcMessagesChooseTheLanguage) {
    QTemporaryDir dir;
    const struct {
        std::vector<std::pair<QString, QString>> env;
        const char* said;
    } cases[] = {
        {German, "vantrel: unbekannte Option '--bogus'"},
        {{{"LC_ALL", "de_DE.UTF-8"}}, "vantrel: unbekannte Option '--bogus'"},
        {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "vantrel: unbekannte Option '--bogus'"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, "vantrel: unknown option '--bogus'"},
        // No translation: English, and not a word more on standard error.
        {{{"LANG", "fr_FR.UTF-8"}}, "vantrel: unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const clitest::Outcome o = RunVantrel({"print", "--bogus"}, dir.path(), Locale(c.env));
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(FirstLine(o.err), c.said);
        // The usage line after it is the help's, English.
        EXPECT_EQ(o.err.substr(o.err.find('\n') + 1).rfind("Usage: vantrel print ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;
    }
}

TEST(Locale, GermanMessagesAndTheFixedTextsBesideThem) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        // In the locale's encoding: "größer" in UTF-8.
        {{"print", "--cell-width", "0", "--dry-run"},
         "vantrel: --cell-width muss gr\xC3\xB6\xC3\x9F"
         "er als 0 sein"},
        {{"symbol", "--type", "code128b", "--text", "A"}, "vantrel: geben Sie entweder -o DATEI oder --pattern an"},
        // The conversion error's words are fixed; only the option names it.
        {{"print", "--value", "x", "--dry-run"}, "vantrel: --value: 'x' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const clitest::Outcome o = RunVantrel(c.args, dir.path(), Locale(German));
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(FirstLine(o.err), c.said);
    }
}

TEST(Locale, TheHelpStaysEnglish) {
    QTemporaryDir dir;
    for (const QStringList& args :
         {QStringList{"--help"}, QStringList{"print", "--help"}, QStringList{"journal", "--help"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const clitest::Outcome english = RunVantrel(args, dir.path(), Locale(English));
        const clitest::Outcome german = RunVantrel(args, dir.path(), Locale(German));
        EXPECT_EQ(german.exitCode, 0);
        EXPECT_FALSE(english.out.empty());
        EXPECT_EQ(german.out, english.out);
        EXPECT_EQ(german.err, "");
    }
}

// A whole run: the summary and the next label in German, the labels' own
// texts as they are.
TEST(Locale, ARunSaysWhatItPrintedInGerman) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--settings", "new.cfg", "--new-series", "--pdf", "out.pdf"}, dir.path(), Locale(German));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("72 Etiketten, KORVA-0010 bis KORVA-0081, auf 1 Bogen an out.pdf, gezeichnet f\xC3\xBC"
                         "r 600 dpi\n"
                         "n\xC3\xA4"
                         "chstes Etikett KORVA-0082, gespeichert in "),
              std::string::npos)
        << o.err;
    // A roll's labels, one a page, are counted as labels.
    const clitest::Outcome roll = RunVantrel({"print", "--settings", "new.cfg", "--template", "Dymo 99010", "--labels",
                                              "2", "--dpi", "300", "--pdf", "roll.pdf"},
                                             dir.path(), Locale(German));
    ASSERT_EQ(roll.exitCode, 0) << roll.err;
    EXPECT_NE(roll.err.find("2 Etiketten, KORVA-0082 bis KORVA-0083 an roll.pdf\n"), std::string::npos) << roll.err;
}

// The settings file's and the series store's messages follow the locale
// too, in its encoding: the path's own bytes and the translation's umlauts
// as UTF-8; under C.UTF-8 the English is unchanged.
TEST(Locale, TheSettingsFilesMessagesInGermanWithTheirPaths) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                          "e"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string typo = (folder + "/Vantrle.cfg").toStdString();
    const std::string list = (folder + "/Liste.txt").toStdString();
    const struct {
        QStringList options;
        std::string german, english;
    } cases[] = {
        // Named without --new-series: a typing error is not a new series.
        {{"--settings", QString::fromStdString(typo)},
         "vantrel: Die Einstellungsdatei \"" + typo + "\" existiert nicht (--new-series beginnt darin eine neue Serie)",
         "vantrel: The settings file \"" + typo + "\" does not exist (--new-series starts a new series in it)"},
        {{"--settings", "/dev/null"},
         "vantrel: Kann die Einstellungsdatei \"/dev/null\" nicht lesen: Es ist ein Ger\xC3\xA4t, keine Datei",
         "vantrel: Cannot read the settings file \"/dev/null\": it is a device, not a file"},
        // A file error of the list: in the locale's encoding, as the others,
        // ended by the system's reason in the system's language.
        {{"--new-series", "--settings", "new.cfg", "--data", QString::fromStdString(list)},
         "vantrel: Die Liste \"" + list +
             "\" kann nicht ge\xC3\xB6"
             "ffnet werden: ",
         "vantrel: Cannot open the list \"" + list + "\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        for (const auto& [env, said] : {std::pair{German, c.german}, std::pair{English, c.english}}) {
            const clitest::Outcome o =
                RunVantrel(QStringList{"print"} + c.options + QStringList{"--pdf", "out.pdf"}, dir.path(), Locale(env));
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_EQ(o.err.substr(0, said.size()), said);
            EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err; // one line
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
}

// The window's and the messages' warning is the series' own in English.
TEST(Locale, TheCourseWarningIsTheSeriesOwnUntranslated) {
    for (const std::int32_t increment : {1, 0, -1, -25})
        EXPECT_EQ(app::CourseWarningText(increment).toStdString(), app::CourseWarning(increment)) << increment;
}

} // namespace
