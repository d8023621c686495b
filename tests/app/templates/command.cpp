// vantrel templates, run as a child process with its XDG folders pointed at
// a temporary tree: the installed database, the user's own templates, and
// none at all.
#include "tests/app/cli/CliFixture.h"

#include <QFile>
#include <QStandardPaths>

#include <sstream>

using clitest::RunVantrel;

namespace {

// std::getline drops the newline and yields nothing after the last one, so "a\nb\n" gives two
// entries and empty output gives none. The line counts checked below depend on that. A blank line
// in the middle is kept as an empty string.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The columns of a listing line, split at runs of two or more blanks.
std::vector<std::string> Columns(const std::string& line) {
    // A single blank stays inside its column: "Avery L7651  38.1 x 21.2 mm" gives two columns, not
    // six.
    std::vector<std::string> columns;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find("  ", at);
        // For the last column end is npos, and npos - at is more than the line has left, so substr
        // takes the rest.
        columns.push_back(line.substr(at, end - at));
        if (end == std::string::npos) break;
        // When the line ends in blanks this sets at to npos, which ends the loop without adding an
        // empty column.
        at = line.find_first_not_of(' ', end);
    }
    return columns;
}

// InstallDatabase calls this after SetUp has pointed the XDG variables at the temporary tree, so
// the standard locations lead there and the appended /usr/share is what can still find the
// package. A folder counts once it holds paper-sizes.xml; an empty result means none does.
QString InstalledFolder() {
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dirs << QStringLiteral("/usr/share");
    for (const QString& dir : dirs) {
        const QString folder = dir + QStringLiteral("/libglabels-3.0/templates");
        if (QFile::exists(folder + QStringLiteral("/paper-sizes.xml"))) return folder;
    }
    return {};
}

// Each test gets its own temporary tree with an empty user folder and no database. A test adds
// what it needs with InstallDatabase and WriteUserFile, and must do so before Run, since the
// command reads the folders when it starts.
class TemplatesCommand : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FRoot.isValid());
        // The child reads only what the test puts here.
        qputenv("XDG_DATA_HOME", FRoot.filePath("home-data").toUtf8());
        qputenv("XDG_DATA_DIRS", FRoot.filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", FRoot.filePath("config").toUtf8());
        QDir().mkpath(FRoot.filePath("config/libglabels/templates"));
        // The templates folder below this one is left out on purpose: InstallDatabase creates a
        // link of that name, and QFile::link fails if the name is taken. Without the link the
        // command finds no database.
        QDir().mkpath(FRoot.filePath("share/libglabels-3.0"));
    }

    // Links the installed folder into the tree instead of copying it. The helper returns void
    // because the ASSERT_ macros need that.
    void InstallDatabase() {
        const QString installed = InstalledFolder();
        ASSERT_FALSE(installed.isEmpty()) << "glabels-data is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(QFile::link(installed, FRoot.filePath("share/libglabels-3.0/templates")));
    }

    // Relies on SetUp having made the folder, as QFile::open does not create directories. The file
    // is closed when the function returns, so its content is on disk before a later Run.
    void WriteUserFile(const QString& name, const QByteArray& content) {
        QFile file(FRoot.filePath("config/libglabels/templates/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    clitest::Outcome Run(const QStringList& args) { return RunVantrel(QStringList{"templates"} + args, FRoot.path()); }

    QTemporaryDir FRoot;
};

// The grid fits A4: the fifth column ends at 5 + 4 * 40 + 40 = 205 mm of 210, and the twentieth
// row at 10 + 19 * 13.5 + 12.5 = 279 mm of 297.
const QByteArray kUserFile = "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
                             "  <Template brand=\"Acme\" part=\"Shelf-40\" size=\"A4\" _description=\"Shelf edge\">\n"
                             "    <Label-rectangle id=\"0\" width=\"40mm\" height=\"12.5mm\">\n"
                             "      <Layout nx=\"5\" ny=\"20\" x0=\"5mm\" y0=\"10mm\" dx=\"40mm\" dy=\"13.5mm\"/>\n"
                             "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n";

} // namespace

TEST_F(TemplatesCommand, SearchListsTheMatchingSheets) {
    InstallDatabase();
    struct {
        QStringList args;
        // Name, label size, grid, paper and description, in the order the command prints them.
        // Only the best match is given in full; the lines after it are checked for their shape.
        std::vector<std::string> first; // the first line's columns
    } const cases[] = {
        {{"L7651"}, {"Avery L7651", "38.1 x 21.2 mm", "5 x 13", "A4", "Mini Address Labels (same as Avery 8651)"}},
        {{"Avery 5160"}, {"Avery 5160", "66.67 x 25.4 mm", "3 x 10", "US Letter", "Address Labels"}},
        {{"avery", "5160"}, {"Avery 5160", "66.67 x 25.4 mm", "3 x 10", "US Letter", "Address Labels"}},
        {{"herma 4283"}, {"Herma 4283", "192 x 39 mm", "1 x 6", "A4", "Arch File Labels (small)"}},
        {{"OL320 (round)"},
         {"Online Labels OL320 (round)", "round 139.7 mm", "1 x 1 + 1 x 1", "US Letter",
          "Round and rectangular labels"}},
        // Why it cannot print comes first, and the line stops at 100 columns.
        {{"avery 5931-disc"},
         {"Avery 5931-Disc", "CD 117.47 mm", "1 x 2", "US Letter",
          "unsupported: CD/DVD labels are not supported; CD..."}},
        // A CD case's spine prints turned, which comes first.
        {{"avery 5931-spine"},
         {"Avery 5931-Spine", "5.56 x 119.06 mm", "2 x 2", "US Letter",
          "turned 90\u00b0 by default; CD/DVD Labels (Spine..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = Run(c.args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const std::vector<std::string> lines = Lines(o.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Columns(lines[0]), c.first);
        // Every line matches every word, and lines share their columns.
        for (const std::string& line : lines) {
            EXPECT_EQ(Columns(line).size(), 5u) << line;
            // The size column must start at the same offset in each line as in the first, which
            // shows that the columns are padded to a common width.
            EXPECT_EQ(line.find(Columns(line)[1]), lines[0].find(c.first[1])) << line;
        }
    }
    // Everything, one line a template; the user's templates among them.
    WriteUserFile("acme-templates.xml", kUserFile);
    const clitest::Outcome all = Run({});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    EXPECT_GT(lines.size(), 1700u);
    // rfind with position 0 tests for a prefix. The blank after the part keeps a longer part such
    // as Shelf-400 from counting.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Acme Shelf-40 ", 0) == 0; }),
              1);
    EXPECT_EQ(all.err.find("built-in"), std::string::npos);
    // A terminal of 100 columns holds every line, in characters (the data
    // has UTF-8), and the database's own faults are only told when asked.
    for (const std::string& line : lines) EXPECT_LE(QString::fromStdString(line).size(), 100) << line;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.size() > 4 && l.substr(l.size() - 3) == "..."; }));
    EXPECT_EQ(all.err, "");
    // The same database that was silent above now reports its faults, so --verbose alone makes the
    // difference.
    const clitest::Outcome verbose = Run({"--verbose", "OL320"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("online-templates.xml:"), std::string::npos) << verbose.err;

    // The names --template takes, one a line: only those that print.
    const clitest::Outcome names = Run({"--names", "avery 5931"});
    ASSERT_EQ(names.exitCode, 0) << names.err;
    const std::vector<std::string> printable = Lines(names.out);
    EXPECT_NE(std::find(printable.begin(), printable.end(), "Avery 5931-Spine"), printable.end()) << names.out;
    // "-Spine" is six characters long. The search also matches the disc sheet of the same number,
    // which is unsupported and must therefore be missing here.
    for (const std::string& name : printable) EXPECT_EQ(name.substr(name.size() - 6), "-Spine") << name;
    EXPECT_EQ(names.err, "");
}

// InstallDatabase is not called, so the redirected data folders hold no templates even on a
// machine that has the package.
TEST_F(TemplatesCommand, UserFolderAndBuiltInSet) {
    // No database: the built-in set, said on stderr, and the user's own.
    WriteUserFile("acme-templates.xml", kUserFile);
    // Cut off inside an attribute. The command must still succeed and list the rest, naming this
    // file on stderr without being asked for --verbose.
    WriteUserFile("broken-templates.xml", "<Glabels-templates><Template brand=");
    const clitest::Outcome o = Run({});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("built-in templates"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("broken-templates.xml"), std::string::npos) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    std::vector<std::string> names;
    for (const std::string& line : lines) names.push_back(Columns(line)[0]);
    for (const char* name : {"Acme Shelf-40", "Avery L7651", "Avery 5160", "Herma 4283"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Lower case finds the capitalised part, and no built-in sheet may match, as exactly one line
    // is expected.
    const clitest::Outcome acme = Run({"shelf"});
    ASSERT_EQ(acme.exitCode, 0) << acme.err;
    ASSERT_EQ(Lines(acme.out).size(), 1u);
    EXPECT_EQ(Columns(Lines(acme.out)[0]),
              (std::vector<std::string>{"Acme Shelf-40", "40 x 12.5 mm", "5 x 20", "A4", "Shelf edge"}));
}

// The exit codes are kept apart for scripts: 0 for help, 2 for a wrong option, 1 for a search
// without a match. In the last two cases the message goes to stderr and stdout stays empty.
TEST_F(TemplatesCommand, HelpUsageAndNoMatch) {
    const clitest::Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: vantrel templates", 0), 0u) << help.out;

    const clitest::Outcome bad = Run({"--bogus"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("unknown option '--bogus'"), std::string::npos) << bad.err;
    const clitest::Outcome slip = Run({"--verbse"});
    EXPECT_EQ(slip.exitCode, 2);
    EXPECT_NE(slip.err.find("unknown option '--verbse' (did you mean --verbose?)"), std::string::npos) << slip.err;
    EXPECT_TRUE(bad.out.empty());

    const clitest::Outcome none = Run({"no-such-sheet"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.empty());
    EXPECT_NE(none.err.find("no template matches 'no-such-sheet'"), std::string::npos) << none.err;

    // After "--" a word may start with a dash.
    const clitest::Outcome dashed = Run({"--", "-7651"});
    EXPECT_EQ(dashed.exitCode, 1);
    EXPECT_NE(dashed.err.find("no template matches '-7651'"), std::string::npos) << dashed.err;

    // The program's general help has to mention this command as well.
    const clitest::Outcome main = RunVantrel({"--help"}, QDir::currentPath());
    EXPECT_NE(main.out.find("vantrel templates [SEARCH]"), std::string::npos);
}
