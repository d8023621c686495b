// The installed files as a fresh prefix gets them from cmake --install: the
// desktop entry and the AppStream metainfo pass their validators, the man
// page renders every command and option, the icons have their sizes and the
// bash completion completes.
#include "tests/app/cli/CliFixture.h"

#include "app/cli/CommandLine.h"

#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

using clitest::Outcome;
using clitest::RunProgram;

namespace {

// Checks what cmake --install lays down by handing it to the tools that will read it: validators,
// man, bash and Qt's image reader. The fixture installs into a temporary prefix before each test,
// and the tests look only below that prefix, so none depends on another. Outside tools run through
// RunTool, which waits up to a fixed limit and takes an empty environment to mean the system's
// own, so a truly empty one cannot be asked for. The man page and the completion are also held
// against the program's own command tables or the program itself.
Outcome RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    return RunProgram(program, args, QDir::tempPath(), env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env,
                      120000);
}

// GoogleTest builds a new fixture for each test, so every test pays for one install and may change
// its tree freely.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here or below keeps the test body from running, so the tests may assume
        // a complete prefix.
        ASSERT_TRUE(FPrefix.isValid());
        // cmake --install copies what is already built and builds nothing, so the build directory
        // must be up to date; --prefix overrides the configured one.
        const Outcome o = RunTool(QStringLiteral(VANTREL_CMAKE),
                                  {"--install", QStringLiteral(VANTREL_BUILD_DIR), "--prefix", FPrefix.path()});
        ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    }
    // Joins the path to the prefix without looking whether the file exists.
    QString File(const char* path) const { return FPrefix.filePath(QString::fromLatin1(path)); }

    // Removes the whole installed tree when the fixture is destroyed after the test.
    QTemporaryDir FPrefix;
};

TEST_F(Installed, DesktopEntryAndMetainfoValidate) {
    // Hints count too: two main categories are only a hint.
    const Outcome desktop =
        RunTool(QStringLiteral("desktop-file-validate"), {File("share/applications/vantrel.desktop")});
    EXPECT_EQ(desktop.exitCode, 0);
    // A hint leaves the exit code at 0, so only the empty output catches it.
    EXPECT_EQ(desktop.out + desktop.err, "");

    const QString metainfo = File("share/metainfo/org.vantrel.Vantrel.metainfo.xml");
    ASSERT_TRUE(QFile::exists(metainfo));
    // --no-net keeps the result independent of the network, and --strict lets lesser issues than
    // errors fail it too.
    const Outcome alone = RunTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", "--strict", metainfo});
    EXPECT_EQ(alone.exitCode, 0) << alone.out << alone.err;
    // With the desktop entry it launches, in the tree as installed.
    const Outcome tree =
        RunTool(QStringLiteral("appstreamcli"), {"validate-tree", "--no-net", "--strict", FPrefix.path()});
    EXPECT_EQ(tree.exitCode, 0) << tree.out << tree.err;

    // The menu in German too, and the software centre's screenshots are the
    // README's pictures at their sizes.
    const QString entry = QString::fromUtf8(clitest::ReadAll(File("share/applications/vantrel.desktop")));
    for (const char* key : {"Name[de]=", "GenericName[de]=", "Comment[de]="})
        EXPECT_TRUE(entry.contains(QLatin1String(key))) << key;
    const QString info = QString::fromUtf8(clitest::ReadAll(metainfo));
    for (const char* name : {"window.png", "sheet.png"}) {
        // The sizes come from the pictures in the source tree, so replacing one with another size
        // fails here until the metainfo gives the new numbers.
        const QImage picture(QStringLiteral(SOURCE_ROOT "/docs/images/") + QLatin1String(name));
        ASSERT_FALSE(picture.isNull()) << name;
        // The text must match to the letter: width before height, one space between them, and the
        // address straight after the tag.
        EXPECT_TRUE(info.contains(QStringLiteral("width=\"%1\" height=\"%2\">https://vantrel.org/docs/images/%3<")
                                      .arg(picture.width())
                                      .arg(picture.height())
                                      .arg(QLatin1String(name))))
            << name;
    }
}

TEST_F(Installed, ManPageRendersEveryCommandAndOption) {
    const QString page = File("share/man/man1/vantrel.1.gz");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the line breaks the same in every terminal; the synopsis check below
    // counts lines.
    env.insert("MANWIDTH", "80");
    // -l reads the page as a local file instead of searching the manual path, and -P cat keeps a
    // pager from waiting for keys.
    const Outcome man = RunTool(QStringLiteral("man"), {"--warnings", "-P", "cat", "-l", page}, env);
    ASSERT_EQ(man.exitCode, 0) << man.err;
    EXPECT_EQ(man.err, "") << "groff warnings";
    // The name line as apropos and whatis read it.
    const Outcome lexgrog = RunTool(QStringLiteral("lexgrog"), {page});
    EXPECT_EQ(lexgrog.exitCode, 0) << lexgrog.out << lexgrog.err;
    EXPECT_NE(lexgrog.out.find("\"vantrel - print sheets of barcode labels"), std::string::npos) << lexgrog.out;

    const QStringList lines = QString::fromStdString(man.out).split('\n');
    // Gives a section's lines trimmed and without the blank ones. A missing heading gives index
    // -1, the loop never starts and the empty list fails the heading check below.
    const auto section = [&](const QString& heading) {
        const qsizetype start = lines.indexOf(heading);
        QStringList body;
        // Its lines are indented; the next heading is not.
        for (qsizetype i = start + 1; start >= 0 && i < lines.size(); ++i) {
            // A blank line between paragraphs does not end the section, only text in the first
            // column does.
            if (!lines[i].isEmpty() && !lines[i].startsWith(QLatin1Char(' '))) break;
            if (!lines[i].trimmed().isEmpty()) body << lines[i].trimmed();
        }
        return body;
    };
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"})
        EXPECT_FALSE(section(QLatin1String(heading)).isEmpty()) << heading;
    // One line a command in the synopsis, each described after it.
    const QStringList synopsis = section(QStringLiteral("SYNOPSIS"));
    // Joined by spaces so that a command's name broken over two lines is still found.
    const QString description = section(QStringLiteral("DESCRIPTION")).join(' ');
    for (const app::cli::TCommand& command : app::cli::Commands()) {
        const QString name = QStringLiteral("vantrel ") + QLatin1String(command.name.data(), command.name.size());
        // The space after the name keeps a longer command from counting, and it also means
        // something must follow the name, as the lines are trimmed. A line with two spaces in a
        // row is not counted.
        EXPECT_EQ(std::count_if(synopsis.begin(), synopsis.end(),
                                [&](const QString& l) { return l.startsWith(name + ' ') && !l.contains("  "); }),
                  1)
            << name.toStdString() << "\n"
            << synopsis.join('\n').toStdString();
        EXPECT_TRUE(description.contains(name)) << name.toStdString();
    }
    // A backslash in the rendered page would be roff escaping that reached the reader.
    for (const QString& line : section(QStringLiteral("FILES")) + section(QStringLiteral("ENVIRONMENT")))
        EXPECT_FALSE(line.contains(QLatin1Char('\\'))) << line.toStdString();
    // The list compares whole lines, so each name must stand alone on its line: Vantrel.cfg.lock
    // does not pass for Vantrel.cfg.
    for (const char* file :
         {"Vantrel.cfg", "Vantrel.cfg.lock", "Vantrel.cfg.journal", "~/.config/vantrel/vantrel.conf"})
        EXPECT_TRUE(section(QStringLiteral("FILES")).contains(QLatin1String(file))) << file;

    // man marks line-end hyphenation and may shift spacing: compare words.
    const QString text = QString::fromStdString(man.out).simplified();
    // Searches the whole page, not one section, and goes on after a miss so that one run names
    // every missing option.
    auto expectListed = [&](std::span<const app::cli::OptionSpec> options) {
        for (const app::cli::OptionSpec& o : options)
            EXPECT_TRUE(text.contains(QString::fromLatin1(o.name.data(), qsizetype(o.name.size())))) << o.name;
    };
    expectListed(app::cli::TopLevelOptions());
    for (const app::cli::TCommand& command : app::cli::Commands()) {
        SCOPED_TRACE(std::string(command.name));
        // A command may have no option table, so the pointer is tested before the call.
        if (command.options) expectListed(command.options());
    }
    // Column gaps and line breaks have become single spaces in the simplified text, hence one
    // space before the description.
    EXPECT_TRUE(text.contains(QStringLiteral("-q, --quiet no progress and no summary on stderr")));
    // Help texts are plain: no mnemonic of the window's buttons.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\"\\s]&[A-Za-z]")))) << "a mnemonic ampersand";
}

TEST_F(Installed, IconsAtEverySizeBesideTheSvg) {
    EXPECT_TRUE(QFile::exists(File("share/icons/hicolor/scalable/apps/vantrel.svg")));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // Both places of %1 take the same number, so 16 gives 16x16.
        const QImage icon(FPrefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/vantrel.png").arg(size)));
        // Stops the test, since the pixel reads below need a loaded image.
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // Drawn, not blank: the corner is clear and the middle is not.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        // Size 16 reads pixel 8,8, within 0 to 15.
        EXPECT_GT(qAlpha(icon.pixel(size / 2, size / 2)), 0);
    }
}

TEST_F(Installed, BashCompletionOffersCommandsOptionsAndNames) {
    const QString script = File("share/bash-completion/completions/vantrel");
    // Completes the words given, the last one under the cursor.
    auto complete = [&](const QString& words) {
        // Does bash's part by hand: "vantrel print --she" makes three words and COMP_CWORD 2. A
        // trailing '' is an empty word, as after typing a space.
        const QString program = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                               "_vantrel; printf '%s\\n' \"${COMPREPLY[@]}\"")
                                    .arg(script, words);
        const Outcome o = RunTool(QStringLiteral("bash"), {"-c", program});
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(o.exitCode, 0) << o.err;
        // printf writes one newline even for an empty COMPREPLY; skipping empty parts turns that
        // into an empty list.
        return QString::fromStdString(o.out).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(complete("vantrel ''"), (QStringList{"print", "symbol", "templates", "calibrate", "journal"}));
    EXPECT_EQ(complete("vantrel --u"), QStringList{"--user-series"});
    EXPECT_EQ(complete("vantrel print --she"), QStringList{"--sheets"});
    EXPECT_EQ(complete("vantrel print --format co"),
              (QStringList{"Code128", "Code39", "Code93", "Code39Extended", "Code128A", "Code128C", "Code93Extended",
                           "Codabar"}));
    // Bash splits words at the equals sign by default, so --paper=le reaches the function as three
    // words.
    EXPECT_EQ(complete("vantrel print --paper = le"), (QStringList{"Letter", "Legal"}));
    EXPECT_EQ(complete("vantrel symbol --type upc"),
              (QStringList{"UPC-A", "UPC-E0", "UPC-E", "UPC-E1", "UPCSupp2", "UPCSupp5"}));
    EXPECT_EQ(complete("vantrel symbol --file-type ''"), (QStringList{"bmp", "png", "svg", "pdf"}));
    EXPECT_EQ(complete("vantrel print --sheets ''"), QStringList{});
    // Template names, from the program itself, quoted for the shell.
    const QString program = QStringLiteral(VANTREL_BINARY);
    // The single quotes keep the backslash in the word, just as a user would have typed it.
    EXPECT_EQ(complete("'" + program + "' print --template 'avery\\ l765'"),
              (QStringList{"Avery\\ L7651", "Avery\\ L7654"}));
    EXPECT_EQ(complete("'" + program + "' print --template = 'Online\\ Labels\\ OL320\\ '"),
              (QStringList{"Online\\ Labels\\ OL320\\ \\(rectangle\\)", "Online\\ Labels\\ OL320\\ \\(round\\)"}));
    EXPECT_EQ(complete("'" + program + "' print --template 'Avery 5931-D'"), QStringList{}); // a CD: it cannot print
    // A lower bound, so added templates do not break it.
    EXPECT_GT(complete("'" + program + "' print --template ''").size(), 1500);
    // What it offers, the command takes.
    QTemporaryDir dir;
    for (const QString& name : complete("vantrel symbol --type ''")) {
        const Outcome o =
            clitest::RunVantrel({"symbol", "--type", name, "--text", "12", "-o", "x.png"}, dir.path(), 30000);
        // Exit code 2 is the usage error. Other failures are let through, as "12" need not suit
        // every type.
        EXPECT_NE(o.exitCode, 2) << name.toStdString() << ": " << o.err;
    }
}

} // namespace
