// The label database: the installed files read whole, the makers' published
// sheets, units, damaged files and templates, the built-in set, the user's
// folder, lookup and search, and the places of the labels on the sheet.
#include "app/templates/TemplateDatabase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

using namespace app::templates;

namespace {

// The templates hold their lengths in millimetres, so expected values given in inches or points
// are multiplied by one of these two factors: 8.5 * In is 215.9 mm.
constexpr double In = 25.4;
// A point is 1/72 inch, so 72 * Pt is 25.4 mm and 13.32 * Pt is 4.699 mm.
constexpr double Pt = 25.4 / 72;

// The installed package's folder, found as the system's data dirs give it.
std::string InstalledFolder() {
    // The data folders depend on the XDG variables of whoever runs the tests, so /usr/share is
    // added as a last resort. The first folder with a paper-sizes.xml wins.
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dirs << QStringLiteral("/usr/share");
    for (const QString& dir : dirs) {
        const QString folder = dir + QStringLiteral("/libglabels-3.0/templates");
        if (QFile::exists(folder + QStringLiteral("/paper-sizes.xml"))) return folder.toStdString();
    }
    return {};
}

// Uses EXPECT_ where the tests use ASSERT_, because an ASSERT_ macro cannot stand in a function
// that returns a value. If the package is missing, the failure is recorded here and the caller
// goes on with whatever Load makes of the empty path.
TTemplateDatabase LoadInstalled() {
    const std::string folder = InstalledFolder();
    EXPECT_FALSE(folder.empty()) << "glabels-data is not installed (scripts/install-deps.sh installs it)";
    return TTemplateDatabase::Load({{folder}, ""});
}

// Creates the parent folders first, since QFile::open does not. The file is closed on return, so a
// Load that follows reads the whole content.
void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Adds the XML declaration and the root element. The body goes in unchanged, which lets a test put
// damaged markup into an otherwise well-formed file.
QByteArray TemplatesFile(const QByteArray& body) {
    return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "</Glabels-templates>\n";
}

// A plain rectangle template; size is the paper id.
QByteArray Rect(const char* brand, const char* part, const char* size = "A4",
                const char* label = "width=\"50mm\" height=\"20mm\"",
                const char* layout = "nx=\"2\" ny=\"3\" x0=\"10mm\" y0=\"10mm\" dx=\"60mm\" dy=\"25mm\"") {
    // The arguments are pasted in without escaping, and one test uses that: a size of Other"
    // width="100mm" height="60mm closes the attribute early and adds two more. With the defaults
    // the six labels end at 10 + 60 + 50 = 120 mm across and 10 + 2 * 25 + 20 = 80 mm down, well
    // inside A4. The first literal has to be a QByteArray, as two plain C strings cannot be added.
    return QByteArray("<Template brand=\"") + brand + "\" part=\"" + part + "\" size=\"" + size +
           "\" description=\"Test\">\n  <Label-rectangle id=\"0\" " + label + ">\n    <Layout " + layout +
           "/>\n  </Label-rectangle>\n</Template>\n";
}

// Both texts must occur in the same message, in either order; two messages holding one each do not
// count. A call without b tests for a alone.
bool AnyMessage(const TTemplateDatabase& db, const std::string& a, const std::string& b = {}) {
    return std::any_of(db.Messages().begin(), db.Messages().end(), [&](const std::string& m) {
        return m.find(a) != std::string::npos && m.find(b) != std::string::npos;
    });
}

// Keeps the order of Templates(), so comparing the result with a list also checks the sorting.
std::vector<std::string> Names(const TTemplateDatabase& db) {
    std::vector<std::string> names;
    for (const TLabelTemplate& t : db.Templates()) names.push_back(t.Name());
    return names;
}

// Template elements outside comments, counted on the text with no XML reader.
int CountTemplateElements(const QString& path) {
    // Gives a count to hold against the loader's own, so that an element the loader drops without
    // a word still shows up as a difference. An unreadable file gives -1, which makes the total
    // too small.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    std::string text = file.readAll().toStdString();
    // Comments go first, because a template that is commented out must not be counted. Each pass
    // removes one, and an unclosed comment takes the rest of the text with it.
    for (std::size_t open; (open = text.find("<!--")) != std::string::npos;) {
        const std::size_t close = text.find("-->", open);
        // The + 3 takes the closing "-->" along.
        text.erase(open, close == std::string::npos ? std::string::npos : close + 3 - open);
    }
    int count = 0;
    // "<Template" is nine characters long, and the character after it must be white space, so an
    // element whose name merely begins that way is left out. The cast is needed because isspace is
    // undefined for negative char values, which UTF-8 bytes can be.
    for (std::size_t at = 0; (at = text.find("<Template", at)) != std::string::npos; at += 9)
        if (at + 9 < text.size() && std::isspace(static_cast<unsigned char>(text[at + 9]))) ++count;
    return count;
}

} // namespace

TEST(TemplateDatabase, InstalledDatabaseIsReadWhole) {
    const std::string folder = InstalledFolder();
    ASSERT_FALSE(folder.empty()) << "glabels-data is not installed (scripts/install-deps.sh installs it)";
    const TTemplateDatabase db = TTemplateDatabase::Load({{folder}, ""});

    const QDir dir(QString::fromStdString(folder));
    std::vector<std::string> files;
    int elements = 0;
    // Sorted by name because db.Files() is compared with this list in order, so the loader has to
    // read a folder in the same order.
    for (const QString& name : dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name)) {
        files.push_back(dir.filePath(name).toStdString());
        elements += CountTemplateElements(dir.filePath(name));
    }
    ASSERT_GT(elements, 1700);
    EXPECT_EQ(db.Files(), files);
    // One template for each element: equivalents get an entry of their own and are not merged into
    // the sheet they name.
    EXPECT_EQ(static_cast<int>(db.Templates().size()), elements);
    EXPECT_FALSE(db.UsesBuiltIn());
    // Other messages may occur, but none that tells of something left out.
    for (const std::string& m : db.Messages()) EXPECT_EQ(m.find("skipped"), std::string::npos) << m;
    EXPECT_EQ(db.Vendors().at("Avery"), "http://www.avery.com/");
    EXPECT_EQ(db.Categories().at("round-label"), "Round labels");

    // Indexed by the value of TLabelShape, so a shape added to the enumeration needs a larger
    // array here.
    int shapes[5] = {};
    int offPaper = 0;
    for (const TLabelTemplate& t : db.Templates()) {
        SCOPED_TRACE(t.Name());
        ++shapes[static_cast<int>(t.shape)];
        EXPECT_GT(t.width, 0);
        EXPECT_GT(t.height, 0);
        EXPECT_FALSE(t.layouts.empty());
        // Only rectangles and circles print, and of those only the ones whose
        // labels the file puts on the paper.
        if (t.shape == TLabelShape::Rectangle || t.shape == TLabelShape::Round) {
            // A rectangle or circle may be refused for one reason only. Any other text here means
            // the loader failed to understand a sheet that could be printed.
            EXPECT_TRUE(t.Supported() || t.unsupported == "its labels reach beyond the paper") << t.unsupported;
            // Adds 1 for each sheet that is refused.
            offPaper += !t.Supported();
        } else {
            EXPECT_FALSE(t.Supported());
        }
        // Paper is checked only for sheets that print, as an unsupported one may have a paper
        // whose size is not known.
        if (t.Supported()) {
            EXPECT_TRUE(t.paper.width > 0 && t.paper.height > 0);
        }
    }
    // Each shape has to occur more than ten times, so that the checks in the loop have really seen
    // it.
    for (const TLabelShape s : {TLabelShape::Rectangle, TLabelShape::Round, TLabelShape::Ellipse, TLabelShape::Cd})
        EXPECT_GT(shapes[static_cast<int>(s)], 10) << ShapeName(s);
    EXPECT_EQ(shapes[static_cast<int>(TLabelShape::Other)], 0);
    // Puts a limit on the exception allowed above: a mistake in units or margins would push many
    // more sheets off their paper.
    EXPECT_LT(offPaper, 10);
}

namespace {

// What the makers publish (grid, label, paper), and the database's own
// margins and pitch converted by hand from the figures of its file.
struct SheetCase {
    // The full name, brand and part, as Find takes it.
    const char* name;
    const char* paperId;
    double paperWidth, paperHeight;
    int nx, ny;
    double width, height;
    // Position of the first label and the pitch from one label to the next, in millimetres. They
    // are compared only for the installed database.
    double x0, y0, dx, dy;
    // Compared with markupMargin and cornerRadius, also only for the installed database.
    double margin, corner;
};

const SheetCase kInstalledSheets[] = {
    // Avery L7651: the file describes it as Avery 8651, in points.
    {"Avery L7651", "A4", 210, 297, 5, 13, 38.1, 21.2, 13.32 * Pt, 30.90 * Pt, 115.09 * Pt, 60.09 * Pt, 5 * Pt, 5 * Pt},
    {"Avery 5160", "US-Letter", 8.5 * In, 11 * In, 3, 10, 2.625 * In, 1 * In, 0.15625 * In, 0.5 * In, 2.78125 * In,
     1 * In, 0.0625 * In, 0.0625 * In},
    // Herma 4283: bare numbers, which are points.
    {"Herma 4283", "A4", 210, 297, 1, 6, 192, 39, 25.5118 * Pt, 32.5984 * Pt, 544.252 * Pt, 133.228 * Pt, 5 * Pt,
     5 * Pt},
};

// Checks one sheet from either source. The tolerance applies to the label's size alone; paper,
// margins and pitch must agree to 1e-9. layoutFigures is false for the built-in set, whose margins
// and pitch differ from those in the table.
void ExpectSheet(const TLabelTemplate* t, const SheetCase& c, double tolerance, bool layoutFigures) {
    // Find returns null for an unknown name, so this has to stop the function before t is used.
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Supported()) << t->unsupported;
    EXPECT_EQ(t->shape, TLabelShape::Rectangle);
    EXPECT_EQ(t->paper.id, c.paperId);
    EXPECT_NEAR(t->paper.width, c.paperWidth, 1e-9);
    EXPECT_NEAR(t->paper.height, c.paperHeight, 1e-9);
    ASSERT_EQ(t->layouts.size(), 1u);
    const TLayout& l = t->layouts[0];
    EXPECT_EQ(l.nx, c.nx);
    EXPECT_EQ(l.ny, c.ny);
    // The published label sizes are rounded to 0.1 mm where the file has points.
    EXPECT_NEAR(t->width, c.width, tolerance);
    EXPECT_NEAR(t->height, c.height, tolerance);
    if (layoutFigures) {
        EXPECT_NEAR(l.x0, c.x0, 1e-9);
        EXPECT_NEAR(l.y0, c.y0, 1e-9);
        EXPECT_NEAR(l.dx, c.dx, 1e-9);
        EXPECT_NEAR(l.dy, c.dy, 1e-9);
        EXPECT_NEAR(t->markupMargin, c.margin, 1e-9);
        EXPECT_NEAR(t->cornerRadius, c.corner, 1e-9);
    }
    // Whatever the margins, every label lies on the paper.
    const std::vector<TLabelPlace> places = LabelPlaces(*t);
    // Places are numbered row by row, so the first is the top left label and the last the bottom
    // right one. On a regular grid these two bound all the others, which is why only they are
    // checked. For Avery 5160 the last label ends at 0.15625 + 2 * 2.78125 + 2.625 = 8.34375 in of
    // 8.5.
    ASSERT_EQ(places.size(), static_cast<std::size_t>(c.nx * c.ny));
    EXPECT_GE(places.front().outline.left, 0);
    EXPECT_GE(places.front().outline.top, 0);
    EXPECT_LE(places.back().outline.Right(), c.paperWidth + 0.01);
    EXPECT_LE(places.back().outline.Bottom(), c.paperHeight + 0.01);
}

} // namespace

TEST(TemplateDatabase, PublishedSheetsHaveTheirGeometry) {
    const TTemplateDatabase installed = LoadInstalled();
    // Without a system folder Load falls back on the built-in set.
    const TTemplateDatabase builtIn = TTemplateDatabase::Load({{}, ""});
    for (const SheetCase& c : kInstalledSheets) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("installed");
            // The table has the published sizes, which the file's figures match only after
            // rounding, so 0.005 mm is allowed.
            ExpectSheet(installed.Find(c.name), c, 0.005, true);
        }
        {
            SCOPED_TRACE("built-in");
            // The built-in set is held to the published sizes exactly, but not to the table's
            // margins and pitch, which are the installed file's.
            ExpectSheet(builtIn.Find(c.name), c, 1e-9, false);
        }
    }
    // The makers' own margins and pitch, which the built-in set keeps.
    const TLayout& l7651 = builtIn.Find("Avery L7651")->layouts[0];
    // The installed file has 30.90 pt here, which is 10.90 mm, and a column pitch of 115.09 pt, or
    // 40.60 mm. These lines keep the two sources from being mixed up.
    EXPECT_NEAR(l7651.y0, 10.7, 1e-9);
    EXPECT_NEAR(l7651.dx, 40.64, 1e-9);
    const TLayout& a5160 = builtIn.Find("Avery 5160")->layouts[0];
    // 0.1875 in, where the installed file has 0.15625 in.
    EXPECT_NEAR(a5160.x0, 0.1875 * In, 1e-9);
    EXPECT_NEAR(a5160.dx, 2.75 * In, 1e-9);

    // L7651 is an equivalent: its geometry is 8651's, and 8651 lists it.
    const TLabelTemplate* l = installed.Find("Avery L7651");
    // Both entries exist side by side, linked both ways: the equivalent holds the part it takes
    // its geometry from, and that sheet holds the list of its equivalents.
    const TLabelTemplate* base = installed.Find("Avery 8651");
    ASSERT_TRUE(l && base);
    EXPECT_EQ(l->equivOf, "8651");
    EXPECT_EQ(l->description, "Mini Address Labels");
    EXPECT_NE(std::find(base->equivs.begin(), base->equivs.end(), "L7651"), base->equivs.end());
    EXPECT_TRUE(base->equivOf.empty());
    // A chain: Herma 10801 names 4608, which names 4102.
    const TLabelTemplate* chained = installed.Find("Herma 10801");
    // equivOf holds the end of the chain, 4102, and not the 4608 that the file names. Code that
    // follows equivOf therefore needs a single step.
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->equivOf, "4102");
    EXPECT_EQ(chained->layouts.size(), installed.Find("Herma 4102")->layouts.size());
}

TEST(TemplateDatabase, LengthsCarryUnitsAndBareNumbersArePoints) {
    // An empty optional marks text that must be refused. Accepted are signs, exponents, a leading
    // decimal point, units in either case, and blanks around the number and the unit. Refused are
    // a unit without a number, an unknown unit, a decimal comma, hexadecimal, nan and inf, and a
    // number too large for a double.
    struct {
        const char* text;
        std::optional<double> mm;
    } const cases[] = {
        {"72", 25.4},       {"72pt", 25.4}, {"1in", 25.4}, {"2.54cm", 25.4},   {"25.4mm", 25.4}, {"6pc", 25.4},
        {" 0.5 in ", 12.7}, {"1e1mm", 10},  {"+2MM", 2},   {"-3mm", -3},       {".5in", 12.7},   {"0", 0},
        {"", {}},           {"in", {}},     {"mm5", {}},   {"5 furlongs", {}}, {"nan", {}},      {"inf mm", {}},
        {"1,5mm", {}},      {"0x10", {}},   {"5 5mm", {}}, {"1e999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> mm = LengthToMm(c.text);
        // Stops the test on a mismatch, so the dereferences below happen only when both sides hold
        // a value.
        ASSERT_EQ(mm.has_value(), c.mm.has_value());
        if (mm) {
            EXPECT_NEAR(*mm, *c.mm, 1e-9);
        }
    }

    // In a file: the same label three ways.
    QTemporaryDir dir;
    // 144 points, 2 inches and 12 picas are all 50.8 mm; 36 points, half an inch and 3 picas are
    // all 12.7 mm. A pica is 12 points.
    Write(dir.filePath("units-templates.xml"),
          TemplatesFile(Rect("U", "points", "A4", "width=\"144\" height=\"36\"") +
                        Rect("U", "inches", "A4", "width=\"2in\" height=\"0.5in\"") +
                        Rect("U", "picas", "A4", "width=\"12pc\" height=\"3 pc\"")));
    const TTemplateDatabase db = TTemplateDatabase::Load({{dir.path().toStdString()}, ""});
    ASSERT_EQ(db.Templates().size(), 3u) << testing::PrintToString(db.Messages());
    for (const TLabelTemplate& t : db.Templates()) {
        SCOPED_TRACE(t.Name());
        EXPECT_NEAR(t.width, 50.8, 1e-9);
        EXPECT_NEAR(t.height, 12.7, 1e-9);
    }
}

// Damage is handled at three levels. A bad corner value falls back to 0 and the sheet stays, a bad
// template or paper size is dropped alone, and a file that is not well-formed XML is dropped
// whole. Each case has to leave exactly one message.
TEST(TemplateDatabase, DamagedFilesAndTemplatesAreSkippedWithAMessage) {
    QTemporaryDir dir;
    const QString f = dir.path();
    // A sound file with damaged templates among good ones.
    Write(
        f + "/mixed-templates.xml",
        TemplatesFile(
            Rect("Good", "1") +
            Rect("Bad", "zero-columns", "A4", "width=\"50mm\" height=\"20mm\"", "nx=\"0\" ny=\"3\"") +
            Rect("Bad", "unit", "A4", "width=\"3furlongs\" height=\"20mm\"") +
            Rect("Bad", "huge", "A4", "width=\"1mm\" height=\"1mm\"", "nx=\"1000\" ny=\"1000\"") +
            Rect("Bad", "no-height", "A4", "width=\"50mm\"") +
            Rect("Bad", "negative", "A4", "width=\"-50mm\" height=\"20mm\"") +
            "<Template brand=\"Bad\" part=\"no-label\" size=\"A4\"/>\n"
            "<Template brand=\"Bad\" part=\"no-layout\" size=\"A4\"><Label-round id=\"0\" radius=\"5mm\"/></Template>\n"
            "<Template part=\"no-brand\" size=\"A4\"/>\n"
            "<Template brand=\"Bad\" part=\"alias\" equiv=\"missing\"/>\n"
            "<Template brand=\"Bad\" part=\"loop-a\" equiv=\"loop-b\"/>\n"
            "<Template brand=\"Bad\" part=\"loop-b\" equiv=\"loop-a\"/>\n"
            "<Template brand=\"Good\" part=\"2\" equiv=\"1\"/>\n" +
            // Only the corners are bad: the sheet stays, with square corners.
            Rect("Good", "3", "A4", "width=\"50mm\" height=\"20mm\" round=\"in\"") + Rect("Good", "4", "Quarto")));
    // A file cut off in the middle of a template: none of it is taken.
    const QByteArray whole = TemplatesFile(Rect("Cut", "1") + Rect("Cut", "2"));
    // The 30 characters after the start of the second brand end inside the word description. The
    // first template is complete by then, yet it must not appear either.
    Write(f + "/cut-templates.xml", whole.left(whole.indexOf("Cut\" part=\"2") + 30));
    // The length has to be given: the data starts with a zero byte, at which a plain C string
    // would end, and the file would be empty.
    Write(f + "/garbage-templates.xml", QByteArray("\x00\xff\xfe<<<&&&\x01", 10));
    Write(f + "/empty-templates.xml", "");
    // Well-formed, but with the wrong root element, so it gets a message of its own and not the
    // one for a parse error.
    Write(f + "/wrong-templates.xml", "<?xml version=\"1.0\"?><Glabels-paper-sizes/>");
    // The undeclared entity comes after a sound template, which must be dropped with the rest of
    // the file.
    Write(f + "/entity-templates.xml", TemplatesFile(Rect("Entity", "1") + "<Template brand=\"&nope;\" part=\"x\"/>"));
    // Here one bad entry does not spoil the file: Quarto stays usable while the size without a
    // valid width is skipped.
    Write(f + "/paper-sizes.xml", "<Glabels-paper-sizes><Paper-size id=\"Quarto\" name=\"Quarto\" width=\"8in\" "
                                  "height=\"10in\"/><Paper-size id=\"Bad\" width=\"x\" height=\"1in\"/>"
                                  "</Glabels-paper-sizes>");
    // Not closed: the whole file is refused.
    Write(f + "/vendors.xml", "<Glabels-vendors><Vendor name=\"Good\" url=\"http://good.example/\"/>");

    const TTemplateDatabase db = TTemplateDatabase::Load({{f.toStdString()}, ""});
    // Good 2 has no geometry of its own and Good 3 has bad corners, but both are kept. Nothing of
    // Cut or Entity is listed.
    EXPECT_EQ(Names(db), (std::vector<std::string>{"Good 1", "Good 2", "Good 3", "Good 4"}));
    EXPECT_FALSE(db.UsesBuiltIn());
    // A file that was skipped is not among Files(), although it was found and opened.
    EXPECT_EQ(db.Files(), std::vector<std::string>{(f + "/mixed-templates.xml").toStdString()});
    const std::string mixed = (f + "/mixed-templates.xml").toStdString();
    // Each pair must be found within one message. The first text says what was hit and the second
    // gives the reason, so a message with the right name and the wrong reason fails.
    const std::pair<const char*, const char*> expected[] = {
        {"Bad zero-columns skipped", "nx=\"0\""},
        {"Bad unit skipped", "width=\"3furlongs\" is not a length"},
        {"Bad huge skipped", "10000 labels"},
        {"Bad no-height skipped", "missing height"},
        {"Bad negative skipped", "width must be more than 0"},
        {"Bad no-label skipped", "no label"},
        {"Bad no-layout skipped", "no Layout"},
        {"missing brand", ""},
        {"Bad alias skipped", "Bad missing, which is not there"},
        {"Bad loop-a skipped", "refer back"},
        {"Bad loop-b skipped", "refer back"},
        {"Good 3: Label-rectangle: round=\"in\" is not a length; 0 used", ""},
        {"cut-templates.xml", "file skipped"},
        {"garbage-templates.xml", "file skipped"},
        {"empty-templates.xml", "file skipped"},
        {"wrong-templates.xml", "not a Glabels-templates file"},
        {"entity-templates.xml", "file skipped"},
        {"paper-sizes.xml", "paper size skipped"},
        {"vendors.xml", "file skipped"},
    };
    for (const auto& [a, b] : expected) EXPECT_TRUE(AnyMessage(db, a, b)) << a << " / " << b;
    EXPECT_TRUE(AnyMessage(db, mixed + ":", "Bad zero-columns")) << "messages name the file and line";
    // As many messages as expected pairs, so nothing is reported twice or beyond the list. A new
    // damaged entry above needs a line in the table too.
    EXPECT_EQ(db.Messages().size(), std::size(expected));

    // equiv="1" names a part without a brand, and it is looked up under the template's own brand,
    // Good.
    EXPECT_EQ(db.Find("Good 2")->equivOf, "1");
    EXPECT_EQ(db.Find("Good 3")->cornerRadius, 0);
    EXPECT_TRUE(db.Find("Good 3")->Supported());
    // The folder's own paper table is used.
    EXPECT_EQ(db.Find("Good 4")->paper.name, "Quarto");
    // 8 inches, or 203.2 mm.
    EXPECT_NEAR(db.Find("Good 4")->paper.width, 8 * In, 1e-9);
    // The vendor's own element was complete, but the root was never closed, so not even that entry
    // is taken.
    EXPECT_TRUE(db.Vendors().empty());
}

// An unsupported sheet differs from a damaged one: it stays in the list and can be found, and its
// unsupported field says why it cannot be printed.
TEST(TemplateDatabase, UnsupportedSheetsAreListedWithTheirReason) {
    QTemporaryDir dir;
    Write(
        dir.filePath("odd-templates.xml"),
        TemplatesFile("<Template brand=\"Odd\" part=\"ellipse\" size=\"A4\"><Label-ellipse id=\"0\" width=\"40mm\" "
                      "height=\"20mm\"><Layout nx=\"2\" ny=\"2\" dx=\"50mm\" dy=\"30mm\"/></Label-ellipse></Template>\n"
                      "<Template brand=\"Odd\" part=\"cd\" size=\"A4\"><Label-cd id=\"0\" radius=\"58.5mm\" "
                      "hole=\"20.5mm\"><Layout nx=\"1\" ny=\"2\" x0=\"46mm\" y0=\"21mm\" dy=\"137mm\"/></Label-cd>"
                      "</Template>\n"
                      "<Template brand=\"Odd\" part=\"path\" size=\"A4\"><Label-path id=\"0\"><Layout nx=\"1\" "
                      "ny=\"1\"/></Label-path></Template>\n"
                      "<Template brand=\"Odd\" part=\"roll\" size=\"roll\" width=\"62mm\"><Label-rectangle id=\"0\" "
                      "width=\"62mm\" height=\"29mm\"><Layout nx=\"1\" ny=\"1\"/></Label-rectangle></Template>\n" +
                      Rect("Odd", "paper", "Elephant") +
                      Rect("Odd", "off", "A4", "width=\"50mm\" height=\"20mm\"", "nx=\"1\" ny=\"20\" dy=\"25mm\"") +
                      "<Template brand=\"Odd\" part=\"two\" size=\"A4\"><Label-rectangle id=\"0\" width=\"9mm\" "
                      "height=\"9mm\"><Layout nx=\"1\" ny=\"1\"/></Label-rectangle><Label-round id=\"1\" "
                      "radius=\"3mm\"><Layout nx=\"1\" ny=\"1\" x0=\"50mm\"/></Label-round></Template>\n" +
                      Rect("Odd", "custom", "Other\" width=\"100mm\" height=\"60mm", "width=\"50mm\" height=\"20mm\"",
                           "nx=\"1\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dy=\"25mm\"")));
    const TTemplateDatabase db = TTemplateDatabase::Load({{dir.path().toStdString()}, ""});
    // In the order of the templates in the file, though each one is looked up by name. "off" has
    // twenty rows 25 mm apart, so its last label ends at 19 * 25 + 20 = 495 mm on paper 297 mm
    // high.
    const std::pair<const char*, const char*> cases[] = {
        {"Odd ellipse", "elliptical labels are not supported"},
        {"Odd cd", "CD/DVD labels are not supported"},
        {"Odd path", "labels of the shape Label-path are not supported"},
        {"Odd roll", "labels on a roll are not supported, only sheets"},
        {"Odd paper", "unknown paper size 'Elephant'"},
        {"Odd off", "its labels reach beyond the paper"},
        {"Odd two", "sheets with more than one kind of label are not supported"},
        {"Odd custom", ""},
    };
    // The count comes first: had a sheet been skipped as damaged, the messages printed here would
    // say why.
    ASSERT_EQ(db.Templates().size(), std::size(cases)) << testing::PrintToString(db.Messages());
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const TLabelTemplate* t = db.Find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->unsupported, reason);
    }
    EXPECT_EQ(db.Find("Odd cd")->shape, TLabelShape::Cd);
    // The file gives a radius of 58.5 mm; width holds the diameter, 117 mm. The hole, in contrast,
    // is kept as a radius.
    EXPECT_NEAR(db.Find("Odd cd")->width, 117, 1e-9);
    EXPECT_NEAR(db.Find("Odd cd")->holeRadius, 20.5, 1e-9);
    EXPECT_TRUE(db.Find("Odd roll")->paper.roll);
    // With the size Other the paper's measures come from the template itself, 100 by 60 mm. The
    // second label ends at 10 + 25 + 20 = 55 mm, so the sheet fits.
    EXPECT_EQ(db.Find("Odd custom")->paper.id, "Other");
    EXPECT_NEAR(db.Find("Odd custom")->paper.height, 60, 1e-9);
}

TEST(TemplateDatabase, BuiltInSetStandsInForAMissingDatabase) {
    QTemporaryDir empty, damaged, user;
    Write(damaged.filePath("broken-templates.xml"), "<Glabels-templates><Template");
    // Three ways to be without a database: no folder at all, folders that are empty or do not
    // exist, and a folder whose only file is damaged. The first two are silent; the third has to
    // be reported.
    const struct {
        std::vector<std::string> system;
        bool messages;
    } cases[] = {{{}, false},
                 {{empty.path().toStdString(), "/nonexistent/vantrel"}, false},
                 {{damaged.path().toStdString()}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.system));
        const TTemplateDatabase db = TTemplateDatabase::Load({c.system, ""});
        EXPECT_TRUE(db.UsesBuiltIn());
        EXPECT_GE(db.Templates().size(), 5u);
        for (const TLabelTemplate& t : db.Templates()) {
            EXPECT_TRUE(t.Supported()) << t.Name() << ": " << t.unsupported;
            // Built-in templates come from no file, which is how they can be told from loaded
            // ones.
            EXPECT_TRUE(t.file.empty());
        }
        for (const char* name : {"Avery L7651", "Avery 5160", "Herma 4283"}) EXPECT_NE(db.Find(name), nullptr) << name;
        EXPECT_EQ(!db.Messages().empty(), c.messages);
    }
    // The user's own templates do not replace the built-in set.
    Write(user.filePath("mine-templates.xml"), TemplatesFile(Rect("Mine", "1", "US-Legal")));
    // UsesBuiltIn concerns the system folders alone, so it stays true although the user's folder
    // supplied a template.
    const TTemplateDatabase db = TTemplateDatabase::Load({{}, user.path().toStdString()});
    EXPECT_TRUE(db.UsesBuiltIn());
    ASSERT_NE(db.Find("Mine 1"), nullptr);
    // Neither folder has a paper-sizes.xml, so the size of US-Legal, 14 in or 355.6 mm high, has
    // to be known without one.
    EXPECT_NEAR(db.Find("Mine 1")->paper.height, 14 * In, 1e-9);
    EXPECT_NE(db.Find("Avery L7651"), nullptr);
}

TEST(TemplateDatabase, UserTemplatesAreFoundAndComeFirst) {
    QTemporaryDir user;
    // The designer's one-template files, and a collection file.
    Write(user.filePath("Acme_X1.template"), TemplatesFile(Rect("Acme", "X1")));
    // The first entry has the name of an installed sheet but a label 2 in wide instead of 2.625
    // in, so the width tells which version was taken.
    Write(user.filePath("more-templates.xml"),
          TemplatesFile(Rect("Avery", "5160", "US-Letter", "width=\"2in\" height=\"1in\"",
                             "nx=\"3\" ny=\"10\" x0=\"0.5in\" y0=\"0.5in\" dx=\"2.5in\" dy=\"1in\"") +
                        // An equivalent of an installed sheet, through its chain.
                        "<Template brand=\"Avery\" part=\"MY-7651\" equiv=\"L7651\" description=\"Mine\"/>\n"));
    // Neither a .template file nor a *-templates.xml file, so the loader must pass it by.
    Write(user.filePath("notes.txt"), "not a template");
    const std::string installed = InstalledFolder();
    ASSERT_FALSE(installed.empty());
    const TTemplateDatabase db = TTemplateDatabase::Load({{installed}, user.path().toStdString()});
    // A single message is tolerated, because the installed database is loaded here too and may
    // have something to report.
    EXPECT_TRUE(db.Messages().size() <= 1) << testing::PrintToString(db.Messages());

    const TLabelTemplate* x1 = db.Find("acme x1");
    ASSERT_NE(x1, nullptr);
    EXPECT_TRUE(x1->userDefined);
    EXPECT_EQ(x1->file, user.filePath("Acme_X1.template").toStdString());
    // The user's version replaces the installed one: the name is found once in the whole list,
    // with the user's size.
    const TLabelTemplate* mine5160 = db.Find("Avery 5160");
    ASSERT_NE(mine5160, nullptr);
    EXPECT_TRUE(mine5160->userDefined);
    EXPECT_NEAR(mine5160->width, 2 * In, 1e-9);
    const std::vector<std::string> names = Names(db);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Avery 5160"), 1);
    const TLabelTemplate* alias = db.Find("Avery MY-7651");
    ASSERT_NE(alias, nullptr);
    // MY-7651 names L7651, itself an equivalent of 8651, so the chain runs from the user's file
    // into the installed ones and ends at 8651. The geometry comes from there, while the
    // description stays the user's.
    EXPECT_EQ(alias->equivOf, "8651");
    EXPECT_EQ(alias->description, "Mine");
    EXPECT_NEAR(alias->width, 38.1, 0.005);
    // An alias in the user's folder does not turn the installed sheet it refers to into a user
    // template.
    EXPECT_FALSE(db.Find("Avery 8651")->userDefined);
    // Equivalents follow the user's version of the part they name.
    EXPECT_NEAR(db.Find("Avery 5260")->width, 2 * In, 1e-9);
}

TEST(TemplateDatabase, DefaultFoldersFollowTheXdgDirectories) {
    const char* const names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"};
    // An empty optional stands for a variable that was not set, which is not the same as one set
    // to nothing. The old values are needed because the environment is shared by the tests that
    // run later in this process.
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : names)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);

    qputenv("XDG_DATA_HOME", "/xdg/home-data");
    // The second entry ends in a slash, which must not show up as a double slash in the result.
    qputenv("XDG_DATA_DIRS", "/xdg/local:/xdg/system/");
    qputenv("XDG_CONFIG_HOME", "/xdg/config");
    const TTemplateFolders folders = TTemplateFolders::Default();
    // The user's data folder comes first, then the system ones in the order they were given.
    EXPECT_EQ(folders.system, (std::vector<std::string>{"/xdg/home-data/libglabels-3.0/templates",
                                                        "/xdg/local/libglabels-3.0/templates",
                                                        "/xdg/system/libglabels-3.0/templates"}));
    EXPECT_EQ(folders.user, "/xdg/config/libglabels/templates");
    // Unset, the XDG defaults: both system prefixes.
    for (const char* name : names) qunsetenv(name);
    // The remaining entry depends on the home directory of whoever runs the test, so the two known
    // folders are searched for and the list is not compared whole.
    const TTemplateFolders standard = TTemplateFolders::Default();
    for (const char* folder : {"/usr/local/share/libglabels-3.0/templates", "/usr/share/libglabels-3.0/templates"})
        EXPECT_NE(std::find(standard.system.begin(), standard.system.end(), folder), standard.system.end()) << folder;

    // Variables that were not set before need nothing, as the loop above has just removed all
    // three. Only EXPECT_ checks stand before this point; an ASSERT_ would leave the function
    // before the values are put back.
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (saved[i]) qputenv(names[i], *saved[i]);
}

TEST(TemplateDatabase, FindAndSearchAsAPickerTypes) {
    const TTemplateDatabase db = LoadInstalled();
    for (const char* name : {"Avery L7651", "avery l7651", "  AVERY   L7651 ", "Online Labels OL320 (round)"})
        EXPECT_NE(db.Find(name), nullptr) << name;
    // Find ignores case and extra blanks, but the entry it returns keeps the database's spelling.
    EXPECT_EQ(db.Find("avery l7651")->Name(), "Avery L7651");
    // Find wants the whole name, brand and part. A part alone, a brand alone, a shortened name or
    // a word too many finds nothing; that is what Search is for.
    for (const char* name : {"L7651", "Avery", "Avery L765", "Avery L7651 x", ""}) EXPECT_EQ(db.Find(name), nullptr);

    // Search returns the sheet whose part is the word itself ahead of other matches, so a caller
    // can offer the first result.
    const std::vector<const TLabelTemplate*> l7651 = db.Search("L7651");
    ASSERT_FALSE(l7651.empty());
    EXPECT_EQ(l7651[0]->Name(), "Avery L7651");
    // The sheet whose geometry it shares is found by its equivalents too.
    EXPECT_NE(std::find(l7651.begin(), l7651.end(), db.Find("Avery 8651")), l7651.end());

    const std::vector<const TLabelTemplate*> avery5160 = db.Search("Avery 5160");
    ASSERT_GT(avery5160.size(), 1u);
    EXPECT_EQ(avery5160[0]->Name(), "Avery 5160");
    for (const TLabelTemplate* t : avery5160) {
        EXPECT_EQ(t->brand, "Avery");
        // The fields in which the number may have matched. A hit without 5160 in any of them would
        // mean that Search looks somewhere the user cannot see.
        const std::string all = t->part + t->equivOf + testing::PrintToString(t->equivs) + t->description;
        EXPECT_NE(all.find("5160"), std::string::npos) << t->Name();
    }
    // By an equivalent part: every sheet of 8651's geometry, 8651 itself first.
    const std::vector<const TLabelTemplate*> by8651 = db.Search("8651");
    ASSERT_FALSE(by8651.empty());
    EXPECT_EQ(by8651[0]->Name(), "Avery 8651");
    for (const char* name : {"Avery L7651", "Avery L7551", "Avery J8651"})
        EXPECT_NE(std::find(by8651.begin(), by8651.end(), db.Find(name)), by8651.end()) << name;
    // By description, in any case; every word must match.
    EXPECT_FALSE(db.Search("mini ADDRESS").empty());
    // The first word matches on its own, but the second does not, and one failing word rules a
    // sheet out.
    EXPECT_TRUE(db.Search("L7651 ellipse").empty());
    EXPECT_TRUE(db.Search("no-such-sheet").empty());
    // A search without words is no filter and returns the whole list.
    EXPECT_EQ(db.Search("").size(), db.Templates().size());
    EXPECT_EQ(db.Search("   ").size(), db.Templates().size());

    // Listed by brand, then by part with numbers in order.
    const std::vector<TLabelTemplate>& all = db.Templates();
    // Find returns a pointer into the vector behind Templates(), so subtracting the start gives
    // the position in the list. A missing name fails the check and gives -1 in place of a
    // meaningless difference.
    const auto at = [&](const char* name) {
        const TLabelTemplate* t = db.Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t - all.data() : -1;
    };
    // Digits compare as numbers: 5160 comes before 15160, while a plain string comparison would
    // put 15160 first.
    EXPECT_LT(at("Avery 5160"), at("Avery 15160"));
    // Parts that start with a digit come before those that start with a letter.
    EXPECT_LT(at("Avery 15160"), at("Avery L7651"));
    EXPECT_LT(at("Avery L7651"), at("Herma 4283"));
}

TEST(TemplateDatabase, SearchFoldsCaseBeyondAscii) {
    QTemporaryDir dir;
    Write(dir.filePath("utf8-templates.xml"),
          TemplatesFile("<Template brand=\"Étiq\" part=\"É-1\" size=\"A4\" _description=\"Étiquettes adresse\">"
                        "<Label-rectangle id=\"0\" width=\"50mm\" height=\"20mm\"><Layout nx=\"1\" ny=\"1\"/>"
                        "</Label-rectangle></Template>"));
    // The accented capitals take two bytes each in UTF-8, so folding case byte by byte, as for
    // ASCII, would miss them. The description is given as _description, which has to be read like
    // the plain attribute.
    const TTemplateDatabase db = TTemplateDatabase::Load({{dir.path().toStdString()}, ""});
    ASSERT_EQ(db.Templates().size(), 1u);
    EXPECT_EQ(db.Templates()[0].description, "Étiquettes adresse");
    EXPECT_NE(db.Find("étiq é-1"), nullptr);
    EXPECT_EQ(db.Search("ÉTIQUETTES").size(), 1u);
}

TEST(TemplateDatabase, LabelPlacesAndTheWindowsGrid) {
    const TTemplateDatabase installed = LoadInstalled();
    const TLabelTemplate& l7651 = *installed.Find("Avery L7651");
    const std::vector<TLabelPlace> places = LabelPlaces(l7651);
    // 5 columns by 13 rows.
    ASSERT_EQ(places.size(), 65u);
    const TLayout& l = l7651.layouts[0];
    const double m = l7651.markupMargin;
    // Numbered row by row, left to right.
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The index alone fixes the place: number 7 is in row 1, column 2, both counted from 0.
        // The markup area is the outline drawn in by the margin m on all four sides.
        const TLabelPlace& p = places[i];
        EXPECT_EQ(p.layout, 0);
        EXPECT_EQ(p.row, static_cast<int>(i / 5));
        EXPECT_EQ(p.column, static_cast<int>(i % 5));
        EXPECT_NEAR(p.outline.left, l.x0 + p.column * l.dx, 1e-9);
        EXPECT_NEAR(p.outline.top, l.y0 + p.row * l.dy, 1e-9);
        EXPECT_NEAR(p.markup.left, p.outline.left + m, 1e-9);
        EXPECT_NEAR(p.markup.top, p.outline.top + m, 1e-9);
        EXPECT_NEAR(p.markup.Right(), p.outline.Right() - m, 1e-9);
        EXPECT_NEAR(p.markup.Bottom(), p.outline.Bottom() - m, 1e-9);
    }
    // GridFields turns the sheet into the margins and cells of a regular grid. A cell is as large
    // as the pitch, not the label: here about 40.6 mm wide for a label of 38.1 mm, so the gap
    // between labels belongs to the cell.
    const std::optional<TGridFields> grid = GridFields(l7651);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->exact);
    EXPECT_EQ(grid->rows, 13);
    EXPECT_EQ(grid->columns, 5);
    EXPECT_NEAR(grid->topMargin, l.y0, 1e-9);
    EXPECT_NEAR(grid->leftMargin, l.x0, 1e-9);
    EXPECT_NEAR(grid->cellWidth, l.dx, 1e-9);
    EXPECT_NEAR(grid->cellHeight, l.dy, 1e-9);
    EXPECT_NEAR(grid->paperWidth, 210, 1e-9);
    EXPECT_NEAR(grid->paperHeight, 297, 1e-9);

    QTemporaryDir dir;
    Write(dir.filePath("grid-templates.xml"),
          TemplatesFile("<Template brand=\"G\" part=\"two-layouts\" size=\"A4\"><Label-round id=\"0\" radius=\"10mm\">"
                        "<Markup-margin size=\"1mm\"/><Layout nx=\"2\" ny=\"1\" x0=\"5mm\" y0=\"5mm\" dx=\"30mm\"/>"
                        "<Layout nx=\"1\" ny=\"3\" x0=\"100mm\" y0=\"50mm\" dy=\"25mm\"/></Label-round></Template>" +
                        Rect("G", "one-column", "A4", "width=\"190mm\" height=\"40mm\"",
                             "nx=\"1\" ny=\"1\" x0=\"10mm\" y0=\"20mm\"")));
    const TTemplateDatabase db = TTemplateDatabase::Load({{dir.path().toStdString()}, ""});
    const TLabelTemplate* two = db.Find("G two-layouts");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->shape, TLabelShape::Round);
    // 2 * 1 labels in the first layout and 1 * 3 in the second.
    EXPECT_EQ(two->LabelCount(), 5);
    const std::vector<TLabelPlace> round = LabelPlaces(*two);
    ASSERT_EQ(round.size(), 5u);
    // Layout index, left and top of each label. The places go layout by layout, not across the
    // sheet: the first layout steps by 30 mm to the right, the second by 25 mm down.
    const double corners[][3] = {{0, 5, 5}, {0, 35, 5}, {1, 100, 50}, {1, 100, 75}, {1, 100, 100}};
    // The circle left inside the margin has a radius of 10 - 1 = 9 mm. The square's diagonal is
    // its diameter, 18 mm, so a side is 18 / sqrt(2) = 9 * sqrt(2), about 12.73 mm.
    const double side = 9 * std::sqrt(2.0); // the square inside the circle 1 mm within the edge
    for (std::size_t i = 0; i < round.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(round[i].layout, static_cast<int>(corners[i][0]));
        EXPECT_NEAR(round[i].outline.left, corners[i][1], 1e-9);
        EXPECT_NEAR(round[i].outline.top, corners[i][2], 1e-9);
        EXPECT_NEAR(round[i].outline.width, 20, 1e-9);
        EXPECT_NEAR(round[i].markup.width, side, 1e-9);
        EXPECT_NEAR(round[i].markup.height, side, 1e-9);
        // The outline of a round label is the 20 mm square around it, so the centre lies 10 mm
        // from its corner.
        const double cx = round[i].outline.left + 10, cy = round[i].outline.top + 10;
        // Two opposite corners of the markup square must lie exactly 9 mm from the centre.
        // Together with the sides checked above, this also shows that the square is centred.
        EXPECT_NEAR(std::hypot(round[i].markup.left - cx, round[i].markup.top - cy), 9, 1e-9);
        EXPECT_NEAR(std::hypot(round[i].markup.Right() - cx, round[i].markup.Bottom() - cy), 9, 1e-9);
    }
    // Several layouts: the fields show the first, and say they are not the whole sheet.
    const std::optional<TGridFields> first = GridFields(*two);
    ASSERT_TRUE(first);
    // exact is false because the second layout is left out, so the fields alone would print two of
    // the five labels.
    EXPECT_FALSE(first->exact);
    EXPECT_EQ(first->columns, 2);
    EXPECT_EQ(first->rows, 1);
    EXPECT_NEAR(first->cellWidth, 30, 1e-9);
    // The first layout has one row and gives no dy, so the label's own height of 20 mm serves as
    // the cell height, while the width is the pitch of 30 mm.
    EXPECT_NEAR(first->cellHeight, 20, 1e-9);
    // One column and one row: no pitch in the file, the label's own size.
    const std::optional<TGridFields> single = GridFields(*db.Find("G one-column"));
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->exact);
    EXPECT_NEAR(single->cellWidth, 190, 1e-9);
    EXPECT_NEAR(single->cellHeight, 40, 1e-9);
}
